#pragma once

// The renderer's entry file: load a font with DefaultFont::init, take its formatter() and render
// with Formatter::formatText (or formatTextAsLines for the rows).

#include "figlet/DefaultFont.hpp"  // IWYU pragma: export
#include "figlet/Formatter.hpp"    // IWYU pragma: export
#include "figlet/Headers.hpp"      // IWYU pragma: export
#include "figlet/Options.hpp"      // IWYU pragma: export
#include "figlet/error.hpp"        // IWYU pragma: export
