// The heroine in the first level, played through real X key events: from the
// splash through the main menu into a new game, then she walks, runs, jumps,
// dashes, swings, parries, aims and shoots.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <SFML/Graphics/Image.hpp>

#include "app/State.h"
#include "tests/TestSupport.h"
#include "tests/e2e/GameProcess.h"

namespace {

void pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000.0)));
}

// How many pixels of the view's middle differ between two screenshots.
int changedPixels(const sf::Image& a, const sf::Image& b)
{
    int changed = 0;
    for (unsigned y = 200; y < 880; y += 4)
        for (unsigned x = 300; x < 1620; x += 4)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                ++changed;
    return changed;
}

// Strongly red pixels around the middle of the view, where she stands.
int redPixels(const sf::Image& image)
{
    int red = 0;
    for (unsigned y = 300; y < 800; ++y)
        for (unsigned x = 600; x < 1400; ++x) {
            const sf::Color c = image.getPixel(x, y);
            if (c.r > 180 && c.g < 60 && c.b < 60)
                ++red;
        }
    return red;
}

} // namespace

TEST(HeroinePlay, SheMovesFightsAndShootsInTheFirstLevel)
{
    if (!screenBuilder(ScreenId::Game))
        GTEST_SKIP() << "this build has no Game screen yet";

    ScratchDir dir;
    GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(game.waitForOutput("Menu\n", 20.0)) << game.output();
    // The menu fades in; without a save its first entry is "New Game".
    pause(1.5);
    ASSERT_TRUE(game.key("Return"));
    ASSERT_TRUE(game.waitForOutput("Game load time: ", 20.0)) << game.output() << game.errors();
    // The fade-in, and her fall onto the ground at the spawn point.
    pause(2.5);

    sf::Image standing;
    ASSERT_TRUE(game.screenshot(standing));
    EXPECT_TRUE(hasPixelBrighterThan(standing, 40)) << "the level does not show";

    // Walking to the right moves the camera with her.
    ASSERT_TRUE(game.keyDown("d"));
    pause(1.0);
    ASSERT_TRUE(game.keyUp("d"));
    pause(0.3);
    sf::Image walked;
    ASSERT_TRUE(game.screenshot(walked));
    EXPECT_GT(changedPixels(standing, walked), 500);

    // Running back.
    ASSERT_TRUE(game.keyDown("Shift_L"));
    ASSERT_TRUE(game.keyDown("a"));
    pause(0.8);
    ASSERT_TRUE(game.keyUp("a"));
    ASSERT_TRUE(game.keyUp("Shift_L"));
    pause(0.3);
    sf::Image ran;
    ASSERT_TRUE(game.screenshot(ran));
    EXPECT_GT(changedPixels(walked, ran), 500);

    // A tap jump, then a held one.
    ASSERT_TRUE(game.key("space"));
    EXPECT_TRUE(game.waitForOutput("Player Jumping\n", 3.0)) << game.output();
    pause(1.5);
    const std::size_t firstJump = game.output().find("Player Jumping");
    ASSERT_TRUE(game.keyDown("space"));
    pause(0.8);
    ASSERT_TRUE(game.keyUp("space"));
    pause(1.5);
    EXPECT_NE(game.output().find("Player Jumping", firstJump + 1), std::string::npos) << game.output();

    ASSERT_TRUE(game.key("Control_L"));
    EXPECT_TRUE(game.waitForOutput("Player Dashing\n", 3.0)) << game.output();
    pause(1.0);

    ASSERT_TRUE(game.key("m"));
    EXPECT_TRUE(game.waitForOutput("Player Attacking\n", 3.0)) << game.output();
    pause(0.8);

    // The parry has no console line; she must simply still answer afterwards.
    ASSERT_TRUE(game.key("l"));
    pause(0.8);

    // Hold to aim (the red aim line shows), release to shoot.
    sf::Image beforeAim;
    ASSERT_TRUE(game.screenshot(beforeAim));
    ASSERT_TRUE(game.keyDown("k"));
    pause(0.6);
    sf::Image aiming;
    ASSERT_TRUE(game.screenshot(aiming));
    ASSERT_TRUE(game.keyUp("k"));
    EXPECT_TRUE(game.waitForOutput("Player Shooting\n", 3.0)) << game.output();
    EXPECT_TRUE(game.waitForOutput("Reset Shoot\n", 3.0)) << game.output();
    EXPECT_GT(redPixels(aiming), redPixels(beforeAim));

    // After all that she still walks.
    sf::Image before;
    ASSERT_TRUE(game.screenshot(before));
    ASSERT_TRUE(game.keyDown("d"));
    pause(0.8);
    ASSERT_TRUE(game.keyUp("d"));
    pause(0.3);
    sf::Image after;
    ASSERT_TRUE(game.screenshot(after));
    EXPECT_GT(changedPixels(before, after), 500);

    EXPECT_EQ(game.stop(), 0) << game.errors();
}
