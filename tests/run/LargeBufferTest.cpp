#include "run/LargeBuffer.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace mireval {
namespace {

// Mapping memory for writing changes nothing in it or around it: what was
// written stays, whether the range starts and ends on page boundaries or
// inside pages.
TEST(MapForWriting, ChangesNoByte)
{
    struct Case {
        std::size_t offset, bytes;
    };
    const Case cases[] = { { 0, 0 }, { 1, 10 }, { 4095, 2 }, { 3, 3 * 4096 + 5 }, { 100, 6 << 20 } };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> written(c.offset + c.bytes + 8192);
        for (std::size_t i = 0; i < written.size(); ++i)
            written[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const std::vector<std::uint8_t> before = written;
        MapForWriting(written.data() + c.offset, c.bytes);
        EXPECT_EQ(written, before) << c.offset << "+" << c.bytes;
    }
}

} // namespace
} // namespace mireval
