/*
 * Pins down what two overlapping characters merge into, or that they refuse to merge, under given
 * layout rules and modes. A test builds options for one axis, lists pairs with their expected
 * results, and passes both to a shared checker that calls the smushing function for that axis.
 * Rules are tried alone, so that a result points at one rule, and in combinations, where their
 * interplay shows.
 */
#include "figlet/smushing.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace figlet {
namespace {

using H = Options::HorizontalLayout;
using V = Options::VerticalLayout;
using Mode = InternalOptions::LayoutMode;
constexpr std::nullopt_t none = std::nullopt;

// Makes '$' the hardblank, so a '$' in the horizontal tables is not an ordinary visible character.
InternalOptions horizontal(H rules, Mode mode = Mode::smushing) {
    InternalOptions o;
    o.horizontal_layout_rules = rules;
    o.horizontal_layout_mode = mode;
    o.hardblank = '$';
    return o;
}

InternalOptions vertical(V rules, Mode mode = Mode::smushing) {
    InternalOptions o;
    o.vertical_layout_rules = rules;
    o.vertical_layout_mode = mode;
    return o;
}

// The order of a and b counts: with the big X rule '/' then '\' gives '|', but '\' then '/' gives
// 'Y'.
struct Case {
    char a, b;
    std::optional<char> result;
};

void check(const InternalOptions& o, std::initializer_list<Case> cases, bool is_vertical = false) {
    for (const Case& c : cases) {
        // Every table runs through the one expectation below, so its line number alone would not
        // tell which pair failed.
        SCOPED_TRACE(testing::Message() << "'" << c.a << "' '" << c.b << "'");
        const auto got = is_vertical ? smushing::smushVertical(c.a, c.b, o)
                                     : smushing::smushHorizontal(c.a, c.b, o);
        EXPECT_EQ(got, c.result);
    }
}

TEST(SmushHorizontal, BlanksGiveWayInEveryMode) {
    for (const Mode mode : {Mode::fitting, Mode::smushing}) {
        SCOPED_TRACE(static_cast<int>(mode));
        check(horizontal(H{}, mode),
              {{' ', ' ', ' '}, {' ', 'x', 'x'}, {'x', ' ', 'x'}, {' ', '$', '$'}});
    }
    // Fitting ignores the rules: 'x' on 'x' is refused although equal-character smushing is set.
    check(horizontal(H{.equal_character_smushing = true}, Mode::fitting),
          {{'x', 'x', none}, {'|', '|', none}});
}

// The second character wins, except that a hardblank gives way to a visible one on either side:
// 'x' then '$' stays 'x'.
TEST(SmushHorizontal, UniversalWhenNoRuleIsSet) {
    check(horizontal(H{}),
          {{'$', '$', '$'}, {'$', 'x', 'x'}, {'x', '$', 'x'}, {'x', 'y', 'y'}, {'/', '\\', '\\'}});
}

// Setting a rule turns the universal fallback off, so a pair that no set rule matches is refused.
// In the last table the low bits of 22415 are 1 + 2 + 4 + 8; with 16 (big X) and 32 (hardblank)
// clear, '/' then '\' and two hardblanks are refused.
TEST(SmushHorizontal, ControlledRules) {
    const struct {
        const char* name;
        H rules;
        // The list does not own its elements. Their arrays live as long as the table only because
        // the table is brace-initialized in place.
        std::initializer_list<Case> cases;
    } tables[] = {
        {"equal",
         H{.equal_character_smushing = true},
         {{'a', 'a', 'a'}, {'$', '$', none}, {'x', 'y', none}}},
        {"hardblank",
         H{.hardblank_smushing = true},
         {{'$', '$', '$'}, {'a', 'a', none}, {'$', 'a', none}}},
        {"hardblank+equal",
         H{.equal_character_smushing = true, .hardblank_smushing = true},
         {{'$', '$', '$'}, {'a', 'a', 'a'}}},
        {"hardblank+hierarchy",
         H{.hierarchy_smushing = true, .hardblank_smushing = true},
         {{'|', '/', '/'}}},
        {"underscore",
         H{.underscore_smushing = true},
         {{'_', '|', '|'},
          {'(', '_', '('},
          {'_', '>', '>'},
          {'\\', '_', '\\'},
          {'_', '_', none},
          {'_', 'x', none},
          {'_', '$', none}}},
        {"hierarchy",
         H{.hierarchy_smushing = true},
         {{'|', '/', '/'},
          {'/', '|', '/'},
          {'>', '(', '>'},
          {'[', '{', '{'},
          {'}', ']', '}'},
          {'/', '\\', none},
          {'(', ')', none},
          {'|', 'x', none},
          {'|', '|', none}}},
        {"opposite",
         H{.opposite_pair_smushing = true},
         {{'[', ']', '|'},
          {']', '[', '|'},
          {'{', '}', '|'},
          {'}', '{', '|'},
          {'(', ')', '|'},
          {')', '(', '|'},
          {'[', '}', none},
          {'<', '>', none}}},
        {"big x",
         H{.big_x_smushing = true},
         {{'/', '\\', '|'}, {'\\', '/', 'Y'}, {'>', '<', 'X'}, {'<', '>', none}, {'/', '/', none}}},
        // The built-in font's rules: the first matching rule in order wins.
        {"built-in",
         H::init(22415),
         {{'|', '|', '|'},
          {'_', '/', '/'},
          {'|', '(', '('},
          {'(', ')', '|'},
          {'$', '$', none},
          {'/', '\\', none},
          {'x', 'y', none}}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        check(horizontal(t.rules), t.cases);
    }
}

// Two bars merge under both supersmushing and the equal rule; 'x' on 'x' tells them apart, as only
// the equal rule merges it. In 22415 the horizontal line bit, 2048, is clear, so '_' over '-' is
// refused instead of giving '='.
TEST(SmushVertical, UniversalAndRules) {
    check(vertical(V{}), {{'x', 'y', 'y'}, {' ', 'x', 'x'}, {'x', ' ', 'x'}, {'$', 'x', 'x'}},
          true);
    check(vertical(V{}, Mode::fitting), {{'x', 'y', none}, {' ', 'x', 'x'}, {'x', ' ', 'x'}}, true);
    const struct {
        const char* name;
        V rules;
        std::initializer_list<Case> cases;
    } tables[] = {
        {"horizontal line",
         V{.horizontal_line_smushing = true},
         {{'_', '-', '='}, {'-', '_', '='}, {'-', '-', none}, {'|', '|', none}}},
        {"supersmushing",
         V{.vertical_line_supersmushing = true},
         {{'|', '|', '|'}, {'x', 'x', none}}},
        {"equal",
         V{.equal_character_smushing = true},
         {{'|', '|', '|'}, {'x', 'x', 'x'}, {'_', '-', none}}},
        {"underscore",
         V{.underscore_smushing = true},
         {{'_', '|', '|'}, {'{', '_', '{'}, {'_', '-', none}}},
        {"hierarchy",
         V{.hierarchy_smushing = true},
         {{'|', '/', '/'}, {'<', '[', '<'}, {'x', 'y', none}}},
        {"built-in",
         V::init(22415),
         {{'|', '|', '|'}, {'x', 'x', 'x'}, {'_', '-', none}, {'x', 'y', none}}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        check(vertical(t.rules), t.cases, true);
    }
}

}  // namespace
}  // namespace figlet
