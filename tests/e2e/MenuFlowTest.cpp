// The main menu as a player meets it: real key presses through the X server,
// screenshots of what is highlighted, and the words each button prints.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <SFML/Graphics/Image.hpp>

#include "tests/TestSupport.h"
#include "tests/e2e/GameProcess.h"

namespace {

void pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// The menus poll the keyboard once a frame, so a key is held for a few
// frames, as a finger does.
void press(GameProcess& game, const char* key)
{
    game.keyDown(key);
    pause(0.12);
    game.keyUp(key);
    pause(0.25);
}

// Mean brightness of a window area (the game fills the 1920x1080 screen).
double brightness(const sf::Image& image, int left, int top, int width, int height)
{
    double sum = 0.0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            sum += c.r + c.g + c.b;
        }
    return sum / (3.0 * width * height);
}

// How much the strips just left and right of a button differ between two
// screenshots: the cursor's halves flank the selected button, so the strips
// change exactly when the selection arrives or leaves.
double flankChange(const sf::Image& a, const sf::Image& b, float centreX, float centreY)
{
    double change = 0.0;
    const int top = static_cast<int>(centreY) - 40;
    for (int side : {-270, 200}) {
        const int left = static_cast<int>(centreX) + side;
        for (int y = top; y < top + 60; ++y)
            for (int x = left; x < left + 70; ++x) {
                const sf::Color p = a.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                const sf::Color q = b.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                change += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
    }
    return change / (2 * 60 * 70 * 3);
}

// Starts the game and waits for the menu to have faded in.
void reachMenu(GameProcess& game)
{
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(game.waitForOutput("Menu\n", 15.0)) << game.output();
    pause(2.0);
}

sf::Image shoot(GameProcess& game)
{
    sf::Image shot;
    EXPECT_TRUE(game.screenshot(shot));
    EXPECT_EQ(shot.getSize().x, 1920u);
    return shot;
}

} // namespace

TEST(MenuFlow, WithoutASaveTheSelectionFollowsTheKeysAndQuitEndsTheGame)
{
    ScratchDir dir;
    GameProcess game;
    reachMenu(game);

    // New Game, alone at the left, is selected first; Right moves the cursor
    // to Settings and leaves Quit alone; Down is refused at the lone button.
    const sf::Image first = shoot(game);
    press(game, "Down");
    EXPECT_LT(flankChange(first, shoot(game), 326.4f, 820.8f), 1.0);
    press(game, "Right");
    const sf::Image second = shoot(game);
    EXPECT_GT(flankChange(first, second, 326.4f, 820.8f), 10.0);
    EXPECT_GT(flankChange(first, second, 1536.f, 820.8f - 54.f), 10.0);
    EXPECT_LT(flankChange(first, second, 1536.f, 820.8f + 54.f), 1.0);

    press(game, "Down");
    press(game, "Return");
    EXPECT_TRUE(game.waitForOutput("Quit\n", 5.0)) << game.output();
    EXPECT_EQ(game.waitForExit(10.0), 0);
}

TEST(MenuFlow, WithASaveNewGameAsksFirstAndSettingsLeadsToTheHubAndBack)
{
    ScratchDir dir;
    dir.write("saveFile.json", "{}");
    GameProcess game;
    reachMenu(game);

    // The dialog opens over the centre of the screen.
    const sf::Image menu = shoot(game);
    const double centreBefore = brightness(menu, 860, 500, 200, 80);
    press(game, "Right");
    press(game, "Return");
    const double centreOpen = brightness(shoot(game), 860, 500, 200, 80);
    EXPECT_GT(centreOpen, centreBefore + 20.0) << "the confirmation frame is shown";
    EXPECT_TRUE(dir.exists("saveFile.json"));

    // Back closes it; New Game stays selected; Down then reaches Settings.
    press(game, "Escape");
    press(game, "Down");
    press(game, "Return");
    ASSERT_TRUE(game.waitForOutput("Options\n", 5.0)) << game.output();
    pause(1.8);

    // The hub's Quit (Back) returns to the menu with entry 1 selected.
    press(game, "Escape");
    ASSERT_TRUE(game.waitForOutput("Options\nMenu\n", 5.0)) << game.output();
    pause(1.8);
    // Entry 1 (New Game) is selected again, not Continue.
    const sf::Image back = shoot(game);
    EXPECT_GT(flankChange(menu, back, 326.4f, 820.8f), 10.0);
    EXPECT_GT(flankChange(menu, back, 1536.f, 820.8f - 108.f), 10.0);
    EXPECT_TRUE(dir.exists("saveFile.json")) << "nothing but a confirmed new game deletes the save";
    EXPECT_EQ(game.stop(), 0) << game.errors();
}
