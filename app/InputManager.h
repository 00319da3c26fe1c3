#pragma once

#include <functional>
#include <string>

#include <SFML/System/Vector2.hpp>
#include <SFML/System/Vector3.hpp>
#include <SFML/Window/Joystick.hpp>

namespace Json { class Value; }

// Index into the action tables (index 9 exists in the tables, never used).
enum class InputAction : int {
    Jump = 0,
    Attack = 1,
    Pause = 2,
    Interact = 3,
    Parry = 4,
    Dash = 5,
    Run = 6,
    Shoot = 7,
    DebugMode = 8,
};

// 0 to 9: button 0 to 9 of joystick 0; then the two triggers on the combined
// Z axis, and a code that is never active.
enum class PadCode : int {
    RightTrigger = 10,  // Z / 100 > 0.2
    LeftTrigger = 11,   // Z / 100 < -0.2
    None = 12,
};

enum class MenuDirection : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    Confirm = 4,
    Back = 5,
};

constexpr int kActionCount = 10;      // entries of the per-action tables
constexpr int kActionKeyCount = 16;   // actionKeys: 10 actions + 6 debug keys
constexpr int kMenuDirectionCount = 6;

// Key codes are sf::Keyboard::Key values; -1 means no key, never pressed.
// Every table starts zeroed (key A, button 0) and is filled when the input
// mapping is created; the controls screen rebinds actionKeys and movementKeys.
extern int actionKeys[kActionKeyCount];      // 0..9 by InputAction; 10..15 the debug keys
extern PadCode actionPadCodes[kActionCount]; // by InputAction
extern int movementKeys[4];                  // 0 right, 1 left, 2 up, 3 down
extern int noclipKeys[6];                    // x+, x-, y-, y+, z+, z-
extern int menuKeys[kMenuDirectionCount];    // by MenuDirection
// By MenuDirection: a joystick axis (sf::Joystick::PovX / PovY) for the four
// directions, a button number for Confirm and Back.
extern int menuPadCodes[kMenuDirectionCount];
// One edge latch per menu direction, shared by every screen that polls menu
// directions: the first poll that sees a press consumes it for all.
extern bool menuLatches[kMenuDirectionCount];

// 1 when the last input some query saw active came from the pad, 0 when from
// the keyboard. Prompts name the pad button or the key from it.
extern int gamepadInUse;

namespace DebugToggles {
inline bool debugMode = false;
inline bool noclip = false;
inline bool godMode = false;
inline bool showHitbox = false;
inline bool disableLight = false;
}

// The pad as the game reads it: joystick 0 in the Windows convention (buttons
// numbered as below, d-pad up is PovY +100, both triggers on one Z axis:
// right positive, left negative). Axes are indexed by sf::Joystick::Axis, in
// -100..100.
struct PadState {
    bool connected = false;
    bool hasAxis[sf::Joystick::AxisCount] = {};
    float axes[sf::Joystick::AxisCount] = {};
    bool buttons[sf::Joystick::ButtonCount] = {};
};

// The game numbers a pad's buttons as the Windows pad layout does: 0 A, 1 B,
// 2 X, 3 Y, 4 and 5 the left and right shoulders, 6 Back, 7 Start, 8 and 9
// the left and right sticks' presses. The number this system's joystick
// driver gives the same physical button (it puts the guide button at 8, the
// sticks at 9 and 10); -1 for none.
int padButtonOnThisSystem(int button);

// Turns a pad read on this system into the convention above: the buttons
// renumbered as padButtonOnThisSystem says, the d-pad's vertical axis
// negated (it has the opposite sign here), and pads with separate trigger
// axes (Z left, R right, each resting at -100, the right stick on U and V)
// get one combined Z.
PadState normalizePadState(const PadState& raw);

// Where raw pad states come from: joystick 0 by default. A test installs its
// own source; an empty function restores the default. Every pad query reads
// the source and normalises it.
void setPadStateSource(std::function<PadState()> source);
PadState currentPadState();

// Where held keys come from: sf::Keyboard by default. Lets a test hold keys
// without a real keyboard; an empty function restores the default.
void setKeyStateSource(std::function<bool(int key)> source);
// Whether the keyboard key (an sf::Keyboard::Key value) is held, read through
// the key source above; -1 and unknown codes are never held.
bool isKeyHeld(int key);

// Presses the window reported during the last frame. The play runs several
// updates in a long frame and none in a short one, and the keyboard is read
// as it is when an update runs, so a key pressed and released again between
// two updates would never be seen. A reported press counts as held until the
// end of the next update, which then sees the press; the update after sees
// the release.
void noteKeyPressed(int key);
// The button as the window reports it: this system's driver number.
void notePadButtonPressed(unsigned button);
// Called after each update: the noted presses have been seen.
void clearNotedPresses();

// The input mapping. The object carries no data: its constructor reads
// "controls.json" (or writes the defaults when the file is missing) and every
// query is a static function over the program-wide tables above.
// Created once at start-up, before anything reads input, through
// `inputManager`, and deleted at shutdown.
class InputManager {
public:
    InputManager();
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Assigns Jump, Attack, Dash, Parry, Run and the movement keys from a
    // parsed "controls.json" root, and every fixed binding. Interact and the
    // noclip keys are left as they are.
    static void loadKeys(const Json::Value& root);

    static bool isActionPressed(InputAction action, bool edgeOnly = false);
    static bool isActionReleased(InputAction action);
    // y grows downwards (up is -1).
    static sf::Vector2f getMovement();
    static sf::Vector3f getNoclipMovement();
    // The pad half of a menu direction; the screens poll the keys themselves.
    static bool isMenuPadPressed(MenuDirection direction);
    // Once per frame: debug mode and, while it is on, its keypad toggles.
    static void updateDebugToggles();
};

extern InputManager* inputManager;

// One poll of a menu direction as every menu screen and the pause menu do
// it: its key in menuKeys or its pad half. Fires on the press only, through
// the direction's latch in menuLatches, which all callers share: the first
// poll that sees a press consumes it. Sets gamepadInUse from the device.
bool pollMenuDirection(MenuDirection direction);

// Key names for prompts and "controls.json". Every SFML key has a name; the
// names of letters, Left Control, Left Shift, Space, Enter and the arrows are
// the ones stored files use. -1 and unknown codes give "Unknown".
std::string keyToString(int key);
// Exact, case-sensitive inverse of keyToString; -1 for any other text.
int stringToKey(const std::string& name);
// "A", "B", "X", "Y", "Left Shoulder", ... for buttons 0..9; "Unknown" otherwise.
std::string padButtonName(int button);

// Replaces each action word written between two section signs (byte 0xA7)
// by the bound key's or pad button's name.
std::string ResolveInputTokens(const std::string& text);
