#include "toml/key.hpp"

namespace toml::key {

void Key::deinit(std::pmr::memory_resource* alloc) noexcept {
    if (kind == Kind::bare) {
        bare.deinit(alloc);
        return;
    }
    for (parser::String& link : dotted) link.deinit(alloc);
    if (!dotted.empty()) {
        alloc->deallocate(dotted.data(), dotted.size() * sizeof(parser::String),
                          alignof(parser::String));
    }
}

}  // namespace toml::key
