/*
 * Checks how a slider ties its value, from 0 to 1, to the knob's place on the bar, both when the
 * pointer sets it and when a direction is held. Most numbers follow from one geometry: the bar
 * starts at x 576 and is 400 wide, so the knob stands at 576 + 400 * value. Pointer tests call the
 * slider directly, while key tests go through a fixture that supplies the global input manager and
 * simulated held input.
 */
#include "screens/Slider.h"

#include <gtest/gtest.h>

#include "app/InputManager.h"
#include "tests/TestSupport.h"
#include "tests/screens/HeldInput.h"

namespace {

// The audio screen's geometry: a 400 x 25 bar at (576, y), a 50 x 50 knob.
Slider makeSlider(float value)
{
    Slider s;
    s.setup({400.f, 25.f}, sf::Texture(), {576.f, 324.f}, {50.f, 50.f}, sf::Texture(), value);
    return s;
}

class SliderKeys : public ::testing::Test {
protected:
    void SetUp() override { inputManager = new InputManager(); }

    // The direction stays down over all the updates and is released once at the end, so this tests
    // holding and not repeated presses.
    void holdFor(Slider& s, MenuDirection d, int frames)
    {
        input.hold(d);
        for (int i = 0; i < frames; ++i)
            s.update(nullptr);
        input.releaseAll();
    }

    ScratchDir dir;
    HeldInput input;
};

} // namespace

TEST(Slider, SetupPutsTheKnobAtTheValueOnTheBarsMiddleLine)
{
    const Slider s = makeSlider(0.25f);
    // 576 + 0.25 * 400 = 676. The y below is the bar's top plus half its height, 324 + 12.5 =
    // 336.5.
    EXPECT_FLOAT_EQ(s.knob.getPosition().x, 676.f);
    EXPECT_FLOAT_EQ(s.knob.getPosition().y, 336.5f);
    EXPECT_EQ(s.knob.getOrigin(), sf::Vector2f(25.f, 25.f));
    EXPECT_EQ(s.bar.getOrigin(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(s.bar.getFillColor(), sf::Color(128, 128, 128, 255));
    EXPECT_EQ(s.knob.getFillColor(), sf::Color(160, 160, 160, 255));
    EXPECT_FALSE(s.dragging);
    EXPECT_FALSE(s.selected);
}

TEST(Slider, PointerValueIsClampedToTheBar)
{
    // For x 626 the value is (626 - 576) / 400 = 0.125. The points 100 and 1500 lie off the bar
    // and end at 0 and 1, with the knob on the matching end.
    const struct { float x; float value; float knobX; } cases[] = {
        {576.f, 0.f, 576.f}, {776.f, 0.5f, 776.f}, {976.f, 1.f, 976.f},
        {100.f, 0.f, 576.f}, {1500.f, 1.f, 976.f}, {626.f, 0.125f, 626.f},
    };
    for (const auto& c : cases) {
        Slider s = makeSlider(0.5f);
        s.moveToPointer(c.x);
        EXPECT_FLOAT_EQ(s.value, c.value) << c.x;
        EXPECT_FLOAT_EQ(s.knob.getPosition().x, c.knobX) << c.x;
        EXPECT_FLOAT_EQ(s.knob.getPosition().y, 336.5f);
    }
}

TEST(Slider, ValuesOffTheBarAreShownAsTheyStand)
{
    Slider s = makeSlider(0.f);
    s.value = 1.5f;
    // Placing the knob does not clamp: 576 + 1.5 * 400 = 1176, which is 200 past the bar's right
    // end.
    s.placeKnob();
    EXPECT_FLOAT_EQ(s.knob.getPosition().x, 1176.f);
}

TEST(Slider, ACopyDrawsWithItsOwnTextures)
{
    const Slider original = makeSlider(0.f);
    const Slider copy = original;
    // An SFML shape holds only a pointer to its texture, so a plain member copy would still point
    // into the original slider. Copying and assigning must both point the shapes at the new
    // object's textures.
    EXPECT_EQ(copy.bar.getTexture(), &copy.barTexture);
    EXPECT_EQ(copy.knob.getTexture(), &copy.knobTexture);
    Slider assigned;
    assigned = original;
    EXPECT_EQ(assigned.bar.getTexture(), &assigned.barTexture);
}

TEST_F(SliderKeys, HeldRightMovesFivePixelsAFrame)
{
    Slider s = makeSlider(0.f);
    s.selected = true;
    holdFor(s, MenuDirection::Right, 10);
    EXPECT_FLOAT_EQ(s.knob.getPosition().x, 626.f);
    EXPECT_FLOAT_EQ(s.value, 0.125f);

    // Near the right end the knob may pass it by less than one step while
    // the value stays 1.
    s.value = 0.99f;
    s.placeKnob(); // 972
    // The first frame moves 972 to 977, past the end at 976, and the other two frames add nothing.
    holdFor(s, MenuDirection::Right, 3);
    EXPECT_FLOAT_EQ(s.knob.getPosition().x, 977.f);
    EXPECT_FLOAT_EQ(s.value, 1.f);

    holdFor(s, MenuDirection::Left, 2);
    // Counted from the overshot 977, not from 976: two steps back give 967, and (967 - 576) / 400
    // is the value below.
    EXPECT_FLOAT_EQ(s.knob.getPosition().x, 967.f);
    EXPECT_FLOAT_EQ(s.value, 391.f / 400.f);
}

TEST_F(SliderKeys, HeldLeftStopsOneStepPastTheLeftEnd)
{
    Slider s = makeSlider(0.f);
    s.selected = true;
    // One step from 576 to 571 is allowed, then the other three frames leave the knob there while
    // the value is held at 0.
    holdFor(s, MenuDirection::Left, 4);
    EXPECT_FLOAT_EQ(s.knob.getPosition().x, 571.f);
    EXPECT_FLOAT_EQ(s.value, 0.f);
}

TEST_F(SliderKeys, OnlyTheSelectedSliderMovesAndTheMenuLatchesStayAsTheyWere)
{
    Slider s = makeSlider(0.5f);
    // Cleared first, so that the check at the end shows whether reading the held direction set the
    // latch.
    menuLatches[static_cast<int>(MenuDirection::Right)] = false;
    holdFor(s, MenuDirection::Right, 3);
    EXPECT_FLOAT_EQ(s.value, 0.5f);

    s.selected = true;
    holdFor(s, MenuDirection::Right, 3);
    EXPECT_FLOAT_EQ(s.knob.getPosition().x, 791.f);
    EXPECT_FALSE(menuLatches[static_cast<int>(MenuDirection::Right)]);
    EXPECT_EQ(gamepadInUse, 0);
}
