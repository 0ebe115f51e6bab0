#include "toml/string.hpp"

namespace toml::string {

util::expected<std::optional<std::string_view>, Error> parse(parser::Context&) {
    return std::optional<std::string_view>{};
}

}  // namespace toml::string
