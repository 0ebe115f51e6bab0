#include "toml/root.hpp"

namespace toml::root::detail {

util::expected<Table, Error> parseTree(std::string_view input, Arena& arena,
                                       std::optional<ErrorInfo>& info) {
    parser::Context ctx{input, arena.resource(), parser::Position{1, 1}};
    util::expected<Table, Error> tree = [&]() -> util::expected<Table, Error> {
        try {
            return table::parseRootTable(ctx);
        } catch (const std::bad_alloc&) {
            return util::unexpected(Error::OutOfMemory);
        }
    }();
    // ctx outlives the lambda, so OutOfMemory gets a position too.
    if (!tree) info.emplace(ctx.position);
    return tree;
}

}  // namespace toml::root::detail
