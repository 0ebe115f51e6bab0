// The reader's interface: results, error information, memory and files.

#include "toml/root.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "tests/support/memory.hpp"
#include "toml/file_text.hpp"

namespace {

// m is required, while f may be missing and is then nullopt. Both are views, so their bytes have
// to live in memory that the parse result owns.
struct Item {
    std::string_view m;
    std::optional<std::string_view> f;
};
struct List {
    std::span<Item> entries;
};

}  // namespace

// A specialization must be declared in a namespace that encloses the template, so the unnamed
// namespace is closed around these two. They also have to come before the first use of
// Parser<List>, which needs them. The strings given here are the keys looked up in the document
// and the names that appear in error paths such as entries.m.
template <>
struct toml::struct_mapping::Description<Item> {
    static constexpr std::tuple fields{field("m", &Item::m), field("f", &Item::f)};
};
template <>
struct toml::struct_mapping::Description<List> {
    static constexpr std::tuple fields{field("entries", &List::entries)};
};

namespace {

using test_support::CountingResource;
using toml::Error;
using toml::root::ErrorInfo;
using toml::root::Parsed;
using toml::root::Parser;

// A result is the sole owner of its memory: a copy would lead to a second release, whereas a move
// passes ownership on.
static_assert(!std::is_copy_constructible_v<Parsed<List>>);
static_assert(std::is_nothrow_move_constructible_v<Parsed<List>>);

// SYSBANNER_FIXTURES has to be defined by the build as a directory path. An empty name gives the
// toml directory itself, which the file tests use to provoke IsDir.
std::string fixture(std::string_view name) {
    return std::string(SYSBANNER_FIXTURES) + "/toml/" + std::string(name);
}

// Valid only for information that holds a field path, since the result of struct_mapping() is
// dereferenced unchecked. The names entries and m become "entries.m", without an index for the
// failing element.
std::string pathOf(const ErrorInfo& info) {
    std::string out;
    for (const auto name : *info.struct_mapping()) {
        if (!out.empty()) out += '.';
        out += name;
    }
    return out;
}

TEST(Root, ParsesAndOwnsItsResult) {
    CountingResource counting;
    // Declared outside the block so that the result outlives both the parser and the text, and
    // after counting so that it is destroyed before the resource it returns memory to.
    std::optional<Parsed<List>> kept;
    {
        Parser<List> parser(&counting);
        auto text = std::make_unique<std::string>(
            "[[entries]]\nm = \"hostname\"\nf = \"fig\"\n[[entries]]\nm = 'load'\n");
        auto parsed = parser.parseString(*text);
        ASSERT_TRUE(parsed.has_value()) << toml::errorName(parsed.error());
        EXPECT_FALSE(parser.error_info.has_value());
        // Nothing points into the text, nor needs the parser.
        text->assign(text->size(), 'x');
        // The text was overwritten before being freed, so a view that still pointed into it would
        // show x's rather than bytes that happen to look right.
        text.reset();
        kept.emplace(std::move(*parsed));
    }
    const auto& entries = kept->value.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m, "hostname");
    EXPECT_EQ(entries[0].f, "fig");
    EXPECT_EQ(entries[1].m, "load");
    EXPECT_FALSE(entries[1].f.has_value());
    EXPECT_GT(counting.outstanding(), 0u);
    kept->deinit();
    EXPECT_EQ(counting.outstanding(), 0u);
    // The destructor runs on a result already released by deinit() and must find nothing left to
    // give back.
    kept.reset();
    EXPECT_EQ(counting.outstanding(), 0u);
}

TEST(Root, ResultsAreIndependent) {
    CountingResource counting;
    Parser<List> parser(&counting);
    auto first = parser.parseString("entries = [{ m = \"a\" }]");
    auto second = parser.parseString("entries = [{ m = \"b\" }, { m = \"c\" }]");
    ASSERT_TRUE(first.has_value() && second.has_value());
    // Releasing the first result must leave the second one's strings readable, which holds only if
    // the two share no memory.
    first->deinit();
    EXPECT_EQ(second->value.entries[1].m, "c");
    second->deinit();
    EXPECT_EQ(counting.outstanding(), 0u);
}

TEST(Root, ErrorInformation) {
    struct Case {
        std::string_view text;
        Error error;
        std::string_view where;  // "line:column" or the field path
    };
    const Case cases[] = {
        {"", Error::MissingRequiredField, "entries"},
        {"# blank\n\n  \n", Error::MissingRequiredField, "entries"},
        {"entries = [\n  { m = \"a\" },\n  { m = 1 },\n]\n", Error::InvalidValueType, "entries.m"},
        {"a = 1\nb = 2\nc = = 3\n", Error::CannotParseValue, "3:5"},
        {"[entries]\r\n[x] #\n", Error::UnexpectedToken, "2:5"},
        {"entries = [{ m = \"a\" }", Error::UnexpectedToken, "1:23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CountingResource counting;
        Parser<List> parser(&counting);
        auto parsed = parser.parseString(c.text);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), c.error);
        ASSERT_TRUE(parser.error_info.has_value());
        const ErrorInfo& info = *parser.error_info;
        // The kind must be checked first, as it tells which of the two accessors applies.
        if (info.kind() == ErrorInfo::Kind::parse) {
            EXPECT_EQ(std::to_string(info.parse()->line) + ":" + std::to_string(info.parse()->pos),
                      c.where);
            // A position owns nothing: the whole arena is gone.
            EXPECT_EQ(counting.outstanding(), 0u);
        } else {
            EXPECT_EQ(pathOf(info), c.where);
            // Only the path's copy remains, on the parser's resource.
            EXPECT_EQ(counting.outstanding(), 1u);
        }
        parser.freeErrorInfo();
        EXPECT_FALSE(parser.error_info.has_value());
        EXPECT_EQ(counting.outstanding(), 0u);
        // Freeing information that is already gone must have no effect.
        parser.freeErrorInfo();
    }
}

TEST(Root, ErrorInformationLifecycle) {
    CountingResource counting;
    {
        Parser<List> parser(&counting);
        ASSERT_FALSE(parser.parseString("entries = 1").has_value());
        // The one live allocation is the copied field path, which the parser keeps until the
        // information is replaced or freed.
        EXPECT_EQ(counting.outstanding(), 1u);
        {
            // The inner block ends the result's life before the count below, so zero there means
            // that the old path was freed as well.
            auto ok = parser.parseString("entries = []");
            ASSERT_TRUE(ok.has_value());
            EXPECT_FALSE(parser.error_info.has_value());
        }
        EXPECT_EQ(counting.outstanding(), 0u);
        ASSERT_FALSE(parser.parseString("entries = 1").has_value());
        ASSERT_FALSE(parser.parseString("x =").has_value());
        EXPECT_EQ(parser.error_info->kind(), ErrorInfo::Kind::parse);
        // The syntax error replaced the path by a position, which owns no memory.
        EXPECT_EQ(counting.outstanding(), 0u);
        ASSERT_FALSE(parser.parseString("entries = 1").has_value());
        parser.deinit();
        EXPECT_EQ(counting.outstanding(), 0u);
        // This path is left in place on purpose for the parser's destructor to release.
        ASSERT_FALSE(parser.parseString("entries = 1").has_value());
    }
    // Destroying the parser released the path once.
    EXPECT_EQ(counting.outstanding(), 0u);
    EXPECT_EQ(counting.allocations(), counting.deallocations());
}

// A document that needs several of the arena's blocks.
std::string largerDocument() {
    std::string text = "# several blocks' worth\n";
    // Each round adds an array table, a plain table, an array, a dotted key and an inline table,
    // so different parts of the parser have to allocate. The number in the [t...] headers keeps
    // them distinct, since TOML forbids defining a table twice. List has no field for them, so
    // decoding passes over them.
    for (int i = 0; i < 150; ++i) {
        text += "[[entries]]\nm = \"module " + std::to_string(i) + "\"\nf = 'fig'\n";
        text += "[t" + std::to_string(i) + "]\nlist = [1, 2, 3]\nsub.key = { a = 1 }\n";
    }
    return text;
}

TEST(Root, OutOfMemoryAtEveryAllocation) {
    // The second document has a 1 where a table is expected, so it takes the path through a
    // decoding error even with enough memory.
    const std::string documents[] = {largerDocument(), "entries = [{ m = \"a\" }, 1]"};
    for (const auto& text : documents) {
        bool succeeded = false;
        // With the budget rising by one, each allocation in turn becomes the first to be refused.
        // The loop ends at the first run without a refusal, whether or not the document itself is
        // valid.
        for (std::size_t budget = 0; !succeeded; ++budget) {
            SCOPED_TRACE(budget);
            // Stops the loop should the resource keep failing, which would otherwise never end.
            ASSERT_LT(budget, 1000u);
            // Declared before the parser and the result so that it is destroyed after both.
            test_support::FailingResource failing(budget);
            Parser<List> parser(&failing);
            auto parsed = parser.parseString(text);
            if (!failing.failed()) {
                succeeded = true;
                continue;
            }
            ASSERT_FALSE(parsed.has_value());
            EXPECT_EQ(parsed.error(), Error::OutOfMemory);
            // No path copy could be had once the resource fails, so nothing is left.
            EXPECT_EQ(failing.outstanding(), 0u);
            if (parser.error_info) {
                // Any information that remains must be a position, because a field path would need
                // an allocation and contradict the count of zero.
                EXPECT_EQ(parser.error_info->kind(), ErrorInfo::Kind::parse);
            }
        }
    }
}

TEST(Root, OutOfMemoryWhenCopyingThePath) {
    // Budget for the arena alone: the decoding fails, its path cannot be copied.
    test_support::FailingResource failing(1);
    Parser<List> parser(&failing);
    auto parsed = parser.parseString("entries = 5");
    ASSERT_FALSE(parsed.has_value());
    // The failed copy of the path replaces the decoding error that called for it, and the
    // information stays empty rather than holding a partial path.
    EXPECT_EQ(parsed.error(), Error::OutOfMemory);
    EXPECT_FALSE(parser.error_info.has_value());
    EXPECT_EQ(failing.outstanding(), 0u);
}

TEST(Root, ParseFile) {
    CountingResource counting;
    Parser<List> parser(&counting);
    {
        // The temporary string from fixture() lives until the end of the full expression, so the
        // pointer is valid for the whole call.
        auto parsed = parser.parseFile(fixture("config.toml").c_str());
        ASSERT_TRUE(parsed.has_value()) << toml::errorName(parsed.error());
        ASSERT_EQ(parsed->value.entries.size(), 2u);
        EXPECT_EQ(parsed->value.entries[0].f, "fig");
        EXPECT_EQ(parsed->value.entries[1].m, "load");
    }
    EXPECT_EQ(counting.outstanding(), 0u);

    auto bad = parser.parseFile(fixture("bad_entry.toml").c_str());
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error(), Error::InvalidValueType);
    EXPECT_EQ(pathOf(*parser.error_info), "entries.m");

    // File errors leave the earlier information alone.
    const std::pair<std::string, Error> failures[] = {
        {fixture("missing.toml"), Error::FileNotFound},
        {fixture(""), Error::IsDir},
        {fixture("config.toml/x"), Error::NotDir},
    };
    // These calls fail before any parsing starts, so the path from the bad file above must survive
    // each of them. The last row uses a regular file as a directory to get NotDir.
    for (const auto& [path, error] : failures) {
        SCOPED_TRACE(path);
        auto missing = parser.parseFile(path.c_str());
        ASSERT_FALSE(missing.has_value());
        EXPECT_EQ(missing.error(), error);
        ASSERT_TRUE(parser.error_info.has_value());
        EXPECT_EQ(pathOf(*parser.error_info), "entries.m");
    }
    // Releases that surviving path, the one thing the parser still holds.
    parser.deinit();
    EXPECT_EQ(counting.outstanding(), 0u);

    // No buffer for the file: OutOfMemory, the file closed.
    test_support::FailingResource failing(0);
    Parser<List> starved(&failing);
    auto starved_result = starved.parseFile(fixture("config.toml").c_str());
    ASSERT_FALSE(starved_result.has_value());
    EXPECT_EQ(starved_result.error(), Error::OutOfMemory);
}

TEST(Root, DeepDocuments) {
    // Trees 100,000 tables deep are parsed, decoded (the keys dropped) and released; nesting
    // that deep is refused at the bracket that opens level 257.
    std::string path = "k";
    for (int i = 1; i < 100'000; ++i) path += ".k";
    // Cutting the last two characters drops the final ".k", and ".u" takes its place. The header
    // thus shares 99,999 names with the dotted key and differs in the last, because the full path
    // already holds the value 1 and cannot also be a table.
    const std::string deep_keys =
        "entries = []\n" + path + " = 1\n[" + path.substr(0, path.size() - 2) + ".u]\nx = 1\n";
    const std::string deep_array = "entries = " + std::string(100'000, '[');

    CountingResource counting;
    Parser<List> parser(&counting);
    {
        auto parsed = parser.parseString(deep_keys);
        ASSERT_TRUE(parsed.has_value()) << toml::errorName(parsed.error());
        EXPECT_TRUE(parsed->value.entries.empty());
    }
    EXPECT_EQ(counting.outstanding(), 0u);
    auto refused = parser.parseString(deep_array);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), Error::NestingTooDeep);
    // "entries = " fills 10 columns, so the first bracket is at column 11 and the one that opens
    // level 257 is 256 further on, at 267. The cursor is left on that bracket.
    EXPECT_EQ(parser.error_info->parse()->pos, 11u + 256u);
    EXPECT_EQ(counting.outstanding(), 0u);
}

// A sparse file of `size` bytes whose first and last bytes are given.
class SparseFile {
  public:
    // The size must be at least 1, as the last byte is written at size - 1. The process id and the
    // size in the name keep parallel runs, and the two sizes used below, apart.
    SparseFile(std::size_t size, char first, char last)
        : path_(std::filesystem::temp_directory_path() /
                ("toml_root_test_" + std::to_string(::getpid()) + "_" + std::to_string(size))) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The steps stop at the first failure, leaving ok_ false. ftruncate() extends the file
        // without storing its contents, so the gap between the two written bytes reads as zeros.
        ok_ = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
              ::pwrite(fd, &first, 1, 0) == 1 &&
              ::pwrite(fd, &last, 1, static_cast<off_t>(size - 1)) == 1;
        if (fd >= 0) ::close(fd);
    }
    ~SparseFile() { std::filesystem::remove(path_); }
    bool ok() const { return ok_; }
    const char* path() const { return path_.c_str(); }

  private:
    std::filesystem::path path_;
    bool ok_ = false;
};

TEST(Root, LongestFile) {
    {
        SparseFile file(toml::max_file_size + 1, 'x', 'y');
        // GTEST_SKIP returns from the whole test, so the second block is not run either.
        if (!file.ok()) GTEST_SKIP() << "cannot make a sparse file";
        CountingResource counting;
        Parser<List> parser(&counting);
        auto parsed = parser.parseFile(file.path());
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), Error::FileTooBig);
        EXPECT_FALSE(parser.error_info.has_value());  // nothing was parsed
        // No allocation at all shows that the size is checked before a buffer is requested.
        EXPECT_EQ(counting.allocations(), 0u);
    }
    {
        SparseFile file(toml::max_file_size, 'x', 'y');
        if (!file.ok()) GTEST_SKIP() << "cannot make a sparse file";
        CountingResource counting;
        {
            // Calls readFile directly because the contents are not TOML. Finding both marker bytes
            // shows that the read covered the file from end to end.
            auto text = toml::readFile(file.path(), &counting);
            ASSERT_TRUE(text.has_value()) << toml::errorName(text.error());
            ASSERT_EQ(text->text().size(), toml::max_file_size);
            EXPECT_EQ(text->text().front(), 'x');
            EXPECT_EQ(text->text().back(), 'y');
        }
        EXPECT_EQ(counting.outstanding(), 0u);
    }
}

TEST(Root, ReadsFilesWithoutASize) {
    // A pipe reports no size: it is read in growing steps to its end.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string text = "entries = [\n";
    while (text.size() < 20'000) text += "  { m = \"m\" },\n";
    text += "]\n";
    // The whole text is written before anything reads the pipe, so a write beyond its capacity
    // would block this test for good. 64 KiB leaves ample room for about 20,000 bytes.
    ASSERT_EQ(::fcntl(fds[1], F_SETPIPE_SZ, 1 << 16) >= 0, true);
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fds[1]);
    CountingResource counting;
    Parser<List> parser(&counting);
    // Opening the descriptor through /proc gives parseFile a path for the pipe. The write end is
    // already closed, without which the reader would wait for more data instead of seeing the end.
    const std::string path = "/proc/self/fd/" + std::to_string(fds[0]);
    auto parsed = parser.parseFile(path.c_str());
    ::close(fds[0]);
    ASSERT_TRUE(parsed.has_value()) << toml::errorName(parsed.error());
    // The opening line has 12 bytes and the closing one 2, which makes 14, and a row has 15. The
    // loop stops at 1333 rows, for a total of 20,009 bytes, and (20009 - 14) / 15 gives 1333
    // again.
    EXPECT_EQ(parsed->value.entries.size(), (text.size() - 14) / 15);
}

}  // namespace
