// Fixed draws reach the game's draws as the generator's would: a unit value
// spread over the range asked for, an index in [0, n] taking its even share.
#include "app/Random.h"

#include <gtest/gtest.h>

#include "tests/FixedDraws.h"

TEST(Random, AFixedUnitSpreadsOverTheRangeAndPicksItsShareOfIndexes)
{
    struct Case {
        float unit;
        float inTwoToSix;
        int ofFour;  // randomIndex(3)
    };
    const Case cases[] = {
        {0.0f, 2.0f, 0}, {0.24f, 2.96f, 0}, {0.26f, 3.04f, 1}, {0.5f, 4.0f, 2},
        {0.76f, 5.04f, 3}, {-1.0f, 2.0f, 0},  // below the range: its start
        {1.5f, 6.0f, 3},                        // above: as near its end as a draw goes
    };
    for (const Case& c : cases) {
        FixedDraws draws({c.unit});
        const float f = randomFloat(2.0f, 6.0f);
        EXPECT_NEAR(f, c.inTwoToSix, 1e-5f) << c.unit;
        EXPECT_EQ(randomIndex(3), c.ofFour) << c.unit;
        EXPECT_EQ(randomIndex(-2), 0);
        EXPECT_EQ(draws.taken(), 2);  // randomIndex(-2) takes none
    }
}

TEST(Random, FixedDrawsGiveBackTheDrawsTheyReplaced)
{
    FixedDraws outer({0.5f, 0.25f});
    {
        FixedDraws inner({0.75f});
        EXPECT_FLOAT_EQ(randomFloat(0.0f, 4.0f), 3.0f);
    }
    EXPECT_FLOAT_EQ(randomFloat(0.0f, 4.0f), 2.0f);
    EXPECT_FLOAT_EQ(randomFloat(0.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(randomFloat(0.0f, 4.0f), 1.0f);  // the last again
    EXPECT_EQ(outer.taken(), 3);
}
