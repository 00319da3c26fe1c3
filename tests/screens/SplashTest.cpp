/*
 * Runs the splash screen through its fade in, hold and fade out by feeding it time steps by hand,
 * and checks the logo's alpha and the request for the menu that follows. Each test writes its own
 * white logo into a scratch directory first, because the screen must find that file when it is
 * built.
 */
#include "screens/Splash.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include "app/FadeOverlay.h"
#include "tests/TestSupport.h"

namespace {

void writeLogo(const ScratchDir& dir, unsigned width, unsigned height)
{
    dir.useOwnAssets();
    sf::Image logo;
    logo.create(width, height, sf::Color::White);
    ASSERT_TRUE(logo.saveToFile(dir.path() + "/assets/Logo.png"));
}

} // namespace

TEST(Splash, LogoIsCentredOnTheViewByWholePixelHalves)
{
    ScratchDir dir;
    writeLogo(dir, 101, 60);
    Splash splash;
    // The halves are whole numbers: a width of 101 gives 50, not 50.5.
    EXPECT_EQ(splash.logo.getOrigin(), sf::Vector2f(50.f, 30.f));
    EXPECT_EQ(splash.logo.getPosition(), sf::Vector2f(960.f, 540.f));
    EXPECT_EQ(splash.logo.getScale(), sf::Vector2f(1.f, 1.f));
    EXPECT_EQ(splash.logo.getTextureRect(), sf::IntRect(0, 0, 101, 60));
}

TEST(Splash, FadesInHoldsFadesOutThenAsksForTheMenuEveryUpdate)
{
    ScratchDir dir;
    writeLogo(dir, 8, 8);
    Splash splash;
    // Half-second updates: 2 s in, 1 s held, 2 s out.
    const int alphas[] = {63, 127, 191, 255, 255, 255, 191, 127, 63, 0};
    // Alpha is the share of the 2 s fade, cut down to a whole number: 0.5 / 2 * 255 = 63.75 gives
    // 63. Output is captured over the whole run, so the single line expected afterwards also
    // proves that nothing was printed earlier.
    testing::internal::CaptureStdout();
    int update = 1;
    for (int expected : alphas) {
        // Checked before each update, so the request may come only with the tenth one, when alpha
        // reaches 0.
        EXPECT_FALSE(screenChangePending) << "update " << update;
        splash.update(0.5f);
        EXPECT_EQ(splash.logo.getColor(), sf::Color(255, 255, 255, expected)) << "update " << update;
        ++update;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Menu\n");
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Menu);
    EXPECT_EQ(screenArgument, 0);

    // It keeps asking (and saying so) until the switch; the fade is not restarted.
    FadeOverlay::instance().step(0.3f);
    testing::internal::CaptureStdout();
    splash.update(0.5f);
    splash.update(0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Menu\nMenu\n");
    // A restarted fade would have put the elapsed time back to 0, so the 0.3 stepped above must
    // still be there.
    EXPECT_FLOAT_EQ(fadeOverlay->elapsed, 0.3f);
    EXPECT_EQ(splash.logo.getColor().a, 0);
}

TEST(Splash, HugeStepsKeepTheAlphaInRange)
{
    ScratchDir dir;
    writeLogo(dir, 8, 8);
    Splash splash;
    // Far longer than the whole fade in, yet the alpha stops at 255 and only the direction turns.
    // The second long step passes the hold and ends at 0 instead of wrapping round.
    splash.update(7.f);
    EXPECT_EQ(splash.logo.getColor().a, 255);
    EXPECT_FALSE(splash.fadingIn);
    testing::internal::CaptureStdout();
    splash.update(7.f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(splash.logo.getColor().a, 0);
    EXPECT_TRUE(screenChangePending);
}
