#pragma once

// Fixtures shared by the renderer's tests.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace figlet_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string readFixture(std::string_view name) {
    return readFile(std::string(SYSBANNER_FIXTURES) + "/" + std::string(name));
}

// The built-in font: the file the program's font_buffer is made from.
inline const std::string& smallFont() {
    static const std::string text = readFile(SYSBANNER_FONT_FILE);
    return text;
}

}  // namespace figlet_test
