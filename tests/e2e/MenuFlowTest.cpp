// The main menu as a player meets it: real key presses through the X server,
// screenshots of what is highlighted, and the words each button prints.
#include <gtest/gtest.h>

#include "tests/TestSupport.h"
#include "tests/e2e/FlowSteps.h"


TEST(MenuFlow, WithoutASaveTheSelectionFollowsTheKeysAndQuitEndsTheGame)
{
    ScratchDir dir;
    GameProcess game;
    ASSERT_TRUE(reachMenu(game)) << game.output() << game.errors();

    // New Game, alone at the left, is selected first; Right moves the cursor
    // to Settings and leaves Quit alone; Down is refused at the lone button.
    const sf::Image first = shoot(game);
    press(game, "Down");
    EXPECT_LT(flankChange(first, waitForStillMenu(game), 326.4f, 820.8f), 1.0);
    press(game, "Right");
    const sf::Image second = waitForStillMenu(game);
    EXPECT_GT(flankChange(first, second, 326.4f, 820.8f), 10.0);
    EXPECT_GT(flankChange(first, second, 1536.f, 820.8f - 54.f), 10.0);
    EXPECT_LT(flankChange(first, second, 1536.f, 820.8f + 54.f), 1.0);

    press(game, "Down");
    press(game, "Return");
    EXPECT_TRUE(game.waitForOutput("Quit\n", 10.0)) << game.output();
    EXPECT_EQ(game.waitForExit(10.0), 0);
}

TEST(MenuFlow, WithASaveNewGameAsksFirstAndSettingsLeadsToTheHubAndBack)
{
    ScratchDir dir;
    dir.write("saveFile.json", "{}");
    GameProcess game;
    ASSERT_TRUE(reachMenu(game)) << game.output() << game.errors();

    // The dialog opens over the centre of the screen.
    const sf::Image menu = shoot(game);
    const double centreBefore = brightness(menu, 860, 500, 200, 80);
    press(game, "Right");
    press(game, "Return");
    const double centreOpen = brightness(waitForStillMenu(game), 860, 500, 200, 80);
    EXPECT_GT(centreOpen, centreBefore + 20.0) << "the confirmation frame is shown";
    EXPECT_TRUE(dir.exists("saveFile.json"));

    // Back closes it; New Game stays selected; Down then reaches Settings.
    press(game, "Escape");
    press(game, "Down");
    press(game, "Return");
    ASSERT_TRUE(game.waitForOutput("Options\n", 10.0)) << game.output();
    pause(1.5);
    waitForStillMenu(game);

    // The hub's Quit (Back) returns to the menu with entry 1 selected.
    press(game, "Escape");
    ASSERT_TRUE(game.waitForOutput("Options\nMenu\n", 10.0)) << game.output();
    pause(1.5);
    // Entry 1 (New Game) is selected again, not Continue.
    const sf::Image back = waitForStillMenu(game);
    EXPECT_GT(flankChange(menu, back, 326.4f, 820.8f), 10.0);
    EXPECT_GT(flankChange(menu, back, 1536.f, 820.8f - 108.f), 10.0);
    EXPECT_TRUE(dir.exists("saveFile.json")) << "nothing but a confirmed new game deletes the save";
    EXPECT_EQ(game.stop(), 0) << game.errors();
}
