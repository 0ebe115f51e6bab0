#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory_resource>
#include <string_view>

#include "src/error.hpp"
#include "src/gpa.hpp"
#include "src/utils.hpp"
#include "tests/support/failure_injection.hpp"

namespace app {
namespace {

// The result of an application operation run with `memory` as the process-wide allocator.
// The application never releases the texts it makes; this releases the one it holds, a block
// of exactly the text's length, so that the test can see that nothing else was left behind.
class OwnedText {
public:
    OwnedText(util::expected<std::string_view, Error> result, std::pmr::memory_resource* memory)
        : result_(result), memory_(memory) {}
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    ~OwnedText() {
        if (result_ && !result_->empty()) {
            memory_->deallocate(const_cast<char*>(result_->data()), result_->size(), 1);
        }
    }
    bool has_value() const { return result_.has_value(); }
    const Error& error() const { return result_.error(); }

private:
    util::expected<std::string_view, Error> result_;
    std::pmr::memory_resource* memory_;
};

template <class Operation>
OwnedText runOn(std::pmr::memory_resource* memory, Operation operation) {
    std::pmr::memory_resource* const previous = setGpa(memory);
    auto result = operation();
    setGpa(previous);
    return OwnedText(result, memory);
}

bool isOutOfMemory(const Error& error) { return error.name == "OutOfMemory"; }

TEST(AllocationFailure, SecsToTime) {
    // The longest wordings: every unit present, and the largest count.
    for (const std::uint64_t secs : {std::uint64_t{694861}, std::numeric_limits<std::uint64_t>::max()}) {
        SCOPED_TRACE(secs);
        const std::size_t allocations = test_support::failEachAllocation(
            [&](std::pmr::memory_resource* memory) {
                return runOn(memory, [&] { return utils::secs_to_time(secs); });
            },
            isOutOfMemory);
        EXPECT_GT(allocations, 1u);
    }
}

}  // namespace
}  // namespace app
