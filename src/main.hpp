#pragma once

// The run of the program: configuration records, the built-in configuration and the output
// loop. `int main` itself only installs the signal handlers, calls `main` below and reports.

#include "src/error.hpp"
#include "src/output.hpp"
#include "toml/struct_mapping.hpp"
#include "util/expected.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <tuple>

namespace app::main {

// One configured record: the module to run and, optionally, the formatter for its text.
struct Entry {
    std::string_view m;
    std::optional<std::string_view> f;
};

struct Config {
    std::span<Entry> entries;
};

// Used when no configuration file is named or the named one is unusable.
inline constexpr std::string_view default_config =
    "entries = [\n"
    "  { m = \"hostname\", f = \"fig\" },\n"
    "  { m = \"distro\" },\n"
    "  { m = \"kernel\" },\n"
    "  { m = \"load\" },\n"
    "  { m = \"uptime\" },\n"
    "]\n";

// Writes one record per entry, in order: the module's label (none when a formatter applies),
// its text, "\n". The first error ends the loop; what was written before stays written.
util::expected<void, Error> printEntries(std::span<const Entry> entries, output::Writer& out);

// The whole run: loads the configuration named by args[1] (else the built-in one) and prints
// its entries to standard output.
util::expected<void, Error> main(std::span<const char* const> args);

}  // namespace app::main

template <>
struct toml::struct_mapping::Description<app::main::Entry> {
    static constexpr std::tuple fields{field("m", &app::main::Entry::m),
                                       field("f", &app::main::Entry::f)};
};

template <>
struct toml::struct_mapping::Description<app::main::Config> {
    static constexpr std::tuple fields{field("entries", &app::main::Config::entries)};
};
