/*
 * Drives the application in fixed steps of 0.125 s and checks how a requested screen change turns
 * into a fade-out, a swap of currentScreen and a fade-in. requestScreenChange() only records the
 * target and its argument and marks the change as pending; the swap happens later, inside
 * application.advance(). The request, the current screen and the overlay are global state, so a
 * test puts its own screen in place before it steps. A probe screen counts its living instances,
 * which shows when the old screen is really deleted.
 */
#include "app/State.h"

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/FadeOverlay.h"
#include "screens/Menu.h"
#include "screens/Settings.h"
#include "screens/Splash.h"
#include "tests/TestSupport.h"

namespace {

// A screen that records what reaches it and can ask for a change every update.
struct ProbeScreen : State {
    // Goes up in the constructor and down in the destructor, so it can be read after the swap has
    // deleted the probe, when its other members are gone.
    static int alive;
    int updates = 0;
    int draws = 0;
    bool requestEveryUpdate = false;
    ScreenId target = ScreenId::Splash;
    ProbeScreen() { ++alive; }
    ~ProbeScreen() override { --alive; }
    void update(float) override
    {
        ++updates;
        // With the flag set, the request is repeated on each update, also while a change is
        // already pending.
        if (requestEveryUpdate)
            requestScreenChange(target, 0);
    }
    void draw(sf::RenderTarget&) override { ++draws; }
    void keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) override {}
    void keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) override {}
    void mouseButtonPressed(sf::Event::MouseButtonEvent, sf::RenderWindow&) override {}
    void mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) override {}
    void mouseMoved(sf::Event::MouseMoveEvent, sf::RenderWindow&) override {}
};
int ProbeScreen::alive = 0;

// The channel is an 8-bit value. Returning int makes a failed comparison print a number and not a
// character.
int alpha() { return fadeOverlay->rectangle.getFillColor().a; }

} // namespace

// The fade takes 0.5 s, so the first step gives 255 * 0.125 / 0.5 = 63.75, cut to 63. The screen
// then stays covered until more than 1 s has passed: the eighth step reaches exactly 1 s and is
// not enough, the ninth swaps. Since 0.125 is exact in binary, rounding cannot shift that border.
TEST(ScreenSwitch, EighthStepOfAnEighthSecondStillHoldsTheOldScreen)
{
    currentScreen = new ProbeScreen();
    requestScreenChange(ScreenId::Splash, 0);
    ASSERT_TRUE(screenChangePending);

    // Step n of 0.125 s: alpha, phase after the step, old screen still there.
    const struct { int alpha; FadePhase phase; bool oldScreen; } table[] = {
        {63, FadePhase::FadeOut, true},  {127, FadePhase::FadeOut, true},
        {191, FadePhase::FadeOut, true}, {255, FadePhase::FadeOut, true},
        {255, FadePhase::FadeOut, true}, {255, FadePhase::FadeOut, true},
        {255, FadePhase::FadeOut, true}, {255, FadePhase::FadeOut, true},
        {255, FadePhase::FadeIn, false},
    };
    int step = 1;
    for (const auto& row : table) {
        application.advance(0.125f);
        EXPECT_EQ(alpha(), row.alpha) << "step " << step;
        EXPECT_EQ(fadeOverlay->phase, row.phase) << "step " << step;
        // The count is 1 exactly as long as the probe lives, so it stands for the old screen.
        EXPECT_EQ(ProbeScreen::alive == 1, row.oldScreen) << "step " << step;
        ++step;
    }
    EXPECT_NE(dynamic_cast<Splash*>(currentScreen), nullptr);
    EXPECT_EQ(currentScreenId, ScreenId::Splash);
    EXPECT_FALSE(screenChangePending);

    // The fade-in uncovers the new screen over 0.5 s, then the overlay rests.
    for (int i = 0; i < 4; ++i)
        application.advance(0.125f);
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(fadeOverlay->phase, FadePhase::None);
}

// Half of the fade gives 127.5 whether alpha rises or falls, and both must end at 127. Rounding
// would give 128.
TEST(ScreenSwitch, AlphaIsTruncatedHalfwayInBothDirections)
{
    FadeOverlay& overlay = FadeOverlay::instance();
    overlay.startFadeOut();
    overlay.step(0.25f);
    EXPECT_EQ(alpha(), 127);
    overlay.startFadeIn();
    overlay.step(0.25f);
    EXPECT_EQ(alpha(), 127);
    overlay.step(0.25f);
    EXPECT_EQ(overlay.phase, FadePhase::None);
    EXPECT_EQ(alpha(), 0);
    // An idle overlay does not move.
    overlay.step(1.f);
    // Two steps of 0.25 s add up to 0.5 exactly, so plain equality works, and the idle step has
    // added nothing.
    EXPECT_EQ(overlay.elapsed, 0.5f);
}

TEST(ScreenSwitch, FirstRequestWinsAndARepeatedRequestChangesOnce)
{
    ProbeScreen* probe = new ProbeScreen();
    probe->requestEveryUpdate = true;
    currentScreen = probe;
    // The second call comes while the first is pending, so neither its target nor its argument may
    // replace the stored ones.
    requestScreenChange(ScreenId::Splash, 3);
    requestScreenChange(ScreenId::Menu, 5);
    EXPECT_EQ(nextScreenId, ScreenId::Splash);
    EXPECT_EQ(screenArgument, 3);

    for (int i = 0; i < 9; ++i)
        application.advance(0.125f);
    State* splash = currentScreen;
    ASSERT_NE(dynamic_cast<Splash*>(splash), nullptr);
    EXPECT_EQ(ProbeScreen::alive, 0);
    // The splash asks for nothing before its logo has faded out.
    for (int i = 0; i < 8; ++i)
        application.advance(0.125f);
    // The same pointer shows that the probe's repeated requests did not queue a second swap.
    EXPECT_EQ(currentScreen, splash);
    EXPECT_FALSE(screenChangePending);
}

TEST(ScreenSwitch, ARequestDuringARunningFadeOutKeepsItsClock)
{
    // A level change has been fading out for 0.75 s when a screen asks.
    FadeOverlay& overlay = FadeOverlay::instance();
    // Started directly on the overlay, so a fade is running without any screen change pending.
    overlay.startFadeOut();
    overlay.step(0.75f);
    requestScreenChange(ScreenId::Splash, 0);
    // Restarting the clock would drop alpha from 255 to 0 and show the old picture again for a
    // moment.
    EXPECT_FLOAT_EQ(overlay.elapsed, 0.75f);
    EXPECT_EQ(alpha(), 255);
}

TEST(ScreenSwitch, AnIdOutsideTheTableLeavesNoScreen)
{
    currentScreen = new ProbeScreen();
    requestScreenChange(static_cast<ScreenId>(42), 0);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 9; ++i)
        application.advance(0.125f);
    const std::string err = testing::internal::GetCapturedStderr();
    // The old screen is deleted although no new one can be made, so the pointer must become null
    // and not be left dangling.
    EXPECT_EQ(currentScreen, nullptr);
    EXPECT_EQ(ProbeScreen::alive, 0);
    EXPECT_NE(err.find("42"), std::string::npos) << err;
    EXPECT_EQ(fadeOverlay->phase, FadePhase::FadeIn);
    // Nothing to update or draw; the loop goes on.
    application.advance(0.125f);
}

// The request's argument reaches the new screen: the player comes back to
// the entry they left by.
TEST(ScreenSwitch, TheNewScreenOpensOnTheRequestedEntry)
{
    ScratchDir dir;
    const struct { ScreenId id; std::int32_t argument; } cases[] = {
        {ScreenId::Settings, 3}, {ScreenId::Settings, 1}, {ScreenId::Menu, 1},
    };
    for (const auto& c : cases) {
        currentScreen = new ProbeScreen();
        requestScreenChange(c.id, c.argument);
        // Nine steps are enough for a change, and the limit keeps a stuck one from looping for
        // ever. The assertion below then reports it.
        for (int i = 0; i < 9 && screenChangePending; ++i)
            application.advance(0.125f);
        ASSERT_FALSE(screenChangePending);
        if (c.id == ScreenId::Settings) {
            auto* hub = dynamic_cast<Settings*>(currentScreen);
            ASSERT_NE(hub, nullptr);
            EXPECT_EQ(hub->selectedIndex, c.argument);
            // The index and the button's own flag are separate state and have to agree.
            EXPECT_TRUE(hub->buttons[static_cast<std::size_t>(c.argument)].selected);
        } else {
            auto* menu = dynamic_cast<Menu*>(currentScreen);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->selectedIndex, c.argument);
            EXPECT_TRUE(menu->mainButtons[static_cast<std::size_t>(c.argument)].selected);
        }
        // Removes the screen and runs the 0.5 s fade-in to its end with none in place, so the next
        // case starts with the overlay at rest.
        delete currentScreen;
        currentScreen = nullptr;
        for (int i = 0; i < 4; ++i)
            application.advance(0.125f);
    }
}
