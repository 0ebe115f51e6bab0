#pragma once

// Fixtures shared by the renderer's tests.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace figlet_test {

inline std::string readFixture(std::string_view name) {
    std::ifstream in(std::string(SYSBANNER_FIXTURES) + "/" + std::string(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The built-in font, as the program carries it.
inline const std::string& smallFont() {
    static const std::string text = readFixture("small.flf");
    return text;
}

}  // namespace figlet_test
