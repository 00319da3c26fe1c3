#include "level/AmbientEffect.h"

#include <string>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include "level/MapTransition.h"
#include "tests/FixedDraws.h"
#include "tests/TestSupport.h"

// The motes go out together; what shows must be what each mote drawn on its
// own, in its turn, shows.

namespace {

const sf::Vector2u kTarget(480, 270);

// Every mote as a sprite of its own, back layers first, in list order, at
// the place the effect gives it (camera at the origin: the view's centre).
sf::Image onePerDrawCall(const AmbientEffect& effect)
{
    sf::RenderTexture target;
    target.create(kTarget.x, kTarget.y);
    target.clear(sf::Color(30, 60, 90));
    for (int layer = effect.layerCount - 1; layer >= 0; --layer) {
        for (const AmbientParticle& p : effect.particles) {
            if (p.layer != layer)
                continue;
            sf::Sprite sprite = p.sprite;
            sprite.setPosition(p.position.x + kTarget.x / 2.0f, p.position.y + kTarget.y / 2.0f);
            target.draw(sprite);
        }
    }
    target.display();
    return target.getTexture().copyToImage();
}

sf::Image throughTheEffect(AmbientEffect& effect)
{
    sf::RenderTexture target;
    target.create(kTarget.x, kTarget.y);
    target.clear(sf::Color(30, 60, 90));
    effect.draw(target, {0.0f, 0.0f});
    target.display();
    return target.getTexture().copyToImage();
}

void expectSamePictures(AmbientEffect& effect)
{
    const sf::Image expected = onePerDrawCall(effect);
    const sf::Image shown = throughTheEffect(effect);
    int differing = 0;
    int covered = 0;
    for (unsigned y = 0; y < kTarget.y; ++y) {
        for (unsigned x = 0; x < kTarget.x; ++x) {
            if (expected.getPixel(x, y) != shown.getPixel(x, y))
                ++differing;
            if (expected.getPixel(x, y) != sf::Color(30, 60, 90))
                ++covered;
        }
    }
    EXPECT_GT(covered, 100) << "too few motes on screen to compare";
    // Read through a sheet of several pictures, a texture coordinate that
    // falls right on a texel edge may round to the texel beside it: a
    // few pixels at the rims of motes, never a mote out of place or out of
    // turn (any of those changes hundreds).
    EXPECT_LE(differing, 4 + covered / 500) << "of " << covered << " covered pixels";
}

class AmbientEffectDraw : public testing::TestWithParam<const char*> {};

} // namespace

TEST_P(AmbientEffectDraw, ShowsEveryMoteAsItsOwnSpriteWould)
{
    ScratchDir dir;
    FixedDraws draws(FixedDraws::Seed{3}); // where the motes start, how they turn and which pictures they get
    MapTransition::instance().path = GetParam();
    AmbientEffect effect;
    // The band around a small view keeps the motes close, many on screen.
    effect.loadForLevel(sf::Vector2f(kTarget));
    // Drifted a while: turned, swayed and flipped by their layers' scales.
    effect.update(0.7f, sf::Vector2f(kTarget), {0.0f, 0.0f});
    ASSERT_FALSE(effect.particles.empty());

    expectSamePictures(effect);

    // Every mote on one spot: only the order in which they go out decides
    // what shows there.
    for (AmbientParticle& p : effect.particles)
        p.position = {static_cast<float>(p.layer) * 3.0f, 0.0f};
    expectSamePictures(effect);
}


INSTANTIATE_TEST_SUITE_P(Levels, AmbientEffectDraw,
                         testing::Values("assets/map/map4.json", "assets/map/airLVL.json"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Dust" : "Leaves");
                         });
