#include "src/output.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Stands in for writev: records each call, accepts at most `limit` bytes per call, and fails
// call number `fail_at` (counting from 1) with `fail_errno`.
struct FakeSystem {
    std::string written;
    std::vector<std::vector<std::string>> calls;
    std::vector<const char*> second_part_data;
    std::size_t limit = SIZE_MAX;
    // Zero means no failure: a call is recorded before the comparison, so the count is at least 1
    // by then.
    std::size_t fail_at = 0;
    int fail_errno = EPIPE;
};
// The function given to the writer has no parameter for test state, so it finds the current
// `FakeSystem` here.
FakeSystem* fake = nullptr;

ssize_t fakeWritev(int, const struct iovec* iov, int count) {
    std::vector<std::string> parts;
    parts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        parts.emplace_back(static_cast<const char*>(iov[i].iov_base), iov[i].iov_len);
    // Recorded before the failure check, so a failed call counts too and a retry gets the next
    // number.
    fake->calls.push_back(parts);
    fake->second_part_data.push_back(count > 1 ? static_cast<const char*>(iov[1].iov_base)
                                               : nullptr);
    if (fake->calls.size() == fake->fail_at) {
        errno = fake->fail_errno;
        return -1;
    }
    std::size_t accepted = 0;
    for (const std::string& part : parts) {
        // The limit covers the whole call, not each part: with limit 7, parts of 5 and 4 bytes
        // give 5 and then 2. `accepted` never exceeds `limit`, so the subtraction cannot wrap.
        std::size_t n = std::min(part.size(), fake->limit - accepted);
        fake->written += part.substr(0, n);
        accepted += n;
    }
    return static_cast<ssize_t>(accepted);
}

class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override { fake = &system; }
    void TearDown() override { fake = nullptr; }
    FakeSystem system;
    app::output::Writer writer{1, &fakeWritev};
};

TEST_F(WriterTest, SmallOutputReachesTheSystemInOneWriteAtTheEnd) {
    for (std::string_view piece :
         {"Kernel: ", "6.1.0", "\n", "", "Load: ", "0.52, 0.58, 0.59", "\n"})
        ASSERT_TRUE(writer.write(piece));
    EXPECT_TRUE(system.calls.empty());
    ASSERT_TRUE(writer.flush());
    ASSERT_EQ(system.calls.size(), 1u);
    EXPECT_EQ(system.written, "Kernel: 6.1.0\nLoad: 0.52, 0.58, 0.59\n");
    ASSERT_TRUE(writer.flush());  // nothing left: no write
    EXPECT_EQ(system.calls.size(), 1u);
}

TEST_F(WriterTest, FillingTheBufferExactlyStillFits) {
    ASSERT_TRUE(writer.write(std::string(1000, 'a')));
    ASSERT_TRUE(writer.write(std::string(24, 'b')));
    EXPECT_TRUE(system.calls.empty());
    // 1000 + 24 = 1024 bytes were held without a call; byte 1025 forces one, carrying the held
    // bytes and the new piece as separate parts.
    ASSERT_TRUE(writer.write("c"));
    ASSERT_EQ(system.calls.size(), 1u);
    EXPECT_EQ(system.calls[0].size(), 2u);
    EXPECT_EQ(system.calls[0][1], "c");
}

TEST_F(WriterTest, LongPieceGoesOutUncopiedBehindTheBufferedBytes) {
    std::string long_text(3000, 'x');
    ASSERT_TRUE(writer.write("Hostname: "));
    ASSERT_TRUE(writer.write(long_text));
    ASSERT_EQ(system.calls.size(), 1u);
    EXPECT_EQ(system.calls[0], (std::vector<std::string>{"Hostname: ", long_text}));
    // Equal contents would not rule out a copy; equal addresses do.
    EXPECT_EQ(system.second_part_data[0], long_text.data());
    EXPECT_EQ(writer.buffered(), 0u);
}

TEST(Writer, PartialWritesKeepTheStreamInOrder) {
    std::vector<std::string> pieces;
    std::string expected;
    for (int i = 0; i < 60; ++i) {
        // Lengths run from 0 (i = 0) to 1480 (i = 40), then wrap to 17 (i = 41), mixing empty,
        // short and over-1024 pieces. Neighbours differ in letter, so swapped bytes show up.
        pieces.push_back(
            std::string(static_cast<std::size_t>(i * 37 % 1500), static_cast<char>('a' + i % 26)));
        expected += pieces.back();
    }
    for (std::size_t limit : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{1024},
                              std::size_t{1500}}) {
        SCOPED_TRACE(limit);
        FakeSystem system;
        system.limit = limit;
        fake = &system;
        app::output::Writer writer(1, &fakeWritev);
        for (const std::string& piece : pieces) ASSERT_TRUE(writer.write(piece));
        ASSERT_TRUE(writer.flush());
        fake = nullptr;
        EXPECT_EQ(system.written, expected);
    }
}

TEST(Writer, FailureIsWriteFailedAndInterruptionIsRetried) {
    struct Case {
        int fail_errno;
        bool fails;
    };
    for (Case c : {Case{EPIPE, true}, Case{ENOSPC, true}, Case{EFBIG, true}, Case{EINTR, false}}) {
        SCOPED_TRACE(c.fail_errno);
        FakeSystem system;
        system.fail_at = 1;
        system.fail_errno = c.fail_errno;
        fake = &system;
        app::output::Writer writer(1, &fakeWritev);
        ASSERT_TRUE(writer.write("short"));
        // The five bytes of "short" are still buffered, so this write makes call 1, the one that
        // fails.
        auto during = writer.write(std::string(2000, 'z'));
        fake = nullptr;
        EXPECT_EQ(!during, c.fails);
        if (!during) {
            EXPECT_EQ(during.error().name, "WriteFailed");
        } else {
            // The interrupted call accepted nothing, so the text must appear exactly once.
            EXPECT_EQ(system.written, "short" + std::string(2000, 'z'));
        }
    }
    FakeSystem system;
    system.fail_at = 1;
    fake = &system;
    app::output::Writer writer(1, &fakeWritev);
    ASSERT_TRUE(writer.write("short"));
    // Here the first call happens only in `flush`, which must report the failure itself.
    auto at_end = writer.flush();
    fake = nullptr;
    ASSERT_FALSE(at_end);
    EXPECT_EQ(at_end.error().name, "WriteFailed");
}

}  // namespace
