/*
 * Builds the play screen on a small level or on the shipped ones, steps it frame by frame and
 * checks what the player would get: zones, camera, pause menu, saves, level changes, sounds and
 * pictures. A test first prepares the play context, the map files and the path held by the level
 * change, because constructing the screen reads them; it then updates the screen by hand and looks
 * at the shared lists and singletons. Those outlive a screen, so tests set the values they compare
 * with and scope the screen where its teardown matters. Where a level change runs, the order
 * within a frame is the fade overlay, the level change, then the screen. Input comes from
 * replaceable key and pad sources, from direct events, or from a real pointer on a display of its
 * own.
 */
#include "level/Game.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/FadeOverlay.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/PhysicsBody.h"
#include "app/physics/PhysicsApi.h"
#include "app/ShaderManager.h"
#include "app/SoundManager.h"
#include "app/State.h"
#include "app/TextEncoding.h"
#include "level/GameTimer.h"
#include "level/Map.h"
#include "level/MapRecords.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"
#include "objects/BossTransition.h"
#include "objects/Bumper.h"
#include "objects/Companion.h"
#include "objects/Enemy.h"
#include "objects/HitBox.h"
#include "objects/Launcher.h"
#include "objects/MovingPlateform.h"
#include "objects/Player.h"
#include "objects/Rock.h"
#include "objects/TreeTriggerLV2.h"
#include "objects/Entities.h"
#include "objects/LifeDrop.h"
#include "objects/LifeDropper.h"
#include "level/Dialog.h"
#include "level/Light.h"
#include "objects/StaticEnemy.h"
#include "screens/Settings.h"
#include "tests/TestSupport.h"
#include "tests/objects/PropsTestSupport.h"
#include "tests/PointerWindow.h"
#include "tests/screens/HeldInput.h"

namespace {

// A 40 x 20 map of 64 px tiles with a floor, a checkpoint, an end zone, a
// vine, a death zone, a teleporter and the map swapper.
const char* const kLevel = R"({
  "width":40, "height":20, "tilewidth":64, "tileheight":64, "type":"map", "orientation":"orthogonal",
  "tilesets":[],
  "layers":[
    {"id":1,"name":"main","type":"tilelayer","visible":true,"width":40,"height":20,"data":[]},
    {"id":2,"name":"objects","type":"objectgroup","visible":true,"objects":[
      {"id":1,"name":"floor","type":"rectangle","x":0,"y":1152,"width":2560,"height":128,"rotation":0,"visible":true},
      {"id":2,"name":"","type":"PlayerSpawn","x":128,"y":1088,"width":0,"height":0,"rotation":0,"visible":true},
      {"id":3,"name":"","type":"Checkpoint","x":640,"y":1088,"width":0,"height":0,"rotation":0,"visible":true},
      {"id":4,"name":"","type":"EndZone","x":2000,"y":1088,"width":0,"height":0,"rotation":0,"visible":true},
      {"id":5,"name":"","type":"Vine","x":900,"y":600,"width":64,"height":256,"rotation":0,"visible":true},
      {"id":6,"name":"","type":"deathZone","x":1200,"y":600,"width":128,"height":64,"rotation":0,"visible":true},
      {"id":7,"name":"","type":"Teleporter","x":300,"y":1000,"width":64,"height":64,"rotation":0,"visible":true},
      {"id":8,"name":"","type":"MapSwapper","x":2400,"y":900,"width":128,"height":256,"rotation":0,"visible":true}
    ]}]
})";

// Serves both as the path the fixture starts from and as the map name expected in saves, so the
// two must stay the same text.
const char* const kLevelPath = "assets/map/level.json";

// A scratch folder whose assets are the real ones except for the map
// folder, which holds the fixture level (the current map) and a copy of it
// as the second level.
struct PlayFixture {
    // The own map folder has to be in place before the two levels are written into it. The path is
    // set as well because it lives in a singleton and names the level that the next Game loads; a
    // test that changed it would otherwise hand its level on.
    PlayFixture()
    {
        makePlayContext();
        dir.useOwnMaps();
        dir.write("assets/map/level.json", kLevel);
        dir.write("assets/map/airLVL.json", kLevel);
        MapTransition::instance().path = kLevelPath;
    }
    ScratchDir dir;
};

// For use once the Game is gone. It looks at the single pointers as well as the lists, since an
// object left in one of them would be met by the next test's level. A new kind of level object
// with a list of its own needs a line here to be covered.
void expectLevelGone()
{
    EXPECT_EQ(Map::current, nullptr);
    EXPECT_EQ(Map::loaded, nullptr);
    EXPECT_EQ(Map::mapSwapper, nullptr);
    EXPECT_TRUE(Map::checkpoints.empty());
    EXPECT_TRUE(Map::endZones.empty());
    EXPECT_TRUE(Map::vines.empty());
    EXPECT_TRUE(Map::deathZones.empty());
    EXPECT_TRUE(Map::teleporters.empty());
    EXPECT_TRUE(Map::rects.empty());
    EXPECT_TRUE(Map::polygons.empty());
    EXPECT_TRUE(Map::props.empty());
    EXPECT_TRUE(Entities::instances.empty());
    EXPECT_TRUE(PhysicsBody::instances.empty());
    EXPECT_TRUE(AnimatedSprite::instances.empty());
    EXPECT_TRUE(Enemy::instances.empty());
    EXPECT_TRUE(StaticEnemy::instances.empty());
    EXPECT_TRUE(LifeDropper::instances.empty());
    EXPECT_TRUE(LifeDrop::instances.empty());
    EXPECT_TRUE(Light::instances.empty());
    EXPECT_TRUE(MovingPlateform::instances.empty());
    EXPECT_TRUE(Bumper::instances.empty());
    EXPECT_TRUE(Rock::instances.empty());
    EXPECT_TRUE(Launcher::instances.empty());
    EXPECT_TRUE(TreeTriggerLV2::instances.empty());
    EXPECT_EQ(BossTransition::current, nullptr);
    EXPECT_EQ(Dialog::current, nullptr);
}

// Its 3 deaths, 100.5 s and map differ from what the fixture starts with, so a test can tell
// whether the save was applied.
const char* const kSave = R"({"entities":{"player":{"deathCount":3,"life":4,"pos":{"x":2.0,"y":-3.0}}},
  "gameTimer":{"timer":100.5},"map":{"name":"assets/map/map4.json"}})";

// Names the fixture level and 75 s, the same time the timer test sets beforehand, so that coming
// back from the settings shows one value whichever source it came from.
const char* const kBackup = R"({"entities":{"player":{"deathCount":0,"life":5,"pos":{"x":2.0,"y":-3.0}}},
  "gameTimer":{"timer":75.0},"map":{"name":"assets/map/level.json"}})";

// The menu's Continue with this save, after one death and no play time yet.
void continueWith(PlayFixture& f, const std::string& save)
{
    // The file must be on disk before checkSaveFile, which decides whether a save exists. The
    // count and the clock are set afterwards to 1 death and 0 s: the tests take these two values
    // as the sign that nothing of the save was applied.
    f.dir.write("saveFile.json", save);
    SaveManager::instance().checkSaveFile();
    SaveManager::instance().deathCount = 1;
    GameTimer::instance().seconds = 0.f;
    GameTimer::instance().running = false;
}

} // namespace

// Pins down which edges belong to which zone. The tables put points on an edge and just beside it,
// so a change from < to <= in one of the three tests shows up at once.
TEST(GameZones, EdgesAreStrictWhereTheyShouldBe)
{
    // Centred zones: 1 m wide around x = 10, 12.5 m high around y = -5.
    const struct { float px, py; bool inside; } centred[] = {
        {10.f, -5.f, true}, {10.49f, -5.f, true}, {10.5f, -5.f, false}, {9.5f, -5.f, false},
        {10.f, 1.25f, false}, {10.f, 1.24f, true}, {10.f, -11.25f, false},
    };
    // The zone reaches half its size to both sides of its centre and leaves its edges out. Across,
    // 10 + 0.5 = 10.5 is outside and 10.49 inside; upwards, -5 + 6.25 = 1.25 is outside and 1.24
    // inside.
    for (const auto& c : centred)
        EXPECT_EQ(insideCentredZone(c.px, c.py, 10.f, -5.f, 1.f, 12.5f), c.inside) << c.px << ", " << c.py;

    // A death zone drawn from y = -10 down to -11: the deadly band is (-10, -9).
    const AreaZone death = makeAreaZone(640.f, 640.f, 128.f, 64.f);
    // 640 px / 64 = 10 m, with y turned negative because the world's y axis points up. The second
    // edge is the top plus the height, -10 + 1 = -9, so the band lies above the drawn rectangle;
    // across it runs from 10 to 12 m.
    ASSERT_FLOAT_EQ(death.top, -10.f);
    ASSERT_FLOAT_EQ(death.edge2, -9.f);
    const struct { float px, py; bool dies; } band[] = {
        {10.5f, -9.5f, true}, {10.5f, -10.5f, false}, {10.5f, -10.f, false}, {10.5f, -9.f, false},
        {10.f, -9.5f, false}, {12.f, -9.5f, false}, {11.99f, -9.5f, true},
    };
    for (const auto& c : band)
        EXPECT_EQ(insideDeathBand(death, c.px, c.py), c.dies) << c.px << ", " << c.py;

    // The map swapper takes its x edges and everything at or below its top.
    MapSwapper swapper;
    // 1280 px gives a left edge of 20 m and 128 px more a right edge of 22 m; the top is -10.
    // There is no lower limit, so y = -500 still exits, while -9.99 is just above the top and does
    // not.
    const AreaZone area = makeAreaZone(1280.f, 640.f, 128.f, 256.f);
    swapper.left = area.left;
    swapper.right = area.right;
    swapper.top = area.top;
    swapper.edge2 = area.edge2;
    const struct { float px, py; bool exits; } exits[] = {
        {20.f, -10.f, true}, {22.f, -10.f, true}, {21.f, -500.f, true},
        {21.f, -9.99f, false}, {19.99f, -11.f, false}, {22.01f, -11.f, false},
    };
    for (const auto& c : exits)
        EXPECT_EQ(belowMapSwapper(swapper, c.px, c.py), c.exits) << c.px << ", " << c.py;
}

// The wanted offset is her position minus 48 % of the view: 0.48 * 1920 / 64 = 14.4 m across and
// 0.48 * 1080 / 64 = 8.1 m down. The result's y is negative because the world's y axis points up.
TEST(GameCamera, ClampsToTheMapAndGoesNegativeOnSmallMaps)
{
    const sf::Vector2f view(1920.f, 1080.f);
    const float mapW = 6400.f;
    const float mapH = 2560.f;
    struct Case { b2Vec2 player; float mapW, mapH; b2Vec2 expect; };
    const Case cases[] = {
        // Near the top-left corner: held at 0.
        {{2.f, -2.f}, mapW, mapH, {0.f, 0.f}},
        // In the middle: the heroine at 48 % of the view.
        {{50.f, -20.f}, mapW, mapH, {(50.f - 14.4f), -(20.f - 8.1f)}},
        // Past the far corner: held at mapW - vw and mapH - vh.
        {{200.f, -100.f}, mapW, mapH, {(6400.f - 1920.f) / 64.f, -(2560.f - 1080.f) / 64.f}},
        // A map narrower and lower than the view: negative as soon as the term is positive.
        {{20.f, -10.f}, 1280.f, 640.f, {(1280.f - 1920.f) / 64.f, -(640.f - 1080.f) / 64.f}},
        {{10.f, 5.f}, 1280.f, 640.f, {0.f, 0.f}},
    };
    // The order of the two limits shows on the small map. At x = 20 the term is 5.6, which is
    // above 0, so the far limit (1280 - 1920) / 64 = -10 applies; at x = 10 the term is -4.4 and
    // the offset is held at 0 without reaching that limit. On the large map the far limits are 70
    // m across and 23.125 m down.
    for (const Case& c : cases) {
        const b2Vec2 got = cameraOffsetFor(c.player, view, c.mapW, c.mapH);
        EXPECT_NEAR(got.x, c.expect.x, 1e-3f) << c.player.x << ", " << c.player.y;
        EXPECT_NEAR(got.y, c.expect.y, 1e-3f) << c.player.x << ", " << c.player.y;
    }
}

// The Game is made with new so that the test can end it at a chosen point and then look at the
// shared lists, which a local one would clear only after the last check.
TEST(Game, BuildsTheLevelAndTearsEverythingDown)
{
    PlayFixture f;
    testing::internal::CaptureStdout();
    Game* game = new Game();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Game load time: "), std::string::npos);
    EXPECT_NE(out.find(" sec\n"), std::string::npos);

    ASSERT_NE(Map::current, nullptr);
    EXPECT_EQ(Map::loaded, Map::current);
    EXPECT_EQ(Map::checkpoints.size(), 1u);
    EXPECT_EQ(Map::endZones.size(), 1u);
    EXPECT_EQ(Map::vines.size(), 1u);
    EXPECT_EQ(Map::deathZones.size(), 1u);
    EXPECT_EQ(Map::teleporters.size(), 1u);
    EXPECT_NE(Map::mapSwapper, nullptr);
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(GameTimer::instance().running);
    EXPECT_FLOAT_EQ(GameTimer::instance().seconds, 0.f);

    // A few play frames, then the camera is inside the map.
    for (int i = 0; i < 10; ++i)
        game->update(1.f / 60.f);
    // The offset runs right as positive and down as negative, so these two signs mean that the
    // view has not left the map at its top-left corner.
    EXPECT_GE(appContext->cameraOffset.x, 0.f);
    EXPECT_LE(appContext->cameraOffset.y, 0.f);

    delete game;
    expectLevelGone();
}

TEST(Game, PauseMenuHasItsThreeEntriesInOrder)
{
    PlayFixture f;
    Game game;
    ASSERT_EQ(game.pauseButtons.size(), 3u);
    const char* labels[] = {"Continue", "Settings", "Quit to menu"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game.pauseButtons[static_cast<std::size_t>(i)].label.getString().toAnsiString(), labels[i]);
    EXPECT_EQ(game.pauseSelection, 0);
    EXPECT_TRUE(game.pauseButtons[0].selected);

    // Continue closes the menu.
    game.paused = true;
    game.pauseButtons[0].click();
    EXPECT_FALSE(game.paused);
}

// Drives the menu through the pad source as a player would, one state per frame. Both the d-pad
// and the pause button act on a change of state, so presses are followed by a frame at rest.
TEST(Game, PauseMenuFollowsThePadAndThePauseButton)
{
    PlayFixture f;
    inputManager = new InputManager();
    PadState pad;
    pad.connected = true;
    pad.hasAxis[sf::Joystick::PovY] = true;
    // The source reads this local by reference, so a change to it is seen by the next update
    // without setting the source again. For the same reason the source is taken off before the
    // test ends.
    setPadStateSource([&pad] { return pad; });
    auto frame = [&](float povY, bool pauseButton) {
        // This pad reports the d-pad's down as positive.
        pad.axes[sf::Joystick::PovY] = povY;
        pad.buttons[7] = pauseButton;
        return pad;
    };
    Game game;
    const float dt = 1.f / 60.f;

    // Button down opens the menu. The frame with the button up is needed before the closing press
    // at the end, which would otherwise look like the same press still held.
    frame(0.f, true);
    game.update(dt);
    ASSERT_TRUE(game.paused);
    frame(0.f, false);
    game.update(dt);

    // The second 100 is the same push held on and must not move the selection again; the return to
    // 0 arms the next push. Down from entry 2 wraps to 0, and up from 0 wraps to 2.
    const struct { float povY; int expect; } steps[] = {
        {100.f, 1}, {100.f, 1}, {0.f, 1}, {100.f, 2}, {0.f, 2}, {100.f, 0}, {0.f, 0}, {-100.f, 2}, {0.f, 2},
    };
    for (const auto& s : steps) {
        frame(s.povY, false);
        game.update(dt);
        EXPECT_EQ(game.pauseSelection, s.expect) << s.povY;
    }

    frame(0.f, true);
    game.update(dt);
    EXPECT_FALSE(game.paused) << "the pause button closes the menu too";
    setPadStateSource({});
}

// Leaving for the settings is a detour, not an end: the state is written to the backup so that the
// next Game can take it up. The time of 42 s is set by hand so that the written file can be told
// from a fresh start.
TEST(Game, PauseSettingsWritesTheBackupAndLeavesForTheSettings)
{
    PlayFixture f;
    Game game;
    GameTimer::instance().seconds = 42.f;
    game.paused = true;
    testing::internal::CaptureStdout();
    game.pauseButtons[1].click();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Settings\n");
    EXPECT_TRUE(settingsOpenedFromGame);
    EXPECT_FALSE(GameTimer::instance().running);
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Settings);
    // The backup is read back through the SaveManager's own reader, so the test also shows that
    // the file written is one the game accepts.
    Json::Value root;
    ASSERT_TRUE(SaveManager::readSaveFile("backupFile.json", root));
    EXPECT_EQ(root["map"]["name"].asString(), kLevelPath);
    EXPECT_DOUBLE_EQ(root["gameTimer"]["timer"].asDouble(), 42.0);
    EXPECT_TRUE(game.paused) << "the screen stays paused until it is replaced";
}

// Quitting is the counterpart of the settings choice: the same stop of the clock and the same
// pending screen change, but no backup, since no return to this play is meant.
TEST(Game, PauseQuitStopsTheTimerAndLeavesForTheMenu)
{
    PlayFixture f;
    Game game;
    // Set beforehand so that the check below sees the quit clear it, not a value that was false
    // all along.
    settingsOpenedFromGame = true;
    game.paused = true;
    testing::internal::CaptureStdout();
    game.pauseButtons[2].click();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Menu\n");
    EXPECT_FALSE(settingsOpenedFromGame);
    EXPECT_FALSE(GameTimer::instance().running);
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Menu);
    EXPECT_FALSE(f.dir.exists("backupFile.json"));
}

// A choice made during a level change is kept and carried out by a later update. Written at once,
// the backup could name one level and hold the other's objects.
TEST(Game, LeavingThePauseMenuWaitsForARunningLevelChange)
{
    PlayFixture f;
    Game game;
    MapTransition& transition = MapTransition::instance();
    // Stands in for a change whose swap is over but whose fade-in still runs. No overlay is
    // stepped here, so the test alone decides when the change ends, by clearing requested.
    transition.requested = true;
    transition.done = true;
    game.paused = true;
    game.pauseButtons[1].click();
    EXPECT_FALSE(screenChangePending);
    EXPECT_FALSE(f.dir.exists("backupFile.json")) << "no backup mixing two levels";

    game.update(1.f / 60.f);
    EXPECT_FALSE(screenChangePending);
    transition.requested = false;
    // Capturing begins here because the choice's word comes with the update that carries it out,
    // not with the click.
    testing::internal::CaptureStdout();
    game.update(1.f / 60.f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Settings\n");
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Settings);
    EXPECT_TRUE(f.dir.exists("backupFile.json"));
}

// A pause choice that leaves the screen, made while a level change fades out,
// then play resumed before the change is over.
struct ResumedChoice {
    const char* name;
    std::size_t entry; // 1 Settings, 2 Quit to menu
    bool byPauseButton; // resumed with the pad's pause button, else with Continue
};

// GoogleTest finds this by the type of its argument and prints the case's name in a failure;
// without it the parameter would appear as raw bytes.
void PrintTo(const ResumedChoice& c, std::ostream* out) { *out << c.name; }

class GamePauseDuringLevelChange : public testing::TestWithParam<ResumedChoice> {};

// A kept choice has to be dropped when play resumes, or it would pull the player out of the new
// level once the change ends. Both leaving entries are crossed with both ways of resuming.
TEST_P(GamePauseDuringLevelChange, ResumingPlayDropsTheChoice)
{
    const ResumedChoice& c = GetParam();
    PlayFixture f;
    inputManager = new InputManager();
    PadState pad;
    pad.connected = true;
    setPadStateSource([&pad] { return pad; });
    Game game;
    FadeOverlay& overlay = FadeOverlay::instance();
    MapTransition& transition = MapTransition::instance();
    const float dt = 0.125f;
    // One frame as the main loop runs it: the fade, the level change, the screen.
    auto frame = [&] {
        overlay.step(dt);
        transition.update();
        game.update(dt);
    };

    // One frame runs before the pause, so the choice falls into a change already under way.
    transition.start();
    frame();
    game.paused = true;
    testing::internal::CaptureStdout();
    game.pauseButtons[c.entry].click();
    // The pad's button is read by an update and so needs a frame; Continue's click acts at once.
    // The button is released afterwards, otherwise the frames that follow would run with it held.
    if (c.byPauseButton) {
        pad.buttons[7] = true;
        frame();
        pad.buttons[7] = false;
    } else {
        game.pauseButtons[0].click();
    }
    EXPECT_FALSE(game.paused);

    // The change fades out, swaps, fades back in and ends; a second more of play.
    for (int i = 0; i < 24; ++i)
        frame();
    // The line break in front lets a word on the very first line match too, so the search finds
    // whole lines and not words inside longer ones.
    const std::string out = "\n" + testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("\nSettings\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("\nMenu\n"), std::string::npos) << out;
    // 24 frames of 0.125 s are 3 s. The swap test below measures 13 frames for a whole change, so
    // the change is over here and a dropped choice has had time to show itself.
    EXPECT_FALSE(transition.requested);
    EXPECT_FALSE(screenChangePending);
    EXPECT_FALSE(f.dir.exists("backupFile.json"));
    EXPECT_TRUE(GameTimer::instance().running);
    setPadStateSource({});
}

// The table gives the entry's index into pauseButtons, 1 or 2, and the way of resuming. A new
// entry in the pause menu that leaves the screen needs its two rows here.
INSTANTIATE_TEST_SUITE_P(Game, GamePauseDuringLevelChange,
                         testing::Values(ResumedChoice{"SettingsThenContinue", 1, false},
                                         ResumedChoice{"QuitThenContinue", 2, false},
                                         ResumedChoice{"SettingsThenPauseButton", 1, true},
                                         ResumedChoice{"QuitThenPauseButton", 2, true}),
                         [](const testing::TestParamInfo<ResumedChoice>& info) {
                             // GoogleTest takes letters, digits and underscores in such a name and
                             // wants it unique within the suite, so a new row's name has to be one
                             // word.
                             return std::string(info.param.name);
                         });

// Count and time each take the larger of the running value and the saved one: 0 and 3 give 3, 7
// and 3 give 7; likewise 100.5 s and 250 s. A death after the last save therefore still counts on
// Continue.
TEST(Game, ContinuedSaveRaisesDeathsAndTimeButNeverLowersThem)
{
    PlayFixture f;
    f.dir.write("saveFile.json", kSave);
    SaveManager& saves = SaveManager::instance();
    saves.checkSaveFile();
    ASSERT_TRUE(saves.saveExists);

    const struct { int deaths; float seconds; int expectDeaths; float expectSeconds; } cases[] = {
        {0, 0.f, 3, 100.5f},
        {7, 250.f, 7, 250.f},
    };
    for (const auto& c : cases) {
        saves.deathCount = c.deaths;
        GameTimer::instance().seconds = c.seconds;
        GameTimer::instance().running = false;
        {
            Game game;
            EXPECT_EQ(saves.deathCount, c.expectDeaths);
            EXPECT_FLOAT_EQ(GameTimer::instance().seconds, c.expectSeconds);
            EXPECT_TRUE(GameTimer::instance().running);
            EXPECT_EQ(MapTransition::instance().path, "assets/map/map4.json");
        }
        // Loading the save put its own map into the path. Setting it back lets the second case
        // show again that the save changes it.
        MapTransition::instance().path = kLevelPath;
    }
    EXPECT_EQ(f.dir.read("saveFile.json"), kSave);
}

// The texts are a cut-off JSON file, a name that climbs out of the map folder, an absolute path,
// and a map given as a text instead of an object. Their 999 s and 9 deaths must not arrive in
// part: a refused file is refused whole.
TEST(Game, UnusableSavesAreNotAppliedAndStayOnDisk)
{
    const char* files[] = {
        "{\"entities\": ",
        R"({"gameTimer":{"timer":999},"entities":{"player":{"deathCount":9}},"map":{"name":"../level.json"}})",
        R"({"gameTimer":{"timer":999},"entities":{"player":{"deathCount":9}},"map":{"name":"/tmp/x.json"}})",
        R"({"gameTimer":{"timer":999},"entities":{"player":{"deathCount":9}},"map":"assets/map/map4.json"})",
    };
    // A fixture per text gives each one a fresh context and folder, so nothing that an earlier
    // text caused can be read as the result of the next.
    for (const char* text : files) {
        PlayFixture f;
        continueWith(f, text);
        SaveManager& saves = SaveManager::instance();
        testing::internal::CaptureStderr();
        {
            Game game;
            EXPECT_EQ(saves.deathCount, 1) << text;
            EXPECT_FLOAT_EQ(GameTimer::instance().seconds, 0.f) << text;
            EXPECT_EQ(MapTransition::instance().path, kLevelPath) << "the current map is kept: " << text;
            EXPECT_NE(Map::loaded, nullptr);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("saveFile.json"), std::string::npos) << text;
        // The refusal may report the file but not rewrite or delete it; comparing the whole text
        // catches either.
        EXPECT_EQ(f.dir.read("saveFile.json"), text);
    }
}

// The fixture level's spawn point, (128, 1088) px, in metres.
const b2Vec2 kFixtureSpawn{128.f / 64.f, -1088.f / 64.f};

// Both arguments are pasted in as raw JSON, so a text needs its own quotes. That is what lets a
// caller pass 4 as a map name or leave the position out. Around them stand one used checkpoint and
// 500 s, which show whether the rest was applied.
std::string fixtureSave(const std::string& mapName, const std::string& player)
{
    return R"({"entities":{"checkpoints":[{"used":true}],"player":)" + player + R"(},"gameTimer":{"timer":500.0},)"
           + R"("map":{"name":)" + mapName + "}}";
}

TEST(Game, AContinuedSaveThatIsNotTakenStartsHerAtTheSpawnPoint)
{
    // The quotes belong to the value, as fixtureSave pastes it in unchanged.
    const std::string level = "\"assets/map/level.json\"";
    const std::string life2 = R"({"deathCount":9,"life":2,"pos":{"x":10.0,"y":-5.0}})";
    // Whole file refused: full life, and the level, deaths and time as a new game has them.
    // Only the place refused: the rest of the save still holds.
    const struct { const char* name; std::string text; bool taken; const char* says; } cases[] = {
        {"not JSON", fixtureSave(level, life2).substr(0, 60), false, "saveFile.json"},
        {"nested a thousand deep", fixtureSave(level, life2).substr(0, 60) + std::string(1000, '['), false,
         "saveFile.json"},
        {"map outside the map folder", fixtureSave("\"assets/map/../map/level.json\"", life2), false, "map.name"},
        {"map name of the wrong type", fixtureSave("4", life2), false, "map.name"},
        {"no position", fixtureSave(level, R"({"deathCount":9,"life":2})"), true, "entities.player.pos"},
        {"position of texts", fixtureSave(level, R"({"deathCount":9,"life":2,"pos":{"x":"10","y":-5}})"), true,
         "entities.player.pos"},
        {"position far outside the map", fixtureSave(level, R"({"deathCount":9,"life":2,"pos":{"x":-1e9,"y":1e9}})"),
         true, "entities.player.pos"},
        {"position beyond a float", fixtureSave(level, R"({"deathCount":9,"life":2,"pos":{"x":1e308,"y":-5}})"), true,
         "entities.player.pos"},
    };
    // The flag taken tells the two outcomes apart. A refused file leaves life 5, 1 death, 0 s and
    // the checkpoint unused; an accepted file with a bad position gives life 2, 9 deaths, 500 s
    // and a used checkpoint, and still puts her at the spawn. The saved values differ from the
    // starting ones on purpose.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayFixture f;
        continueWith(f, c.text);
        SaveManager& saves = SaveManager::instance();
        testing::internal::CaptureStderr();
        {
            Game game;
            // Read before the first update, so this is where loading put her and not where gravity
            // took her.
            const b2Vec2 at = b2Body_GetPosition(Player::existing()->body->bodyId);
            EXPECT_FLOAT_EQ(at.x, kFixtureSpawn.x);
            EXPECT_FLOAT_EQ(at.y, kFixtureSpawn.y);
            EXPECT_EQ(Player::existing()->life, c.taken ? 2 : 5);
            EXPECT_EQ(saves.deathCount, c.taken ? 9 : 1);
            EXPECT_FLOAT_EQ(GameTimer::instance().seconds, c.taken ? 500.f : 0.f);
            ASSERT_EQ(Map::checkpoints.size(), 1u);
            EXPECT_EQ(Map::checkpoints[0]->used, c.taken);
            // A second later she still stands there: on the floor, not fallen out of the map.
            for (int frame = 0; frame < 60; ++frame)
                game.update(1.f / 60.f);
            // A start outside the map would show as lost life or as a changed x after this second
            // of play.
            EXPECT_GT(Player::existing()->life, 0);
            EXPECT_NEAR(b2Body_GetPosition(Player::existing()->body->bodyId).x, kFixtureSpawn.x, 0.5f);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // The message must name the field at fault, or the file when it cannot be read as a whole,
        // so that a player can find the cause.
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(f.dir.read("saveFile.json"), c.text) << "the player's file stays as it was";
    }
}

// Three treatments of numbers that do not fit: too much life is cut to 5; too many deaths are cut
// to 2147483647, the largest value of a 32-bit int; a negative count, a negative time or a time
// beyond a float is not taken. 3.5e38 lies just above a float's largest value of about 3.4e38. The
// largest count itself fits and brings no message.
TEST(Game, SavedNumbersAreHeldToWhatTheirFieldsCanHold)
{
    // The heroine's life is at most 5; the count and the time keep their
    // start (1 death, 0 s) when the file's value cannot be taken.
    const struct { const char* player; const char* timer; int life; int deaths; float seconds; const char* says; } cases[] = {
        {R"({"deathCount":2,"life":1000,"pos":{"x":2,"y":-17}})", "10", 5, 2, 10.f, "entities.player.life"},
        {R"({"deathCount":2,"life":1e9,"pos":{"x":2,"y":-17}})", "10", 5, 2, 10.f, "entities.player.life"},
        {R"({"deathCount":2,"life":1e12,"pos":{"x":2,"y":-17}})", "10", 5, 2, 10.f, "entities.player.life"},
        {R"({"deathCount":2147483647,"life":3,"pos":{"x":2,"y":-17}})", "10", 3, 2147483647, 10.f, nullptr},
        {R"({"deathCount":1e12,"life":3,"pos":{"x":2,"y":-17}})", "10", 3, 2147483647, 10.f,
         "entities.player.deathCount"},
        {R"({"deathCount":-4,"life":3,"pos":{"x":2,"y":-17}})", "10", 3, 1, 10.f, "entities.player.deathCount"},
        {R"({"deathCount":2,"life":3,"pos":{"x":2,"y":-17}})", "1e308", 3, 2, 0.f, "timer"},
        {R"({"deathCount":2,"life":3,"pos":{"x":2,"y":-17}})", "3.5e38", 3, 2, 0.f, "timer"},
        {R"({"deathCount":2,"life":3,"pos":{"x":2,"y":-17}})", "-20", 3, 2, 0.f, "timer"},
    };
    // Each row is wrapped into a whole save naming the fixture level, so the number under test is
    // the one thing out of range in it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " timer " + c.timer);
        PlayFixture f;
        continueWith(f, std::string(R"({"entities":{"player":)") + c.player + R"(},"gameTimer":{"timer":)" + c.timer
                            + R"(},"map":{"name":"assets/map/level.json"}})");
        SaveManager& saves = SaveManager::instance();
        testing::internal::CaptureStderr();
        {
            Game game;
            EXPECT_EQ(Player::existing()->life, c.life);
            EXPECT_EQ(saves.deathCount, c.deaths);
            EXPECT_FLOAT_EQ(GameTimer::instance().seconds, c.seconds);

            // The next checkpoint's save reads back as it was written.
            ASSERT_TRUE(saves.save(b2Vec2{2.f, -17.f}, "saveFile.json"));
            Json::Value root;
            // Writing the numbers out and reading them back shows that what was taken from a bad
            // file leaves a good one behind.
            ASSERT_EQ(loadJsonFile("saveFile.json", root), JsonLoad::Ok) << f.dir.read("saveFile.json");
            EXPECT_EQ(root["entities"]["player"]["life"].asInt(), c.life);
            EXPECT_EQ(root["entities"]["player"]["deathCount"].asInt(), c.deaths);

            // Her next death never runs the count past what it holds.
            Player::existing()->life = 0;
            game.update(1.f / 60.f);
            EXPECT_TRUE(Player::existing()->dead);
            // The count stops at its largest value instead of overflowing: 2 becomes 3, but
            // 2147483647 stays. The expected value is chosen the same way, because adding 1 to
            // that number would itself overflow an int.
            EXPECT_EQ(saves.deathCount, c.deaths == 2147483647 ? 2147483647 : c.deaths + 1);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.says) {
            // Finds the field's name first and then searches backwards from it, so the file's name
            // has to come earlier in the output than the field it belongs to.
            const std::size_t at = err.find(c.says);
            EXPECT_NE(at, std::string::npos) << err;
            EXPECT_NE(err.rfind("saveFile.json", at), std::string::npos) << "the line names the file: " << err;
        }
    }
}

// Several steps of a load read the same save, and each could report the same problem. The test
// asks for one line per Continue, but again on the next one: the second visit must not be silent
// because the first has spoken.
TEST(Game, EachProblemOfASaveIsReportedOncePerContinue)
{
    const struct { const char* name; const char* text; const char* says; } cases[] = {
        {"map outside the map folder",
         R"({"entities":{"player":{"life":2,"pos":{"x":2,"y":-17}}},"gameTimer":{"timer":1},"map":{"name":"/etc/x.json"}})",
         "map.name"},
        {"no position", R"({"entities":{"player":{"deathCount":0,"life":2}},"gameTimer":{"timer":1},
           "map":{"name":"assets/map/level.json"}})", "entities.player.pos"},
        {"not JSON", "{\"entities\":", "saveFile.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayFixture f;
        f.dir.write("saveFile.json", c.text);
        SaveManager::instance().checkSaveFile();
        // The file was probed once before the loop and stays on disk, so both visits start from
        // the same state.
        for (int visit = 0; visit < 2; ++visit) {
            testing::internal::CaptureStderr();
            { Game game; }
            const std::string err = testing::internal::GetCapturedStderr();
            std::size_t lines = 0;
            // Counts by searching on from one character after the last hit; a plain find would not
            // tell one report from two.
            for (std::size_t at = err.find(c.says); at != std::string::npos; at = err.find(c.says, at + 1))
                ++lines;
            EXPECT_EQ(lines, 1u) << "visit " << visit << ":\n" << err;
        }
    }
}

// A backup is used up by the load whether it can be read or not, unlike a save, which stays. Two
// kinds of damage are tried: broken JSON and a map outside the map folder.
TEST(Game, ADamagedBackupIsReportedAsRemovedAndIsGoneAfterTheLoad)
{
    for (const char* text : {"{\"entities\":", R"({"map":{"name":"/etc/x.json"}})"}) {
        SCOPED_TRACE(text);
        PlayFixture f;
        f.dir.write("backupFile.json", text);
        // Keeps a save from taking part, so the messages and the result come from the backup
        // alone.
        SaveManager::instance().saveExists = false;
        testing::internal::CaptureStderr();
        { Game game; }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("backupFile.json"), std::string::npos) << err;
        // The two wordings exclude each other: the report must announce the removal that the last
        // check confirms, not use the phrase for things left alone.
        EXPECT_EQ(err.find("left as it is"), std::string::npos) << err;
        EXPECT_NE(err.find("removes it"), std::string::npos) << err;
        EXPECT_FALSE(f.dir.exists("backupFile.json"));
    }
}

// The exception to the rule that a load removes the backup: a folder of that name may hold the
// player's own files. It is left untouched with its contents, and one message covers both visits,
// so the capture spans the whole loop.
TEST(Game, AFolderInPlaceOfTheBackupIsSaidOnceAsWhatItIsAndStaysWithWhatItHolds)
{
    PlayFixture f;
    // Writing a file two folders down is what makes backupFile.json a folder here.
    f.dir.write("backupFile.json/photos/one.txt", "the player's");
    SaveManager::instance().saveExists = false;
    testing::internal::CaptureStderr();
    for (int visit = 0; visit < 2; ++visit) {
        Game game;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(err, "backupFile.json"), 1) << err;
    EXPECT_NE(err.find("backupFile.json: is a folder, not a regular file; it is not used and is left as it is.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(f.dir.read("backupFile.json/photos/one.txt"), "the player's");
}

// Starting a level has to tell three situations apart. A stopped clock with a backup goes on from
// 75 s, a stopped clock without one restarts at 0, and a running clock is left as it is.
TEST(Game, PlayTimeGoesOnAfterTheSettingsAndRestartsForANewGame)
{
    PlayFixture f;
    GameTimer& timer = GameTimer::instance();
    timer.seconds = 75.f;
    timer.running = false;
    {
        // Back from the settings: a backup exists and the stopped timer resumes.
        f.dir.write("backupFile.json", kBackup);
        Game game;
        EXPECT_TRUE(timer.running);
        EXPECT_FLOAT_EQ(timer.seconds, 75.f);
        // The backup is gone after this load. That is why the next block, with the clock stopped
        // again by hand, counts as a new game.
        EXPECT_FALSE(f.dir.exists("backupFile.json")) << "the level load uses the backup up";
    }
    // Without a backup a stopped timer means a new game.
    timer.running = false;
    {
        Game game;
        EXPECT_TRUE(timer.running);
        EXPECT_FLOAT_EQ(timer.seconds, 0.f);
    }
    timer.seconds = 12.f;
    {
        // A running timer keeps its time.
        Game game;
        // Builds on the block before, whose Game left the clock running; 12 s is set in between so
        // that a reset to 0 would show.
        EXPECT_FLOAT_EQ(timer.seconds, 12.f);
    }
}

// The offset (-7, 7) is one the camera cannot produce on this 40 m wide map, where x runs from 0
// to 10. Finding it unchanged proves that the paused frame did not compute the camera, and the
// next played frame brings the real value back.
TEST(Game, PausedFramesStandStill)
{
    PlayFixture f;
    Game game;
    game.update(1.f / 60.f);
    const b2Vec2 camera = appContext->cameraOffset;
    game.paused = true;
    appContext->cameraOffset = b2Vec2{-7.f, 7.f};
    game.update(1.f / 60.f);
    EXPECT_EQ(appContext->cameraOffset.x, -7.f) << "no camera move while paused";
    game.paused = false;
    game.update(1.f / 60.f);
    EXPECT_FLOAT_EQ(appContext->cameraOffset.x, camera.x);
}

// Drives the panel through keys alone; the window is there because keyPressed takes one. The
// fixture level has no rat, which lets the values be tuned while the move cells have nothing to
// act on.
TEST(BossPanel, KeysMoveTheSelectionAndTuneTheValues)
{
    PlayFixture f;
    Game game;
    sf::RenderWindow window(sf::VideoMode(64, 64), "panel");
    sf::Event::KeyEvent key{};
    auto press = [&](sf::Keyboard::Key code) {
        key.code = code;
        game.keyPressed(key, window);
    };

    // Closed: arrows do nothing.
    press(sf::Keyboard::Down);
    EXPECT_EQ(game.bossPanel.selectedCell, 0);

    testing::internal::CaptureStdout();
    press(sf::Keyboard::Numpad7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Toggle Boss Control Panel\n");
    ASSERT_TRUE(game.bossPanel.open);
    ASSERT_EQ(game.bossPanel.cells.size(), 14u);
    EXPECT_EQ(game.bossPanel.cells[0].getPosition(), sf::Vector2f(1440.f, 196.f));
    // 14 cells lie 44 px apart, so the last one starts at 196 + 572 = 768. A cell added or removed
    // moves this number, the expected count and the background's height.
    EXPECT_EQ(game.bossPanel.cells[13].getPosition(), sf::Vector2f(1440.f, 196.f + 44.f * 13.f));
    EXPECT_EQ(game.bossPanel.background.getSize(), sf::Vector2f(260.f, 656.f));

    press(sf::Keyboard::Up);
    EXPECT_EQ(game.bossPanel.selectedCell, 13);
    // The highlight is moved along with the selection by the key itself, without a draw in
    // between.
    EXPECT_EQ(game.bossPanel.highlight.getPosition(), game.bossPanel.cells[13].getPosition());
    press(sf::Keyboard::Down);
    EXPECT_EQ(game.bossPanel.selectedCell, 0);

    // Left and Right on a move cell do nothing.
    press(sf::Keyboard::Right);
    EXPECT_FLOAT_EQ(game.bossPanel.difficulty, 1.f);

    for (int i = 0; i < 9; ++i)
        press(sf::Keyboard::Down);
    ASSERT_EQ(game.bossPanel.selectedCell, 9);
    for (int i = 0; i < 45; ++i)
        press(sf::Keyboard::Right);
    // More presses than needed, to meet the upper limit. The pointer test below shows steps of 0.1
    // for a click; at that size 40 presses lead from 1 to 5 and the other five must change
    // nothing.
    EXPECT_FLOAT_EQ(game.bossPanel.difficulty, 5.f);

    press(sf::Keyboard::Down);
    for (int i = 0; i < 40; ++i)
        press(sf::Keyboard::Left);
    // The lower limit is 5 %, not 0. In steps of 5 % it is 19 presses away from 100 %, so the
    // remaining ones press against it.
    EXPECT_FLOAT_EQ(game.bossPanel.chanceMelee, 0.05f);

    // Enter without a rat does nothing, on any cell.
    testing::internal::CaptureStdout();
    // 14 rounds of Enter and Down visit each cell once and wrap around, wherever the selection
    // stood at the start.
    for (int i = 0; i < 14; ++i) {
        press(sf::Keyboard::Enter);
        press(sf::Keyboard::Down);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The texts are written while drawing, so a changed value shows after the next draw and not
// before. The same holds for the pointer test, which draws before it reads a text.
TEST(BossPanel, ValueTextsShowTheirFormat)
{
    PlayFixture f;
    Game game;
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1920, 1080));
    game.bossPanel.open = true;
    game.draw(target);
    EXPECT_EQ(game.bossPanel.texts[9].getString(), fromWindows1252("Difficulté : 1.00"));
    EXPECT_EQ(game.bossPanel.texts[13].getString(), fromWindows1252("Chance Dash : 100%"));
    game.bossPanel.chanceTail = 0.05f;
    game.draw(target);
    EXPECT_EQ(game.bossPanel.texts[11].getString(), fromWindows1252("Chance Queue : 5%"));
    // The formatter is handed a stream that may still hold an earlier text. The words put in here
    // must not appear in the result: 1.25 gives 125% and nothing in front of it.
    std::ostringstream s;
    s << "left over";
    EXPECT_EQ(formatPercent(s, 1.25f), "125%");
}

// The main loop's order within one frame: the overlay steps, the level
// change advances, then the screen updates.
TEST(MapTransition, SwapsAtBlackSavesThenFadesBackIn)
{
    // Both levels of the fixture are copies of one another, so the lists look the same before and
    // after the swap. Marking the old checkpoint used is what lets the check below tell the new
    // level from the old one.
    PlayFixture f;
    f.dir.write("saveFile.json", kSave);
    Game game;
    FadeOverlay& overlay = FadeOverlay::instance();
    MapTransition& transition = MapTransition::instance();
    ASSERT_EQ(Map::checkpoints.size(), 1u);
    Map::checkpoints[0]->used = true;

    transition.start();
    EXPECT_TRUE(transition.requested);
    EXPECT_FALSE(transition.done);
    EXPECT_EQ(transition.path, "assets/map/airLVL.json");
    EXPECT_EQ(overlay.phase, FadePhase::FadeOut);
    EXPECT_FALSE(SaveManager::instance().saveExists);
    EXPECT_EQ(f.dir.read("saveFile.json"), kSave) << "the old save stays until the new one exists";
    transition.start(); // every frame with the exit flag set: only the first call counts

    // 0.125 is exact in binary, so the frame numbers carry no rounding. Frame 8 ends at exactly
    // 1.0 s, which is not yet past it, so the swap falls into frame 9; four more frames of 0.125 s
    // make the 0.5 s fade-in and end the change in frame 13.
    const float dt = 0.125f;
    int swappedAt = -1;
    int idleAt = -1;
    for (int frame = 1; frame <= 16; ++frame) {
        overlay.step(dt);
        transition.update();
        // Taken once, in the first frame where done is set, because the phase, the new level and
        // the new save are all expected in that very frame.
        if (swappedAt < 0 && transition.done) {
            swappedAt = frame;
            EXPECT_EQ(overlay.phase, FadePhase::FadeIn) << "the fade-in starts in the frame of the swap";
            ASSERT_EQ(Map::checkpoints.size(), 1u);
            EXPECT_FALSE(Map::checkpoints[0]->used) << "a fresh level";
            Json::Value root;
            ASSERT_TRUE(SaveManager::readSaveFile("saveFile.json", root));
            EXPECT_EQ(root["map"]["name"].asString(), "assets/map/airLVL.json");
        }
        // Until the swap the old save has to be complete on disk, so that a program closed during
        // the fade still has something to continue from.
        if (swappedAt < 0) {
            EXPECT_EQ(f.dir.read("saveFile.json"), kSave) << "frame " << frame;
        }
        if (idleAt < 0 && swappedAt > 0 && !transition.requested)
            idleAt = frame;
        game.update(dt);
    }
    // Black after 0.5 s of fade and a hold past 1.0 s; back in 0.5 s later.
    EXPECT_EQ(swappedAt, 9);
    EXPECT_EQ(idleAt, 13);
    EXPECT_EQ(overlay.phase, FadePhase::None);
    EXPECT_FALSE(SaveManager::instance().saveExists) << "only the menu's probe sets it";

    // A second exit runs a second full change.
    transition.start();
    // The first change left done set; starting again has to clear it, or the second swap would
    // count as finished before it ran.
    EXPECT_TRUE(transition.requested);
    EXPECT_FALSE(transition.done);
}

// With the second map deleted, the swap has nothing to load. The change must still end its black
// phase, and it must not save, since a save naming a level that does not load would replace the
// last good one.
TEST(MapTransition, AMapThatFailsToLoadKeepsTheLastSave)
{
    PlayFixture f;
    f.dir.write("saveFile.json", kSave);
    Game game;
    std::filesystem::remove("assets/map/airLVL.json");
    FadeOverlay& overlay = FadeOverlay::instance();
    MapTransition& transition = MapTransition::instance();
    transition.start();
    testing::internal::CaptureStderr();
    // Nine frames reach just the frame of the swap, as measured in the test before. The fade-in
    // has begun by then but is not over, so the phase can be checked.
    for (int frame = 1; frame <= 9; ++frame) {
        overlay.step(0.125f);
        transition.update();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(transition.done);
    EXPECT_EQ(overlay.phase, FadePhase::FadeIn) << "the screen still comes back";
    EXPECT_EQ(f.dir.read("saveFile.json"), kSave);
    EXPECT_FALSE(SaveManager::instance().iconVisible);
}

// A level change and a screen change can wait for the same black. On its own the swap turns the
// phase to FadeIn within its frame; with a screen change pending it has to leave the phase at
// Black, or the switch would never see it.
TEST(MapTransition, LeavesTheFadeInToAScreenChangeWaitingForTheSameBlack)
{
    PlayFixture f;
    Game game;
    FadeOverlay& overlay = FadeOverlay::instance();
    MapTransition& transition = MapTransition::instance();
    transition.start();
    requestScreenChange(ScreenId::Menu, 0);
    int frames = 0;
    // The limit of 20 frames ends the loop if black never shows here, as it would if the swap
    // started the fade-in; the assertion after it then fails instead of the test hanging.
    while (overlay.phase != FadePhase::Black && frames++ < 20) {
        overlay.step(0.125f);
        transition.update();
    }
    ASSERT_EQ(overlay.phase, FadePhase::Black);
    EXPECT_TRUE(transition.done);
    EXPECT_TRUE(screenChangePending) << "the switch still sees black and runs";
}

// The level change is a singleton and outlives the screen, so the screen's end has to withdraw the
// request. The overlay goes on fading, and without that the swap would load a level that no screen
// owns.
TEST(MapTransition, AScreenThatGoesMidFadeCancelsTheChange)
{
    PlayFixture f;
    FadeOverlay& overlay = FadeOverlay::instance();
    MapTransition& transition = MapTransition::instance();
    {
        Game game;
        transition.start();
        overlay.step(0.25f);
        transition.update();
    }
    EXPECT_FALSE(transition.requested);
    // Ten frames add 1.25 s to the 0.25 s already faded, well past the point at which the swap
    // would have come.
    for (int frame = 0; frame < 10; ++frame) {
        overlay.step(0.125f);
        transition.update();
    }
    EXPECT_FALSE(transition.done) << "no swap without a level";
    expectLevelGone();
}

// Runs on the shipped maps, as the scratch folder is not given a map folder of its own. It checks
// what the small level cannot: that both real files load and bring their own music.
TEST(GameRealLevels, ANewGameStartsOnTheFirstLevelAndTheExitLeadsToTheSecond)
{
    ScratchDir dir;
    makePlayContext();
    Game* game = new Game();
    ASSERT_NE(Map::loaded, nullptr) << "assets/map/map4.json loads";
    EXPECT_EQ(MapTransition::instance().path, "assets/map/map4.json");
    EXPECT_EQ(Map::music, "LV1");
    EXPECT_NE(Map::mapSwapper, nullptr);
    EXPECT_FALSE(Map::checkpoints.empty());

    FadeOverlay& overlay = FadeOverlay::instance();
    MapTransition& transition = MapTransition::instance();
    transition.start();
    // 16 frames are three more than a whole change takes, so the request is expected to be cleared
    // and the save written.
    for (int frame = 0; frame < 16; ++frame) {
        overlay.step(0.125f);
        transition.update();
        game->update(0.125f);
    }
    EXPECT_FALSE(transition.requested);
    ASSERT_NE(Map::loaded, nullptr) << "assets/map/airLVL.json loads";
    EXPECT_EQ(Map::music, "LV2");
    EXPECT_FALSE(Map::endZones.empty());
    Json::Value root;
    ASSERT_TRUE(SaveManager::readSaveFile("saveFile.json", root));
    EXPECT_EQ(root["map"]["name"].asString(), "assets/map/airLVL.json");

    delete game;
    expectLevelGone();
}

// The position in the saved array is the enemy's place in the list, so a dead enemy leaves a null
// there instead of letting those behind it move up. Loading by index would otherwise hit the wrong
// enemy.
TEST(GameRealLevels, TheSaveListsTheLivingEnemiesByListPositionWithGaps)
{
    ScratchDir dir;
    makePlayContext();
    Game game;
    ASSERT_GE(Enemy::instances.size(), 3u);
    ASSERT_FALSE(StaticEnemy::instances.empty());
    ASSERT_FALSE(LifeDropper::instances.empty());
    ASSERT_FALSE(Map::checkpoints.empty());
    // No frame is run between this and the save, so the enemy without life is still in the list
    // and it is the save that has to pass over it.
    Enemy::instances[1]->life = 0;
    for (StaticEnemy* enemy : StaticEnemy::instances)
        enemy->life = 0;
    Map::checkpoints[0]->used = true;

    ASSERT_TRUE(SaveManager::instance().save(b2Vec2{3.f, -4.f}, "saveFile.json"));
    Json::Value root;
    ASSERT_TRUE(SaveManager::readSaveFile("saveFile.json", root));
    const Json::Value& enemies = root["entities"]["enemies"];
    ASSERT_TRUE(enemies.isArray());
    EXPECT_EQ(enemies[0]["index"].asInt(), Enemy::instances[0]->index);
    EXPECT_TRUE(enemies[0]["alive"].asBool());
    EXPECT_TRUE(enemies[1].isNull());
    EXPECT_EQ(enemies[2]["index"].asInt(), Enemy::instances[2]->index);
    // The key is made by the first living enemy written. With none there is no empty array either,
    // so a reader has to cope with its absence.
    EXPECT_FALSE(root["entities"].isMember("staticEnemies")) << "no living static enemy, no key";
    EXPECT_EQ(root["entities"]["lifeDroppers"].size(), LifeDropper::instances.size());
    EXPECT_EQ(root["entities"]["checkpoints"].size(), Map::checkpoints.size());
    EXPECT_TRUE(root["entities"]["checkpoints"][0]["used"].asBool());
    EXPECT_DOUBLE_EQ(root["entities"]["player"]["pos"]["x"].asDouble(), 3.0);
    EXPECT_EQ(root["map"]["name"].asString(), "assets/map/map4.json");
}

// With all droppers broken at once, each frame deletes one and leaves the rest for the next. The
// count is taken first because the list shrinks while the test runs.
TEST(GameRealLevels, OneBrokenDropperGoesPerFrame)
{
    ScratchDir dir;
    makePlayContext();
    Game game;
    ASSERT_GE(LifeDropper::instances.size(), 2u);
    const std::size_t count = LifeDropper::instances.size();
    for (LifeDropper* dropper : LifeDropper::instances)
        dropper->broken = true;
    game.update(1.f / 60.f);
    EXPECT_EQ(LifeDropper::instances.size(), count - 1);
    game.update(1.f / 60.f);
    EXPECT_EQ(LifeDropper::instances.size(), count - 2);
}

namespace {

// Puts the heroine's body at (x, y) metres, at rest.
void placeHeroine(float x, float y)
{
    // Both velocities are cleared: the body's, which the physics step uses, and the heroine's own,
    // which her update works with. Left over from an earlier place, either could carry her out of
    // the zone under test. A failed assertion here leaves the helper but not the calling test.
    Player* player = Player::existing();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->body, nullptr);
    b2Body_SetTransform(player->body->bodyId, b2Vec2{x, y}, b2MakeRot(0.f));
    b2Body_SetLinearVelocity(player->body->bodyId, b2Vec2{0.f, 0.f});
    player->velocity = b2Vec2{0.f, 0.f};
}

} // namespace

// One heroine is moved from zone to zone, each time for one frame. The places follow from the
// level: the vine's centre is 900 / 64 + 0.5 = 14.5625 across and -(600 / 64 + 2) = -11.375 in
// height; the checkpoint sits at 640 / 64 = 10 and -1088 / 64 = -17.
TEST(GameHeroine, TheZonesActOnHer)
{
    PlayFixture f;
    Game game;
    Player* player = Player::existing();
    ASSERT_NE(player, nullptr);
    const float dt = 1.f / 60.f;

    // The vine (centre 14.5625, -11.375) is written every frame.
    placeHeroine(14.5625f, -11.375f);
    game.update(dt);
    EXPECT_TRUE(player->touchingVine);
    placeHeroine(5.f, -16.f);
    game.update(dt);
    EXPECT_FALSE(player->touchingVine);

    // The checkpoint saves its own centre, once.
    placeHeroine(10.2f, -16.5f);
    game.update(dt);
    ASSERT_TRUE(Map::checkpoints[0]->used);
    Json::Value root;
    ASSERT_TRUE(SaveManager::readSaveFile("saveFile.json", root));
    // She stood at 10.2, so 10.0 shows that the checkpoint's place was saved and not hers.
    EXPECT_DOUBLE_EQ(root["entities"]["player"]["pos"]["x"].asDouble(), 10.0);
    EXPECT_DOUBLE_EQ(root["entities"]["player"]["pos"]["y"].asDouble(), -17.0);
    EXPECT_TRUE(root["entities"]["checkpoints"][0]["used"].asBool());
    // With the file deleted, a second save would bring it back, which makes its absence after
    // another frame in the same zone the proof.
    std::filesystem::remove("saveFile.json");
    game.update(dt);
    EXPECT_FALSE(f.dir.exists("saveFile.json")) << "a used checkpoint never saves again";

    // The death band above the zone (x 18.75..20.75, y -9.375..-8.375).
    placeHeroine(19.75f, -8.875f);
    game.update(dt);
    // Touching the band takes her life; the test stops at life and leaves the death that follows
    // to others.
    EXPECT_LE(player->life, 0);
}

// Where a moving platform leaves the heroine in one play frame, and what of
// the level must see her there in that same frame.
enum class SeenBy { Vine, DeathBand, MapSwapper, Camera };

// One row per reader of her position. The target is chosen inside the zone, and its start 5 m to
// the left has to be outside it, or the row would pass without the platform.
struct CarriedInto {
    const char* name;
    b2Vec2 target; // metres, her centre once carried
    SeenBy seenBy;
};

// Gives the row's name in a failure message instead of its bytes.
void PrintTo(const CarriedInto& c, std::ostream* out) { *out << c.name; }

class GameCarriedByAPlatform : public testing::TestWithParam<CarriedInto> {};

// Platforms have to move before the zones are tested and the camera is set. In the other order
// these would work with her place of the frame before, 5 m off.
TEST_P(GameCarriedByAPlatform, TheZoneTestsSeeWhereItLeftHer)
{
    const CarriedInto& c = GetParam();
    PlayFixture f;
    // Nothing held: she stands still on the platform.
    setKeyStateSource([](int) { return false; });
    setPadStateSource([] { return PadState(); });
    Game game;
    Player* player = Player::existing();
    ASSERT_NE(player, nullptr);

    // A platform whose two ends are one point 5 m to its right: its first
    // update carries her those 5 m at once. She stands on it, at rest.
    const float shift = 5.f;
    // Made at the origin first, because its size is known only once the sprite has its body; the
    // place computed from that size is then given to the body.
    AnimatedSprite* sprite = spriteOnBody("assets/Platform_Horizontal.png", b2_staticBody, {0.f, 0.f});
    // Counts down from her centre: half her height to her feet, a gap of 1 cm, and half the
    // platform's height to its own centre. The gap keeps the two from overlapping at the start.
    const float platformY = c.target.y - player->body->size.y * 0.5f - 0.01f - sprite->body->size.y * 0.5f;
    const b2Vec2 built{c.target.x - shift, platformY};
    b2Body_SetTransform(sprite->body->bodyId, built, b2MakeRot(0.f));
    new MovingPlateform(sprite, built, c.target.x, c.target.x, true);
    placeHeroine(c.target.x - shift, c.target.y);

    game.update(1.f / 60.f);
    const b2Vec2 at = b2Body_GetPosition(player->body->bodyId);
    // Has to hold before the rest means anything: if she was not carried, the zone checks below
    // would speak about the wrong place.
    ASSERT_NEAR(at.x, c.target.x, 0.01f) << "the platform carried her";
    switch (c.seenBy) {
    case SeenBy::Vine:
        EXPECT_TRUE(player->touchingVine);
        break;
    case SeenBy::DeathBand:
        EXPECT_LE(player->life, 0);
        break;
    case SeenBy::MapSwapper:
        EXPECT_TRUE(player->exitReached);
        EXPECT_TRUE(MapTransition::instance().requested);
        break;
    case SeenBy::Camera:
        // Her x minus 48 % of the 1920 px view (14.4 m), inside the 40 m map.
        EXPECT_NEAR(appContext->cameraOffset.x, at.x - 14.4f, 1e-3f);
        break;
    }
    setKeyStateSource({});
    setPadStateSource({});
}

// The fixture level's vine is centred at (14.5625, -11.375) m, 1 m wide; its
// death band spans x 18.75..20.75 and y -9.375..-8.375; its map swapper spans
// x 37.5..39.5 and reaches up to y -14.0625.
INSTANTIATE_TEST_SUITE_P(GameHeroine, GameCarriedByAPlatform,
                         testing::Values(CarriedInto{"OntoTheVine", {14.5625f, -11.375f}, SeenBy::Vine},
                                         CarriedInto{"IntoTheDeathBand", {19.75f, -8.875f}, SeenBy::DeathBand},
                                         CarriedInto{"UnderTheMapSwapper", {38.5f, -16.f}, SeenBy::MapSwapper},
                                         CarriedInto{"AlongTheCamera", {16.f, -16.f}, SeenBy::Camera}),
                         [](const testing::TestParamInfo<CarriedInto>& info) {
                             // Used as part of the test's name, so the rows' names are single
                             // words without blanks.
                             return std::string(info.param.name);
                         });

// She stands in the strip with no life left. Were it to fire, the save would hold a dead heroine,
// and the checkpoint would be spent for the rest of the level.
TEST(GameHeroine, ACheckpointDoesNotSaveAHeroineWithoutLife)
{
    PlayFixture f;
    Game game;
    Player::existing()->life = 0;
    placeHeroine(10.2f, -16.5f);
    game.update(1.f / 60.f);
    EXPECT_FALSE(Map::checkpoints[0]->used);
    EXPECT_FALSE(f.dir.exists("saveFile.json"));
}

// The exit sets off three things in a single frame: her flag, the level change with its fade-out,
// and the freeze of her input, so that she cannot walk on while the screen goes dark.
TEST(GameHeroine, TheMapSwapperStartsTheLevelChangeAndFreezesHer)
{
    PlayFixture f;
    Game game;
    placeHeroine(38.5f, -30.f); // far below the swapper's top: still the exit
    game.update(1.f / 60.f);
    Player* player = Player::existing();
    EXPECT_TRUE(player->exitReached);
    EXPECT_TRUE(MapTransition::instance().requested);
    EXPECT_TRUE(player->inputFrozen);
    EXPECT_EQ(FadeOverlay::instance().phase, FadePhase::FadeOut);
}

// 2000 px / 64 = 31.25 m is the zone's place. The clock stops in the same frame as the end screen
// is asked for, so the fade towards it does not count as play time.
TEST(GameHeroine, TheEndZoneAsksForTheEndScreenAndStopsTheClock)
{
    PlayFixture f;
    Game game;
    placeHeroine(31.25f, -17.f);
    game.update(1.f / 60.f);
    EXPECT_TRUE(Player::existing()->endReached);
    EXPECT_TRUE(Map::endZones[0]->used);
    EXPECT_FALSE(GameTimer::instance().running);
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::End);
}

// A saved life of 0 or less, or one that is no number, is replaced by the full 5; taken as it
// stands, it would let her die again right after each Continue.
TEST(GameHeroine, AContinuedSaveGivesHerTheSavedLifeUnlessItIsGone)
{
    const struct { const char* life; int expect; } cases[] = {{"3", 3}, {"0", 5}, {"-2", 5}, {"\"four\"", 5}};
    for (const auto& c : cases) {
        PlayFixture f;
        f.dir.write("saveFile.json", std::string(R"({"entities":{"player":{"deathCount":0,"life":)") + c.life
                                         + R"(,"pos":{"x":2.0,"y":-3.0}}},"gameTimer":{"timer":1.0},)"
                                         + R"("map":{"name":"assets/map/level.json"}})");
        SaveManager::instance().checkSaveFile();
        testing::internal::CaptureStderr();
        {
            Game game;
            EXPECT_EQ(Player::existing()->life, c.expect) << c.life;
        }
        testing::internal::GetCapturedStderr();
        // Checked outside the block, after the Game has gone, and inside the loop, so the next
        // case starts without a heroine from this one.
        EXPECT_EQ(Player::existing(), nullptr) << "the teardown deletes her";
    }
}

// 180 frames are 3 s, enough to fall onto the real level's floor and come to rest. Landing and
// life together show that the spawn point is above ground and outside a deadly zone.
TEST(GameRealLevels, TheHeroineStandsInTheFirstLevel)
{
    ScratchDir dir;
    makePlayContext();
    Game game;
    Player* player = Player::existing();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->body, nullptr);
    for (int i = 0; i < 180; ++i)
        game.update(1.f / 60.f);
    const b2Vec2 at = b2Body_GetPosition(player->body->bodyId);
    const b2Vec2 v = b2Body_GetLinearVelocity(player->body->bodyId);
    EXPECT_GT(at.x, 0.f);
    EXPECT_LT(at.y, 0.f);
    // The map's height in metres, made negative, is its lower edge; being above it means that she
    // did not drop through the floor.
    EXPECT_GT(at.y, -static_cast<float>(Map::current->height * Map::current->tileHeight) / 64.f);
    EXPECT_NEAR(v.y, 0.f, 0.05f) << "she has landed";
    EXPECT_GT(player->life, 0);
}

namespace {

// An entity owning a tagged body with its events switched on.
Entities* makeOwner(b2Vec2 at, bool sensor, b2BodyType type = b2_dynamicBody)
{
    // The cast names the constructor that takes a sprite; the entity has none here, since the
    // hand-over of events needs only its body.
    auto* entity = new Entities(static_cast<AnimatedSprite*>(nullptr));
    entity->body = new PhysicsBody(type, at, ShapeKind::Box, b2Vec2{1.f, 1.f}, sensor);
    setShapeTag(entity->body->shapeId, "props");
    // Contact and sensor events are switched on per shape. Both are set for each owner, so one
    // helper serves solid bodies, sensors and visitors alike.
    b2Shape_EnableContactEvents(entity->body->shapeId, true);
    b2Shape_EnableSensorEvents(entity->body->shapeId, true);
    return entity;
}

void stepAndTakeEvents()
{
    // Box2D's event arrays are valid until the next step, so they are fetched right after this
    // one. They go into the shared variables because the dispatch calls take no arguments and read
    // them from there.
    b2World_Step(*appContext->worldId, 1.f / 60.f, 50);
    stepContactEvents = b2World_GetContactEvents(*appContext->worldId);
    stepSensorEvents = b2World_GetSensorEvents(*appContext->worldId);
}

} // namespace

// The bodies lie in two groups 10 m apart, so that each one meets just its own partner: a and b
// touch as solid boxes of 1 m set 0.5 m apart, and the visitor overlaps the sensor. Gravity is off
// to keep them in place.
TEST(GameDispatch, EachPairReachesBothOwnersAndUnlistedShapesAreDropped)
{
    makePlayContext();
    b2World_SetGravity(*appContext->worldId, b2Vec2{0.f, 0.f});
    Entities* a = makeOwner({0.f, 0.f}, false);
    Entities* b = makeOwner({0.5f, 0.f}, false);
    Entities* sensor = makeOwner({10.f, 0.f}, true, b2_staticBody);
    Entities* visitor = makeOwner({10.2f, 0.f}, false, b2_kinematicBody);

    // Dispatching after the step marks both owners of a pair, each with the other's body. No end
    // may be marked yet, as nothing has parted.
    stepAndTakeEvents();
    dispatchBeginEvents();
    dispatchEndEvents();
    EXPECT_TRUE(a->contactBeginPending);
    EXPECT_EQ(a->contactBeginOther, b->body);
    EXPECT_TRUE(b->contactBeginPending);
    EXPECT_EQ(b->contactBeginOther, a->body);
    EXPECT_TRUE(sensor->sensorBeginPending);
    EXPECT_EQ(sensor->sensorBeginOther, visitor->body);
    EXPECT_TRUE(visitor->sensorBeginPending);
    EXPECT_EQ(visitor->sensorBeginOther, sensor->body);
    EXPECT_FALSE(a->contactEndPending);

    // The visitor leaves; its events arrive with the next step's list. The
    // sensor's body is gone before the hand-over: the end reaches no one.
    b2Body_SetTransform(visitor->body->bodyId, b2Vec2{30.f, 0.f}, b2MakeRot(0.f));
    stepAndTakeEvents();
    visitor->sensorBeginPending = false;
    // The entity stays but its body goes after the step and before the dispatch, so the end event
    // names a shape that no longer exists. The whole event is dropped, which is why even the
    // visitor, whose body still lives, hears nothing.
    sensor->body->destroy();
    sensor->body = nullptr;
    dispatchBeginEvents();
    dispatchEndEvents();
    EXPECT_FALSE(visitor->sensorEndPending);
}

namespace {

// kLevel with more objects in its object layer, inserted before the others.
std::string levelWith(const std::string& objects)
{
    // The new objects go in at the front, so they come earlier in the level's lists than those of
    // kLevel; the test with two checkpoints counts on that. The text must not be empty, as the
    // comma added after it would then open the list and spoil the JSON.
    std::string level = kLevel;
    const std::string anchor = R"("objects":[)";
    level.insert(level.find(anchor) + anchor.size(), objects + ",");
    return level;
}

std::size_t countOf(const std::vector<std::string>& log, const std::string& call)
{
    // Compares whole entries, so "play LV1" does not count "stop LV1" or a longer name.
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), call));
}

// Sound calls of the play frames run while it lives.
struct SoundLog {
    // The sound manager keeps a pointer to calls, so the destructor takes it back before the
    // vector dies. Declared before the Game, the log also outlives it and records what its
    // teardown plays or stops.
    SoundLog() { SoundManager::setCallLog(&calls); }
    ~SoundLog() { SoundManager::setCallLog(nullptr); }
    std::vector<std::string> calls;
};

} // namespace

// Adds the kinds of object that kLevel lacks, so that their lists are filled before the sweep and
// emptiness afterwards says something.
TEST(GameTeardown, TheSweepLeavesNoObjectOfTheLevelBehind)
{
    PlayFixture f;
    f.dir.write(kLevelPath, levelWith(R"(
      {"id":20,"name":"","type":"Launcher","x":400,"y":1088,"width":64,"height":64,"rotation":0,"visible":true},
      {"id":21,"name":"","type":"TreeTriggerLV2","x":1500,"y":900,"width":128,"height":128,"rotation":0,"visible":true},
      {"id":22,"name":"light","type":"light","x":700,"y":900,"width":0,"height":0,"rotation":0,"visible":true},
      {"id":23,"name":"","type":"LifeDropper","x":800,"y":1088,"width":64,"height":64,"rotation":0,"visible":true},
      {"id":24,"name":"","type":"bumper","x":1000,"y":1088,"width":64,"height":32,"rotation":0,"visible":true},
      {"id":25,"name":"props","type":"props","x":1100,"y":1088,"width":64,"height":64,"rotation":0,"visible":true})"));
    Game game;
    ASSERT_EQ(Launcher::instances.size(), 1u);
    ASSERT_EQ(TreeTriggerLV2::instances.size(), 1u);
    ASSERT_EQ(LifeDropper::instances.size(), 1u);
    ASSERT_EQ(Bumper::instances.size(), 1u);
    ASSERT_GE(Light::instances.size(), 2u);
    game.update(1.f / 60.f);

    // What a level change does before it loads the next map.
    delete Companion::existing();
    // Companion and heroine go first and by their own delete, in the order a level change uses;
    // the sweep follows. The Game is still alive here, and its own end later has to cope with a
    // level already taken down.
    delete Player::existing();
    tearDownLevelObjects();
    EXPECT_TRUE(Launcher::instances.empty());
    EXPECT_TRUE(TreeTriggerLV2::instances.empty());
    EXPECT_TRUE(LifeDropper::instances.empty());
    EXPECT_TRUE(Bumper::instances.empty());
    EXPECT_TRUE(Map::checkpoints.empty());
    EXPECT_TRUE(Map::endZones.empty());
    EXPECT_TRUE(Map::vines.empty());
    EXPECT_TRUE(Map::deathZones.empty());
    EXPECT_TRUE(Map::teleporters.empty());
    EXPECT_EQ(Map::mapSwapper, nullptr);
    EXPECT_TRUE(Light::instances.empty());
    EXPECT_TRUE(Entities::instances.empty());
    EXPECT_TRUE(PhysicsBody::instances.empty());
    EXPECT_TRUE(AnimatedSprite::instances.empty());
}

// A parry cuts the frame short: once the hit boxes have met, the heroine's update, the zones and
// the camera are left out. Standing in an unused checkpoint makes that visible, because a full
// frame would save there.
TEST(GameFrame, AParryEndsTheFrameBeforeTheHeroineAndTheZones)
{
    PlayFixture f;
    SoundLog sounds;
    Game game;
    game.update(1.f / 60.f);
    auto* attack = new HitBox(new PhysicsBody(b2_kinematicBody, {30.f, -5.f}, ShapeKind::Box, {1.f, 1.f}, true),
                              ShapeTags::EnemyAttack);
    // Apart, so that only the event handed over below meets them.
    auto* parry = new HitBox(new PhysicsBody(b2_kinematicBody, {36.f, -5.f}, ShapeKind::Box, {1.f, 1.f}, true),
                             ShapeTags::PlayerParry);
    // She stands in the checkpoint as the parry box meets the strike.
    placeHeroine(10.2f, -16.5f);
    const b2Vec2 camera = appContext->cameraOffset;
    // The meeting is written straight into the box's pending event, as the dispatch would do it; 6
    // m apart, the two sensors cannot produce one through the physics step.
    parry->sensorBeginPending = true;
    parry->sensorBeginOther = attack->body;
    sounds.calls.clear();
    game.update(1.f / 60.f);
    EXPECT_FALSE(f.dir.exists("saveFile.json")) << "no zone is tested in the frame of a parry";
    EXPECT_EQ(countOf(sounds.calls, "play save_sound"), 0u);
    EXPECT_EQ(appContext->cameraOffset.x, camera.x) << "nor does the camera follow her";

    // The pending event was used up by the frame before, so this one goes through to the
    // checkpoint.
    game.update(1.f / 60.f);
    EXPECT_TRUE(f.dir.exists("saveFile.json")) << "the next frame runs in full";
    EXPECT_EQ(countOf(sounds.calls, "play save_sound"), 1u);
}

// The added strip is centred at 672 / 64 = 10.5 m and covers 10 to 11; the fixture's covers 9.5 to
// 10.5. At 10.2 she is in both, and the loop must not stop at the first one that fires.
TEST(GameFrame, TwoCheckpointsUnderHerBothSaveInOneFrame)
{
    PlayFixture f;
    // A second checkpoint, earlier in the list, whose strip also holds x = 10.2 m.
    f.dir.write(kLevelPath, levelWith(
        R"({"id":30,"name":"","type":"Checkpoint","x":672,"y":1024,"width":0,"height":0,"rotation":0,"visible":true})"));
    SoundLog sounds;
    Game game;
    ASSERT_EQ(Map::checkpoints.size(), 2u);
    placeHeroine(10.2f, -16.5f);
    sounds.calls.clear();
    game.update(1.f / 60.f);
    EXPECT_EQ(countOf(sounds.calls, "play save_sound"), 2u);
    EXPECT_TRUE(Map::checkpoints[0]->used);
    EXPECT_TRUE(Map::checkpoints[1]->used);
    // The later save wins the file: the second checkpoint's centre (10, -17).
    Json::Value root;
    ASSERT_TRUE(SaveManager::readSaveFile("saveFile.json", root));
    // Tells the two saves apart: the first wrote 10.5, the second 10.0 over it. The second also
    // holds both checkpoints as used, since the first was marked before it was written.
    EXPECT_DOUBLE_EQ(root["entities"]["player"]["pos"]["x"].asDouble(), 10.0);
    EXPECT_DOUBLE_EQ(root["entities"]["player"]["pos"]["y"].asDouble(), -17.0);
    EXPECT_TRUE(root["entities"]["checkpoints"][0]["used"].asBool());
    EXPECT_TRUE(root["entities"]["checkpoints"][1]["used"].asBool());
}

// The checkpoint's state is read off its behaviour: one restored as used stays silent when she
// enters, one restored as unused saves and plays its sound. With both files there, {0, 1} is
// silent and {1, 0} fires, so the backup decides.
TEST(Game, TheBackupsCheckpointsWinOverTheSavesWhenBothExist)
{
    auto file = [](bool used) {
        return std::string(R"({"entities":{"player":{"deathCount":0,"life":5,"pos":{"x":2.0,"y":-3.0}},)")
               + R"("checkpoints":[{"used":)" + (used ? "true" : "false")
               + R"(}]},"gameTimer":{"timer":1.0},"map":{"name":"assets/map/level.json"}})";
    };
    // -1: no such file; 0 or 1: the file marks the checkpoint unused or used.
    const struct { int save; int backup; bool fires; } cases[] = {
        {0, -1, true}, {0, 1, false}, {1, 0, true}, {-1, 1, false}, {1, -1, false},
    };
    for (const auto& c : cases) {
        PlayFixture f;
        if (c.save >= 0)
            f.dir.write("saveFile.json", file(c.save == 1));
        if (c.backup >= 0)
            f.dir.write("backupFile.json", file(c.backup == 1));
        // Comes after both files are written, since it looks for the save on disk; the Game built
        // next relies on its answer.
        SaveManager::instance().checkSaveFile();
        SoundLog sounds;
        Game game;
        placeHeroine(10.2f, -16.5f);
        sounds.calls.clear();
        game.update(1.f / 60.f);
        EXPECT_EQ(countOf(sounds.calls, "play save_sound"), c.fires ? 1u : 0u)
            << "save " << c.save << ", backup " << c.backup;
        // Holds in every case, whether it was restored as used or fired just now; the sound count
        // above is what tells these apart.
        EXPECT_EQ(Map::checkpoints[0]->used, true);
    }
}

namespace {

sf::Vector2i centreOf(const Button& button)
{
    // Cut down to whole pixels because mouse events carry integers; a button is many pixels wide,
    // so the point stays inside it.
    const sf::FloatRect b = button.background.getGlobalBounds();
    return {static_cast<int>(b.left + b.width / 2.f), static_cast<int>(b.top + b.height / 2.f)};
}

// The pause choices' console words among the lines of `out`, in order.
std::string choicesIn(const std::string& out)
{
    // Building a level and updating it can print lines of their own, so the output is reduced to
    // the two words that stand for a choice to leave. Continue prints none.
    std::istringstream lines(out);
    std::string line, words;
    while (std::getline(lines, line))
        if (line == "Settings" || line == "Menu")
            words += line + "\n";
    return words;
}

} // namespace

// The pointer resting on an entry picks it, silently, paused or not; the
// confirm key then chooses what the pointer picked.
TEST(GamePause, TheHoveredEntryIsTheOneConfirmChooses)
{
    // The third row hovers while play still runs and pauses afterwards: the pick has to be there
    // when the menu opens. In the last row Continue has no word, and its effect is that the menu
    // closes.
    const struct { bool pausedWhileHovering; std::size_t entry; const char* word; bool pausedAfter; } cases[] = {
        {true, 2, "Menu\n", true},
        {true, 1, "Settings\n", true},
        {false, 2, "Menu\n", true},
        {true, 0, "", false},
    };
    for (const auto& c : cases) {
        PlayFixture f;
        delete inputManager; // each case reads the bindings afresh
        inputManager = new InputManager();
        HeldInput input;
        SoundLog sounds;
        Game game;
        // A window that is not opened will do, because the hover takes the pointer's place from
        // the event.
        sf::RenderWindow idle;
        game.paused = c.pausedWhileHovering;
        const sf::Vector2i at = centreOf(game.pauseButtons[c.entry]);
        // Drops the calls made while the level was built, so that the silence checked next belongs
        // to the hover alone; the count at the end then holds just the confirm's click.
        sounds.calls.clear();
        game.mouseMoved(sf::Event::MouseMoveEvent{at.x, at.y}, idle);
        EXPECT_TRUE(sounds.calls.empty()) << "hovering the pause menu is silent";
        game.paused = true;
        testing::internal::CaptureStdout();
        input.press(game, MenuDirection::Confirm);
        EXPECT_EQ(choicesIn(testing::internal::GetCapturedStdout()), c.word) << "entry " << c.entry;
        EXPECT_EQ(game.paused, c.pausedAfter) << "entry " << c.entry;
        EXPECT_EQ(countOf(sounds.calls, "play selectionClick"), 1u);
    }
}

// A real click: the game reads the pointer from the window, so the pointer
// is put there on an X server of this test's own.
TEST(GamePauseOnOwnDisplay, AClickChoosesTheEntryUnderThePointerOnlyWhilePaused)
{
    // The test opens a display of its own, which cannot be done once the shared one is in use in
    // the same process; it is skipped there instead of failing.
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    PointerWindow pointer;
    ASSERT_TRUE(pointer.ok());
    // The last two rows must do nothing: a click while play runs, and the right button on an
    // entry. Their empty word stands for that and is also what the loop's stop condition looks at.
    const struct { bool paused; std::size_t entry; const char* word; sf::Mouse::Button button; } cases[] = {
        {true, 1, "Settings\n", sf::Mouse::Left},
        {true, 2, "Menu\n", sf::Mouse::Left},
        {false, 2, "", sf::Mouse::Left},
        {true, 2, "", sf::Mouse::Right},
    };
    for (const auto& c : cases) {
        PlayFixture f;
        Game game;
        game.paused = c.paused;
        testing::internal::CaptureStdout();
        // Ends when the screen change is pending. For the rows without an effect there is nothing
        // to wait for, so the condition is true from the start.
        pointer.pressUntil(
            centreOf(game.pauseButtons[c.entry]), c.button,
            [&](sf::Event::MouseButtonEvent e) { game.mouseButtonPressed(e, pointer.window); },
            [&] { return screenChangePending || *c.word == '\0'; });
        EXPECT_EQ(choicesIn(testing::internal::GetCapturedStdout()), c.word)
            << "entry " << c.entry << " paused " << c.paused;
        EXPECT_EQ(screenChangePending, *c.word != '\0');
        // The flag is global and outlives the Game; left set, it would end the next row's wait
        // before its click had done anything.
        screenChangePending = false;
    }
}

// The HUD is drawn over the composed lighting, so the dark of the level never
// dims it: every opaque pixel of the life bar shows as the bar alone does.
TEST(GameDrawing, TheLifeBarIsNotDarkenedByTheLighting)
{
    PlayFixture f;
    // The first level is the one lit by lights in the dark.
    f.dir.write("assets/map/map4.json", kLevel);
    MapTransition::instance().path = "assets/map/map4.json";
    // Both shaders are loaded before the Game is drawn, and the lighting is checked to be on;
    // without it the bar could not be dimmed and the comparison would prove nothing.
    ShaderManager::load("assets/shaders/blur.shader");
    ShaderManager::load("assets/shaders/base_light.shader");
    Game game;
    for (int i = 0; i < 5; ++i)
        game.update(1.f / 60.f);
    ASSERT_TRUE(lightingEnabled);
    sf::RenderTexture frame;
    ASSERT_TRUE(frame.create(1920, 1080));
    // White, so that a dark pixel in the result comes from what the game drew and not from an
    // untouched target.
    frame.clear(sf::Color::White);
    game.draw(frame);
    frame.display();
    const sf::Image shown = frame.getTexture().copyToImage();

    sf::RenderTexture alone;
    ASSERT_TRUE(alone.create(1920, 1080));
    // The bar's parts are drawn alone on a transparent ground, so the alpha tells which pixels
    // belong to the bar and their colours are the ones expected in the full picture.
    alone.clear(sf::Color::Transparent);
    for (const sf::Sprite* part : {&game.healthBar.leftCap, &game.healthBar.middle, &game.healthBar.rightCap,
                                   &game.healthBar.frame})
        alone.draw(*part);
    alone.display();
    const sf::Image bar = alone.getTexture().copyToImage();

    int opaque = 0;
    int dimmed = 0;
    for (unsigned y = 0; y < 1080; y += 2)
        for (unsigned x = 0; x < 1920; x += 2) {
            const sf::Color want = bar.getPixel(x, y);
            // Passes over pixels that are see-through, whose colour depends on the level behind,
            // and those darker than 120 in sum, where dimming would change too little to be told.
            if (want.a != 255 || want.r + want.g + want.b < 120)
                continue;
            ++opaque;
            const sf::Color got = shown.getPixel(x, y);
            // The three channels may differ by 12 together, which leaves room for rounding in the
            // blending but not for a shadow over the bar.
            if (std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b) > 12)
                ++dimmed;
        }
    // Guards against an empty comparison: with no bright opaque pixels found, no dimmed ones would
    // be found either.
    ASSERT_GT(opaque, 100) << "the life bar shows";
    EXPECT_EQ(dimmed, 0) << "of " << opaque << " pixels";
    // The level around it is dark: the lighting did run.
    EXPECT_LT(shown.getPixel(1900, 20).r, 100);
    releaseLighting();
    ShaderManager::unloadAll();
}

// What play asks the sound manager for: its music for as long as the screen
// lives, and a click for each move in the pause menu.
TEST(GameSounds, TheLevelMusicAndThePauseMenusClicks)
{
    PlayFixture f;
    inputManager = new InputManager();
    HeldInput input;
    SoundLog sounds;
    // Held by pointer so that the test can end the screen while the log still listens, and see its
    // music stop.
    auto game = std::make_unique<Game>();
    EXPECT_EQ(countOf(sounds.calls, "stop MainMenu"), 1u);
    EXPECT_EQ(countOf(sounds.calls, "play LV1"), 1u);
    game->update(1.f / 60.f);

    game->paused = true;
    const struct { MenuDirection d; const char* sound; } moves[] = {
        {MenuDirection::Down, "play navigationClick"},
        {MenuDirection::Up, "play navigationClick"},
        {MenuDirection::Up, "play navigationClick"}, // wraps to the last entry
        {MenuDirection::Left, nullptr},
        {MenuDirection::Back, nullptr},
    };
    // The whole list is compared, not a count, so one move must cause exactly one sound. Moving
    // past the first entry clicks like any other move; Left and Back have no meaning in this menu
    // and stay silent.
    for (const auto& m : moves) {
        sounds.calls.clear();
        input.press(*game, m.d);
        if (m.sound)
            EXPECT_EQ(sounds.calls, std::vector<std::string>{m.sound});
        else
            EXPECT_TRUE(sounds.calls.empty());
    }
    sounds.calls.clear();
    game.reset();
    EXPECT_EQ(countOf(sounds.calls, "stop LV1"), 1u);
}

// The rat's debug panel under a real pointer: hovering picks a cell, a click
// on a value cell raises that value, shown in the cell's text.
TEST(BossPanelOnOwnDisplay, HoverPicksACellAndAClickRaisesItsValue)
{
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    PointerWindow pointer;
    ASSERT_TRUE(pointer.ok());
    sf::RenderWindow& window = pointer.window;
    PlayFixture f;
    Game game;
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1920, 1080));
    auto cellCentre = [&](std::size_t cell) {
        const sf::FloatRect b = game.bossPanel.cells[cell].getGlobalBounds();
        return sf::Vector2i(static_cast<int>(b.left + b.width / 2.f), static_cast<int>(b.top + b.height / 2.f));
    };
    auto text = [&](std::size_t cell) { return game.bossPanel.texts[cell].getString(); };
    // Draws first so that the text is current, then clicks until it differs. A closed panel has no
    // change to wait for, so the condition also ends the wait when the panel is not open.
    auto clickCell = [&](std::size_t cell) {
        game.draw(target);
        const sf::String before = text(cell);
        pointer.pressUntil(
            cellCentre(cell), sf::Mouse::Left,
            [&](sf::Event::MouseButtonEvent e) {
                game.mouseButtonPressed(e, window);
                game.draw(target);
            },
            [&] { return !game.bossPanel.open || text(cell) != before; });
    };

    // Closed, the panel takes no click.
    clickCell(9);
    // The label stands without a value, as a closed panel has not had its texts filled in by a
    // draw; the click on its place changed nothing.
    EXPECT_EQ(text(9), fromWindows1252("Difficulté"));

    sf::Event::KeyEvent key{};
    key.code = sf::Keyboard::Numpad7;
    testing::internal::CaptureStdout();
    game.keyPressed(key, window);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(game.bossPanel.open);

    const sf::Vector2i onTail = cellCentre(11);
    // The event's place decides which cell is picked; the draw that follows brings the highlight
    // to it.
    game.mouseMoved(sf::Event::MouseMoveEvent{onTail.x, onTail.y}, window);
    game.draw(target);
    EXPECT_EQ(game.bossPanel.highlight.getPosition(), game.bossPanel.cells[11].getPosition());

    const struct { std::size_t cell; const char* shows; } clicks[] = {
        {9, "Difficulté : 1.10"}, {9, "Difficulté : 1.20"}, {10, "Chance Mêlée : 105%"}, {13, "Chance Dash : 105%"},
    };
    // The rows build on one another: the difficulty is clicked twice and goes from 1.00 to 1.10
    // and 1.20. The chances rise by 5 points a click and may pass 100 %.
    for (const auto& c : clicks) {
        clickCell(c.cell);
        EXPECT_EQ(text(c.cell), fromWindows1252(c.shows));
    }
}

// The play frame's later steps, each seen by what it changes for the player:
// one row per step, with what the row sets up and what shows after a number
// of frames at 60 Hz.
TEST(GameFrame, EachStepOfTheFrameShowsItsEffect)
{
    // Setup, number of frames and check are kept together per step, so that a row can be added
    // without touching the loop. A step dropped from the frame then fails under its own name.
    struct Step {
        const char* name;
        const char* objects; // added to the fixture level, or ""
        std::function<void(Game&)> before;
        int frames;
        std::function<void(Game&)> check;
    };
    // What a row's setup saw, for its check to compare with.
    static float before = 0.f;
    // Frame counts are chosen against times: at 60 Hz 120 frames are 2 s, in the middle of the
    // icon's hold, and 246 are 4.1 s, just past its end after 4 s. The captureless lambdas share
    // the static value above, which is written by a row's setup before its check reads it.
    const Step steps[] = {
        {"the life bar follows her life", "",
         [](Game& game) {
             before = game.healthBar.middle.getGlobalBounds().width;
             Player::existing()->life = 2;
         },
         1, [](Game& game) { EXPECT_LT(game.healthBar.middle.getGlobalBounds().width, before); }},
        {"the dialog types", "", [](Game& game) { game.dialog.StartInfoDialog("A short line to type."); }, 10,
         [](Game& game) { EXPECT_FALSE(game.dialog.shownText.empty()); }},
        {"her sprite animates", "",
         [](Game&) { before = static_cast<float>(Player::existing()->sprite->sprite.getTextureRect().left); }, 60,
         [](Game&) {
             EXPECT_NE(static_cast<float>(Player::existing()->sprite->sprite.getTextureRect().left), before);
         }},
        // Fade-in 1 s, hold 2 s, fade-out 1 s.
        {"the save icon shows after a save", "", [](Game&) { placeHeroine(10.2f, -16.5f); }, 120,
         [](Game&) { EXPECT_TRUE(SaveManager::instance().iconVisible); }},
        {"the save icon goes 4 s after the save", "", [](Game&) { placeHeroine(10.2f, -16.5f); }, 246,
         [](Game&) { EXPECT_FALSE(SaveManager::instance().iconVisible); }},
        {"a tree trigger hears her come in",
         R"({"id":40,"name":"","type":"TreeTriggerLV2","x":1500,"y":900,"width":128,"height":128,"rotation":0,"visible":true})",
         [](Game&) {
             TreeTriggerLV2* tree = TreeTriggerLV2::instances.at(0);
             // Written by hand in place of a sensor event, so the row tests that the frame updates
             // the trees and not whether the shapes meet.
             tree->sensorBeginPending = true;
             tree->sensorBeginOther = Player::existing()->body;
         },
         1, [](Game&) { EXPECT_TRUE(TreeTriggerLV2::playerInsideAny()); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        PlayFixture f;
        // A row without extra objects keeps the fixture's own level; levelWith needs at least one
        // object to insert.
        if (*s.objects)
            f.dir.write(kLevelPath, levelWith(s.objects));
        testing::internal::CaptureStdout();
        {
            Game game;
            // One frame runs before the setup, so that it reads values which the screen has
            // already updated once.
            game.update(1.f / 60.f);
            s.before(game);
            for (int i = 0; i < s.frames; ++i)
                game.update(1.f / 60.f);
            s.check(game);
        }
        testing::internal::GetCapturedStdout();
    }
}
