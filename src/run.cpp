#include "src/formatters/init.hpp"
#include "src/gpa.hpp"
#include "src/main.hpp"
#include "src/modules/init.hpp"
#include "toml/root.hpp"

#include <optional>
#include <utility>

namespace app::main {

namespace {

template <class Row>
const Row* lookup(std::span<const Row* const> table, std::string_view name) noexcept {
    for (const Row* row : table)
        if (row->name == name) return row;
    return nullptr;
}

}  // namespace

util::expected<void, Error> printEntries(std::span<const Entry> entries, output::Writer& out) {
    for (const Entry& entry : entries) {
        const module* mod = lookup(modules::init::modules, entry.m);
        if (mod == nullptr) return fail(AppError::UnknownModule);
        // A formatter name that matches no row leaves the text as the module gives it.
        const formatter* format =
            entry.f ? lookup(formatters::init::formatters, *entry.f) : nullptr;

        auto text = mod->callback();
        APP_PASS_ON(text);
        if (format != nullptr) {
            text = format->callback(*text);
            APP_PASS_ON(text);
        }
        // The texts are not released: they live until the process ends.
        for (std::string_view piece : {format != nullptr ? std::string_view() : mod->prefix, *text,
                                       std::string_view("\n")}) {
            auto written = out.write(piece);
            APP_PASS_ON(written);
        }
    }
    return {};
}

util::expected<void, Error> main(std::span<const char* const> args) {
    toml::root::Parser<Config> parser(gpa);

    // Whatever is wrong with the named file, the built-in configuration takes its place,
    // silently: a message of the day must not turn into a complaint about its configuration.
    std::optional<toml::root::Parsed<Config>> config;
    if (args.size() > 1) {
        auto parsed = parser.parseFile(args[1]);
        if (parsed) config.emplace(std::move(*parsed));
    }
    if (!config) {
        auto parsed = parser.parseString(default_config);
        if (!parsed) return fail(parsed.error());
        config.emplace(std::move(*parsed));
    }

    // Destroyed in reverse: the writer, then the configuration, then the parser.
    output::Writer out(1);
    auto printed = printEntries(config->value.entries, out);
    auto flushed = out.flush();
    APP_PASS_ON(printed);
    // Output that never left the buffer is output lost: that is a failure like any other write.
    APP_PASS_ON(flushed);
    return {};
}

}  // namespace app::main
