/*
 * Answers whether a key is down from one shared copy of the X server's key map instead of asking
 * the server for each key. Queries work only while at least one KeyboardSnapshot object exists,
 * and the first one that needs the map fetches it. With the window focused, the copy outlives the
 * objects until a key or focus event drops it, so window events must be passed to noteWindowEvent.
 * Without focus, it is dropped when the last object goes.
 */
#include "app/KeyboardSnapshot.h"

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Number of live KeyboardSnapshot objects; nested ones share the same copy.
int depth = 0;
// Whether `keymap` may be used as it is; clearing it makes the next query fetch again.
bool taken = false;
// One bit per key code: 32 bytes of 8 bits cover codes 0 to 255.
char keymap[32] = {};
bool windowFocused = false;

// The X key symbol of each key the game can bind; 0 for none.
KeySym keySymbol(int key)
{
    using K = sf::Keyboard;
    // Relies on both sets of constants being consecutive: K::C is K::A + 2, and XK_a + 2 is XK_c.
    if (key >= K::A && key <= K::Z)
        return XK_a + (key - K::A);
    if (key >= K::Num0 && key <= K::Num9)
        return XK_0 + (key - K::Num0);
    if (key >= K::Numpad0 && key <= K::Numpad9)
        return XK_KP_0 + (key - K::Numpad0);
    if (key >= K::F1 && key <= K::F15)
        return XK_F1 + (key - K::F1);
    switch (key) {
    case K::Escape: return XK_Escape;
    case K::LControl: return XK_Control_L;
    case K::LShift: return XK_Shift_L;
    case K::LAlt: return XK_Alt_L;
    case K::LSystem: return XK_Super_L;
    case K::RControl: return XK_Control_R;
    case K::RShift: return XK_Shift_R;
    case K::RAlt: return XK_Alt_R;
    case K::RSystem: return XK_Super_R;
    case K::Menu: return XK_Menu;
    case K::LBracket: return XK_bracketleft;
    case K::RBracket: return XK_bracketright;
    case K::Semicolon: return XK_semicolon;
    case K::Comma: return XK_comma;
    case K::Period: return XK_period;
    case K::Quote: return XK_apostrophe;
    case K::Slash: return XK_slash;
    case K::Backslash: return XK_backslash;
    case K::Tilde: return XK_grave;
    case K::Equal: return XK_equal;
    case K::Hyphen: return XK_minus;
    case K::Space: return XK_space;
    case K::Enter: return XK_Return;
    case K::Backspace: return XK_BackSpace;
    case K::Tab: return XK_Tab;
    case K::PageUp: return XK_Prior;
    case K::PageDown: return XK_Next;
    case K::End: return XK_End;
    case K::Home: return XK_Home;
    case K::Insert: return XK_Insert;
    case K::Delete: return XK_Delete;
    case K::Add: return XK_KP_Add;
    case K::Subtract: return XK_KP_Subtract;
    case K::Multiply: return XK_KP_Multiply;
    case K::Divide: return XK_KP_Divide;
    case K::Left: return XK_Left;
    case K::Right: return XK_Right;
    case K::Up: return XK_Up;
    case K::Down: return XK_Down;
    case K::Pause: return XK_Pause;
    default: return 0;
    }
}

// A connection of its own, opened on first use and kept; null without a
// server.
Display* display()
{
    // Initialised once, so a failed open is remembered too and is not tried again.
    static Display* connection = XOpenDisplay(nullptr);
    return connection;
}

} // namespace

KeyboardSnapshot::KeyboardSnapshot()
{
    ++depth;
}

KeyboardSnapshot::~KeyboardSnapshot()
{
    // Without focus no key events arrive to drop the copy, so it must not outlast the outermost
    // object.
    if (--depth == 0 && !windowFocused)
        taken = false;
}

void KeyboardSnapshot::noteWindowEvent(const sf::Event& event)
{
    switch (event.type) {
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased:
        // A key changed, so the copy is out of date. The next query fetches a new one.
        taken = false;
        break;
    case sf::Event::GainedFocus:
        setWindowFocused(true);
        break;
    case sf::Event::LostFocus:
        setWindowFocused(false);
        break;
    default:
        break;
    }
}

void KeyboardSnapshot::setWindowFocused(bool focused)
{
    windowFocused = focused;
    // Dropped in both directions, because keys may change while another window has the focus.
    taken = false;
}

bool KeyboardSnapshot::open()
{
    return depth > 0 && display() != nullptr;
}

// `known` tells a real "not held" from "cannot tell". It stays false without a live object, a
// server connection, a symbol for the key or a key code for that symbol, and the returned false
// then means nothing.
bool KeyboardSnapshot::held(int key, bool& known)
{
    known = false;
    Display* connection = display();
    const KeySym symbol = keySymbol(key);
    if (depth == 0 || !connection || symbol == 0)
        return false;
    // Key codes depend on the layout, so the symbol is translated on each query. 0 means no key
    // produces it.
    const KeyCode code = XKeysymToKeycode(connection, symbol);
    if (code == 0)
        return false;
    if (!taken) {
        XQueryKeymap(connection, keymap);
        taken = true;
    }
    known = true;
    // Code 38, for example, is byte 4, bit 6 (mask 64).
    return (keymap[code / 8] & (1 << (code % 8))) != 0;
}
