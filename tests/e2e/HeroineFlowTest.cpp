// The heroine in the first level, played through real X key events: from the
// splash through the main menu into a new game, then she walks, runs, jumps,
// dashes, swings, parries, aims and shoots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The HUD and the companion's dialog take the top of the screen; below them
// only the level shows.
constexpr unsigned kBelowTheHud = 240;

// Pixels of the level (below the HUD) brighter than 40 in some channel.
int litLevelPixels(const sf::Image& image)
{
    int lit = 0;
    for (unsigned y = kBelowTheHud; y < 1080; ++y)
        for (unsigned x = 0; x < 1920; ++x) {
            const sf::Color c = image.getPixel(x, y);
            lit += (c.r > 40 || c.g > 40 || c.b > 40) ? 1 : 0;
        }
    return lit;
}

// The level is dark but for the light the heroine carries: the mean x of the
// light below the HUD, each pixel weighted by how far it is above the dark.
double lightCentreX(const sf::Image& image)
{
    double weight = 0.0, sum = 0.0;
    for (unsigned y = kBelowTheHud; y < 1080; y += 2)
        for (unsigned x = 0; x < 1920; x += 2) {
            const sf::Color c = image.getPixel(x, y);
            const double w = std::max(0.0, (c.r + c.g + c.b) / 3.0 - 25.0);
            weight += w;
            sum += w * x;
        }
    return weight > 0.0 ? sum / weight : 960.0;
}

// How far the camera went right from a to b, following her: the floor then
// slides as far left on screen. The slide that best lays b's lower band over
// a's, or 0 when no slide matches clearly better than none.
int cameraScroll(const sf::Image& a, const sf::Image& b)
{
    auto mismatch = [&](int dx) {
        double sum = 0.0;
        for (unsigned y = 720; y < 1080; y += 4)
            for (int x = 480; x < 1440; x += 4) {
                const sf::Color p = a.getPixel(static_cast<unsigned>(x), y);
                const sf::Color q = b.getPixel(static_cast<unsigned>(x + dx), y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
        return sum;
    };
    const double still = mismatch(0);
    int best = 0;
    double bestMismatch = still;
    for (int dx = -440; dx <= 440; dx += 4) {
        const double m = mismatch(dx);
        if (m < bestMismatch) {
            bestMismatch = m;
            best = dx;
        }
    }
    return bestMismatch < 0.7 * still ? -best : 0;
}

// Mean brightness of the 8 x 8 pixel block (bx, by): blocks smooth away
// the dust's specks and keep the broad change of a moving light.
double blockBrightness(const sf::Image& image, unsigned bx, unsigned by)
{
    double sum = 0.0;
    for (unsigned y = by * 8; y < by * 8 + 8; ++y)
        for (unsigned x = bx * 8; x < bx * 8 + 8; ++x) {
            const sf::Color c = image.getPixel(x, y);
            sum += c.r + c.g + c.b;
        }
    return sum / (3.0 * 64.0);
}

// Where her light went on screen from a to b: the mean x of the light gained
// minus that of the light lost, below the HUD. The level's own lights stand
// still and cancel out; 0 when too little changed to be her light moving
// (the companion's bob, the dust).
double lightShift(const sf::Image& a, const sf::Image& b)
{
    double gained = 0.0, gainedX = 0.0, lost = 0.0, lostX = 0.0;
    for (unsigned by = kBelowTheHud / 8; by < 1080 / 8; ++by)
        for (unsigned bx = 0; bx < 1920 / 8; ++bx) {
            const double d = blockBrightness(b, bx, by) - blockBrightness(a, bx, by);
            const double x = bx * 8.0 + 4.0;
            if (d > 1.5) {
                gained += d;
                gainedX += d * x;
            } else if (d < -1.5) {
                lost -= d;
                lostX -= d * x;
            }
        }
    // Standing still changes about 1500 of these units, a short walk ten
    // times as many.
    if (gained + lost < 5000.0 || gained <= 0.0 || lost <= 0.0)
        return 0.0;
    return gainedX / gained - lostX / lost;
}

// How far she went to the right (negative: left) between two screenshots, in
// screen pixels: her light's move on screen, or, when the camera followed
// her, the camera's move plus her light's on screen.
double heroineMove(const sf::Image& a, const sf::Image& b)
{
    const int scroll = cameraScroll(a, b);
    if (scroll == 0)
        return lightShift(a, b);
    return lightCentreX(b) - lightCentreX(a) + scroll;
}

// Well below what one second of walking covers, well above what standing
// still shows.
constexpr double kMoved = 60.0;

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
    // The steps ahead, beyond the reach of her own light (750 px around her,
    // and she stands near the view's left edge), are lit by the level's own
    // lights: the dark level shows its way.
    EXPECT_GT(brightPixels(standing, {1350, 250, 570, 450}, 90), 200) << "the way ahead lies in the dark";
    EXPECT_GT(litLevelPixels(standing), 20000) << "the level does not show";
    // Standing still she does not move, whatever else on screen does.
    pause(1.0);
    sf::Image stillStanding;
    ASSERT_TRUE(game.screenshot(stillStanding));
    EXPECT_LT(std::abs(heroineMove(standing, stillStanding)), kMoved);

    // Walking to the right: she (and the camera with her) moves.
    ASSERT_TRUE(press(game, "d", 1.5));
    pause(0.5);
    sf::Image walked;
    ASSERT_TRUE(game.screenshot(walked));
    EXPECT_GT(heroineMove(stillStanding, walked), kMoved);

    // Running back to the left (the first step of the level stops her on the right).
    ASSERT_TRUE(game.keyDown("Shift_L"));
    ASSERT_TRUE(press(game, "a", 0.8));
    ASSERT_TRUE(game.keyUp("Shift_L"));
    pause(0.5);
    sf::Image ran;
    ASSERT_TRUE(game.screenshot(ran));
    EXPECT_LT(heroineMove(walked, ran), -kMoved);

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
    EXPECT_GT(heroineMove(before, after), kMoved);

    EXPECT_EQ(game.stop(), 0) << game.errors();
}
