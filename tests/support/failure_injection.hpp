#pragma once

// Allocation-failure injection: runs an operation once for every allocation it makes, with a
// resource that fails exactly that allocation (and every later one), until it succeeds.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory_resource>

#include "tests/support/memory.hpp"

namespace test_support {

// `call(resource)` runs the operation on `resource` and returns its result, something with
// has_value() and error() that releases what it owns when it goes out of scope.
// `is_out_of_memory(error)` tells whether an error is the operation's OutOfMemory.
//
// For k = 0, 1, 2, ...: the k-th allocation fails; the call must then report OutOfMemory and
// leave nothing allocated. The first k at which the call succeeds ends the loop; its result,
// once released, must leave nothing allocated either. Returns that k, the number of
// allocations the operation makes.
template <class Call, class IsOutOfMemory>
std::size_t failEachAllocation(Call&& call, IsOutOfMemory&& is_out_of_memory,
                               std::size_t limit = 1'000'000) {
    for (std::size_t k = 0; k < limit; ++k) {
        SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
        FailingResource memory(k);
        bool succeeded = false;
        bool sound = true;
        {
            auto result = call(static_cast<std::pmr::memory_resource*>(&memory));
            succeeded = result.has_value();
            if (succeeded && memory.failed()) {
                ADD_FAILURE() << "a failed allocation was reported as success";
                sound = false;
            }
            if (!succeeded && !memory.failed()) {
                ADD_FAILURE() << "failed without running out of memory";
                sound = false;
            }
            if (!succeeded && !is_out_of_memory(result.error())) {
                ADD_FAILURE() << "an allocation failure was not reported as OutOfMemory";
                sound = false;
            }
        }
        if (memory.outstanding() != 0 || memory.bytesOutstanding() != 0) {
            ADD_FAILURE() << memory.outstanding() << " allocations (" << memory.bytesOutstanding()
                          << " bytes) left behind";
            sound = false;
        }
        if (succeeded || !sound) return k;
    }
    ADD_FAILURE() << "the call never succeeded";
    return limit;
}

}  // namespace test_support
