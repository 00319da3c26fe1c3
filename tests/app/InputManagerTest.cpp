/*
 * Checks how key and pad bindings are loaded from controls.json, and how held keys and pad state
 * become actions, movement and menu steps. Most tests open a ScratchDir, build a fresh mapping in
 * it, put heldKeys and pad in place of the real devices, then edit those two and ask the static
 * queries. The folder must come first, since the mapping reads controls.json from the current
 * folder and may write it. Order matters inside a test too: edge queries, release queries and menu
 * polls change what the next call answers.
 */
#include "app/InputManager.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include <SFML/Window/Keyboard.hpp>

#include "app/DebugOutput.h"
#include "tests/TestSupport.h"

namespace {

using Key = sf::Keyboard::Key;

// Keys and pad buttons a test holds down.
std::set<int> heldKeys;
PadState pad;

// Both sources read the globals at the moment of the query, so a test changes input just by
// assigning heldKeys or pad. A default PadState counts as no pad.
void useTestInput()
{
    heldKeys.clear();
    pad = PadState();
    setKeyStateSource([](int key) { return heldKeys.count(key) > 0; });
    setPadStateSource([] { return pad; });
}

// A connected pad as this system reports one at rest: triggers on Z and R at
// -100, right stick on U/V.
PadState restingPad()
{
    PadState p;
    p.connected = true;
    for (auto a : {sf::Joystick::X, sf::Joystick::Y, sf::Joystick::Z, sf::Joystick::R, sf::Joystick::U,
                   sf::Joystick::V, sf::Joystick::PovX, sf::Joystick::PovY})
        p.hasAxis[a] = true;
    p.axes[sf::Joystick::Z] = -100.f;
    p.axes[sf::Joystick::R] = -100.f;
    return p;
}

// Compared byte for byte with the written file: tab indents, members in alphabetical order, no
// newline at the end. Pause, shoot, noclip and debug keys are not stored.
const char* kDefaultUsFile =
    "{\n\t\"keys\" : \n\t{\n\t\t\"attack\" : \"M\",\n\t\t\"dash\" : \"Left Control\",\n\t\t\"down\" : \"S\",\n"
    "\t\t\"jump\" : \"Space\",\n\t\t\"left\" : \"A\",\n\t\t\"parry\" : \"L\",\n\t\t\"right\" : \"D\",\n"
    "\t\t\"run\" : \"Left Shift\",\n\t\t\"up\" : \"W\"\n\t}\n}";

// The mapping as the game creates it, reading the test's working folder.
void createMapping()
{
    // Deleting a null pointer does nothing, so the first call needs no check. Loading happens in
    // the constructor, so its messages must be captured around this call.
    delete inputManager;
    inputManager = new InputManager();
}

} // namespace

TEST(InputMapping, MissingFileGivesLayoutDefaultsAndWritesThem)
{
    ScratchDir dir;
    createMapping();
    // The test server has a "us" layout.
    EXPECT_EQ(dir.read("controls.json"), kDefaultUsFile);
    // Slots run right, left, up, down, unlike the alphabetical order in the file.
    EXPECT_EQ(movementKeys[0], Key::D);
    EXPECT_EQ(movementKeys[1], Key::A);
    EXPECT_EQ(movementKeys[2], Key::W);
    EXPECT_EQ(movementKeys[3], Key::S);
    const int noclip[6] = {Key::D, Key::A, Key::E, Key::Q, Key::W, Key::S};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(noclipKeys[i], noclip[i]) << i;
    // Indexes follow InputAction: 0 jump, 1 attack, 2 pause, 3 interact, 4 parry, 5 dash, 6 run, 7
    // shoot, 8 debug mode. Slot 3 expects Key::A because that enumerator is 0, the value of a slot
    // that got no key.
    const int keys[9] = {Key::Space, Key::M, Key::Escape, Key::A, Key::L, Key::LControl, Key::LShift, Key::K,
                         Key::Numpad0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actionKeys[i], keys[i]) << i;
    const int debugKeys[6] = {Key::Numpad1, Key::Numpad3, Key::Numpad2, Key::Numpad4, Key::Numpad5, Key::Numpad6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(actionKeys[10 + i], debugKeys[i]) << i;
    const PadCode pads[9] = {PadCode(0), PadCode(2), PadCode(7), PadCode(0), PadCode(1), PadCode::LeftTrigger,
                             PadCode(8), PadCode(3), PadCode::None};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actionPadCodes[i], pads[i]) << i;
    const int menu[6] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Enter, Key::Escape};
    // The first four entries are axes and the last two are buttons, so the number means nothing
    // without its direction. Up and down share PovY and differ only in the sign.
    const int menuPad[6] = {sf::Joystick::PovY, sf::Joystick::PovY, sf::Joystick::PovX, sf::Joystick::PovX, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(menuKeys[i], menu[i]) << i;
        EXPECT_EQ(menuPadCodes[i], menuPad[i]) << i;
    }
}

TEST(InputMapping, FileBindingsAreReadAndNoclipKeysStayUnassigned)
{
    ScratchDir dir;
    const std::string file =
        "{\"keys\": {\"jump\": \"J\", \"attack\": \"Enter\", \"parry\": \"Up Arrow\", \"dash\": \"Tab\","
        " \"run\": \"Numpad 7\", \"up\": \"Z\", \"right\": \"Right Arrow\", \"left\": \"Q\", \"down\": \"Unknown\"}}";
    dir.write("controls.json", file);
    testing::internal::CaptureStderr();
    createMapping();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "an unbound slot saved as Unknown is no fault";
    EXPECT_EQ(actionKeys[0], Key::J);
    EXPECT_EQ(actionKeys[1], Key::Enter);
    EXPECT_EQ(actionKeys[4], Key::Up);
    EXPECT_EQ(actionKeys[5], Key::Tab);
    EXPECT_EQ(actionKeys[6], Key::Numpad7);
    EXPECT_EQ(actionKeys[2], Key::Escape);
    EXPECT_EQ(actionKeys[3], Key::A) << "Interact is never assigned";
    EXPECT_EQ(movementKeys[0], Key::Right);
    EXPECT_EQ(movementKeys[1], Key::Q);
    EXPECT_EQ(movementKeys[2], Key::Z);
    // Unknown is also the name keyToString gives to -1, so an unbound slot stays unbound through
    // saving and loading.
    EXPECT_EQ(movementKeys[3], -1);
    // With a readable file the noclip table stays at 0, which equals Key::A; only the missing or
    // unreadable file gives it D, A, E, Q, W, S.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(noclipKeys[i], Key::A) << i;
    EXPECT_EQ(dir.read("controls.json"), file) << "an existing file is not rewritten";
}

// A name outside the key table, or a missing member, leaves the binding
// unbound; a member that is not a text at all is damage and gets the key a
// missing file gives.
TEST(InputMapping, BadMembersGetOneLineEach)
{
    ScratchDir dir;
    dir.write("controls.json",
              "{\"keys\": {\"jump\": [1], \"attack\": 5, \"parry\": \"space\", \"dash\": {}, \"run\": \"Left Shift\","
              " \"up\": \"W\", \"right\": \"D\", \"left\": \"A\"}}");
    testing::internal::CaptureStderr();
    createMapping();
    const std::string err = testing::internal::GetCapturedStderr();
    // The quotes are part of the search, so the full member path has to be named. Down is reported
    // for being absent, whereas a stored Unknown is accepted silently.
    for (const char* member : {"keys.jump", "keys.attack", "keys.parry", "keys.dash", "keys.down"})
        EXPECT_NE(err.find(std::string("\"") + member + "\""), std::string::npos) << member << "\n" << err;
    const struct { InputAction action; int key; } expected[] = {
        {InputAction::Jump, Key::Space},   // [1]
        {InputAction::Attack, Key::M},     // 5
        {InputAction::Parry, -1},          // "space": no such name
        {InputAction::Dash, Key::LControl}, // {}
        {InputAction::Run, Key::LShift},
    };
    for (const auto& e : expected)
        EXPECT_EQ(actionKeys[static_cast<int>(e.action)], e.key) << static_cast<int>(e.action);
    EXPECT_EQ(movementKeys[3], -1) << "missing";
    // An unbound action is never pressed, and the query does not touch the keyboard for it.
    useTestInput();
    // Key::Unknown is -1, the same number as the unbound slot, so the fake keyboard would say yes
    // if asked. A false answer shows that the query stops before that.
    heldKeys = {Key::Unknown};
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Parry));
}

// Covers text that is no JSON as well as JSON whose root or keys member is not an object. Unlike a
// single bad member, this sets the whole file aside, and the noclip keys get their defaults too.
TEST(InputMapping, UnreadableFileKeepsItAndPlaysWithTheDefaults)
{
    const char* broken[] = {"", "{\"keys\": {\"jump\": \"Space\"", "[\"keys\"]", "{\"keys\": [1, 2]}",
                            "{\"keys\": \"W\"}", "\"just text\""};
    for (const char* text : broken) {
        ScratchDir dir;
        dir.write("controls.json", text);
        testing::internal::CaptureStderr();
        createMapping();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("controls.json"), std::string::npos) << text;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
        EXPECT_EQ(dir.read("controls.json"), text) << "the player's file must survive";
        EXPECT_EQ(actionKeys[0], Key::Space) << text;
        EXPECT_EQ(actionKeys[5], Key::LControl) << text;
        EXPECT_EQ(movementKeys[1], Key::A) << text;
        EXPECT_EQ(movementKeys[2], Key::W) << text;
        EXPECT_EQ(noclipKeys[2], Key::E) << text;
    }
}

// Names are what controls.json stores, so they act as a file format: two keys with one name could
// not both be loaded back, and a renamed key would leave a player's saved binding unbound.
TEST(InputMapping, KeyNamesRoundTripForEveryKeyAndKeepTheStoredNames)
{
    std::set<std::string> seen;
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        const std::string name = keyToString(key);
        EXPECT_NE(name, "Unknown") << key;
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(stringToKey(name), key) << name;
    }
    const struct {
        int key;
        const char* name;
    } stored[] = {
        {Key::A, "A"}, {Key::Z, "Z"}, {Key::M, "M"}, {Key::LControl, "Left Control"}, {Key::LShift, "Left Shift"},
        {Key::Space, "Space"}, {Key::Enter, "Enter"}, {Key::Left, "Left Arrow"}, {Key::Right, "Right Arrow"},
        {Key::Up, "Up Arrow"}, {Key::Down, "Down Arrow"},
    };
    for (const auto& s : stored) {
        EXPECT_EQ(keyToString(s.key), s.name);
        EXPECT_EQ(stringToKey(s.name), s.key);
    }
    for (int letter = 0; letter < 26; ++letter)
        EXPECT_EQ(keyToString(letter), std::string(1, static_cast<char>('A' + letter)));
    EXPECT_EQ(keyToString(-1), "Unknown");
    EXPECT_EQ(keyToString(sf::Keyboard::KeyCount), "Unknown");
    EXPECT_EQ(keyToString(100000), "Unknown");
    for (const char* name : {"Unknown", "space", "a", "LEFT ARROW", "", " Space"})
        EXPECT_EQ(stringToKey(name), -1) << name;
}

// With the second argument true, the query reports only the change from up to down and remembers
// it in a latch. Without it, the query reports the held state and neither raises nor lowers the
// latch.
TEST(InputMapping, EdgeQueriesLatchPerActionForTheWholeProgram)
{
    ScratchDir dir;
    createMapping();
    useTestInput();

    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump, true));
    heldKeys = {Key::Space};
    EXPECT_TRUE(InputManager::isActionPressed(InputAction::Jump, true)) << "first caller gets the edge";
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump, true)) << "second caller in the frame does not";
    EXPECT_TRUE(InputManager::isActionPressed(InputAction::Jump)) << "held query ignores the latch";
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump, true)) << "held: still no new edge";
    // Another action has a latch of its own.
    heldKeys.insert(Key::M);
    EXPECT_TRUE(InputManager::isActionPressed(InputAction::Attack, true));

    // A release seen only by a held query does not reset the latch.
    heldKeys.clear();
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump));
    heldKeys = {Key::Space};
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump, true));
    heldKeys.clear();
    // This edge query sees the key up and lowers the latch, which is what makes the next press
    // count.
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump, true));
    heldKeys = {Key::Space};
    EXPECT_TRUE(InputManager::isActionPressed(InputAction::Jump, true));
}

// The release latch reports an action that is up and has not yet been reported. Nothing has been
// reported at the start, so an untouched key counts as released once, which callers must expect.
TEST(InputMapping, ReleaseIsReportedOnceAtFirstQueryAndAfterEachRelease)
{
    ScratchDir dir;
    createMapping();
    useTestInput();
    // Set to the pad on purpose: a pressed query would switch it to 0 for the held Space below, so
    // a final 1 shows that release queries write nothing.
    gamepadInUse = 1;
    EXPECT_TRUE(InputManager::isActionReleased(InputAction::Jump)) << "true at the very first query";
    EXPECT_FALSE(InputManager::isActionReleased(InputAction::Jump));
    pad = restingPad();
    pad.buttons[0] = true;
    EXPECT_FALSE(InputManager::isActionReleased(InputAction::Jump));
    pad.buttons[0] = false;
    EXPECT_TRUE(InputManager::isActionReleased(InputAction::Jump));
    EXPECT_FALSE(InputManager::isActionReleased(InputAction::Jump));
    heldKeys = {Key::Space};
    EXPECT_FALSE(InputManager::isActionReleased(InputAction::Jump));
    heldKeys.clear();
    EXPECT_TRUE(InputManager::isActionReleased(InputAction::Jump));
    EXPECT_EQ(gamepadInUse, 1) << "release queries never change the device";
}

TEST(InputMapping, PadActionsAndTheDeviceInUse)
{
    ScratchDir dir;
    createMapping();
    useTestInput();
    pad = restingPad();
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Dash)) << "resting triggers are not pressed";
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump));
    EXPECT_EQ(gamepadInUse, 0);

    pad.buttons[0] = true;
    EXPECT_TRUE(InputManager::isActionPressed(InputAction::Jump, true));
    EXPECT_EQ(gamepadInUse, 1);
    heldKeys = {Key::Space};
    EXPECT_TRUE(InputManager::isActionPressed(InputAction::Jump));
    EXPECT_EQ(gamepadInUse, 0) << "a held key wins over the pad";
    heldKeys.clear();

    // R is still at -100, so the combined axis becomes (-100 - 100) / 2 = -100, the left trigger's
    // side.
    pad.axes[sf::Joystick::Z] = 100.f;  // left trigger fully down
    EXPECT_TRUE(InputManager::isActionPressed(InputAction::Dash));
    EXPECT_EQ(gamepadInUse, 1);
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::DebugMode)) << "PadCode::None is never active";

    // Trigger and button stay set in the state, so the false answers can come only from the
    // connected flag.
    pad.connected = false;
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Dash));
    EXPECT_FALSE(InputManager::isActionPressed(InputAction::Jump));
}

// Normalising puts both triggers on one Z axis: the right one pulls it to 100, the left one to
// -100, and equal pulls cancel to 0. The expected values fit (r - z) / 2. PovY changes sign, so up
// becomes positive.
TEST(InputMapping, PadNormalisation)
{
    const struct {
        const char* what;
        float z, r, povY;
        bool separate;  // the pad reports R, U and V as well
        float expectZ, expectPovY;
    } cases[] = {
        {"resting triggers", -100, -100, 0, true, 0, 0},
        {"right trigger down", -100, 100, 0, true, 100, 0},
        {"left trigger down", 100, -100, 0, true, -100, 0},
        {"both halfway", 0, 0, 0, true, 0, 0},
        {"d-pad up", -100, -100, -100, true, 0, 100},
        {"d-pad down", -100, -100, 100, true, 0, -100},
        {"one shared Z axis stays", 40, 0, 0, false, 40, 0},
    };
    for (const auto& c : cases) {
        PadState raw;
        raw.connected = true;
        raw.hasAxis[sf::Joystick::Z] = true;
        // The presence of the axes decides, not their values: with z 40 and r 0 the formula would
        // give -20, but a pad without R, U and V must keep its 40.
        raw.hasAxis[sf::Joystick::R] = raw.hasAxis[sf::Joystick::U] = raw.hasAxis[sf::Joystick::V] = c.separate;
        raw.axes[sf::Joystick::Z] = c.z;
        raw.axes[sf::Joystick::R] = c.separate ? c.r : 0.f;
        raw.axes[sf::Joystick::PovY] = c.povY;
        raw.axes[sf::Joystick::X] = 37.f;
        raw.axes[sf::Joystick::PovX] = -100.f;
        raw.buttons[3] = true;
        const PadState n = normalizePadState(raw);
        EXPECT_FLOAT_EQ(n.axes[sf::Joystick::Z], c.expectZ) << c.what;
        EXPECT_FLOAT_EQ(n.axes[sf::Joystick::PovY], c.expectPovY) << c.what;
        EXPECT_FLOAT_EQ(n.axes[sf::Joystick::X], 37.f) << c.what;
        EXPECT_FLOAT_EQ(n.axes[sf::Joystick::PovX], -100.f) << c.what;
        EXPECT_TRUE(n.buttons[3]) << c.what;
    }
}

// The same physical button does the same thing here as on Windows, whose
// numbering the bindings use (Run is 8, the left stick's press). This
// system's driver (an Xbox-style pad through the joystick driver) numbers
// A, B, X, Y, LB, RB, Back, Start 0 to 7, the guide button 8 and the sticks'
// presses 9 and 10.
TEST(InputMapping, PadButtonsAreTheSamePhysicalButtonsAsOnWindows)
{
    // Up to 7 both numberings agree. Driver button 8 has no number in the game, and the two after
    // it move down by one: 9 becomes 8 and 10 becomes 9. A null action means that none of the
    // listed actions may fire.
    const struct {
        int driver;     // the button as this system reports it
        int game;       // the button the game sees, -1 for none
        const char* action;  // what it does in play with the default bindings
    } cases[] = {
        {0, 0, "Jump"}, {1, 1, "Parry"}, {2, 2, "Attack"}, {3, 3, "Shoot"}, {4, 4, nullptr},
        {5, 5, nullptr}, {6, 6, nullptr}, {7, 7, "Pause"}, {8, -1, nullptr}, {9, 8, "Run"},
        {10, 9, nullptr},
    };
    const struct { const char* name; InputAction action; } actions[] = {
        {"Jump", InputAction::Jump}, {"Attack", InputAction::Attack}, {"Pause", InputAction::Pause},
        {"Parry", InputAction::Parry}, {"Run", InputAction::Run}, {"Shoot", InputAction::Shoot},
    };
    ScratchDir dir;
    createMapping();
    useTestInput();
    for (const auto& c : cases) {
        SCOPED_TRACE("driver button " + std::to_string(c.driver));
        PadState raw = restingPad();
        raw.buttons[c.driver] = true;
        const PadState n = normalizePadState(raw);
        for (int b = 0; b < static_cast<int>(sf::Joystick::ButtonCount); ++b)
            EXPECT_EQ(n.buttons[b], b == c.game) << "game button " << b;
        if (c.game >= 0) {
            EXPECT_EQ(padButtonOnThisSystem(c.game), c.driver);
        }

        // Held on the pad, and reported by the window as a press.
        for (int reported = 0; reported < 2; ++reported) {
            // In the reported round the pad state shows the button up, so the noted press alone
            // must trigger the action, as with a tap too short for polling to see. Both routes
            // take the driver's number.
            pad = restingPad();
            if (reported)
                notePadButtonPressed(static_cast<unsigned>(c.driver));
            else
                pad.buttons[c.driver] = true;
            // The null test comes first because building a std::string from a null pointer is
            // undefined.
            for (const auto& a : actions)
                EXPECT_EQ(InputManager::isActionPressed(a.action), c.action && std::string(c.action) == a.name)
                    << a.name << (reported ? " (reported press)" : " (held)");
            // Noted presses stay until cleared, so without this the button would still fire its
            // action in the next case.
            clearNotedPresses();
        }
    }
    EXPECT_EQ(padButtonOnThisSystem(-1), -1);
    // Game buttons from 8 up sit one higher in the driver, so the last one, 31, would need driver
    // button 32, outside the range 0 to 31.
    EXPECT_EQ(padButtonOnThisSystem(static_cast<int>(sf::Joystick::ButtonCount) - 1), -1)
        << "the last game button would be past the driver's last";
}

TEST(InputMapping, MenuPadDirectionsFollowTheNormalisedDpad)
{
    ScratchDir dir;
    createMapping();
    useTestInput();
    EXPECT_FALSE(InputManager::isMenuPadPressed(MenuDirection::Confirm)) << "no pad";
    pad = restingPad();
    pad.axes[sf::Joystick::PovY] = -100.f;  // up, as this system reports it
    EXPECT_TRUE(InputManager::isMenuPadPressed(MenuDirection::Up));
    EXPECT_FALSE(InputManager::isMenuPadPressed(MenuDirection::Down));
    EXPECT_EQ(gamepadInUse, 1);
    pad.axes[sf::Joystick::PovY] = 0.f;
    pad.axes[sf::Joystick::PovX] = 0.5f;  // raw magnitude above 0.2 counts
    EXPECT_TRUE(InputManager::isMenuPadPressed(MenuDirection::Right));
    EXPECT_FALSE(InputManager::isMenuPadPressed(MenuDirection::Left));
    pad.axes[sf::Joystick::PovX] = 0.f;
    pad.buttons[1] = true;
    EXPECT_TRUE(InputManager::isMenuPadPressed(MenuDirection::Back));
    EXPECT_FALSE(InputManager::isMenuPadPressed(MenuDirection::Confirm));
    gamepadInUse = 0;
    EXPECT_FALSE(InputManager::isMenuPadPressed(MenuDirection::Up));
    EXPECT_EQ(gamepadInUse, 0) << "a false result leaves the device alone";
    // These latches belong to pollMenuDirection; a direct pad query that raised one would swallow
    // the next polled press.
    for (bool latch : menuLatches)
        EXPECT_FALSE(latch) << "the pad half never touches the menu latches";
}

TEST(InputMapping, MovementFromKeysThenStick)
{
    ScratchDir dir;
    createMapping();
    useTestInput();
    heldKeys = {Key::A, Key::D, Key::W, Key::S};
    EXPECT_EQ(InputManager::getMovement(), sf::Vector2f(-1.f, -1.f)) << "left and up win";
    heldKeys = {Key::D, Key::S};
    EXPECT_EQ(InputManager::getMovement(), sf::Vector2f(1.f, 1.f));
    heldKeys.clear();
    EXPECT_EQ(InputManager::getMovement(), sf::Vector2f(0.f, 0.f)) << "no pad";

    pad = restingPad();
    gamepadInUse = 0;
    // 15 lies inside the dead zone and counts as no input, so the device stays too. 30 lies
    // outside and gives 30 / 100 = 0.3, with nothing taken off for the dead zone.
    pad.axes[sf::Joystick::X] = 15.f;
    EXPECT_EQ(InputManager::getMovement(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(gamepadInUse, 0);
    pad.axes[sf::Joystick::X] = 30.f;
    const sf::Vector2f v = InputManager::getMovement();
    EXPECT_FLOAT_EQ(v.x, 0.3f);
    EXPECT_FLOAT_EQ(v.y, 0.f);
    EXPECT_EQ(gamepadInUse, 1);
    // The stick is still at 30, so -1 shows that the key replaces it; a sum would give -0.7.
    heldKeys = {Key::A};
    EXPECT_EQ(InputManager::getMovement(), sf::Vector2f(-1.f, 0.f)) << "keys first";
    EXPECT_EQ(gamepadInUse, 0);
}

// A and D drive x, E and Q drive y, W and S drive z. With both keys of a pair held, A, E and W
// win, which gives (-1, -1, 1).
TEST(InputMapping, NoclipMovementFromKeysThenPad)
{
    ScratchDir dir;
    createMapping();
    useTestInput();
    heldKeys = {Key::A, Key::D, Key::E, Key::Q, Key::W, Key::S};
    EXPECT_EQ(InputManager::getNoclipMovement(), sf::Vector3f(-1.f, -1.f, 1.f));
    heldKeys = {Key::D, Key::Q, Key::S};
    EXPECT_EQ(InputManager::getNoclipMovement(), sf::Vector3f(1.f, 1.f, -1.f));
    EXPECT_EQ(gamepadInUse, 0);
    heldKeys.clear();

    pad = restingPad();
    pad.axes[sf::Joystick::X] = -50.f;
    // Stick Y drives z with its sign turned: 40 becomes -0.4, the same side as S.
    pad.axes[sf::Joystick::Y] = 40.f;
    pad.buttons[9] = true;  // the left stick's press, as this system numbers it
    EXPECT_EQ(InputManager::getNoclipMovement(), sf::Vector3f(-0.5f, 1.f, -0.4f));
    // The stick's press is still held, so button 0 takes precedence for y, just as E does over Q.
    pad.buttons[0] = true;
    EXPECT_EQ(InputManager::getNoclipMovement().y, -1.f);
    EXPECT_EQ(gamepadInUse, 0) << "the pad path leaves the device alone";
}

TEST(InputMapping, DebugTogglesFromTheKeypad)
{
    ScratchDir dir;
    createMapping();
    useTestInput();

    testing::internal::CaptureStdout();
    heldKeys = {Key::Numpad1};
    InputManager::updateDebugToggles();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "keypad toggles need debug mode";
    EXPECT_FALSE(DebugToggles::noclip);

    testing::internal::CaptureStdout();
    heldKeys = {Key::Numpad0};
    InputManager::updateDebugToggles();
    InputManager::updateDebugToggles();  // still held: no second flip
    // Numpad0 is up in this step, which lowers its latch and lets the later press turn debug mode
    // off.
    heldKeys = {Key::Numpad1, Key::Numpad2, Key::Numpad4, Key::Numpad5};
    InputManager::updateDebugToggles();
    InputManager::updateDebugToggles();  // held: latched
    heldKeys = {Key::Numpad1};
    InputManager::updateDebugToggles();  // noclip still held, nothing
    // Turning debug mode off also clears noclip, god mode and hitboxes, but prints only its own
    // line, so the expected text ends with a single OFF.
    heldKeys = {Key::Numpad0};
    InputManager::updateDebugToggles();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Debug mode : ON\nNoclip : ON\nGod mode : ON\nShow hitbox : ON\nDisable light : ON\n"
              "Debug mode : OFF\n");
    EXPECT_FALSE(DebugToggles::debugMode);
    EXPECT_FALSE(DebugToggles::noclip);
    EXPECT_FALSE(DebugToggles::godMode);
    EXPECT_FALSE(DebugToggles::showHitbox);
    EXPECT_TRUE(DebugToggles::disableLight) << "turning debug mode off keeps disable light";
}

// A token between two section signs is replaced by the name of its key or, with gamepadInUse at 1,
// of its pad button. English and French names both work, in either case.
TEST(InputMapping, ResolveInputTokens)
{
    ScratchDir dir;
    createMapping();
    useTestInput();
    std::string dump;
    setDebugOutputSink([&](std::string_view text) { dump += text; });

    // Kept as a separate string because a C++ hex escape takes in every hex digit that follows:
    // written in one literal, \xA7dash would swallow the d and the a.
    const std::string m = "\xA7";  // the section sign in Windows-1252
    // Signs pair up from the left, so tokens may stand back to back. An unknown token keeps its
    // text but loses the signs and outer spaces; a sign without a partner stays. Dash on the pad
    // gives Unknown, as it is bound to a trigger and not to a button.
    const struct {
        std::string text;
        int pad;
        std::string expected;
    } cases[] = {
        {m + " Jump " + m, 0, "Space"},
        {"Press " + m + "saut" + m + " to jump, " + m + "ATTACK" + m + " to hit", 0, "Press Space to jump, M to hit"},
        {m + "Parade" + m + m + "dash" + m + m + "course" + m + m + "menu" + m, 0, "LLeft ControlLeft ShiftEscape"},
        {m + "  tree " + m + "!", 0, "tree!"},
        {"one " + m + " marker", 0, "one " + m + " marker"},
        {"ends with " + m, 0, "ends with " + m},
        {"no markers", 0, "no markers"},
        {m + "jump" + m, 1, "A"},
        {m + "parer" + m + " " + m + "run" + m, 1, "B Left Stick"},
        {m + "dash" + m, 1, "Unknown"},
        // UTF-8: each sign is C2 A7, so a C2 lands before the replacement and
        // another inside the token, where the filter drops it.
        {"\xC2\xA7jump\xC2\xA7", 0, "\xC2Space"},
    };
    for (const auto& c : cases) {
        gamepadInUse = c.pad;
        EXPECT_EQ(ResolveInputTokens(c.text), c.expected) << c.text;
    }

    dump.clear();
    gamepadInUse = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Only the trace matters here. The token is logged as found, with its space and stray C2,
    // while norm is the filtered lowercase form. Who is unknown and comes back with its capital.
    ResolveInputTokens("\xC2\xA7 Jump\xC2\xA7 " + m + "Who" + m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(dump, "[ResolveInputTokens] token=\" Jump\xC2\" norm=\"jump\" -> \"Space\"\n"
                    "[ResolveInputTokens] token=\"Who\" norm=\"who\" -> \"Who\"\n");
    // The sink holds a reference to dump, a local variable, so it must be removed before the test
    // returns.
    setDebugOutputSink(nullptr);
}

// pollMenuDirection joins key and pad into one held state and turns it into an edge with
// menuLatches. A poll that finds both up returns false, but it also lowers the latch.
TEST(InputMapping, MenuDirectionLatchesAreSharedByEveryPoller)
{
    ScratchDir dir;
    createMapping();
    useTestInput();
    EXPECT_FALSE(pollMenuDirection(MenuDirection::Down));

    heldKeys = {Key::Down};
    EXPECT_TRUE(pollMenuDirection(MenuDirection::Down)) << "one screen takes the edge";
    EXPECT_FALSE(pollMenuDirection(MenuDirection::Down)) << "the pause menu polling after it gets nothing";
    EXPECT_TRUE(menuLatches[static_cast<int>(MenuDirection::Down)]);
    EXPECT_EQ(gamepadInUse, 0);
    // Each direction has its own latch; one that nobody polls keeps its state.
    heldKeys.insert(Key::Enter);
    EXPECT_TRUE(pollMenuDirection(MenuDirection::Confirm));
    heldKeys.clear();
    EXPECT_FALSE(pollMenuDirection(MenuDirection::Confirm));
    EXPECT_TRUE(menuLatches[static_cast<int>(MenuDirection::Down)]) << "not polled: still latched";
    EXPECT_FALSE(pollMenuDirection(MenuDirection::Down));
    EXPECT_FALSE(menuLatches[static_cast<int>(MenuDirection::Down)]);

    // The pad half feeds the same latch: pressing the d-pad while the key is
    // still latched does not fire again.
    heldKeys = {Key::Up};
    EXPECT_TRUE(pollMenuDirection(MenuDirection::Up));
    // The pad takes over before the next poll, so no poll sees Up released and the latch stays
    // raised. The device still changes, because it follows the held state and not the edge.
    pad = restingPad();
    pad.axes[sf::Joystick::PovY] = -100.f;  // up, as this system reports it
    heldKeys.clear();
    EXPECT_FALSE(pollMenuDirection(MenuDirection::Up));
    EXPECT_EQ(gamepadInUse, 1);
    pad.axes[sf::Joystick::PovY] = 0.f;
    EXPECT_FALSE(pollMenuDirection(MenuDirection::Up));
    pad.buttons[0] = true;
    EXPECT_TRUE(pollMenuDirection(MenuDirection::Confirm));
    EXPECT_EQ(gamepadInUse, 1);
    heldKeys = {Key::Enter};
    EXPECT_FALSE(pollMenuDirection(MenuDirection::Confirm));
    EXPECT_EQ(gamepadInUse, 0) << "a held key marks the keyboard";
}

// A missing file is replaced by the defaults, so a failed open must not be mistaken for a missing
// file, or whatever stands at the path could be written over.
TEST(InputMapping, AFileThatExistsButCannotBeOpenedIsNotReplaced)
{
    ScratchDir dir;
    // A folder where the file should be cannot be opened as a file either.
    std::filesystem::create_directory("controls.json");
    testing::internal::CaptureStderr();
    createMapping();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("controls.json"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory("controls.json"));
    EXPECT_EQ(actionKeys[0], Key::Space);
}
