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

// The game polls the keyboard once per frame, and a software-rendered frame
// under Xvfb can be slow: a key is held long enough for several frames.
bool press(GameProcess& game, const std::string& key, double seconds = 0.25)
{
    if (!game.keyDown(key))
        return false;
    pause(seconds);
    return game.keyUp(key);
}

// A person's tap on key, then waits (at most timeout seconds) for the game to
// print text. The play runs at 60 updates a second whatever the frame rate,
// and a press the window reports counts even when it is over before the next
// frame, so a short tap is seen at any frame rate.
bool tapUntil(GameProcess& game, const std::string& key, const std::string& text, double timeout)
{
    return press(game, key, 0.2) && game.waitForOutput(text, timeout);
}

// How many pixels (of every fourth row and column) differ between two screenshots.
int changedPixels(const sf::Image& a, const sf::Image& b)
{
    int changed = 0;
    for (unsigned y = 0; y < 1080; y += 4)
        for (unsigned x = 0; x < 1920; x += 4)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                ++changed;
    return changed;
}

// Strongly red pixels of the whole screen.
int redPixels(const sf::Image& image)
{
    int red = 0;
    for (unsigned y = 0; y < image.getSize().y; ++y)
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const sf::Color c = image.getPixel(x, y);
            if (c.r > 120 && c.r > c.g + 80 && c.r > c.b + 80)
                ++red;
        }
    return red;
}

// Pixels of an area with a channel above the threshold.
int brightPixels(const sf::Image& image, const sf::IntRect& area, unsigned threshold)
{
    int count = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            count += c.r > threshold || c.g > threshold || c.b > threshold;
        }
    return count;
}

} // namespace

TEST(HeroineFlow, SheMovesFightsAndShootsInTheFirstLevel)
{
    ScratchDir dir;
    GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(game.waitForOutput("Menu\n", 20.0)) << game.output();
    // The menu fades in; without a save its first entry is "New Game".
    pause(1.5);
    ASSERT_TRUE(press(game, "Return"));
    ASSERT_TRUE(game.waitForOutput("Game load time: ", 20.0)) << game.output() << game.errors();
    // The fade-in, and her fall onto the ground at the spawn point.
    pause(3.0);

    sf::Image standing;
    ASSERT_TRUE(game.screenshot(standing));
    EXPECT_TRUE(hasPixelBrighterThan(standing, 40)) << "the level does not show";
    // The steps ahead, beyond the reach of her own light (750 px around her,
    // and she stands near the view's left edge), are lit by the level's own
    // lights: the dark level shows its way.
    EXPECT_GT(brightPixels(standing, {1350, 250, 570, 450}, 90), 200) << "the way ahead lies in the dark";

    // Walking to the right: she (and the camera with her) moves.
    ASSERT_TRUE(press(game, "d", 1.5));
    pause(0.5);
    sf::Image walked;
    ASSERT_TRUE(game.screenshot(walked));
    EXPECT_GT(changedPixels(standing, walked), 200);

    // Running back to the left (the first step of the level stops her on the right).
    ASSERT_TRUE(game.keyDown("Shift_L"));
    ASSERT_TRUE(press(game, "a", 0.8));
    ASSERT_TRUE(game.keyUp("Shift_L"));
    pause(0.5);
    sf::Image ran;
    ASSERT_TRUE(game.screenshot(ran));
    EXPECT_GT(changedPixels(walked, ran), 200);

    // Each action below prints its line in the update that starts it.
    ASSERT_TRUE(tapUntil(game, "space", "Player Jumping\n", 5.0)) << game.output();
    // A jump is over in about a second of play, which is about a second here.
    pause(2.0);
    ASSERT_TRUE(tapUntil(game, "Control_L", "Player Dashing\n", 5.0)) << game.output();
    pause(1.0);
    ASSERT_TRUE(tapUntil(game, "m", "Player Attacking\n", 5.0)) << game.output();
    pause(1.0);
    // The parry has no console line; she must simply still answer afterwards.
    ASSERT_TRUE(press(game, "l", 0.2));
    pause(1.0);

    // Turned back to the open floor, hold to aim (the red aim line shows in
    // her light), release to shoot.
    ASSERT_TRUE(press(game, "d", 0.3));
    pause(1.0);
    sf::Image beforeAim;
    ASSERT_TRUE(game.screenshot(beforeAim));
    ASSERT_TRUE(game.keyDown("k"));
    pause(1.0);
    sf::Image aiming;
    ASSERT_TRUE(game.screenshot(aiming));
    ASSERT_TRUE(game.keyUp("k"));
    EXPECT_TRUE(game.waitForOutput("Player Shooting\n", 5.0)) << game.output();
    EXPECT_TRUE(game.waitForOutput("Reset Shoot\n", 10.0)) << game.output();
    EXPECT_GT(redPixels(aiming), redPixels(beforeAim));

    // After all that she still walks.
    sf::Image before;
    ASSERT_TRUE(game.screenshot(before));
    ASSERT_TRUE(press(game, "d", 1.5));
    pause(0.5);
    sf::Image after;
    ASSERT_TRUE(game.screenshot(after));
    EXPECT_GT(changedPixels(before, after), 200);

    EXPECT_EQ(game.stop(), 0) << game.errors();
}
