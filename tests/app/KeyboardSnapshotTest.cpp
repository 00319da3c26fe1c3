#include "app/KeyboardSnapshot.h"

#include <string>

#include <SFML/Window/Keyboard.hpp>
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
                if (other.key != k.key)
                    EXPECT_FALSE(isKeyHeld(other.key)) << other.keysym << " while " << k.keysym << " is held";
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
