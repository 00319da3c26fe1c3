/*
 * Turns keyboard and joystick state into game actions, movement, menu steps and prompt names.
 * Bindings live in program-wide tables that the constructor fills from the JSON file or from
 * layout-dependent defaults, so it must run before a query gives meaningful results. Queries read
 * keys through keyHeld and the pad through currentPadState, which both add the presses noted since
 * the last clearNotedPresses. Edge queries keep their state in static latches shared by all
 * callers, so one caller can consume a press another was waiting for. Several queries also record
 * in gamepadInUse which device was active, and ResolveInputTokens uses it to choose the name
 * shown.
 */
#include "app/InputManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <utility>

#include <SFML/Window/Keyboard.hpp>

#include "app/DebugOutput.h"
#include "app/JsonFile.h"
#include "app/KeyboardLayout.h"
#include "app/KeyboardSnapshot.h"

// Every table below is constant-initialised (zero: key A, button 0), so the
// mapping can be created before main whatever the order of static objects.
int actionKeys[kActionKeyCount] = {};
PadCode actionPadCodes[kActionCount] = {};
int movementKeys[4] = {};
int noclipKeys[6] = {};
int menuKeys[kMenuDirectionCount] = {};
int menuPadCodes[kMenuDirectionCount] = {};
bool menuLatches[kMenuDirectionCount] = {};
int gamepadInUse = 0;
InputManager* inputManager = nullptr;

namespace {

using Key = sf::Keyboard::Key;

constexpr const char* kControlsFile = "controls.json";
// Most readers divide an SFML axis (-100..100) by 100 first, so this is 20 percent of full travel.
// Comparisons are strict: exactly 0.2 still counts as rest.
constexpr float kDeadZone = 0.2f;

// Set once a press has been reported to an edge-only poll, cleared by an edge-only poll that finds
// the action up. Separate from releaseLatches, so asking for presses does not disturb asking for
// releases.
bool pressLatches[kActionCount] = {};
bool releaseLatches[kActionCount] = {};
// Indexed by the position in actionKeys minus 10, since the debug keys start at index 10 there.
bool debugKeyLatches[6] = {};
bool notedKeys[sf::Keyboard::KeyCount] = {};
// Indexed by the driver's button number, not the game's, so it has to be merged into a pad state
// before that state is normalised.
bool notedButtons[sf::Joystick::ButtonCount] = {};

// One name per SFML key code, in code order. The letters, "Left Control",
// "Left Shift", "Space", "Enter" and the four arrows are the names stored in
// every "controls.json"; the others let any key survive a restart.
constexpr const char* kKeyNames[sf::Keyboard::KeyCount] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Escape", "Left Control", "Left Shift", "Left Alt", "Left System",
    "Right Control", "Right Shift", "Right Alt", "Right System", "Menu",
    "Left Bracket", "Right Bracket", "Semicolon", "Comma", "Period", "Quote", "Slash", "Backslash",
    "Tilde", "Equal", "Hyphen", "Space", "Enter", "Backspace", "Tab", "Page Up", "Page Down",
    "End", "Home", "Insert", "Delete", "Add", "Subtract", "Multiply", "Divide",
    "Left Arrow", "Right Arrow", "Up Arrow", "Down Arrow",
    "Numpad 0", "Numpad 1", "Numpad 2", "Numpad 3", "Numpad 4",
    "Numpad 5", "Numpad 6", "Numpad 7", "Numpad 8", "Numpad 9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
    "Pause",
};
// The array takes its size from KeyCount, so an SFML with more keys would compile with null names
// at the end; this stops the build instead.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 101, "one name per SFML 2.5 key");

constexpr const char* kPadButtonNames[10] = {
    "A", "B", "X", "Y", "Left Shoulder", "Right Shoulder", "Select", "Start", "Left Stick", "Right Stick",
};

// A function-local static is built on first use, so a source can be installed from another file's
// static initialiser. The reference lets the setter replace it in place.
std::function<PadState()>& padSource()
{
    static std::function<PadState()> source;
    return source;
}

PadState readJoystickZero()
{
    PadState state;
    state.connected = sf::Joystick::isConnected(0);
    if (!state.connected)
        return state;
    // An axis the pad lacks reads 0, and hasAxis keeps that apart from a real axis at rest.
    // normalizePadState depends on the difference to recognise separate triggers.
    for (int a = 0; a < sf::Joystick::AxisCount; ++a) {
        const auto axis = static_cast<sf::Joystick::Axis>(a);
        state.hasAxis[a] = sf::Joystick::hasAxis(0, axis);
        state.axes[a] = state.hasAxis[a] ? sf::Joystick::getAxisPosition(0, axis) : 0.f;
    }
    const unsigned count = sf::Joystick::getButtonCount(0);
    for (unsigned b = 0; b < count && b < sf::Joystick::ButtonCount; ++b)
        state.buttons[b] = sf::Joystick::isButtonPressed(0, b);
    return state;
}

std::function<bool(int)>& keySource()
{
    static std::function<bool(int)> source;
    return source;
}

// Asks in a fixed order: noted presses, then an installed source, then the keyboard snapshot, then
// SFML. The first one able to answer decides.
bool keyHeld(int key)
{
    // Must come before the array lookup below: an unbound slot holds -1, which would index outside
    // notedKeys.
    if (key < 0 || key >= sf::Keyboard::KeyCount)
        return false;
    if (notedKeys[key])
        return true;
    // An installed source replaces both real keyboard readers, but a noted press has already won
    // above.
    if (keySource())
        return keySource()(key);
    // The snapshot may be open and still not know a given key; only then, or when it is not open,
    // does SFML get asked.
    if (KeyboardSnapshot::open()) {
        bool known = false;
        const bool down = KeyboardSnapshot::held(key, known);
        if (known)
            return down;
    }
    return sf::Keyboard::isKeyPressed(static_cast<Key>(key));
}

bool buttonHeld(const PadState& pad, int button)
{
    return pad.connected && button >= 0 && button < static_cast<int>(sf::Joystick::ButtonCount) && pad.buttons[button];
}

float axis(const PadState& pad, sf::Joystick::Axis a)
{
    return pad.axes[a];
}

// Example: Z at -50 gives z = -0.5, so LeftTrigger is active because 0.5 > 0.2, and RightTrigger
// is not. With Z at 15 neither is.
bool padCodeActive(const PadState& pad, PadCode code)
{
    const float z = axis(pad, sf::Joystick::Z) / 100.f;
    switch (code) {
    case PadCode::RightTrigger:
        return pad.connected && std::max(z, 0.f) > kDeadZone;
    case PadCode::LeftTrigger:
        return pad.connected && z < 0.f && -z > kDeadZone;
    case PadCode::None:
        return false;
    // Plain buttons 0 to 9 have no enumerator, but the enum's underlying type is int, so they are
    // valid values and arrive here.
    default:
        return buttonHeld(pad, static_cast<int>(code));
    }
}

// Five plain ints in a row: a swapped pair still compiles, so check the order at each call. It is
// not the order of InputAction's values.
void setActionKeys(int jump, int attack, int parry, int dash, int run)
{
    actionKeys[static_cast<int>(InputAction::Jump)] = jump;
    actionKeys[static_cast<int>(InputAction::Attack)] = attack;
    actionKeys[static_cast<int>(InputAction::Parry)] = parry;
    actionKeys[static_cast<int>(InputAction::Dash)] = dash;
    actionKeys[static_cast<int>(InputAction::Run)] = run;
}

// Everything that is not read from "controls.json".
void setFixedBindings()
{
    // Button numbers follow the Windows layout of normalised pads: 0 is A, 2 is X, 7 is Start, 8
    // is the left stick's press. Raw driver numbers would be wrong here from 8 upwards.
    actionPadCodes[static_cast<int>(InputAction::Jump)] = static_cast<PadCode>(0);
    actionPadCodes[static_cast<int>(InputAction::Attack)] = static_cast<PadCode>(2);
    actionPadCodes[static_cast<int>(InputAction::Pause)] = static_cast<PadCode>(7);
    actionPadCodes[static_cast<int>(InputAction::Parry)] = static_cast<PadCode>(1);
    actionPadCodes[static_cast<int>(InputAction::Dash)] = PadCode::LeftTrigger;
    actionPadCodes[static_cast<int>(InputAction::Run)] = static_cast<PadCode>(8);
    actionPadCodes[static_cast<int>(InputAction::Shoot)] = static_cast<PadCode>(3);
    actionPadCodes[static_cast<int>(InputAction::DebugMode)] = PadCode::None;

    actionKeys[static_cast<int>(InputAction::Pause)] = Key::Escape;
    actionKeys[static_cast<int>(InputAction::Shoot)] = Key::K;
    actionKeys[static_cast<int>(InputAction::DebugMode)] = Key::Numpad0;
    // Slots 10 to 15 lie past the InputAction values and are addressed by bare number in
    // updateDebugToggles. They do not follow keypad order: slot 11 is Numpad3 and slot 12 is
    // Numpad2.
    actionKeys[10] = Key::Numpad1;
    actionKeys[11] = Key::Numpad3;
    actionKeys[12] = Key::Numpad2;
    actionKeys[13] = Key::Numpad4;
    actionKeys[14] = Key::Numpad5;
    actionKeys[15] = Key::Numpad6;

    menuKeys[static_cast<int>(MenuDirection::Up)] = Key::Up;
    menuKeys[static_cast<int>(MenuDirection::Down)] = Key::Down;
    menuKeys[static_cast<int>(MenuDirection::Left)] = Key::Left;
    menuKeys[static_cast<int>(MenuDirection::Right)] = Key::Right;
    menuKeys[static_cast<int>(MenuDirection::Confirm)] = Key::Enter;
    menuKeys[static_cast<int>(MenuDirection::Back)] = Key::Escape;
    // Opposite directions share one axis; isMenuPadPressed tells them apart by the sign of the
    // position.
    menuPadCodes[static_cast<int>(MenuDirection::Up)] = sf::Joystick::PovY;
    menuPadCodes[static_cast<int>(MenuDirection::Down)] = sf::Joystick::PovY;
    menuPadCodes[static_cast<int>(MenuDirection::Left)] = sf::Joystick::PovX;
    menuPadCodes[static_cast<int>(MenuDirection::Right)] = sf::Joystick::PovX;
    // From here the entries are button numbers, A and B, not axes.
    menuPadCodes[static_cast<int>(MenuDirection::Confirm)] = 0;
    menuPadCodes[static_cast<int>(MenuDirection::Back)] = 1;
}

// The bindings used when "controls.json" is missing (and, in memory only,
// when it cannot be read).
struct DefaultKeys {
    int move[4];   // right, left, up, down
    int noclip[6];
    int jump, attack, parry, dash, run;
};

// The French table keeps movement and noclip on the same physical keys of an AZERTY keyboard: Z, Q
// and A sit where W, A and Q do on QWERTY. The other five bindings are equal in both.
DefaultKeys defaultKeys(bool french)
{
    if (french)
        return {{Key::D, Key::Q, Key::Z, Key::S}, {Key::D, Key::Q, Key::E, Key::A, Key::Z, Key::S},
                Key::Space, Key::M, Key::L, Key::LControl, Key::LShift};
    return {{Key::D, Key::A, Key::W, Key::S}, {Key::D, Key::A, Key::E, Key::Q, Key::W, Key::S},
            Key::Space, Key::M, Key::L, Key::LControl, Key::LShift};
}

// Fills the noclip keys too, which loadKeys does not.
void setDefaultBindings(bool french)
{
    const DefaultKeys keys = defaultKeys(french);
    std::copy(keys.move, keys.move + 4, movementKeys);
    std::copy(keys.noclip, keys.noclip + 6, noclipKeys);
    setActionKeys(keys.jump, keys.attack, keys.parry, keys.dash, keys.run);
    setFixedBindings();
}

// Reads the live tables rather than defaultKeys, so setDefaultBindings has to run first; on zeroed
// tables every binding would be saved as "A". The member names must match those loadKeys asks for.
Json::Value defaultFile()
{
    Json::Value keys(Json::objectValue);
    keys["jump"] = keyToString(actionKeys[static_cast<int>(InputAction::Jump)]);
    keys["attack"] = keyToString(actionKeys[static_cast<int>(InputAction::Attack)]);
    keys["parry"] = keyToString(actionKeys[static_cast<int>(InputAction::Parry)]);
    keys["dash"] = keyToString(actionKeys[static_cast<int>(InputAction::Dash)]);
    keys["run"] = keyToString(actionKeys[static_cast<int>(InputAction::Run)]);
    keys["right"] = keyToString(movementKeys[0]);
    keys["left"] = keyToString(movementKeys[1]);
    keys["up"] = keyToString(movementKeys[2]);
    keys["down"] = keyToString(movementKeys[3]);
    Json::Value root(Json::objectValue);
    root["keys"] = keys;
    return root;
}

// A member that is not a text at all is damage, not a choice: it gets the
// key a missing file would give (`fallback`).
int readBinding(const Json::Value& keys, const char* member, int fallback)
{
    // An absent member leaves the slot unbound (-1, never held) instead of taking the default, and
    // does not mark the file as damaged.
    if (!keys.isMember(member)) {
        std::cerr << kControlsFile << ": member \"keys." << member << "\" is missing; that binding has no key."
                  << std::endl;
        return -1;
    }
    const Json::Value& value = keys[member];
    if (!value.isString()) {
        std::cerr << kControlsFile << ": member \"keys." << member << "\" is not a key name; it gets its default key, \""
                  << keyToString(fallback) << "\"." << std::endl;
        markJsonFileDamaged(kControlsFile);
        return fallback;
    }
    const std::string name = value.asString();
    const int key = stringToKey(name);
    // "Unknown" is how the file itself records an unbound slot.
    if (key < 0 && name != "Unknown") {
        std::cerr << kControlsFile << ": member \"keys." << member << "\" names no key (\"" << name
                  << "\"); that binding has no key." << std::endl;
        markJsonFileDamaged(kControlsFile);
    }
    // Still -1 for "Unknown" or a name that matches no key; the fallback is not used for a text
    // value.
    return key;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // The cast matters: isspace is undefined for negative values, which plain char gives for bytes
    // above 0x7F on many platforms. For all-blank text begin meets end and the result is empty.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// -1 when the word names no action.
int tokenToAction(const std::string& norm)
{
    // Expects lower-case input, as ResolveInputTokens prepares it. French and English words lead
    // to the same action, so texts in either language work.
    if (norm == "saut" || norm == "jump")
        return static_cast<int>(InputAction::Jump);
    if (norm == "attaque" || norm == "attack")
        return static_cast<int>(InputAction::Attack);
    if (norm == "parry" || norm == "parade" || norm == "parer")
        return static_cast<int>(InputAction::Parry);
    if (norm == "dash")
        return static_cast<int>(InputAction::Dash);
    if (norm == "course" || norm == "run")
        return static_cast<int>(InputAction::Run);
    if (norm == "menu")
        return static_cast<int>(InputAction::Pause);
    return -1;
}

} // namespace

void setKeyStateSource(std::function<bool(int)> source)
{
    keySource() = std::move(source);
}

// Goes through keyHeld, so a noted press counts as held here too.
bool isKeyHeld(int key)
{
    return keyHeld(key);
}

int padButtonOnThisSystem(int button)
{
    // This system's joystick driver numbers a pad's buttons by their event
    // codes: A, B, X, Y, the shoulders, Back, Start, then the guide button
    // at 8, which the Windows layout does not report, and the sticks' presses
    // at 9 and 10. Every button past those keeps its place after them.
    constexpr int kDriverButton[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
    if (button < 0 || button >= static_cast<int>(sf::Joystick::ButtonCount))
        return -1;
    // Examples: 7 stays 7, 8 becomes 9, 9 becomes 10 and 10 becomes 11. Driver button 8 is never
    // returned. 31 would become 32, past the last button, so it gives -1.
    const int driver = button < 10 ? kDriverButton[button] : button + 1;
    return driver < static_cast<int>(sf::Joystick::ButtonCount) ? driver : -1;
}

PadState normalizePadState(const PadState& raw)
{
    PadState pad = raw;
    if (!pad.connected)
        return pad;
    // A game button with no driver counterpart ends up released instead of keeping the raw value
    // at its index.
    for (int b = 0; b < static_cast<int>(sf::Joystick::ButtonCount); ++b) {
        const int driver = padButtonOnThisSystem(b);
        pad.buttons[b] = driver >= 0 && raw.buttons[driver];
    }
    // Here the d-pad reports up as negative.
    pad.axes[sf::Joystick::PovY] = -raw.axes[sf::Joystick::PovY];
    // Triggers on two axes of their own (the right stick then sits on U/V):
    // fold them into one Z, right trigger positive, left negative, 0 at rest.
    const bool separateTriggers = raw.hasAxis[sf::Joystick::Z] && raw.hasAxis[sf::Joystick::R] &&
                                  raw.hasAxis[sf::Joystick::U] && raw.hasAxis[sf::Joystick::V];
    if (separateTriggers) {
        // Both triggers rest at -100, so rest gives (-100 + 100) * 0.5 = 0. Right fully pulled
        // gives (100 + 100) * 0.5 = 100, left fully pulled gives -100, and both together cancel to
        // 0.
        pad.axes[sf::Joystick::Z] = (raw.axes[sf::Joystick::R] - raw.axes[sf::Joystick::Z]) * 0.5f;
        // R's trigger value now lives in Z. Clearing R keeps its resting -100 from looking like a
        // full deflection.
        pad.axes[sf::Joystick::R] = 0.f;
        pad.hasAxis[sf::Joystick::R] = false;
    }
    return pad;
}

void setPadStateSource(std::function<PadState()> source)
{
    padSource() = std::move(source);
}

PadState currentPadState()
{
    // The window reports presses by the driver's numbers, as the pad reads.
    PadState raw = padSource() ? padSource()() : readJoystickZero();
    // Noted buttons carry driver numbers, so they are merged before normalising: a noted driver
    // button 9 comes out as game button 8. With no pad connected they are ignored.
    if (raw.connected) {
        for (unsigned b = 0; b < sf::Joystick::ButtonCount; ++b)
            raw.buttons[b] = raw.buttons[b] || notedButtons[b];
    }
    return normalizePadState(raw);
}

void noteKeyPressed(int key)
{
    // SFML reports keys it cannot identify as -1; the check keeps those out of the array.
    if (key >= 0 && key < sf::Keyboard::KeyCount)
        notedKeys[key] = true;
}

void notePadButtonPressed(unsigned button)
{
    if (button < sf::Joystick::ButtonCount)
        notedButtons[button] = true;
}

// Without this call a noted key would stay held for good, because keyHeld trusts the note before
// it looks at the keyboard.
void clearNotedPresses()
{
    std::fill(std::begin(notedKeys), std::end(notedKeys), false);
    std::fill(std::begin(notedButtons), std::end(notedButtons), false);
}

std::string keyToString(int key)
{
    if (key < 0 || key >= sf::Keyboard::KeyCount)
        return "Unknown";
    return kKeyNames[key];
}

int stringToKey(const std::string& name)
{
    // The names are all different, so each one leads back to the key keyToString took it from.
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key)
        if (name == kKeyNames[key])
            return key;
    return -1;
}

std::string padButtonName(int button)
{
    if (button < 0 || button >= 10)
        return "Unknown";
    return kPadButtonNames[button];
}

// Each path leaves the tables filled. The file is written in one case only: loading reports it
// missing and it is not found on disk either.
InputManager::InputManager()
{
    Json::Value root;
    switch (loadJsonFile(kControlsFile, root)) {
    case JsonLoad::Ok:
        if (root["keys"].isObject()) {
            loadKeys(root);
            break;
        }
        std::cerr << kControlsFile << ": member \"keys\" is not an object; using the default keys (file kept)."
                  << std::endl;
        markJsonFileDamaged(kControlsFile);
        setDefaultBindings(currentKeyboardLayoutIsFrench());
        break;
    case JsonLoad::Broken:
        // Already reported. The file is the player's: keep it as it is and
        // play with the defaults.
        setDefaultBindings(currentKeyboardLayoutIsFrench());
        break;
    case JsonLoad::Missing: {
        setDefaultBindings(currentKeyboardLayoutIsFrench());
        // The error_code overload makes exists return false on failure instead of throwing out of
        // the constructor.
        std::error_code ec;
        if (std::filesystem::exists(kControlsFile, ec)) {
            // There but unreadable: still the player's file, leave it alone.
            std::cerr << kControlsFile << ": cannot be read; using the default keys (file kept)." << std::endl;
            break;
        }
        writeJsonFile(kControlsFile, defaultFile());
        break;
    }
    }
}

InputManager::~InputManager() = default;

void InputManager::loadKeys(const Json::Value& root)
{
    // Stands in when "keys" is absent or not an object; each binding read from it is then reported
    // missing and left unbound. It is static so that the reference below stays valid.
    static const Json::Value empty(Json::objectValue);
    const Json::Value& keys = (root.isObject() && root["keys"].isObject()) ? root["keys"] : empty;
    // Used only for members that are present but not text.
    const DefaultKeys defaults = defaultKeys(currentKeyboardLayoutIsFrench());
    // C++ does not fix the order in which arguments are evaluated, so messages about several bad
    // members may come out in any order. The values still reach the right parameters.
    setActionKeys(readBinding(keys, "jump", defaults.jump), readBinding(keys, "attack", defaults.attack),
                  readBinding(keys, "parry", defaults.parry), readBinding(keys, "dash", defaults.dash),
                  readBinding(keys, "run", defaults.run));
    movementKeys[0] = readBinding(keys, "right", defaults.move[0]);
    movementKeys[1] = readBinding(keys, "left", defaults.move[1]);
    movementKeys[2] = readBinding(keys, "up", defaults.move[2]);
    movementKeys[3] = readBinding(keys, "down", defaults.move[3]);
    setFixedBindings();
}

// With edgeOnly, an action held over three polls gives true, false, false. A poll that finds it up
// re-arms the latch. Actions outside the tables are never pressed.
bool InputManager::isActionPressed(InputAction action, bool edgeOnly)
{
    const int a = static_cast<int>(action);
    if (a < 0 || a >= kActionCount)
        return false;
    const bool key = keyHeld(actionKeys[a]);
    const bool pad = padCodeActive(currentPadState(), actionPadCodes[a]);
    bool active = false;
    if (pad || key) {
        // The keyboard wins when both devices are active. When neither is, the last device is
        // kept, so prompts do not flip while idle.
        gamepadInUse = key ? 0 : 1;
        active = true;
    }
    // Returns before the latches are touched, so a held query neither consumes a press nor re-arms
    // one.
    if (!edgeOnly)
        return active;
    if (!active) {
        pressLatches[a] = false;
        return false;
    }
    if (pressLatches[a])
        return false;
    pressLatches[a] = true;
    return true;
}

// Works on its own latch: a poll that finds the action held arms it, the next one that finds it up
// returns true, and later ones return false until it is held again.
bool InputManager::isActionReleased(InputAction action)
{
    const int a = static_cast<int>(action);
    if (a < 0 || a >= kActionCount)
        return false;
    const bool held = keyHeld(actionKeys[a]) || buttonHeld(currentPadState(), static_cast<int>(actionPadCodes[a]));
    if (held) {
        releaseLatches[a] = false;
        return false;
    }
    if (releaseLatches[a])
        return false;
    releaseLatches[a] = true;
    return true;
}

sf::Vector2f InputManager::getMovement()
{
    sf::Vector2f v(0.f, 0.f);
    // Left wins over right, and up over down, when both are held. Diagonals are not scaled: left
    // with down gives (-1, 1), about 1.41 long.
    if (keyHeld(movementKeys[1]))
        v.x = -1.f;
    else if (keyHeld(movementKeys[0]))
        v.x = 1.f;
    if (keyHeld(movementKeys[2]))
        v.y = -1.f;
    else if (keyHeld(movementKeys[3]))
        v.y = 1.f;
    // One held movement key shuts the stick out completely, even on the axis no key is driving.
    if (v.x != 0.f || v.y != 0.f) {
        gamepadInUse = 0;
        return v;
    }
    const PadState pad = currentPadState();
    if (!pad.connected)
        return v;
    v.x = axis(pad, sf::Joystick::X) / 100.f;
    v.y = axis(pad, sf::Joystick::Y) / 100.f;
    // The dead zone applies to each axis alone and the rest is not rescaled: X at 50 and Y at 15
    // give (0.5, 0).
    if (std::fabs(v.x) <= kDeadZone)
        v.x = 0.f;
    if (std::fabs(v.y) <= kDeadZone)
        v.y = 0.f;
    // Both small components are already zero here, so stick drift inside the dead zone cannot
    // switch the prompts to the pad.
    if (std::sqrt(v.x * v.x + v.y * v.y) > kDeadZone)
        gamepadInUse = 1;
    return v;
}

sf::Vector3f InputManager::getNoclipMovement()
{
    sf::Vector3f v(0.f, 0.f, 0.f);
    if (keyHeld(noclipKeys[1]))
        v.x = -1.f;
    else if (keyHeld(noclipKeys[0]))
        v.x = 1.f;
    if (keyHeld(noclipKeys[2]))
        v.y = -1.f;
    else if (keyHeld(noclipKeys[3]))
        v.y = 1.f;
    if (keyHeld(noclipKeys[4]))
        v.z = 1.f;
    else if (keyHeld(noclipKeys[5]))
        v.z = -1.f;
    if (v.x != 0.f || v.y != 0.f || v.z != 0.f) {
        gamepadInUse = 0;
        return v;
    }
    const PadState pad = currentPadState();
    if (!pad.connected)
        return v;
    const float x = axis(pad, sf::Joystick::X) / 100.f;
    const float y = axis(pad, sf::Joystick::Y) / 100.f;
    v.x = std::fabs(x) > kDeadZone ? x : 0.f;
    // A moves towards negative y and the left stick's press towards positive y; A wins if both are
    // down.
    v.y = buttonHeld(pad, 0) ? -1.f : (buttonHeld(pad, 8) ? 1.f : 0.f);
    // The sign flips so that pushing the stick up, negative in SFML, gives positive z, as
    // noclipKeys[4] does: Y at -80 gives 0.8.
    v.z = std::fabs(y) > kDeadZone ? -y : 0.f;
    return v;
}

// Reports the held state with no latch, so it stays true as long as the input lasts.
// pollMenuDirection adds the edge detection.
bool InputManager::isMenuPadPressed(MenuDirection direction)
{
    const PadState pad = currentPadState();
    if (!pad.connected)
        return false;
    const int d = static_cast<int>(direction);
    if (d < 0 || d >= kMenuDirectionCount)
        return false;
    bool pressed = false;
    // menuPadCodes holds two kinds of value: a button for these two directions, an axis for the
    // other four.
    if (direction == MenuDirection::Confirm || direction == MenuDirection::Back) {
        pressed = buttonHeld(pad, menuPadCodes[d]);
    } else {
        const int axisIndex = menuPadCodes[d];
        const float position =
            (axisIndex >= 0 && axisIndex < sf::Joystick::AxisCount) ? pad.axes[axisIndex] : 0.f;
        // The raw position (-100..100) against 0.2: almost any deflection counts.
        if (std::fabs(position) > kDeadZone) {
            // Relies on the normalised d-pad sign: PovY at 100 is Up and at -100 is Down.
            const bool positive = position > 0.f;
            pressed = (direction == MenuDirection::Up || direction == MenuDirection::Right) ? positive : !positive;
        }
    }
    if (pressed)
        gamepadInUse = 1;
    return pressed;
}

void InputManager::updateDebugToggles()
{
    // Must ask for the edge, otherwise holding the key would flip debug mode on every call.
    if (isActionPressed(InputAction::DebugMode, true)) {
        DebugToggles::debugMode = !DebugToggles::debugMode;
        if (!DebugToggles::debugMode) {
            DebugToggles::noclip = false;
            DebugToggles::godMode = false;
            DebugToggles::showHitbox = false;
        }
        std::cout << "Debug mode : " << (DebugToggles::debugMode ? "ON" : "OFF") << std::endl;
    }
    if (!DebugToggles::debugMode)
        return;

    struct Toggle {
        int keyIndex;
        bool* value;
        const char* label;
    };
    const Toggle toggles[] = {
        {10, &DebugToggles::noclip, "Noclip : "},
        {12, &DebugToggles::godMode, "God mode : "},
        {13, &DebugToggles::showHitbox, "Show hitbox : "},
        {14, &DebugToggles::disableLight, "Disable light : "},
    };
    for (const Toggle& t : toggles) {
        // The latch makes one press flip its flag once however long the key is held. Slot 12, for
        // example, uses latch 2.
        bool& latch = debugKeyLatches[t.keyIndex - 10];
        if (!keyHeld(actionKeys[t.keyIndex])) {
            latch = false;
            continue;
        }
        if (latch)
            continue;
        *t.value = !*t.value;
        latch = true;
        std::cout << t.label << (*t.value ? "ON" : "OFF") << std::endl;
    }
}

bool pollMenuDirection(MenuDirection direction)
{
    const int d = static_cast<int>(direction);
    if (d < 0 || d >= kMenuDirectionCount)
        return false;
    const bool key = keyHeld(menuKeys[d]);
    // May already set gamepadInUse to 1, so the lines below must come after it to let a held key
    // win.
    const bool pad = InputManager::isMenuPadPressed(direction);
    if (key)
        gamepadInUse = 0;
    else if (pad)
        gamepadInUse = 1;
    // One latch serves both devices: moving from the key to the pad without letting go in between
    // does not fire again.
    if (!key && !pad) {
        menuLatches[d] = false;
        return false;
    }
    if (menuLatches[d])
        return false;
    menuLatches[d] = true;
    return true;
}

std::string ResolveInputTokens(const std::string& text)
{
    const char marker = static_cast<char>(0xA7);
    std::string result;
    size_t i = 0;
    while (true) {
        const size_t open = text.find(marker, i);
        if (open == std::string::npos) {
            result.append(text, i, std::string::npos);
            return result;
        }
        result.append(text, i, open - i);
        // The check covers an opening marker that is the last byte of the text.
        const size_t close = open + 1 < text.size() ? text.find(marker, open + 1) : std::string::npos;
        // An unpaired marker is not an error: it and everything after it are copied unchanged.
        if (close == std::string::npos) {
            result.append(text, open, std::string::npos);
            return result;
        }
        const std::string token = text.substr(open + 1, close - open - 1);
        const std::string trim = trimmed(token);
        // Lower-cases the word and drops bytes outside printable ASCII, so stray encoding bytes do
        // not prevent a match. " Jump " becomes "jump".
        std::string norm;
        for (char c : trim) {
            const unsigned char b = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
            if (b >= 0x20 && b <= 0x7E)
                norm += static_cast<char>(b);
        }

        // A word that names no action stays in the text, trimmed and without its markers.
        std::string replacement = trim;
        const int action = tokenToAction(norm);
        if (action >= 0) {
            if (gamepadInUse == 1) {
                // With the default bindings "jump" becomes "A" for a pad player and "Space" for a
                // keyboard player.
                const PadCode code = actionPadCodes[action];
                // An action with no pad code falls back to its key name even for a pad player.
                if (code == PadCode::None)
                    replacement = keyToString(actionKeys[action]);
                else if (code == PadCode::RightTrigger || code == PadCode::LeftTrigger)
                    replacement = "Unknown";
                else
                    replacement = padButtonName(static_cast<int>(code));
            } else {
                replacement = keyToString(actionKeys[action]);
            }
        }
        debugOutput("[ResolveInputTokens] token=\"" + token + "\" norm=\"" + norm + "\" -> \"" + replacement +
                    "\"\n");
        result += replacement;
        // Scanning resumes after the closing marker, so that marker cannot open another token and
        // the inserted name is not scanned again.
        i = close + 1;
    }
}
