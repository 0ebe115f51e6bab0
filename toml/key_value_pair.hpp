#pragma once

#include <memory_resource>

#include "toml/key.hpp"
#include "toml/value.hpp"

namespace toml::key_value_pair {

struct KeyValuePair {
    key::Key key;
    value::Value value;

    // Releases the key, then the value. Only for a pair whose value was not stored.
    void deinit(std::pmr::memory_resource* alloc) noexcept {
        key.deinit(alloc);
        value.deinit(alloc);
    }
};

}  // namespace toml::key_value_pair
