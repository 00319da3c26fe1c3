#include "app/KeyboardSnapshot.h"

#include <string>

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Window.hpp>
#include <gtest/gtest.h>

#include "app/InputManager.h"
#include "tests/TestSupport.h"
#include "tests/e2e/GameProcess.h"

// Real key presses (XTEST) on a server of the test's own, so that no other
// test sees them.

namespace {

struct KeyName {
    sf::Keyboard::Key key;
    const char* keysym; // as X names the key
};

const KeyName kKeys[] = {
    {sf::Keyboard::A, "a"},         {sf::Keyboard::Z, "z"},           {sf::Keyboard::Num3, "3"},
    {sf::Keyboard::Numpad4, "KP_4"}, {sf::Keyboard::Numpad6, "KP_6"}, {sf::Keyboard::Left, "Left"},
    {sf::Keyboard::Down, "Down"},   {sf::Keyboard::Space, "space"},   {sf::Keyboard::Escape, "Escape"},
    {sf::Keyboard::LShift, "Shift_L"}, {sf::Keyboard::Enter, "Return"}, {sf::Keyboard::F5, "F5"},
};

} // namespace

TEST(KeyboardSnapshotOnOwnDisplay, AReadingSeesEachHeldKeyAndOnlyIt)
{
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    display.useInThisProcess();
    // In the game the keyboard is asked about long before any key is; a
    // fresh server misses a fake press made before the first question.
    {
        const KeyboardSnapshot before;
        EXPECT_FALSE(isKeyHeld(sf::Keyboard::A));
    }
    for (const KeyName& k : kKeys) {
        ASSERT_EQ(display.run(std::string("xdotool keydown ") + k.keysym), 0) << k.keysym;
        {
            const KeyboardSnapshot frame;
            EXPECT_TRUE(isKeyHeld(k.key)) << k.keysym;
            for (const KeyName& other : kKeys) {
                if (other.key != k.key) {
                    EXPECT_FALSE(isKeyHeld(other.key)) << other.keysym << " while " << k.keysym << " is held";
                }
            }
        }
        ASSERT_EQ(display.run(std::string("xdotool keyup ") + k.keysym), 0) << k.keysym;
        const KeyboardSnapshot next;
        EXPECT_FALSE(isKeyHeld(k.key)) << k.keysym << " after its release";
    }
}

TEST(KeyboardSnapshotOnOwnDisplay, OneReadingServesAWholeFrame)
{
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    display.useInThisProcess();
    {
        const KeyboardSnapshot frame;
        EXPECT_FALSE(isKeyHeld(sf::Keyboard::A));
        ASSERT_EQ(display.run("xdotool keydown a"), 0);
        // Pressed after the frame's reading: this frame still sees it up,
        // whoever asks and however often.
        EXPECT_FALSE(isKeyHeld(sf::Keyboard::A));
        {
            const KeyboardSnapshot nested;
            EXPECT_FALSE(isKeyHeld(sf::Keyboard::A));
        }
        EXPECT_FALSE(isKeyHeld(sf::Keyboard::A));
    }
    {
        const KeyboardSnapshot frame;
        EXPECT_TRUE(isKeyHeld(sf::Keyboard::A));
        ASSERT_EQ(display.run("xdotool keyup a"), 0);
        EXPECT_TRUE(isKeyHeld(sf::Keyboard::A));
    }
    // Outside every frame each query asks the keyboard itself.
    EXPECT_FALSE(isKeyHeld(sf::Keyboard::A));
    ASSERT_EQ(display.run("xdotool keydown a"), 0);
    EXPECT_TRUE(isKeyHeld(sf::Keyboard::A));
    ASSERT_EQ(display.run("xdotool keyup a"), 0);
}

namespace {

// Feeds the window's events to the snapshot until one of the given type
// came (true) or the time ran out.
bool pollUntil(sf::Window& window, sf::Event::EventType type, double seconds = 3.0)
{
    sf::Clock clock;
    while (clock.getElapsedTime().asSeconds() < seconds) {
        sf::Event event;
        while (window.pollEvent(event)) {
            KeyboardSnapshot::noteWindowEvent(event);
            if (event.type == type)
                return true;
        }
        sf::sleep(sf::milliseconds(5));
    }
    return false;
}

} // namespace

TEST(KeyboardSnapshotOnOwnDisplay, AFocusedWindowSeesEachPressAndReleaseInTheFrameAfterItsEvent)
{
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    display.useInThisProcess();
    sf::Window window(sf::VideoMode(64, 64), "snapshot");
    window.requestFocus();
    ASSERT_TRUE(pollUntil(window, sf::Event::GainedFocus)) << "the window never got the focus";
    {
        const KeyboardSnapshot frame;
        EXPECT_FALSE(isKeyHeld(sf::Keyboard::A));
    }
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(display.run("xdotool keydown a"), 0);
        ASSERT_TRUE(pollUntil(window, sf::Event::KeyPressed));
        // Held in the frame after the press, and in every frame after that
        // while no event says otherwise.
        for (int f = 0; f < 3; ++f) {
            const KeyboardSnapshot frame;
            EXPECT_TRUE(isKeyHeld(sf::Keyboard::A)) << "round " << round << ", frame " << f;
            EXPECT_FALSE(isKeyHeld(sf::Keyboard::Z));
        }
        ASSERT_EQ(display.run("xdotool keyup a"), 0);
        ASSERT_TRUE(pollUntil(window, sf::Event::KeyReleased));
        for (int f = 0; f < 3; ++f) {
            const KeyboardSnapshot frame;
            EXPECT_FALSE(isKeyHeld(sf::Keyboard::A)) << "round " << round << ", frame " << f << " after the release";
        }
    }
    // A key that goes down while the window has lost the focus reaches it as
    // no event: the next frame still sees it.
    KeyboardSnapshot::setWindowFocused(false);
    ASSERT_EQ(display.run("xdotool keydown z"), 0);
    {
        const KeyboardSnapshot frame;
        EXPECT_TRUE(isKeyHeld(sf::Keyboard::Z));
    }
    ASSERT_EQ(display.run("xdotool keyup z"), 0);
}
