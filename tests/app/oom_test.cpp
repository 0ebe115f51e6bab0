// Allocation failure at every allocation of the program's entry points that allocate: the
// configuration reader as the program instantiates it, and the "fig" formatter.

#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <string_view>

#include "src/error.hpp"
#include "src/formatters/fig.hpp"
#include "src/gpa.hpp"
#include "src/main.hpp"
#include "tests/support/failure_injection.hpp"
#include "toml/root.hpp"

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

TEST(AllocationFailure, FigFormatter) {
    // A host name as read from its file, and several lines with letters beyond ASCII.
    for (const std::string_view text : {"localhost\n", "\xc3\xa9t\xc3\xa9\r\nMMMMMMMMMMaW'\nab"}) {
        SCOPED_TRACE(text);
        const std::size_t allocations = test_support::failEachAllocation(
            [&](std::pmr::memory_resource* memory) {
                std::pmr::memory_resource* const previous = setGpa(memory);
                const auto result = formatters::fig::cb(text);
                setGpa(previous);
                return OwnedText(result, memory);
            },
            [](const Error& error) { return error.name == "OutOfMemory"; });
        // The font and the rendering, then the text handed over.
        EXPECT_GT(allocations, 1u);
    }
}

TEST(AllocationFailure, ConfigurationReader) {
    const std::string file = std::string(SYSBANNER_FIXTURES) + "/toml/motd.toml";
    using Parser = toml::root::Parser<main::Config>;
    const auto is_out_of_memory = [](toml::Error error) {
        return error == toml::Error::OutOfMemory;
    };

    EXPECT_GT(test_support::failEachAllocation(
                  [](std::pmr::memory_resource* memory) {
                      return Parser(memory).parseString(main::default_config);
                  },
                  is_out_of_memory),
              0u);
    EXPECT_GT(test_support::failEachAllocation(
                  [&](std::pmr::memory_resource* memory) {
                      return Parser(memory).parseFile(file.c_str());
                  },
                  is_out_of_memory),
              1u);
}

}  // namespace
}  // namespace app
