#include "src/formatters/fig.hpp"

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <new>

#include "figlet/root.hpp"
#include "src/gpa.hpp"

namespace app::formatters::fig {

namespace {

// Enough for the loaded font and a banner of a few lines in one request.
constexpr std::size_t call_arena_size = std::size_t{64} * 1024;

}  // namespace

// Works in three stages, load, render and copy, and a failure reported by one of them is returned
// at once as an error value. The memory for the result is requested last, when no later step can
// fail, so no path has to release it again. The returned view points neither into text nor into
// the arena.
util::expected<std::string_view, Error> cb(std::string_view text) {
    // gpa is read once, so that the arena and the returned copy draw on the same resource for the
    // whole call. The pointer stays local and is not kept past the return, which lets a test swap
    // the resource between calls with setGpa.
    std::pmr::memory_resource* const alloc = gpa;
    // gpa maps pages for every request; the font's two hundred small arrays and the rendering's
    // rows are carved from a few larger requests instead, all given back when the call ends.
    std::pmr::monotonic_buffer_resource arena(call_arena_size, alloc);
    // The arena is declared before the font, so the font is destroyed first, while the memory it
    // was built in still exists; the order of the two has to stay. Freeing into a monotonic
    // resource does nothing, so what the font releases reaches alloc only when the arena itself is
    // destroyed. The arena's first request is for at least 64 * 1024 = 65536 bytes, which is 16
    // pages of 4096; when that is used up it asks for further, larger blocks.
    auto font = figlet::DefaultFont::init(&arena, font_buffer);
    // Nothing has been taken from alloc directly at this point, so leaving needs no clean-up code:
    // the arena's destructor returns the blocks it requested, including those of a partly loaded
    // font.
    if (!font) return fail(font.error());
    // The font is released when `font` goes out of scope, whatever the rendering gave.
    const auto rendered = font->formatter().formatText(&arena, text, figlet::Options{});
    // The same holds for a failed rendering: the destructors run in reverse order of declaration,
    // first rendered, then font, then arena. The error is copied into the return value before that
    // happens.
    if (!rendered) return fail(rendered.error());
    // A memory resource reports failure by throwing std::bad_alloc, while a formatter callback
    // reports through its return value. This block encloses the request for the result and turns
    // the one into the other.
    try {
        // The caller keeps the text to the end of the process; nothing refers to the font.
        const std::size_t size = rendered->size();
        // Comes from alloc and not from the arena, whose memory is gone after the return. The
        // request has no room for a terminator and needs no alignment, but it is never zero: an
        // empty rendering asks for 1 byte. With the page resource behind gpa and pages of 4096
        // bytes, a banner of 300 bytes costs (300 + 4095) / 4096 * 4096 = 4096 bytes, one whole
        // page, and an empty one costs the same.
        char* kept = static_cast<char*>(alloc->allocate(std::max<std::size_t>(size, 1), 1));
        // This copy is what allows the arena to go. The rendered characters lie in memory that the
        // arena gives back on return, so a view of them would dangle in the caller's hands. An
        // empty rendering copies nothing, and its one byte stays unset.
        std::copy(rendered->begin(), rendered->end(), kept);
        // The length is the rendering's and not the allocation's, so an empty banner is a view of
        // 0 bytes with a non-null pointer. The bytes are not NUL-terminated. Code that does
        // release the text has to give back std::max(size, 1) bytes with alignment 1, which for an
        // empty banner differs from the view's size.
        return std::string_view(kept, size);
    } catch (const std::bad_alloc&) {
        // The request itself failed, so there is no result memory to free, and the destructors
        // return the rest. The code is figlet's OutOfMemory, whereas the distro, hostname, kernel
        // and load modules report AppError::OutOfMemory for the same event.
        return fail(figlet::Error::OutOfMemory);
    }
}

// The name is what a configuration entry gives in its f field; the built-in configuration does so
// for hostname. The record holds only a view of a literal and a function address, so it is
// constant-initialised and start-up code can use it. The extern declaration in the header gives it
// external linkage, which a const at namespace scope would otherwise lack and which the formatter
// table needs to take its address.
const formatter fig{"fig", &cb};

}  // namespace app::formatters::fig
