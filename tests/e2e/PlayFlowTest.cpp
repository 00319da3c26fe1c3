// The loop around play as a player goes through it, with real key presses:
// a new game, the pause menu back to the title, a checkpoint and Continue,
// and a death into the game-over screen and out of it both ways.
#include <gtest/gtest.h>

#include <string>

#include <json/json.h>

#include "app/JsonFile.h"
#include "tests/TestSupport.h"
#include "tests/e2e/FlowSteps.h"

namespace {

// A save with the heroine standing at (x, y) metres of a level.
void writeSave(const ScratchDir& dir, double x, double y, const char* map = "assets/map/map4.json")
{
    Json::Value root;
    root["map"]["name"] = map;
    root["gameTimer"]["timer"] = 12.0;
    root["entities"]["player"]["life"] = 5;
    root["entities"]["player"]["deathCount"] = 0;
    root["entities"]["player"]["pos"]["x"] = x;
    root["entities"]["player"]["pos"]["y"] = y;
    ASSERT_TRUE(writeJsonFile(dir.path() + "/saveFile.json", root));
}

} // namespace

// Holds the walk-right key until the save file satisfies `done` (checked
// every 0.2 s, `tries` times at most); the last save read is in `saved`.
template <typename Done>
bool walkRightUntil(GameProcess& game, Json::Value& saved, int tries, Done done)
{
    bool reached = false;
    game.keyDown("d");
    for (int i = 0; i < tries && !reached; ++i) {
        pause(0.2);
        reached = loadJsonFile("saveFile.json", saved) == JsonLoad::Ok && done(saved);
    }
    game.keyUp("d");
    return reached;
}

// Pause, then "Quit to menu", the third entry.
void quitToMenu(GameProcess& game)
{
    press(game, "Escape");
    press(game, "Down");
    press(game, "Down");
    press(game, "Return");
}

TEST(PlayFlow, NewGamePauseAndQuitToTheMenu)
{
    ScratchDir dir;
    GameProcess game;
    ASSERT_TRUE(reachMenu(game)) << game.output() << game.errors();

    press(game, "Return"); // New Game, alone without a save
    ASSERT_TRUE(waitForCount(game, "Game load time: ", 1)) << game.output();
    pause(1.0);
    quitToMenu(game);
    ASSERT_TRUE(waitForAfter(game, "Menu\n", "New Game\n")) << game.output();
    waitForStillMenu(game);

    // No checkpoint was reached: the menu offers New Game again, and it plays.
    EXPECT_FALSE(dir.exists("saveFile.json"));
    press(game, "Return");
    EXPECT_TRUE(waitForCount(game, "Game load time: ", 2)) << game.output();
    EXPECT_EQ(game.stop(), 0) << game.errors();
}

TEST(PlayFlow, ACheckpointSavesAndContinueComesBackToIt)
{
    ScratchDir dir;
    // A little before the first checkpoint, at (52.5, -21.25) metres.
    writeSave(dir, 49.5, -20.5);
    GameProcess game;
    ASSERT_TRUE(reachMenu(game)) << game.output() << game.errors();

    press(game, "Return"); // Continue
    ASSERT_TRUE(waitForCount(game, "Game load time: ", 1)) << game.output();
    pause(1.0);

    // Walk right until the checkpoint has saved.
    Json::Value saved;
    ASSERT_TRUE(walkRightUntil(game, saved, 100, [](const Json::Value& s) {
        return s["entities"]["checkpoints"][0]["used"].asBool();
    })) << "touching the checkpoint saves";
    EXPECT_NEAR(saved["entities"]["player"]["pos"]["x"].asDouble(), 52.5, 1.5);

    quitToMenu(game);
    ASSERT_TRUE(waitForAfter(game, "Menu\n", "Game load time: ")) << game.output();
    waitForStillMenu(game);
    press(game, "Return"); // Continue, selected first
    EXPECT_TRUE(waitForCount(game, "Game load time: ", 2)) << game.output();
    EXPECT_EQ(game.stop(), 0) << game.errors();
}

TEST(PlayFlow, ADeathLeadsToGameOverWhoseButtonsBothWork)
{
    ScratchDir dir;
    // The heroine stands in the middle of the first level's death zone,
    // (8512, 1536) px and 192 x 128 px: a saved place outside the map would
    // not be taken.
    writeSave(dir, (8512.0 + 96.0) / 64.0, -(1536.0 + 64.0) / 64.0);

    GameProcess game;
    ASSERT_TRUE(reachMenu(game)) << game.output() << game.errors();
    press(game, "Return"); // Continue
    ASSERT_TRUE(waitForCount(game, "Game load time: ", 1)) << game.output();

    // She falls out of the level, dies, and the game-over screen settles.
    waitForStillMenu(game, 40.0);

    // Continue from the game-over screen prints "Game" and plays again.
    press(game, "Return");
    ASSERT_TRUE(waitForAfter(game, "Game\n", "Game load time: ")) << game.output();
    ASSERT_TRUE(waitForCount(game, "Game load time: ", 2)) << game.output();

    // The second death: Up wraps to Quit, which goes back to the menu.
    waitForStillMenu(game, 40.0);
    press(game, "Up");
    press(game, "Return");
    EXPECT_TRUE(waitForAfter(game, "Menu\n", "Game\n")) << game.output();
    EXPECT_EQ(game.stop(), 0) << game.errors();
}

TEST(PlayFlow, TheExitLeadsToTheSecondLevelAndItsEndToTheEndScreen)
{
    ScratchDir dir;
    // Past the rat's gate, a few steps before the first level's exit.
    writeSave(dir, 217.0, -19.5);
    GameProcess game;
    ASSERT_TRUE(reachMenu(game)) << game.output() << game.errors();
    press(game, "Return"); // Continue
    ASSERT_TRUE(waitForCount(game, "Game load time: ", 1)) << game.output();
    pause(1.0);

    // Walk into the exit: the level changes behind the fade and saves there.
    Json::Value saved;
    ASSERT_TRUE(walkRightUntil(game, saved, 150, [](const Json::Value& s) {
        return s["map"]["name"].asString() == "assets/map/airLVL.json";
    })) << game.output();
    EXPECT_EQ(countOf(game.output(), "Game load time: "), 1u) << "the level changes without a new screen";
    EXPECT_TRUE(game.running());

    // The second level's end zone, from a save standing on it, ends the game.
    EXPECT_EQ(game.stop(), 0) << game.errors();
    writeSave(dir, 120.5, -10.2, "assets/map/airLVL.json");
    GameProcess again;
    ASSERT_TRUE(reachMenu(again)) << again.output() << again.errors();
    press(again, "Return"); // Continue
    ASSERT_TRUE(waitForCount(again, "Game load time: ", 1)) << again.output();
    waitForStillMenu(again, 40.0); // the end screen
    EXPECT_TRUE(dir.exists("saveFile.json"));
    press(again, "Return"); // Return to menu
    EXPECT_TRUE(waitForAfter(again, "Menu\n", "Game load time: ")) << again.output();
    pause(0.5);
    EXPECT_FALSE(dir.exists("saveFile.json")) << "finishing the game ends its save";
    EXPECT_EQ(again.stop(), 0) << again.errors();
}

// A hint completed at once (Enter on the pause menu's Continue while it
// types) after the pause menu's Settings and back: "across." goes down onto
// the second line of the box instead of running past its right edge, in play
// and while paused.
TEST(PlayFlow, AHintCompletedAfterPauseAndSettingsWrapsInsideItsBox)
{
    ScratchDir dir;
    // On the checkpoint at the top of the vine, inside the zone of "Wait for
    // the platform, then ride it across.".
    writeSave(dir, 97.5, -11.25);
    GameProcess game;
    ASSERT_TRUE(reachMenu(game)) << game.output() << game.errors();
    press(game, "Return"); // Continue
    ASSERT_TRUE(waitForCount(game, "Game load time: ", 1)) << game.output();
    pause(1.0);
    press(game, "Escape");
    press(game, "Down");
    press(game, "Return"); // Settings
    ASSERT_TRUE(game.waitForOutput("Settings\n", 10.0)) << game.output();
    pause(1.5);
    waitForStillMenu(game);
    press(game, "Escape"); // the hub's Quit: back into play
    ASSERT_TRUE(waitForCount(game, "Game load time: ", 2)) << game.output();

    // The hint types again; pause and take Continue with Enter at once.
    pause(0.3);
    game.keyDown("Escape");
    pause(0.1);
    game.keyUp("Escape");
    pause(0.15);
    game.keyDown("Return");
    pause(0.1);
    game.keyUp("Return");
    pause(0.3);
    const sf::Image inPlay = shoot(game);
    press(game, "Escape");
    const sf::Image paused = shoot(game);

    // The box's grey below the text, the text's first line, and its second
    // line, which holds "across." only when the page was wrapped.
    for (const sf::Image* shot : {&inPlay, &paused}) {
        const double below = brightness(*shot, 1220, 160, 300, 30);
        ASSERT_GT(below, 150.0) << "the hint box is shown";
        EXPECT_LT(brightness(*shot, 1220, 76, 300, 30), below - 20.0) << "its first line";
        EXPECT_LT(brightness(*shot, 1220, 112, 300, 30), below - 10.0) << "\"across.\" on its second line";
    }
    EXPECT_EQ(game.stop(), 0) << game.errors();
}
