/*
 * Checks the layout arithmetic of the two health bars without a window or the real artwork. Each
 * test enters a scratch folder, writes plain images whose sizes make the expected numbers easy to
 * derive, loads a bar, then sets life values and reads the sprites' geometry back. The folder and
 * images must exist before load, which reads them by relative path.
 */
#include "level/BossHealthBar.h"
#include "level/PlayerHealthBar.h"

#include <filesystem>

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include "tests/TestSupport.h"

namespace {

// Replaces the scratch folder's link to the real assets with a folder of
// plain images of known sizes.
void writeImages(const std::vector<std::pair<std::string, sf::Vector2u>>& images)
{
    // remove deletes a symbolic link itself and not its target, so the real assets stay untouched.
    std::filesystem::remove("assets");
    std::filesystem::create_directory("assets");
    for (const auto& [name, size] : images) {
        sf::Image image;
        image.create(size.x, size.y, sf::Color::Red);
        ASSERT_TRUE(image.saveToFile("assets/" + name));
    }
}

} // namespace

TEST(PlayerHealthBar, SlicesFollowTheLife)
{
    ScratchDir dir;
    writeImages({{"Healthbar_Main_Character.png", {500, 40}}, {"Player_Life_Bar.png", {301, 81}}});
    PlayerHealthBar bar;
    bar.load();
    // Half of 301 x 81 in whole pixels: the odd sizes show that the halves are rounded down, not
    // kept as 150.5 and 40.5.
    EXPECT_EQ(bar.frame.getOrigin(), sf::Vector2f(150.f, 40.f));
    EXPECT_EQ(bar.frame.getPosition(), sf::Vector2f(384.f, 135.f));
    const sf::Vector2f at = bar.fullBar.getPosition();
    EXPECT_FLOAT_EQ(at.x, 250.08002f);
    EXPECT_FLOAT_EQ(at.y, 137.7f - 20.f);
    EXPECT_EQ(bar.middle.getTextureRect(), sf::IntRect(100, 0, 300, 40));
    EXPECT_EQ(bar.rightCap.getTextureRect(), sf::IntRect(400, 0, 100, 40));

    // The middle is 100 px per life beyond the two caps: life 3 gives (3 - 2) * 100 = 100, so the
    // right cap starts at 100 + 100 = 200. rightX is not read when the cap is hidden.
    struct Case { int life; int leftWidth; float middleWidth; bool rightShown; float rightX; };
    const Case cases[] = {
        {5, 100, 300.f, true, 400.f},
        {3, 100, 100.f, true, 200.f},
        {2, 100, 0.f, true, 100.f},
        {1, 100, 0.f, false, 0.f},
        {0, 0, 0.f, false, 0.f},
        {7, 100, 500.f, true, 600.f}, // not clamped: the middle stretches
    };
    // One bar takes the values in turn, so 7 after 0 also proves that the hidden caps come back.
    for (const Case& c : cases) {
        bar.setValue(c.life);
        EXPECT_EQ(bar.leftCap.getTextureRect().width, c.leftWidth) << c.life;
        EXPECT_NEAR(bar.middle.getGlobalBounds().width, c.middleWidth, 0.01f) << c.life;
        EXPECT_FLOAT_EQ(bar.middle.getPosition().x, at.x + 100.f) << c.life;
        if (c.rightShown) {
            EXPECT_EQ(bar.rightCap.getScale(), sf::Vector2f(1.f, 1.f)) << c.life;
            EXPECT_FLOAT_EQ(bar.rightCap.getPosition().x, at.x + c.rightX) << c.life;
        } else {
            EXPECT_EQ(bar.rightCap.getScale(), sf::Vector2f(0.f, 0.f)) << c.life;
        }
    }
}

TEST(PlayerHealthBar, MissingImagesDrawNothingAndDoNotBreakTheMaths)
{
    ScratchDir dir;
    writeImages({});
    PlayerHealthBar bar;
    bar.load();
    bar.setValue(3);
    EXPECT_EQ(bar.barTexture.getSize(), sf::Vector2u(0, 0));
    // The missing texture is 0 wide, so a scale found by dividing by that width would not be
    // finite.
    EXPECT_EQ(bar.middle.getScale().x, 0.f);
    EXPECT_EQ(bar.middle.getGlobalBounds().width, 0.f);
}

TEST(BossHealthBar, FillShrinksTowardsTheCentre)
{
    ScratchDir dir;
    // The third image is not passed to load, yet its 600 px width is what the fill is measured
    // against.
    writeImages({{"Bar_Boss_lv01.png", {801, 61}}, {"Bar_Boss_Background_lv01.png", {700, 40}},
                 {"Bar_Boss_lv01_life.png", {600, 20}}});
    BossHealthBar bar;
    bar.load("assets/Bar_Boss_lv01.png", "assets/Bar_Boss_Background_lv01.png");
    EXPECT_EQ(bar.frame.getOrigin(), sf::Vector2f(400.f, 30.f));
    EXPECT_EQ(bar.frame.getPosition(), sf::Vector2f(960.f, 982.80005f));
    const sf::FloatRect back = bar.background.getGlobalBounds();
    EXPECT_FLOAT_EQ(back.left + back.width / 2.f, 960.f);
    EXPECT_FLOAT_EQ(back.top + back.height / 2.f, 982.80005f);

    // Width is 600 * life / 10: at 5 the fill is 300 px, from 810 to 1110, still centred on 960.
    const struct { int life; float width; } cases[] = {{10, 600.f}, {5, 300.f}, {1, 60.f}, {0, 0.f}};
    for (const auto& c : cases) {
        bar.setValue(c.life, 10);
        const sf::FloatRect fill = bar.fill.getGlobalBounds();
        EXPECT_FLOAT_EQ(bar.fill.getScale().x, c.life / 10.f) << c.life;
        EXPECT_NEAR(fill.width, c.width, 0.01f) << c.life;
        EXPECT_NEAR(fill.left + fill.width / 2.f, 960.f, 0.01f) << c.life;
        EXPECT_NEAR(fill.top + fill.height / 2.f, 982.80005f, 0.01f) << c.life;
    }
}
