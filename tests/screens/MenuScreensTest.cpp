/*
 * Tests the menu screens for movement, choices, hovering, clicks and what they do to the save
 * files. Most tests hold a direction on a simulated pad, run update() on a real screen object and
 * then read its selection, the sound log and the globals that carry a requested screen change.
 * Those globals outlive a screen, so a test that provokes several changes clears
 * screenChangePending in between. Hover tests call mouseMoved() with positions taken from the
 * entries themselves, while the click test moves a real pointer and needs a display of its own.
 * Save files live in a scratch directory and must be in place before a Menu is built, since the
 * layout depends on them.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/InputManager.h"
#include "app/SoundManager.h"
#include "app/State.h"
#include "level/GameTimer.h"
#include "level/SaveManager.h"
#include "screens/Audio.h"
#include "screens/Controls.h"
#include "screens/End.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/MenuMechanics.h"
#include "screens/Settings.h"
#include "screens/Video.h"
#include "tests/OrdinaryUserAccess.h"
#include "tests/TestSupport.h"
#include "tests/PointerWindow.h"

namespace {

// Menu directions come from a pad held through the injectable pad source and
// the keyboard reads as idle, so the tests never depend on the X server's
// shared keyboard state.
MenuDirection heldDirection;
// fakePad looks at heldDirection only while this is true, so the direction left over from the last
// press does no harm.
bool holding = false;

// Called whenever the input code polls the pad, so it builds its answer from the two variables
// above each time. With nothing held it still reports a connected pad, just an idle one.
PadState fakePad()
{
    PadState raw;
    raw.connected = true;
    // Both d-pad axes are announced even when idle, so a press differs from a release in the axis
    // value alone.
    raw.hasAxis[sf::Joystick::PovX] = raw.hasAxis[sf::Joystick::PovY] = true;
    if (!holding)
        return raw;
    switch (heldDirection) {
    // This system reports the d-pad's vertical axis upside down.
    case MenuDirection::Up: raw.axes[sf::Joystick::PovY] = -100.f; break;
    // Down is the positive end of the vertical axis here, so swapping the two signs would reverse
    // every vertical move in these tests.
    case MenuDirection::Down: raw.axes[sf::Joystick::PovY] = 100.f; break;
    case MenuDirection::Left: raw.axes[sf::Joystick::PovX] = -100.f; break;
    case MenuDirection::Right: raw.axes[sf::Joystick::PovX] = 100.f; break;
    // Confirm and Back are buttons 0 and 1, and a press sets one of them without touching the
    // axes.
    case MenuDirection::Confirm: raw.buttons[0] = true; break;
    case MenuDirection::Back: raw.buttons[1] = true; break;
    }
    return raw;
}

// Shared set-up for the pad-driven tests. Each test gets its own scratch directory, InputManager
// and sound log, but the screen-change globals are not reset here.
class MenuScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        inputManager = new InputManager();
        setPadStateSource(fakePad);
        setKeyStateSource([](int) { return false; });
        SoundManager::setCallLog(&sounds);
    }
    // The log refers to the sounds member, which is destroyed after this runs.
    void TearDown() override { SoundManager::setCallLog(nullptr); }

    // How many times the log asked for `name`.
    int played(const char* name) const
    {
        int n = 0;
        // The comparison is evaluated before the +=, so each exact match adds 1 and anything else
        // adds 0.
        for (const std::string& call : sounds)
            n += call == std::string("play ") + name;
        return n;
    }

    // One press: held for one update, then released for one update so that
    // every polled latch clears again.
    void press(State& screen, MenuDirection d)
    {
        heldDirection = d;
        holding = true;
        // The first update sees the press and acts on it; the second, with nothing held, rearms
        // the direction. Without the second, pressing the same direction twice would count as one
        // long hold.
        screen.update(0.016f);
        holding = false;
        screen.update(0.016f);
    }

    ScratchDir dir;
    std::vector<std::string> sounds;
};

using D = MenuDirection;

} // namespace

TEST_F(MenuScreens, MainMenuNavigationFollowsEachLayoutsTable)
{
    // A move that changes the selection clicks; a refused one is silent.
    struct Case {
        // Decides the layout: three entries without a save, four with one, where "Continue" takes
        // index 0 and New Game moves to 1.
        bool save;
        int start;
        std::vector<D> moves;
        int expect;
        int clicks;
    };
    // Entry 0 stands alone on the left and the others form a column on the right. With a save,
    // Right, Down, Down goes 0, 1, 2, 3 with three clicks; without one, Left from 2 returns
    // straight to 0.
    const Case cases[] = {
        {false, 0, {D::Down}, 0, 0},          // the lone left button does not go down
        {false, 0, {D::Right}, 1, 1},
        {false, 1, {D::Down}, 2, 1},
        {false, 2, {D::Down}, 2, 0},          // no wrap
        {false, 2, {D::Up}, 1, 1},
        {false, 1, {D::Up}, 1, 0},
        {false, 2, {D::Left}, 0, 1},
        {false, 1, {D::Right}, 1, 0},
        {true, 0, {D::Down}, 0, 0},           // Down from "Continue" does nothing
        {true, 0, {D::Up}, 0, 0},
        {true, 0, {D::Right, D::Down, D::Down}, 3, 3},
        {true, 3, {D::Down}, 3, 0},
        {true, 1, {D::Up}, 1, 0},             // Up from "New Game" does nothing
        {true, 3, {D::Up, D::Up}, 1, 2},
        {true, 3, {D::Left}, 0, 1},
        {true, 0, {D::Left}, 0, 0},
    };
    for (const Case& c : cases) {
        // The file has to be right before the Menu is built, because its constructor looks for the
        // save. An empty JSON object is enough to count as one.
        if (c.save)
            dir.write("saveFile.json", "{}");
        else
            std::remove("saveFile.json");
        Menu menu(c.start);
        ASSERT_EQ(menu.hasSave, c.save);
        ASSERT_EQ(menu.mainButtons.size(), c.save ? 4u : 3u);
        // Drops anything logged while the menu was being built, leaving just the moves.
        sounds.clear();
        for (D d : c.moves)
            press(menu, d);
        EXPECT_EQ(menu.selectedIndex, c.expect) << "save " << c.save << " start " << c.start;
        EXPECT_EQ(played("navigationClick"), c.clicks) << "save " << c.save << " start " << c.start;
        EXPECT_EQ(sounds.size(), static_cast<std::size_t>(c.clicks)) << "no other sound";
        // Moving the selection, even against an edge, must never choose an entry.
        EXPECT_FALSE(screenChangePending);
    }
}

TEST_F(MenuScreens, TheDialogsRefusedMovesAndBackAreSilent)
{
    dir.write("saveFile.json", "{}");
    Menu menu(1);
    // With a save, entry 1 is New Game, so Confirm opens the question instead of starting play.
    press(menu, D::Confirm);
    ASSERT_TRUE(menu.confirmOpen);
    // In the dialog 0 is Yes and 1 is No, and it opens on No, so the first Right has nowhere to
    // go. After Back the index is 1 again, but now it means New Game in the menu behind.
    const struct { D d; int expect; int clicks; } steps[] = {
        {D::Right, 1, 0}, {D::Left, 0, 1}, {D::Left, 0, 0}, {D::Right, 1, 1}, {D::Back, 1, 0},
    };
    for (const auto& s : steps) {
        // Cleared at every step, so clicks is the count for that step alone and not a running
        // total.
        sounds.clear();
        press(menu, s.d);
        EXPECT_EQ(menu.selectedIndex, s.expect);
        EXPECT_EQ(sounds.size(), static_cast<std::size_t>(s.clicks));
        EXPECT_EQ(played("navigationClick"), s.clicks);
    }
    EXPECT_FALSE(menu.confirmOpen);
}

TEST_F(MenuScreens, NewGameAsksForConfirmationOnlyWhenASaveExists)
{
    {
        Menu menu(0);
        // No save exists in the new directory, so entry 0 is New Game and starts play directly.
        press(menu, D::Confirm);
        EXPECT_FALSE(menu.confirmOpen);
        EXPECT_TRUE(screenChangePending);
        EXPECT_EQ(nextScreenId, ScreenId::Game);
    }
    // The flag would otherwise still be set from the first menu, and the check that the dialog
    // holds the change back would fail.
    screenChangePending = false;

    dir.write("saveFile.json", "{}");
    Menu menu(1);
    press(menu, D::Confirm);
    ASSERT_TRUE(menu.confirmOpen);
    EXPECT_EQ(menu.selectedIndex, 1) << "the dialog opens on No";
    EXPECT_FALSE(screenChangePending);

    // Back closes the dialog and keeps the selection: New Game again.
    press(menu, D::Back);
    EXPECT_FALSE(menu.confirmOpen);
    EXPECT_EQ(menu.selectedIndex, 1);

    // Yes deletes the save and the stale backup, resets the deaths, starts play.
    dir.write("backupFile.json", "{}");
    // Any value other than 0 would do; it makes the reset visible.
    SaveManager::instance().deathCount = 7;
    press(menu, D::Confirm);
    // The dialog has reopened on No, so one Left is needed to reach Yes.
    press(menu, D::Left);
    EXPECT_EQ(menu.selectedIndex, 0);
    press(menu, D::Confirm);
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Game);
    EXPECT_EQ(SaveManager::instance().deathCount, 0);
    EXPECT_FALSE(dir.exists("saveFile.json"));
    EXPECT_FALSE(dir.exists("backupFile.json"));
}

TEST_F(MenuScreens, SettingsHubWrapsAndQuitGoesBackWhereThePlayerCameFrom)
{
    Settings hub(0);
    // Four entries in a ring: Down from 3 gives 0, and Up from 0 gives 3.
    const struct { D d; int expect; } steps[] = {
        {D::Down, 1}, {D::Down, 2}, {D::Down, 3}, {D::Down, 0}, {D::Up, 3}, {D::Up, 2},
    };
    for (const auto& s : steps) {
        press(hub, s.d);
        EXPECT_EQ(hub.selectedIndex, s.expect);
    }

    // This flag alone decides where Quit leads: to the main menu when false, back into play when
    // true.
    settingsOpenedFromGame = false;
    press(hub, D::Back);
    EXPECT_EQ(nextScreenId, ScreenId::Menu);
    // 1 is the Settings entry in the menu without a save, which is the layout this empty directory
    // gives.
    EXPECT_EQ(screenArgument, 1);

    screenChangePending = false;
    settingsOpenedFromGame = true;
    hub.buttons[0].click();
    EXPECT_EQ(nextScreenId, ScreenId::Game);

    // The main menu ends any trip through the settings from play.
    Menu menu(0);
    EXPECT_FALSE(settingsOpenedFromGame);
}

TEST_F(MenuScreens, GameOverWrapsAndEndOnlyConfirms)
{
    GameOver over;
    sounds.clear();
    // There are two entries, so Up from 0 wraps to 1 and Down wraps back to 0, each with a click.
    press(over, D::Up);
    EXPECT_EQ(over.selectedIndex, 1);
    press(over, D::Down);
    EXPECT_EQ(over.selectedIndex, 0);
    EXPECT_EQ(played("navigationClick"), 2) << "both moves click";
    press(over, D::Confirm);
    EXPECT_EQ(nextScreenId, ScreenId::Game);
    // Cleared so that the check after the five ignored directions tests the end screen and not the
    // request just made.
    screenChangePending = false;

    dir.write("saveFile.json", "{}");
    SaveManager::instance().deathCount = 3;
    End end;
    sounds.clear();
    for (D d : {D::Up, D::Down, D::Left, D::Right, D::Back})
        press(end, d);
    EXPECT_FALSE(screenChangePending);
    EXPECT_TRUE(sounds.empty()) << "the end screen has nothing to move to";
    // Confirm on the end screen finishes the run: besides asking for the menu it removes the save
    // and sets the deaths back to 0.
    press(end, D::Confirm);
    EXPECT_EQ(nextScreenId, ScreenId::Menu);
    EXPECT_EQ(SaveManager::instance().deathCount, 0);
    EXPECT_FALSE(dir.exists("saveFile.json"));
}

TEST(EndScreen, PlayTimeFormatting)
{
    // Fractions are cut off, not rounded, so 59.99 stays at 59 seconds. 3725.9 is 1 x 3600 + 2 x
    // 60 + 5, giving 01:02:05, and 360000 shows that the hours may grow to three digits.
    const struct { float seconds; const char* text; } cases[] = {
        {0.f, "00:00:00"}, {59.99f, "00:00:59"}, {3725.9f, "01:02:05"}, {360000.f, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(End::formatPlayTime(c.seconds), c.text);
}

TEST(EndScreen, ShowsTheFiguresAtCreation)
{
    ScratchDir dir;
    // Both figures are set before the screen is built, because its texts are made in the
    // constructor.
    GameTimer::instance().seconds = 3725.9f;
    SaveManager::instance().deathCount = 12;
    End end;
    EXPECT_EQ(end.timeText.getString().toAnsiString(), "Game completed in : 01:02:05");
    EXPECT_EQ(end.deathsText.getString().toAnsiString(), "Deaths : 12");
}

TEST(MenuMechanics, HitTestUsesHalfOpenBoundsInEitherDirection)
{
    const sf::FloatRect r(10.f, 20.f, 30.f, 40.f);
    // The same area described from the opposite corner: from 40 back by 30 is 10 to 40, and from
    // 60 back by 40 is 20 to 60. Both rectangles must give the same answers.
    const sf::FloatRect flipped(40.f, 60.f, -30.f, -40.f);
    // The left and top edges belong to the area, the right and bottom ones do not, so x = 40 and y
    // = 60 miss. Two entries that touch therefore never both claim the shared edge.
    const struct { float x, y; bool in; } cases[] = {
        {10.f, 20.f, true}, {39.9f, 59.9f, true}, {40.f, 30.f, false}, {20.f, 60.f, false}, {9.9f, 30.f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boundsContain(r, c.x, c.y), c.in) << c.x << "," << c.y;
        EXPECT_EQ(boundsContain(flipped, c.x, c.y), c.in) << c.x << "," << c.y;
    }
}

TEST(MenuMechanics, OverlappingEntriesGiveTheFirstOrTheLastHit)
{
    // A sprite keeps a pointer to its texture, so the texture is declared before the list and
    // outlives it.
    sf::Texture texture;
    ASSERT_TRUE(texture.create(100, 40));
    std::vector<Button> list(3);
    // With a width of 100 the entries cover 0 to 100, 50 to 150 and 300 to 400. The point 60 lies
    // in the first two, and 200 falls in the gap and gives -1.
    const float xs[] = {0.f, 50.f, 300.f};
    for (int i = 0; i < 3; ++i) {
        list[static_cast<std::size_t>(i)].background.setTexture(texture, true);
        list[static_cast<std::size_t>(i)].background.setPosition(xs[i], 0.f);
    }
    EXPECT_EQ(hitButtonIndex(list, 60.f, 10.f), 0);
    // The extra argument asks for the last hit instead of the first, which matters only where
    // entries overlap.
    EXPECT_EQ(hitButtonIndex(list, 60.f, 10.f, true), 1);
    EXPECT_EQ(hitButtonIndex(list, 200.f, 10.f), -1);
}

TEST_F(MenuScreens, SettingsHubActsOnDownAndUpHeldInOneFrame)
{
    Settings hub(2);
    std::set<int> held;
    // Replaces the idle keyboard from SetUp with a set of held codes, since the simulated pad can
    // hold just one direction at a time.
    setKeyStateSource([&held](int key) { return held.count(key) > 0; });
    // Replaces the whole set of held keys and runs one update. Unlike press() it adds no release,
    // so a key present in two frames in a row counts as held on.
    auto frame = [&](std::set<int> keys) {
        held = std::move(keys);
        hub.update(0.016f);
    };
    const int down = menuKeys[static_cast<int>(D::Down)];
    const int up = menuKeys[static_cast<int>(D::Up)];
    // In the first frame Down goes from 2 to 3 and Up returns to 2, so the index alone would look
    // as if nothing had happened; the two clicks prove that both acted.
    const struct { std::set<int> keys; int expect; int clicks; } frames[] = {
        {{down, up}, 2, 2}, // both act: back where it was, two clicks
        {{down, up}, 2, 0}, // still held: nothing
        {{}, 2, 0},
        {{down}, 3, 1},
        {{up}, 2, 1},       // Down still held keeps its latch; Up is new
        {{}, 2, 0},
    };
    for (const auto& f : frames) {
        sounds.clear();
        frame(f.keys);
        EXPECT_EQ(hub.selectedIndex, f.expect);
        EXPECT_EQ(played("navigationClick"), f.clicks);
    }
    EXPECT_FALSE(screenChangePending);
}

namespace {

// The centre of entry i as the player sees it on screen.
sf::Event::MouseMoveEvent over(const std::vector<Button>& list, std::size_t i)
{
    // Uses the global bounds, which include the sprite's position, scale and origin, so the point
    // is right however the entry is placed.
    const sf::FloatRect b = list[i].background.getGlobalBounds();
    return sf::Event::MouseMoveEvent{static_cast<int>(b.left + b.width / 2.f), static_cast<int>(b.top + b.height / 2.f)};
}

// A point that no entry may cover. Moving a button over (1, 1) would break the hover test below.
const sf::Event::MouseMoveEvent kNowhere{1, 1};

// Hovers entry `entry` of a screen built twice, the way a player leaves the
// screen and comes back with the pointer resting on the same entry: the
// screen class remembers the hovered entry, so the second visit is silent
// until the pointer has left every entry.
template <typename Screen, typename Build, typename List>
void hoverAcrossVisits(std::vector<std::string>& sounds, Build build, List list, std::size_t entry)
{
    // Never opened; it is there because mouseMoved takes a window.
    sf::RenderWindow window;
    // Returns the navigation clicks since the last call and empties the log, so each check covers
    // one step. A call whose result is dropped just discards earlier sounds.
    auto clicks = [&] {
        int n = 0;
        for (const std::string& call : sounds)
            n += call == "play navigationClick";
        sounds.clear();
        return n;
    };
    {
        // Lives in its own block so that the first visit's screen is destroyed before the second
        // is built, as when a player leaves it. What is remembered must therefore lie outside the
        // object.
        std::unique_ptr<Screen> screen = build();
        // Guards the indexing in over(), which does not check the range itself.
        ASSERT_GT(list(*screen).size(), entry);
        clicks();
        screen->mouseMoved(over(list(*screen), entry), window);
        EXPECT_EQ(screen->selectedIndex, static_cast<int>(entry));
        EXPECT_EQ(clicks(), 1) << "a new entry under the pointer clicks";
        screen->mouseMoved(over(list(*screen), entry), window);
        EXPECT_EQ(clicks(), 0) << "the same entry again is silent";
    }
    std::unique_ptr<Screen> again = build();
    clicks();
    again->mouseMoved(over(list(*again), entry), window);
    // The selection still follows the pointer on the second visit; only the sound is held back.
    EXPECT_EQ(again->selectedIndex, static_cast<int>(entry));
    EXPECT_EQ(clicks(), 0) << "the screen remembers the entry of its last visit";
    again->mouseMoved(kNowhere, window);
    EXPECT_EQ(again->selectedIndex, static_cast<int>(entry)) << "leaving every entry keeps the selection";
    EXPECT_EQ(clicks(), 0);
    again->mouseMoved(over(list(*again), entry), window);
    EXPECT_EQ(clicks(), 1) << "once the pointer has left, the entry clicks again";
}

} // namespace

TEST_F(MenuScreens, EachScreenRemembersTheHoveredEntryAcrossVisits)
{
    // Each call passes a way to build the screen and a way to reach its entries, because the list
    // has different names in different classes. The helper ends with the pointer on the entry, so
    // a second call for the same class and entry would start silent and fail.
    hoverAcrossVisits<Menu>(
        sounds, [] { return std::make_unique<Menu>(0); }, [](Menu& m) -> std::vector<Button>& { return m.mainButtons; }, 2);
    hoverAcrossVisits<Settings>(
        sounds, [] { return std::make_unique<Settings>(0); }, [](Settings& m) -> std::vector<Button>& { return m.buttons; },
        3);
    hoverAcrossVisits<GameOver>(
        sounds, [] { return std::make_unique<GameOver>(); }, [](GameOver& m) -> std::vector<Button>& { return m.buttons; },
        1);
    // The end screen has a single entry, which is also the selected one. That it still clicks
    // shows that the sound depends on the remembered hover and not on a change of selection.
    hoverAcrossVisits<End>(
        sounds, [] { return std::make_unique<End>(); }, [](End& m) -> std::vector<Button>& { return m.buttons; }, 0);
    hoverAcrossVisits<Video>(
        sounds, [] { return std::make_unique<Video>(0); }, [](Video& m) -> std::vector<Button>& { return m.mainButtons; },
        2);
    hoverAcrossVisits<Audio>(
        sounds, [] { return std::make_unique<Audio>(0); }, [](Audio& m) -> std::vector<Button>& { return m.buttons; }, 0);
    hoverAcrossVisits<Controls>(
        sounds, [] { return std::make_unique<Controls>(0); },
        [](Controls& m) -> std::vector<Button>& { return m.buttons; }, 0);
}

namespace {

// What one click produced. The requested screen is copied whether or not a change was asked for,
// so it means something only when pending is true.
struct Click {
    std::string printed;
    ScreenId requested;
    bool pending;
    int clicks;
};

// Puts the real pointer on entry `entry` of a freshly built screen and
// presses `button` there; what the player then gets.
template <typename Screen, typename Build, typename List>
Click clickOn(PointerWindow& pointer, Build build, List list, std::size_t entry, sf::Mouse::Button button)
{
    // Has to be false before the press, because it is also the sign that the click has arrived; a
    // value left by the previous call would end the wait too early.
    screenChangePending = false;
    std::unique_ptr<Screen> screen = build();
    std::vector<std::string> sounds;
    // The log is a local vector, so it is detached again below before this function returns.
    SoundManager::setCallLog(&sounds);
    const sf::Event::MouseMoveEvent at = over(list(*screen), entry);
    testing::internal::CaptureStdout();
    // Feeds the press events to the screen until the second function returns true. A left click is
    // done when it has requested a screen; for another button no request is expected, so the wait
    // must not depend on one.
    pointer.pressUntil(
        {at.x, at.y}, button, [&](sf::Event::MouseButtonEvent e) { screen->mouseButtonPressed(e, pointer.window); },
        [&] { return screenChangePending || button != sf::Mouse::Left; });
    Click got{testing::internal::GetCapturedStdout(), nextScreenId, screenChangePending, 0};
    SoundManager::setCallLog(nullptr);
    got.clicks = static_cast<int>(std::count(sounds.begin(), sounds.end(), "play selectionClick"));
    return got;
}

} // namespace

// The screens read the pointer from the window on a click, so the pointer is
// put there for real, on an X server of this test's own.
TEST(MenuScreensOnOwnDisplay, AClickChoosesTheEntryUnderThePointer)
{
    // Skipped when the process already holds the shared display, since this test has to put its
    // pointer on one of its own.
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    PointerWindow window;
    ASSERT_TRUE(window.ok());
    ScratchDir dir;
    inputManager = new InputManager();
    setKeyStateSource([](int) { return false; });
    // Makes the hub's Quit lead to the main menu; left at true by an earlier test, it would lead
    // to the game.
    settingsOpenedFromGame = false;
    const auto left = sf::Mouse::Left;
    // Built in a directory without a save, so the menu has three entries with New Game at 0 and
    // Settings at 1.
    auto menu = [] { return std::make_unique<Menu>(0); };
    auto menuList = [](Menu& m) -> std::vector<Button>& { return m.mainButtons; };
    auto hub = [] { return std::make_unique<Settings>(0); };
    auto hubList = [](Settings& m) -> std::vector<Button>& { return m.buttons; };
    // Hides the function over() inside this test only; clickOn still uses the function to find the
    // centre of an entry.
    auto over = [] { return std::make_unique<GameOver>(); };
    auto overList = [](GameOver& m) -> std::vector<Button>& { return m.buttons; };
    auto end = [] { return std::make_unique<End>(); };
    auto endList = [](End& m) -> std::vector<Button>& { return m.buttons; };

    // The game-over and end screens sound their click once more before the
    // button's own.
    const struct { const char* what; Click got; const char* printed; ScreenId next; int clicks; } cases[] = {
        {"menu Settings", clickOn<Menu>(window, menu, menuList, 1, left), "Options\n", ScreenId::Settings, 1},
        {"menu New Game", clickOn<Menu>(window, menu, menuList, 0, left), "New Game\n", ScreenId::Game, 1},
        {"hub Video", clickOn<Settings>(window, hub, hubList, 1, left), "Video\n", ScreenId::Video, 1},
        {"hub Controls", clickOn<Settings>(window, hub, hubList, 3, left), "Controls\n", ScreenId::Controls, 1},
        {"hub Quit", clickOn<Settings>(window, hub, hubList, 0, left), "Menu\n", ScreenId::Menu, 1},
        {"game over Continue", clickOn<GameOver>(window, over, overList, 0, left), "Game\n", ScreenId::Game, 2},
        {"game over Quit", clickOn<GameOver>(window, over, overList, 1, left), "Menu\n", ScreenId::Menu, 2},
        {"end", clickOn<End>(window, end, endList, 0, left), "Menu\n", ScreenId::Menu, 2},
    };
    // All the clicks have already happened by now, one after another while the table was filled.
    // This loop just compares the results, so a failure in one case does not stop the others.
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.printed, c.printed) << c.what;
        EXPECT_TRUE(c.got.pending) << c.what;
        EXPECT_EQ(c.got.requested, c.next) << c.what;
        EXPECT_EQ(c.got.clicks, c.clicks) << c.what;
    }

    // Only the left button chooses.
    const Click right = clickOn<Settings>(window, hub, hubList, 1, sf::Mouse::Right);
    EXPECT_EQ(right.printed, "");
    EXPECT_FALSE(right.pending);
    EXPECT_EQ(right.clicks, 0);
}

TEST_F(MenuScreens, ASaveTheGameCannotReadOffersNoContinueIsSaidOnceAndNewGameLeavesIt)
{
    namespace fs = std::filesystem;
    // Each case makes a save that exists but cannot be used, and gives the exact line to be
    // printed about it.
    const struct {
        const char* kind;
        std::function<void(const ScratchDir&)> make;
        const char* line;
    } cases[] = {
        {"no read permission",
         [](const ScratchDir& dir) {
             // Taking away all permissions stops an ordinary user, but not a privileged one, hence
             // the OrdinaryUserAccess below.
             dir.write("saveFile.json", "{}");
             ::chmod("saveFile.json", 0);
         },
         "saveFile.json: cannot be opened for reading; it is not used and is left as it is.\n"},
        {"a folder with the player's files",
         [](const ScratchDir& dir) { dir.write("saveFile.json/mine.txt", "keep"); },
         "saveFile.json: is a folder, not a regular file; it is not used and is left as it is.\n"},
        {"a link to an endless device", [](const ScratchDir&) { fs::create_symlink("/dev/zero", "saveFile.json"); },
         "saveFile.json: is a device, not a regular file; it is not used and is left as it is.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Hides the fixture's directory, so each case starts with no save of its own.
        ScratchDir dir;
        c.make(dir);
        // Comes after the file is made, so the set-up runs with the process's own rights and just
        // the menu runs with reduced ones. It is destroyed before the directory it was given.
        OrdinaryUserAccess user(dir.path());
        ASSERT_TRUE(user.active());
        screenChangePending = false;
        testing::internal::CaptureStderr();
        {
            // The first menu is where the message is due; the one built after this block repeats
            // the check and must stay quiet.
            Menu menu(0);
            EXPECT_FALSE(menu.hasSave);
            EXPECT_EQ(menu.mainButtons.size(), 3u) << "no Continue";
        }
        // Back at the menu later: nothing new to say.
        Menu menu(0);
        // Entry 0 is New Game, as "Continue" is not offered, and no question is asked although
        // something named saveFile.json exists.
        press(menu, MenuDirection::Confirm);
        EXPECT_TRUE(screenChangePending) << "New Game starts at once, as without a save";
        // Only what is said of the save: an ordinary user may not reach the
        // game's own assets at all (a checkout in a private folder), and the
        // lines about those are not this case's concern.
        EXPECT_EQ(linesHolding(testing::internal::GetCapturedStderr(), "saveFile.json"), c.line);
        // symlink_status looks at the link itself without following it, so this proves that the
        // link survived and not merely its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status("saveFile.json"))) << "New Game does not delete it";
        // True for the folder case alone; there the player's own file must still hold its content.
        if (fs::is_directory("saveFile.json")) {
            EXPECT_EQ(dir.read("saveFile.json/mine.txt"), "keep");
        }
    }
}
