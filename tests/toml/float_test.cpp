#include "toml/float.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using toml::float_::interpret;

constexpr double inf = std::numeric_limits<double>::infinity();

// Same value, and the same sign for zeros and infinities.
void expectSame(std::optional<double> got, double expected) {
    ASSERT_TRUE(got);
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(*got));
        return;
    }
    EXPECT_EQ(*got, expected);
    EXPECT_EQ(std::signbit(*got), std::signbit(expected));
}

TEST(Floats, Forms) {
    struct Case {
        std::string_view text;
        double expected;
    };
    const Case cases[] = {
        {"3.14", 3.14},
        {"1e6", 1e6},
        {"1E6", 1e6},
        {"1.", 1.0},
        {".5", 0.5},
        {"1.e5", 1e5},
        {"+1.5", 1.5},
        {"-0.0", -0.0},
        {"-0", -0.0},  // reached only when the integer reading refused it, but a float all the same
        {"1_000.5", 1000.5},
        {"1e1_0", 1e10},
        {"6.626e-34", 6.626e-34},
        {"1e+3", 1e3},
        {"0x1p-2", 0.25},
        {"0x1.8P1", 3.0},
        {"0XA", 10.0},
        {"0x1e5", 485.0},  // "e" is a hexadecimal digit
        {"0x.8", 0.5},
        {"-0x0p0", -0.0},
        {"0x1_0p1_0", 16384.0},
        {"9223372036854775808", 9223372036854775808.0},
        {"0xFFFFFFFFFFFFFFFF", 18446744073709551616.0},
        {"inf", inf},
        {"+Infinity", inf},
        {"-INF", -inf},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"-NaN", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectSame(interpret(c.text), c.expected);
    }
    EXPECT_FALSE(std::signbit(*interpret("-nan")));  // NaN is positive whatever the sign
}

TEST(Floats, NotNumbers) {
    const std::string_view cases[] = {
        "",      "+",     "-",    ".",      "e5",      ".e5",  "1e",        "1e+",   "1_",
        "_1",    "1_.5",  "1._5", "1__0.5", "1_e5",    "1e_5", "1e5_",      "0x",    "0x_1",
        "0x1_",  "0x1.p", "0xg",  "0x1e+5", "infinit", "nanx", "infinityy", "True",  "1.2.3",
        "1e5e5", " 1",    "1 ",   "1,",     "0x1p1.5", "++1",  "+-1",       "0b101", "--inf",
    };
    for (const auto text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(interpret(text));
    }
}

TEST(Floats, CorrectlyRounded) {
    struct Case {
        std::string_view text;
        double expected;
    };
    const Case cases[] = {
        {"9007199254740993", 9007199254740992.0},  // a tie: to even
        {"9007199254740995", 9007199254740996.0},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"2.2250738585072012e-308", 0x1p-1022},
        {"4.9e-324", 0x1p-1074},
        {"2.4703282292062328e-324", 0x1p-1074},
        {"2.4703282292062327e-324", 0.0},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1.7976931348623158e308", 0x1.fffffffffffffp1023},
        {"1.7976931348623159e308", inf},
        {"1e268435456", inf},
        {"1e99999999999999999999", inf},
        {"0.0e99999999999999", 0.0},
        {"0x1.fffffffffffff8p1023", inf},  // rounds up past the largest finite value
        {"0x1.fffffffffffff7p1023", 0x1.fffffffffffffp1023},
        {"0x1.00000000000008p0", 1.0},  // a tie: to even
        {"0x1.00000000000018p0", 0x1.0000000000002p0},
        {"0x1.000000000000080000000001p0", 0x1.0000000000001p0},  // the tail breaks the tie
        {"0x1p-1074", 0x1p-1074},
        {"0x1p-1075", 0.0},
        {"0x1.0000001p-1075", 0x1p-1074},
        {"0x3p-1076", 0x1p-1074},
        {"0x0.ea50665d8885acp-1022", 0x0.ea50665d8885bp-1022},  // subnormal, rounds up
        {"0x1p1024", inf},
        {"0x0.000000000000000000001p84", 1.0},
        {"0x1p-99999999999", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectSame(interpret(c.text), c.expected);
    }
}

// Long mantissas: exactly halfway between the two smallest positive doubles is a tie that goes
// to zero; any further nonzero digit, however far out, rounds up.
TEST(Floats, LongMantissas) {
    const std::string half =
        "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932"
        "64991818081799618989828234772285886546332835517796989819938739800539093906315035659"
        "51557022639229085839244910518443593180284993653615250031937045767824921936562366986"
        "36584807570015857692699037063119282795585513329278343384093519780155312465972635795"
        "74622766465272827220056374006485499977096599470454020828166226237857393450736339007"
        "96776193057750674017632467360096895134053553745851666113422376667860416215968046191"
        "44672918403005300575308490487653917113865916462395249126236538818796362393732804238"
        "91018672348497668235089863388587925628302755995657524455507255189313690836254779186"
        "94866799496832404970582102851318545139621383772282614543769341253209859132766723632"
        "8125";
    expectSame(interpret(half + "e-324"), 0.0);
    expectSame(interpret(half + std::string(2000, '0') + "1e-324"), 0x1p-1074);
    expectSame(interpret(half + std::string(2000, '0') + "e-324"), 0.0);

    std::string ones = "0.";
    ones += std::string(5000, '0');
    ones += "1e5001";
    expectSame(interpret(ones), 1.0);

    std::string big(400, '9');
    big += '.';
    big.append(400, '9');
    expectSame(interpret(big + "e-400"), 1.0);  // 0.99...9 with 800 nines rounds to 1
    expectSame(interpret(big), inf);
}

// The C library's reading of a text, correctly rounded. glibc's strtod drops the last bit of
// some hexadecimal subnormals (0x0.ea50665d8885acp-1022 comes out ...5a), so hexadecimal texts
// are read with from_chars, and strtod only answers for what that calls out of range.
double libraryReading(const std::string& text) {
    if (text.starts_with("0x")) {
        double value = 0.0;
        const char* first = text.data() + 2;
        const auto r =
            std::from_chars(first, text.data() + text.size(), value, std::chars_format::hex);
        if (r.ec == std::errc()) return value;
    }
    return std::strtod(text.c_str(), nullptr);
}

// Random decimal and hexadecimal texts against the C library's correctly rounded reading.
TEST(Floats, AgreesWithTheCLibrary) {
    std::mt19937_64 rng(20240601);
    auto digits = [&](std::size_t n, bool hex) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += kDigits[rng() % (hex ? 16 : 10)];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const bool hex = i % 2 == 1;
        const std::size_t lengths[] = {1, 3, 17, 20, 40, 400, 900};
        std::string text = hex ? "0x" : "";
        text += digits(lengths[rng() % 7], hex);
        if (rng() % 2) {
            text += '.';
            text += digits(lengths[rng() % 7], hex);
        }
        // Half of the exponents small, where short decimal numbers take a quicker way.
        const long range = rng() % 2 ? 60 : (hex ? 2400 : 800);
        const long exponent =
            static_cast<long>(rng() % static_cast<unsigned long>(range)) - range / 2;
        text += hex ? 'p' : 'e';
        text += std::to_string(exponent);
        SCOPED_TRACE(text);
        const double expected = libraryReading(text);
        expectSame(interpret(text), expected);
    }
}

}  // namespace
