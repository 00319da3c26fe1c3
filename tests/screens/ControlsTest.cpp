/*
 * Drives the key-binding screen the way the game loop would, but with injected input, and checks
 * the selection, the global key tables, the logged sounds and the saved controls.json. Held menu
 * directions go through HeldInput into update(), while the key to bind arrives separately through
 * keyPressed(), so the tests can order the two paths freely. Selection starts on Quit; a row is
 * reached by keyboard, Confirm opens its prompt, and the next accepted key is written to
 * movementKeys or actionKeys. The fixture's scratch directory keeps the files apart from real
 * ones, and the bindings are globals that must be set before a Controls is built.
 */
#include "screens/Controls.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Window/Keyboard.hpp>

#include "app/InputManager.h"
#include "app/SoundManager.h"
#include "tests/TestSupport.h"
#include "tests/screens/HeldInput.h"

namespace {

using D = MenuDirection;
using Key = sf::Keyboard::Key;

// GoogleTest builds a new fixture for each test, so the members exist before SetUp runs and are
// destroyed after TearDown. The scratch directory is therefore in place before the InputManager
// looks for controls.json.
class ControlsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The InputManager comes first because its constructor fills the key tables; setting the
        // movement keys before it would let it overwrite them.
        inputManager = new InputManager();
        // The same bindings whatever the test machine's keyboard layout.
        movementKeys[0] = Key::D;
        movementKeys[1] = Key::A;
        movementKeys[2] = Key::W;
        movementKeys[3] = Key::S;
        SoundManager::setCallLog(&sounds);
    }
    // The log points at the sounds member, so it has to be detached before the fixture is
    // destroyed.
    void TearDown() override { SoundManager::setCallLog(nullptr); }

    int played(const std::string& name) const
    {
        // Log entries have the form "play <name>", and only exact matches count.
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "play " + name));
    }

    static sf::Event::KeyEvent keyEvent(Key code)
    {
        // Value-initialising the event leaves the modifier flags false, so the code is all that
        // tells one test key from another.
        sf::Event::KeyEvent e{};
        e.code = code;
        return e;
    }

    // Delivers one window event without marking the key as held, so the polled input of the next
    // update still sees it as up.
    void pressKey(Controls& controls, Key code) { controls.keyPressed(keyEvent(code), idle); }

    // Puts the selection on a row with the keyboard: down to Quit, Up from
    // there lands on Jump (4), then Up or Right as needed.
    void selectRow(Controls& controls, int row)
    {
        // Down ends on Quit from either column, which gives a known start wherever the selection
        // was. From Parry (6) it passes 7 and 8 first.
        while (controls.rowsFocused)
            input.press(controls, D::Down);
        input.press(controls, D::Up);
        if (row > 4) {
            // A right-column row is five above its left neighbour, so the climb stops at row - 5
            // before Right crosses over. For row 6 the loop runs for i = 4, 3, 2, going from 4 to
            // 1, and Right then gives 6.
            for (int i = 4; i > row - 5; --i)
                input.press(controls, D::Up);
            input.press(controls, D::Right);
        } else {
            for (int i = 4; i > row; --i)
                input.press(controls, D::Up);
        }
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // wrong row, so read this failure first.
        ASSERT_EQ(controls.selectedIndex, row);
        ASSERT_TRUE(controls.rowsFocused);
    }

    // Reads the text the row displays, which lets a test compare it with the key table and notice
    // when the two disagree.
    std::string keyText(const Controls& controls, int row)
    {
        return controls.keyTexts[static_cast<std::size_t>(row)].getString().toAnsiString();
    }

    ScratchDir dir;
    HeldInput input;
    sf::RenderWindow idle; // never opened: the handlers that take one do not read it
    std::vector<std::string> sounds;
};

} // namespace

TEST_F(ControlsScreen, RowsShowTheirNamesAndCurrentKeys)
{
    Controls controls(0);
    const std::vector<std::string> names = {"Up", "Right", "Left", "Down", "Jump", "Attack", "Parry", "Dash", "Run"};
    const std::vector<std::string> keys = {"W", "D", "A", "S", "Space", "M", "L", "Left Control", "Left Shift"};
    // Checked with ASSERT because the loop below indexes rows by the size of names.
    ASSERT_EQ(controls.rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(controls.rows[i].name, names[i]);
        EXPECT_EQ(keyText(controls, static_cast<int>(i)), keys[i]) << names[i];
    }
    EXPECT_FALSE(controls.rowsFocused);
    EXPECT_FALSE(controls.waitingForKey);
}

TEST_F(ControlsScreen, NavigationFollowsTheTwoColumns)
{
    // Each move that changes the selection clicks; a refused one is silent.
    struct Case {
        std::vector<D> moves;
        bool rowsFocused;
        // The index is 0 whenever focus is back on Quit, the same number as the Up row, so it
        // means something only together with rowsFocused.
        int index;
        int clicks;
    };
    // Rows 0 to 4 form the left column and 5 to 8 the right, one row shorter. Up, Up, Right goes
    // 4, 3, 3 + 5 = 8 with three clicks; from Jump the same step would give 9, which no row has,
    // so it is refused.
    const Case cases[] = {
        {{D::Up}, true, 4, 1},                     // Quit -> Jump
        {{D::Up, D::Down}, false, 0, 2},           // Jump -> Quit
        {{D::Up, D::Right}, true, 4, 1},           // nothing right of Jump
        {{D::Up, D::Left}, true, 4, 1},
        {{D::Up, D::Up}, true, 3, 2},
        {{D::Up, D::Up, D::Up, D::Up, D::Up}, true, 0, 5},
        {{D::Up, D::Up, D::Up, D::Up, D::Up, D::Up}, true, 0, 5}, // nothing above Up
        {{D::Up, D::Up, D::Up, D::Up, D::Up, D::Left}, true, 0, 5},
        {{D::Up, D::Up, D::Up, D::Up, D::Up, D::Right}, true, 5, 6}, // Up -> Attack
        {{D::Up, D::Up, D::Right}, true, 8, 3},     // Down -> Run
        {{D::Up, D::Up, D::Right, D::Down}, false, 0, 4}, // Run -> Quit
        {{D::Up, D::Up, D::Right, D::Left}, true, 3, 4},
        {{D::Up, D::Up, D::Up, D::Up, D::Up, D::Right, D::Down}, true, 6, 7}, // Attack -> Parry
        {{D::Up, D::Up, D::Up, D::Up, D::Up, D::Right, D::Up}, true, 4, 7},   // Attack -> Jump
        {{D::Up, D::Up, D::Right, D::Right}, true, 8, 3},
    };
    for (const Case& c : cases) {
        Controls controls(0);
        // Cleared after the screen is built, so that a sound made during construction is not
        // counted as a move.
        sounds.clear();
        for (D d : c.moves)
            input.press(controls, d);
        EXPECT_EQ(controls.rowsFocused, c.rowsFocused) << c.moves.size();
        EXPECT_EQ(controls.selectedIndex, c.index) << c.moves.size();
        EXPECT_EQ(played("navigationClick"), c.clicks) << c.moves.size();
        // Together with the count above, an equal total proves that the log holds navigation
        // clicks and nothing else.
        EXPECT_EQ(sounds.size(), static_cast<std::size_t>(c.clicks)) << "no other sound";
        EXPECT_FALSE(controls.waitingForKey);
    }
}

TEST_F(ControlsScreen, TakingAnotherRowsKeyLeavesThatRowUnbound)
{
    Controls controls(0);
    selectRow(controls, 4); // Jump
    // The press includes an update with the key released. The prompt takes no key while the
    // Confirm that opened it is still down, so without that release the W below would not be a
    // fair test.
    input.press(controls, D::Confirm);
    ASSERT_TRUE(controls.waitingForKey);
    EXPECT_EQ(controls.promptTitle.getString().toAnsiString(), "Jump");
    EXPECT_EQ(controls.promptKey.getString().toAnsiString(), "Space");
    EXPECT_EQ(controls.promptKey.getPosition(), sf::Vector2f(960.f, 540.f));

    sounds.clear();
    pressKey(controls, Key::W);
    EXPECT_FALSE(controls.waitingForKey);
    EXPECT_EQ(played("selectionClick"), 1) << "the new key is heard";
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Jump)], Key::W);
    // -1 marks a direction without a key, and the row then shows "Unknown". A key thus belongs to
    // one row at a time.
    EXPECT_EQ(movementKeys[2], -1) << "the Up row gave its key away";
    EXPECT_EQ(keyText(controls, 4), "W");
    EXPECT_EQ(keyText(controls, 0), "Unknown");

    // Binding a row's own key keeps it bound to that row.
    input.press(controls, D::Confirm);
    // Jump already holds W here. Clearing every row that uses the key, after storing it, would
    // wipe the new binding too and leave Jump at -1.
    pressKey(controls, Key::W);
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Jump)], Key::W);
    EXPECT_EQ(keyText(controls, 4), "W");

    // Keys without a row's focus or an open prompt bind nothing.
    sounds.clear();
    pressKey(controls, Key::Q);
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Jump)], Key::W);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ControlsScreen, AMovementRowWritesItsDirection)
{
    // Rows are listed Up, Right, Left, Down, but the table is ordered right, left, up, down, so
    // the row number cannot serve as the slot. Row 0 (Up) writes slot 2, and only Down has the
    // same number in both.
    const struct { int row; int slot; } cases[] = {{0, 2}, {1, 0}, {2, 1}, {3, 3}};
    for (const auto& c : cases) {
        Controls controls(0);
        selectRow(controls, c.row);
        input.press(controls, D::Confirm);
        pressKey(controls, Key::F5);
        EXPECT_EQ(movementKeys[c.slot], Key::F5) << c.row;
        EXPECT_EQ(keyText(controls, c.row), "F5");
    }
}

TEST_F(ControlsScreen, WithAPadConnectedConfirmPassesOnToTheNextDirection)
{
    // Set before the screen is built and before any update, so the pad is seen as connected from
    // the start. Keyboard directions still move the selection.
    input.padConnected = true;
    Controls controls(0);
    selectRow(controls, 3);
    input.press(controls, D::Confirm);
    EXPECT_FALSE(controls.waitingForKey);
    EXPECT_EQ(controls.selectedIndex, 3);

    // The same frame's Down still acts.
    input.hold(D::Confirm);
    // Both directions are down for a single update: Confirm must not use up the frame, so Down
    // moves from row 3 to row 4.
    input.hold(D::Down);
    controls.update(0.016f);
    input.releaseAll();
    EXPECT_EQ(controls.selectedIndex, 4);
    EXPECT_FALSE(controls.waitingForKey);

    // The mouse opens the prompt all the same.
    const sf::Vector2f rowCentre = controls.rows[7].background.getPosition();
    controls.clickAt({static_cast<int>(rowCentre.x), static_cast<int>(rowCentre.y)});
    EXPECT_TRUE(controls.waitingForKey);
    EXPECT_EQ(controls.selectedIndex, 7);
    EXPECT_EQ(controls.promptTitle.getString().toAnsiString(), "Dash");
}

TEST_F(ControlsScreen, EnterBoundAtThePromptOpensItAgain)
{
    Controls controls(0);
    selectRow(controls, 5); // Attack
    input.press(controls, D::Confirm);
    ASSERT_TRUE(controls.waitingForKey);
    // The key event comes first, then the same key is seen held by the update.
    pressKey(controls, Key::Enter);
    EXPECT_FALSE(controls.waitingForKey);
    // Binding Enter to Attack does not take it away from the menu. The event above never marked it
    // as held, so this update sees a fresh Confirm, and reopening the prompt leaves the stored key
    // alone.
    input.press(controls, D::Confirm);
    EXPECT_TRUE(controls.waitingForKey);
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Attack)], Key::Enter);
}

// On a busy machine the update may see Enter held before its press reaches
// the window's events; held on, the key repeats. Neither binds Enter: the
// prompt waits for the key she gives once Enter is let go.
TEST_F(ControlsScreen, ThePressThatOpensThePromptIsNotTheKeyItTakes)
{
    Controls controls(0);
    selectRow(controls, 4); // Jump
    // Hold and update are called separately here, because press() would add the release that this
    // test has to delay.
    input.hold(D::Confirm);
    controls.update(0.016f);
    ASSERT_TRUE(controls.waitingForKey);
    pressKey(controls, Key::Enter); // the late event
    controls.update(0.016f);
    pressKey(controls, Key::Enter); // a repeat
    EXPECT_TRUE(controls.waitingForKey);
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Jump)], Key::Space);
    EXPECT_EQ(keyText(controls, 4), "Space");
    input.releaseAll();
    // This update is the one that sees Enter up. Without it the prompt would still be waiting for
    // the release and F5 would not be taken.
    controls.update(0.016f);
    pressKey(controls, Key::F5);
    EXPECT_FALSE(controls.waitingForKey);
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Jump)], Key::F5);
}

TEST_F(ControlsScreen, EscapeBoundAtThePromptLeavesAndIsSavedByName)
{
    Controls controls(0);
    selectRow(controls, 8); // Run
    input.press(controls, D::Confirm);
    pressKey(controls, Key::Escape);
    // Capturing starts after the binding, so the output checked is what leaving the screen prints.
    testing::internal::CaptureStdout();
    input.press(controls, D::Back);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Settings\n");
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Settings);
    // 3 is the index of the Controls entry in the settings hub.
    EXPECT_EQ(screenArgument, 3);
    EXPECT_NE(dir.read("controls.json").find("\"run\" : \"Escape\""), std::string::npos);
}

TEST_F(ControlsScreen, QuitWritesEveryBindingInTheWritersKeyOrder)
{
    // Makes sure that the file read below was written by this Quit.
    std::remove("controls.json");
    Controls controls(0);
    // A new screen has Quit selected, so Confirm leaves at once with no movement first.
    input.press(controls, D::Confirm);
    EXPECT_TRUE(screenChangePending);
    // The whole text is compared, so tabs, spacing and order count as well. The members are sorted
    // by name, not by their order on screen.
    EXPECT_EQ(dir.read("controls.json"),
              "{\n\t\"keys\" : \n\t{\n"
              "\t\t\"attack\" : \"M\",\n"
              "\t\t\"dash\" : \"Left Control\",\n"
              "\t\t\"down\" : \"S\",\n"
              "\t\t\"jump\" : \"Space\",\n"
              "\t\t\"left\" : \"A\",\n"
              "\t\t\"parry\" : \"L\",\n"
              "\t\t\"right\" : \"D\",\n"
              "\t\t\"run\" : \"Left Shift\",\n"
              "\t\t\"up\" : \"W\"\n"
              "\t}\n}");
}

TEST_F(ControlsScreen, SavedBindingsReadBackAtTheNextStart)
{
    {
        Controls controls(0);
        selectRow(controls, 6); // Parry
        input.press(controls, D::Confirm);
        pressKey(controls, Key::Tab);
        // Tab now moves from Parry to Left, so the saved file has to carry an unbound action as
        // well as a new key.
        selectRow(controls, 2); // Left: takes Parry's new key
        input.press(controls, D::Confirm);
        pressKey(controls, Key::Tab);
        controls.saveBindings();
    }
    // Scramble the tables, then load the file as a fresh start would.
    actionKeys[static_cast<int>(InputAction::Parry)] = Key::Z;
    // Z differs from every value expected below, so a load that skipped these two entries would be
    // noticed.
    movementKeys[1] = Key::Z;
    delete inputManager;
    inputManager = new InputManager();
    EXPECT_EQ(movementKeys[1], Key::Tab);
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Parry)], -1);
    EXPECT_EQ(movementKeys[2], Key::W);
    EXPECT_EQ(actionKeys[static_cast<int>(InputAction::Jump)], Key::Space);
}

TEST_F(ControlsScreen, AFailedWriteIsReportedAndTheScreenStillLeaves)
{
    std::remove("controls.json");
    // A folder of that name cannot be opened for writing, whatever rights the test runs with,
    // which makes the failure dependable.
    std::filesystem::create_directory("controls.json");
    Controls controls(0);
    testing::internal::CaptureStderr();
    // Runs the Quit button's action directly, with no pointer or held key involved.
    controls.buttons[0].click();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("controls.json"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_directory("controls.json"));
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Settings);
}

TEST_F(ControlsScreen, HoverMovesTheFocusBetweenQuitAndTheRows)
{
    Controls controls(0);
    const sf::Vector2f parry = controls.rows[6].background.getPosition();
    sf::Event::MouseMoveEvent onParry{};
    onParry.x = static_cast<int>(parry.x);
    onParry.y = static_cast<int>(parry.y);
    controls.mouseMoved(onParry, idle);
    EXPECT_TRUE(controls.rowsFocused);
    EXPECT_EQ(controls.selectedIndex, 6);
    EXPECT_TRUE(controls.hovering);

    sf::Event::MouseMoveEvent onQuit{};
    onQuit.x = 960;
    onQuit.y = 864;
    controls.mouseMoved(onQuit, idle);
    EXPECT_FALSE(controls.rowsFocused);
    EXPECT_EQ(controls.selectedIndex, 0);

    // While the prompt waits for a key the pointer changes nothing.
    controls.clickAt({onParry.x, onParry.y});
    ASSERT_TRUE(controls.waitingForKey);
    controls.mouseMoved(onQuit, idle);
    EXPECT_TRUE(controls.rowsFocused);
    EXPECT_EQ(controls.selectedIndex, 6);
}
