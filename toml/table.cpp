#include "toml/table.hpp"

namespace toml::table {

void deinitTableRecursively(Table& table) noexcept {
    std::pmr::memory_resource* alloc = table.allocator();
    for (const Table::Entry& entry : table) {
        parser::releaseText(alloc, entry.key());
        entry.value.deinit(alloc);
    }
    table.releaseStorage();
}

}  // namespace toml::table
