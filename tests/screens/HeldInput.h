#pragma once

#include <set>

#include "app/InputManager.h"
#include "app/State.h"

// Input for screen tests through the input mapping's injectable sources, so
// no test depends on the X server's keyboard, which all tests share.
// Keys are held by code; the pad is disconnected unless a test plugs it in.
class HeldInput {
public:
    HeldInput()
    {
        setKeyStateSource([this](int key) { return keys.count(key) > 0; });
        setPadStateSource([this] {
            PadState pad;
            pad.connected = padConnected;
            return pad;
        });
    }
    ~HeldInput()
    {
        setKeyStateSource({});
        setPadStateSource({});
    }

    static int keyOf(MenuDirection d) { return menuKeys[static_cast<int>(d)]; }

    void hold(MenuDirection d) { keys.insert(keyOf(d)); }
    void releaseAll() { keys.clear(); }

    // One press of a menu direction: held for one update, then released for
    // one update so that every latch it set clears again.
    void press(State& screen, MenuDirection d)
    {
        hold(d);
        screen.update(0.016f);
        releaseAll();
        screen.update(0.016f);
    }

    std::set<int> keys;
    bool padConnected = false;
};
