// The main loop runs the play at 60 updates a second whatever the frame
// rate: a frame adds its time (at most 0.2 s) and runs as many updates of
// 1/60 s as have gathered. Driven here through the real loop on a fake clock.
#include "app/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "app/FadeOverlay.h"
#include "app/FrameProbe.h"
#include "app/InputManager.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "app/State.h"
#include "level/Game.h"
#include "level/GameTimer.h"
#include "level/MapTransition.h"
#include "objects/Player.h"
#include "tests/TestSupport.h"
#include "tests/e2e/GameProcess.h"

namespace {

constexpr double kUpdatesPerSecond = 60.0;
constexpr double kFrameCap = 0.2; // seconds

// A screen that only counts its updates.
struct CountingScreen : State {
    int updates = 0;
    void update(float) override { ++updates; }
    void draw(sf::RenderTarget& target) override { target.clear(sf::Color::White); }
    void keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) override {}
    void keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) override {}
    void mouseButtonPressed(sf::Event::MouseButtonEvent, sf::RenderWindow&) override {}
    void mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) override {}
    void mouseMoved(sf::Event::MouseMoveEvent, sf::RenderWindow&) override {}
};

// The first level as the play screen runs it; after every update it notes
// how high the heroine's body stands.
struct WatchedGame : Game {
    std::vector<float> heights;
    void update(float dt) override
    {
        Game::update(dt);
        if (Player* p = Player::existing())
            heights.push_back(b2Body_GetPosition(p->body->bodyId).y);
    }
};

// The application as main starts it, its frame times given by the test.
void startApplication(const double* frameSeconds)
{
    delete inputManager;
    inputManager = new InputManager(); // the default keys, as before main
    appContext = new AppContext();
    application.init();
    MaterialManager::loadAll();
    application.frameTimeSource = [frameSeconds] { return *frameSeconds; };
}

// Frames of the given length until `seconds` of frame time have passed.
void runFor(double seconds, double frameSeconds)
{
    const int frames = static_cast<int>(std::lround(seconds / frameSeconds));
    for (int i = 0; i < frames; ++i)
        application.runFrame(*appContext->window);
}

struct FrameRate {
    const char* name;
    double seconds;
};

void PrintTo(const FrameRate& rate, std::ostream* out) { *out << rate.name; }

// "30 fps" names its cases "30fps".
std::string rateName(const ::testing::TestParamInfo<FrameRate>& info)
{
    std::string name = info.param.name;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

const FrameRate kFrameRates[] = {
    {"30 fps", 1.0 / 30.0},
    {"60 fps", 1.0 / 60.0},
    {"144 fps", 1.0 / 144.0},
    {"4 fps", 0.25},
};

// Lets the heroine of a new game land at the spawn; her body's height there.
float landedAtSpawn(double frameSeconds)
{
    runFor(2.0, frameSeconds);
    Player* heroine = Player::existing();
    EXPECT_TRUE(heroine && heroine->isGrounded()) << "she stands at the spawn";
    return heroine ? b2Body_GetPosition(heroine->body->bodyId).y : 0.f;
}

class FixedStepRate : public ::testing::TestWithParam<FrameRate> {};

} // namespace

// The play time a player reads (and a save stores) and the number of
// updates both follow the capped frame time at 60 updates a second.
TEST_P(FixedStepRate, EverySimulatedSecondRunsSixtyUpdates)
{
    const FrameRate rate = GetParam();
    ScratchDir dir;
    double frame = rate.seconds;
    startApplication(&frame);
    ASSERT_NE(appContext->window, nullptr);
    CountingScreen* screen = new CountingScreen();
    currentScreen = screen;
    GameTimer::instance().running = true;

    // Three seconds of play, the slow frames counted at the cap.
    const double played = 3.0;
    const int frames = static_cast<int>(std::lround(played / std::min(rate.seconds, kFrameCap)));
    for (int i = 0; i < frames; ++i)
        application.runFrame(*appContext->window);

    EXPECT_EQ(screen->updates, static_cast<int>(std::lround(played * kUpdatesPerSecond))) << rate.name;
    EXPECT_NEAR(GameTimer::instance().seconds, played, 1e-4) << rate.name;
}

INSTANTIATE_TEST_SUITE_P(FixedStep, FixedStepRate, ::testing::ValuesIn(kFrameRates), rateName);

TEST(FixedStep, AFrameShorterThanAnUpdateRunsNoneAndTheNextCatchesUp)
{
    ScratchDir dir;
    double frame = 0.01;
    startApplication(&frame);
    CountingScreen* screen = new CountingScreen();
    currentScreen = screen;
    application.runFrame(*appContext->window);
    EXPECT_EQ(screen->updates, 0);   // 10 ms of 16.7
    application.runFrame(*appContext->window);
    EXPECT_EQ(screen->updates, 1);   // 20 ms
    frame = 5.0;                     // a stall counts as 0.2 s: 12 updates
    application.runFrame(*appContext->window);
    EXPECT_EQ(screen->updates, 13);
}

// A held jump from the first level's floor rises as high at every frame
// rate: the same updates run, only the pictures between them differ.
TEST(FixedStep, AHeldJumpInTheFirstLevelPeaksAtTheSameHeightAtEveryFrameRate)
{
    ScratchDir dir;
    bool jumpHeld = false;
    setKeyStateSource([&](int key) { return jumpHeld && key == sf::Keyboard::Space; });
    setPadStateSource([] { return PadState(); });
    double frame = kFrameCap;
    startApplication(&frame);
    ASSERT_NE(appContext->window, nullptr);

    std::vector<float> rises;
    for (const FrameRate& rate : kFrameRates) {
        SCOPED_TRACE(rate.name);
        // A new game each time, as after quitting to the menu.
        delete currentScreen;
        WatchedGame* game = new WatchedGame();
        currentScreen = game;
        jumpHeld = false;
        frame = kFrameCap;
        const float floorHeight = landedAtSpawn(frame);

        game->heights.clear();
        jumpHeld = true;
        frame = rate.seconds;
        runFor(1.2, frame);
        jumpHeld = false;
        ASSERT_FALSE(game->heights.empty());
        rises.push_back(*std::max_element(game->heights.begin(), game->heights.end()) - floorHeight);
    }
    // Held to its top, a jump lifts her body about 5 m (15.625 m/s at the
    // press, 25/64 m/s less per update, 15/64 near the top).
    for (size_t i = 0; i < rises.size(); ++i) {
        EXPECT_NEAR(rises[i], 4.98f, 0.15f) << kFrameRates[i].name;
        EXPECT_NEAR(rises[i], rises[0], 1.f / 64.f) << kFrameRates[i].name << " against " << kFrameRates[0].name;
    }
    setKeyStateSource({});
    setPadStateSource({});
}

// A press the window reports is seen once, and its release once, even when
// both happened before the frame's updates ran: a tap gives one short hop.
TEST(FixedStepOnOwnDisplay, AJumpKeyTappedInsideOneLongFrameGivesOneShortHop)
{
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    display.useInThisProcess();
    ScratchDir dir;
    setPadStateSource([] { return PadState(); });
    double frame = kFrameCap;
    startApplication(&frame);
    ASSERT_NE(appContext->window, nullptr);
    const std::string window = display.waitForWindow("Moonspire", 5.0);
    ASSERT_FALSE(window.empty());
    WatchedGame* game = new WatchedGame();
    currentScreen = game;
    const float floorHeight = landedAtSpawn(frame);
    Player* heroine = Player::existing();
    ASSERT_NE(heroine, nullptr);

    std::vector<std::string> calls;
    SoundManager::setCallLog(&calls);
    game->heights.clear();
    // Down and up again while no frame runs; the next frame is a long one.
    ASSERT_TRUE(display.key(window, "space"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    runFor(2.0, frame);
    SoundManager::setCallLog(nullptr);

    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play jump"), 1);
    ASSERT_FALSE(game->heights.empty());
    const float rise = *std::max_element(game->heights.begin(), game->heights.end()) - floorHeight;
    // One update at 15.625 m/s, then cut to 30 % by the release: under a
    // metre, far below the 5 m of a held jump.
    EXPECT_GT(rise, 0.4f);
    EXPECT_LT(rise, 1.3f);
    EXPECT_TRUE(heroine->isGrounded());
}

namespace {

// A screen that counts what the jump action's latches report per update.
struct JumpLatchScreen : CountingScreen {
    int presses = 0;
    int releases = 0;
    int pressUpdate = -1, releaseUpdate = -1;
    void update(float dt) override
    {
        CountingScreen::update(dt);
        if (InputManager::isActionPressed(InputAction::Jump, true)) {
            ++presses;
            pressUpdate = updates;
        }
        if (InputManager::isActionReleased(InputAction::Jump)) {
            ++releases;
            releaseUpdate = updates;
        }
    }
};

} // namespace

// A press the window reported, by key or by pad button, when the key or
// button is already up again: the first of the frame's twelve updates sees
// the press, the second the release, and neither is seen twice.
TEST(FixedStep, AReportedPressIsSeenByOneUpdateAndItsReleaseByTheNext)
{
    const struct {
        const char* what;
        bool pad;
    } cases[] = {{"the jump key", false}, {"the pad's jump button", true}};
    ScratchDir dir;
    setKeyStateSource([](int) { return false; });
    setPadStateSource([] {
        PadState pad;
        pad.connected = true;
        return pad;
    });
    double frame = kFrameCap;
    startApplication(&frame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete currentScreen;
        JumpLatchScreen* screen = new JumpLatchScreen();
        currentScreen = screen;
        application.runSteps(kFrameCap); // nothing held: the old release is consumed
        screen->presses = screen->releases = screen->updates = 0;

        if (c.pad)
            notePadButtonPressed(0); // Jump on the pad
        else
            noteKeyPressed(sf::Keyboard::Space);
        EXPECT_EQ(application.runSteps(kFrameCap), 12);
        EXPECT_EQ(screen->presses, 1);
        EXPECT_EQ(screen->pressUpdate, 1);
        EXPECT_EQ(screen->releases, 1);
        EXPECT_EQ(screen->releaseUpdate, 2);
    }
    setKeyStateSource({});
    setPadStateSource({});
}

namespace {

// What the play screen and its level mark while the loop runs, in order:
// 'L' a map load begins, 'U' an update of play begins, 'D' a drawing reaches
// the HUD; and the fade overlay's alpha at each drawing.
std::string playMarks;
std::vector<int> alphaAtDrawing;

void notePlayMark(FrameProbe::Stage stage)
{
    switch (stage) {
    case FrameProbe::Stage::MapParsing:
        playMarks += 'L';
        break;
    case FrameProbe::Stage::EventHandOver:
        playMarks += 'U';
        break;
    case FrameProbe::Stage::Hud:
        playMarks += 'D';
        alphaAtDrawing.push_back(fadeOverlay->rectangle.getFillColor().a);
        break;
    default:
        break;
    }
}

// The updates of play between the n-th map load (from 1) and the first
// drawing after it, and the overlay's alpha at that drawing (-1: none).
struct FirstPicture {
    int updatesBefore = -1;
    int alpha = -1;
};

FirstPicture firstPictureAfterLoad(int n)
{
    FirstPicture seen;
    std::size_t load = std::string::npos;
    for (int i = 0; i < n; ++i) {
        load = playMarks.find('L', load == std::string::npos ? 0 : load + 1);
        if (load == std::string::npos)
            return seen;
    }
    const std::size_t drawing = playMarks.find('D', load);
    if (drawing == std::string::npos)
        return seen;
    seen.updatesBefore = static_cast<int>(std::count(playMarks.begin() + static_cast<long>(load),
                                                     playMarks.begin() + static_cast<long>(drawing), 'U'));
    seen.alpha = alphaAtDrawing[static_cast<std::size_t>(std::count(playMarks.begin(),
                                                                    playMarks.begin() + static_cast<long>(drawing), 'D'))];
    return seen;
}

const FrameRate kChangeRates[] = {
    {"8 fps", 1.0 / 8.0},
    {"30 fps", 1.0 / 30.0},
    {"60 fps", 1.0 / 60.0},
};

class FixedStepChange : public ::testing::TestWithParam<FrameRate> {
protected:
    void SetUp() override
    {
        playMarks.clear();
        alphaAtDrawing.clear();
        FrameProbe::hook = notePlayMark;
    }
    void TearDown() override { FrameProbe::hook = nullptr; }
};

// A screen that asks for the play screen from its n-th update on and counts
// its updates in a counter that outlives it.
int askingScreenUpdates = 0;
struct AskingScreen : CountingScreen {
    explicit AskingScreen(int from) : from(from) {}
    int from;
    void update(float dt) override
    {
        CountingScreen::update(dt);
        if (++askingScreenUpdates >= from)
            requestScreenChange(ScreenId::Game, 0);
    }
};

} // namespace

// The play screen a menu asks for is drawn once, under the black of the
// fade, before anything of its level moves; the updates the switch's frame
// leaves out are not lost but run in the frames after it. Asked for in the
// first or the second update, the switch falls on each of a 30 fps frame's
// two updates.
TEST_P(FixedStepChange, TheNewScreensFirstPictureComesBeforeItsFirstUpdate)
{
    const FrameRate rate = GetParam();
    ScratchDir dir;
    double frame = rate.seconds;
    startApplication(&frame);
    ASSERT_NE(appContext->window, nullptr);
    for (int from : {1, 2}) {
        SCOPED_TRACE("asked for in update " + std::to_string(from));
        delete currentScreen;
        askingScreenUpdates = 0;
        currentScreen = new AskingScreen(from);
        playMarks.clear();
        alphaAtDrawing.clear();
        application.frameAccumulator = 0.0;

        const double played = 1.6;
        runFor(played, frame);

        ASSERT_EQ(std::count(playMarks.begin(), playMarks.end(), 'L'), 1) << "the play screen was built once";
        const FirstPicture first = firstPictureAfterLoad(1);
        EXPECT_EQ(first.updatesBefore, 0) << rate.name;
        EXPECT_EQ(first.alpha, 255) << rate.name;
        const int updates =
            askingScreenUpdates + static_cast<int>(std::count(playMarks.begin(), playMarks.end(), 'U'));
        EXPECT_NEAR(updates, played * kUpdatesPerSecond, 1.0) << rate.name;
        // Let the fade end before the next round asks again.
        runFor(0.6, frame);
    }
}

// The level change swaps the map behind the fade within one update of the
// play screen, whose own update in that step runs on the new map; the new
// map is then drawn, still under full black, before any further update.
TEST_P(FixedStepChange, TheNewMapIsDrawnUnderBlackAfterTheUpdateThatSwappedIt)
{
    const FrameRate rate = GetParam();
    ScratchDir dir;
    double frame = rate.seconds;
    startApplication(&frame);
    ASSERT_NE(appContext->window, nullptr);
    currentScreen = new Game();
    runFor(0.25, frame);
    MapTransition::instance().start();
    runFor(1.25, frame);

    ASSERT_EQ(std::count(playMarks.begin(), playMarks.end(), 'L'), 2) << "the first level, then the second";
    EXPECT_EQ(MapTransition::instance().path, "assets/map/airLVL.json");
    const FirstPicture first = firstPictureAfterLoad(2);
    EXPECT_EQ(first.updatesBefore, 1) << rate.name;
    EXPECT_EQ(first.alpha, 255) << rate.name;
}

INSTANTIATE_TEST_SUITE_P(FixedStep, FixedStepChange, ::testing::ValuesIn(kChangeRates), rateName);
