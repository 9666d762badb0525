// Whole reads at an offset: what a short count means must be told apart,
// as the callers zero-fill at the end of a file and fail on an error.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/wholeio.h"

using namespace corvanth::engine;

TEST(WholeIo, ReadsUntilTheEndOfTheFileAndTellsAnEndFromAFailure)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = ::fileno(file);
    std::vector<std::uint8_t> bytes(10000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7);
    ASSERT_TRUE(writeAll(fd, bytes.data(), bytes.size(), 0));

    struct Case {
        std::uint64_t offset;
        std::size_t len;
        std::size_t expected;
    } cases[] = {
        {0, 10000, 10000}, // the whole file
        {4093, 300, 300},  // across a page
        {9000, 4096, 1000}, // past the end: what is there
        {10000, 10, 0},     // at the end
        {50000, 10, 0},     // beyond it
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> got(c.len, 0xEE);
        errno = EIO;
        ASSERT_EQ(readAll(fd, got.data(), c.len, c.offset), c.expected) << c.offset;
        if (c.expected < c.len) {
            EXPECT_EQ(errno, 0) << "the end of the file is no failure, at " << c.offset;
        }
        for (std::size_t i = 0; i < c.expected; ++i)
            ASSERT_EQ(got[i], bytes[c.offset + i]) << c.offset + i;
        for (std::size_t i = c.expected; i < c.len; ++i)
            ASSERT_EQ(got[i], 0xEE) << "beyond the end is left alone";
    }
    std::fclose(file);

    // A descriptor that reads nothing at an offset fails with the reason.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::uint8_t byte = 0;
    EXPECT_EQ(readAll(pipeEnds[0], &byte, 1, 0), 0u);
    EXPECT_EQ(errno, ESPIPE);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(readAll(-1, &byte, 1, 0), 0u);
    EXPECT_EQ(errno, EBADF);
}
