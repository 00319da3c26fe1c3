#pragma once

namespace sf {
class Event;
}

// One reading of the whole keyboard, shared by every key query of a frame.
// Asking the X server about one key costs a round trip; a play frame asks
// about dozens of keys, some several times. While a snapshot lives, the
// first key query reads the state of every key at once and the later ones
// answer from that reading. Snapshots nest; the outermost one's reading
// serves them all.
//
// While the game's window has the focus, every change of the keyboard
// reaches it as an event, so a reading then stays good for later frames
// until the window reports a key or a change of focus. Without the focus a
// reading serves one frame only, as the keyboard may change unseen.
class KeyboardSnapshot {
public:
    KeyboardSnapshot();
    ~KeyboardSnapshot();
    KeyboardSnapshot(const KeyboardSnapshot&) = delete;
    KeyboardSnapshot& operator=(const KeyboardSnapshot&) = delete;

    // Whether a snapshot is open.
    static bool open();
    // Whether the key (an sf::Keyboard::Key) was held when the reading was
    // taken; false into known when the key has no X key symbol here, in
    // which case the caller asks the library itself.
    static bool held(int key, bool& known);

    // What the game's window reports, in the order it reports it.
    static void noteWindowEvent(const sf::Event& event);
    static void setWindowFocused(bool focused);
};
