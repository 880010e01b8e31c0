#include "articles/functions/EndDigits.h"

#include <gtest/gtest.h>

TEST(EndDigits, RoundsToTheEnding)
{
    struct Case {
        int mode;
        int64_t price, ending;
        int digits;
        int64_t result;
    } cases[] = {
        {0, 1249, 99, 2, 1299}, {2, 1249, 99, 2, 1199}, {1, 1249, 99, 2, 1199},  // 50 below: down
        {1, 1250, 0, 2, 1300},                                                   // 50 above: up
        {1, 1210, 0, 2, 1200},  {1, 1290, 99, 2, 1299}, {1, 1248, 99, 2, 1199},  // 51 below: down
        {2, 99, 99, 2, 99},     {2, 50, 99, 2, 50},  // no positive result keeps the price
        {0, 1299, 99, 2, 1299}, {0, 1200, 0, 2, 1200}, {0, 12345, 9, 1, 12349},
        {0, 7, 95, 2, 95},      {1, 1234, 5, 1, 1235}, {2, 1234, 5, 1, 1225},
        {0, 1249, 150, 2, 12150},  // an ending with more digits than asked follows the digits before them
        {0, -500, 99, 2, -500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundToEndDigits(c.mode, c.price, c.ending, c.digits), c.result)
            << c.mode << " " << c.price << " " << c.ending << " " << c.digits;
}
