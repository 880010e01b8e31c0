#include "core/archive/ZeroedTable.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// A table starts at zero however it is taken (small from the allocator, large
// mapped), also when it takes the place of one that was written to.
TEST(ZeroedTable, StartsAtZeroSmallOrLargeAndAgainAfterUse)
{
    const size_t sizes[] = {1, 1000, (size_t(1) << 20) / 4 - 1, (size_t(1) << 20) / 4, size_t(3) << 20};
    ZeroedTable<uint32_t> table;
    for (size_t n : sizes) {
        SCOPED_TRACE(n);
        for (int round = 0; round < 2; ++round) {
            table.assign(n);
            ASSERT_NE(table.data(), nullptr);
            for (size_t i : {size_t(0), n / 2, n - 1}) EXPECT_EQ(table[i], 0u);
            for (size_t i : {size_t(0), n / 2, n - 1}) table[i] = 0xFFFFFFFFu;  // the next round must not find it
        }
    }
    ZeroedTable<int8_t> empty;
    empty.assign(0);  // one entry at least
    EXPECT_EQ(empty[0], 0);
}

} // namespace
