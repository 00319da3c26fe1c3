/*
 * Checks how a strip animation picks its frame rectangle, moves through its frames with time and
 * ends. Each test builds an Animation over a blank sheet, feeds update() fixed time steps together
 * with a sprite, and compares the frame number, the time left over and the rectangle set on the
 * sprite. No pixels are looked at, so the sheets need a size but no contents.
 */
#include "app/Animation.h"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The pixels are left unset. Callers keep the result in a local variable, because Animation is
// given its address.
sf::Texture strip(unsigned width, unsigned height) {
    sf::Texture texture;
    texture.create(width, height);
    return texture;
}

}  // namespace

TEST(Animation, DefaultRecordNeverAdvancesNorFinishes) {
    Animation anim;
    EXPECT_TRUE(std::isinf(anim.frameDuration));
    EXPECT_FALSE(anim.active);
    sf::Sprite sprite;
    for (int i = 0; i < 100; ++i)
        anim.update(10.0f, sprite);
    EXPECT_EQ(anim.currentFrame, 0);
    EXPECT_FALSE(anim.finished);
}

TEST(Animation, StripGivesOneFrameRectangleOfEqualFrames) {
    const sf::Texture sheet = strip(100, 24);
    const Animation anim(&sheet, 3, 8.0f, true);
    // 100 / 3 gives 33, so the last pixel column belongs to no frame.
    EXPECT_EQ(anim.frameRect, sf::IntRect(0, 0, 33, 24));  // integer division
    EXPECT_FLOAT_EQ(anim.frameDuration, 0.125f);
    EXPECT_TRUE(anim.active);
    EXPECT_TRUE(anim.loop);
    EXPECT_FALSE(anim.finished);

    const Animation none(nullptr, 4, 10.0f, false);
    EXPECT_EQ(none.frameRect, sf::IntRect(0, 0, 0, 0));
    // A null sheet empties the rectangle but does not stop the animation; a frame count below one
    // does.
    EXPECT_TRUE(none.active);
}

TEST(Animation, FrameCountBelowOneShowsTheWholeSheetAndStaysStill) {
    const sf::Texture sheet = strip(40, 10);
    for (std::int16_t count : {std::int16_t(0), std::int16_t(-3)}) {
        Animation anim(&sheet, count, 10.0f, false);
        EXPECT_EQ(anim.frameRect, sf::IntRect(0, 0, 40, 10));
        EXPECT_FALSE(anim.active);
        sf::Sprite sprite;
        anim.update(1.0f, sprite);
        EXPECT_EQ(anim.currentFrame, 0);
        EXPECT_FALSE(anim.finished);
    }
}

TEST(Animation, AtMostOneFramePerUpdateWithTheRemainderCarried) {
    const sf::Texture sheet = strip(80, 8);
    Animation anim(&sheet, 10, 10.0f, true);  // 0.1 s per frame, 8 px frames
    sf::Sprite sprite(sheet);
    // Each call adds 0.25 s and takes off one 0.1 s frame, so the rest grows: 0.15, then 0.15 +
    // 0.25 - 0.1 = 0.3, and so on.
    const float expectedElapsed[] = {0.15f, 0.3f, 0.45f, 0.6f};
    for (int call = 0; call < 4; ++call) {
        anim.update(0.25f, sprite);
        EXPECT_EQ(anim.currentFrame, call + 1);
        EXPECT_NEAR(anim.elapsed, expectedElapsed[call], 1e-5f);
        EXPECT_EQ(sprite.getTextureRect(), sf::IntRect((call + 1) * 8, 0, 8, 8));
    }
}

TEST(Animation, NonLoopingStripEndsOnItsLastFrame) {
    const sf::Texture sheet = strip(30, 10);
    Animation anim(&sheet, 3, 10.0f, false);
    sf::Sprite sprite(sheet);
    // More updates than the three frames need, to show that the extra ones do not move past frame
    // 2.
    for (int i = 0; i < 10; ++i)
        anim.update(0.1f, sprite);
    EXPECT_TRUE(anim.finished);
    EXPECT_EQ(anim.currentFrame, 2);
    EXPECT_EQ(sprite.getTextureRect(), sf::IntRect(20, 0, 10, 10));
}

TEST(Animation, OneFrameStrips) {
    const sf::Texture sheet = strip(10, 10);
    sf::Sprite sprite(sheet);

    Animation looping(&sheet, 1, 10.0f, true);
    for (int i = 0; i < 20; ++i)
        looping.update(0.1f, sprite);
    EXPECT_EQ(looping.currentFrame, 0);
    EXPECT_FALSE(looping.finished);

    Animation once(&sheet, 1, 10.0f, false);
    // Half a frame's time is not enough: a single frame is still shown for its full 0.1 s before
    // it counts as finished.
    once.update(0.05f, sprite);
    EXPECT_FALSE(once.finished);
    once.update(0.05f, sprite);
    EXPECT_TRUE(once.finished);
    EXPECT_EQ(once.currentFrame, 0);
}

TEST(Animation, PausedHoldsItsFrameAndTime) {
    const sf::Texture sheet = strip(40, 10);
    Animation anim(&sheet, 4, 10.0f, true);
    sf::Sprite sprite(sheet);
    anim.update(0.15f, sprite);
    ASSERT_EQ(anim.currentFrame, 1);
    anim.paused = true;
    for (int i = 0; i < 5; ++i)
        anim.update(0.5f, sprite);
    EXPECT_EQ(anim.currentFrame, 1);
    // The 2.5 s spent paused add nothing to the 0.05 s left from the first update.
    EXPECT_NEAR(anim.elapsed, 0.05f, 1e-6f);
}
