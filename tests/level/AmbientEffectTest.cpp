#include "level/AmbientEffect.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include "app/AnimatedSprite.h"
#include "level/MapTransition.h"
#include "tests/FixedDraws.h"
#include "tests/TestSupport.h"

namespace {

const sf::Vector2f kView(1920.0f, 1080.0f);

std::vector<int> countsPerLayer(const AmbientEffect& effect)
{
    std::vector<int> counts(static_cast<std::size_t>(effect.layerCount), 0);
    for (const AmbientParticle& p : effect.particles)
        ++counts[static_cast<std::size_t>(p.layer)];
    return counts;
}

// A tree's area centred on (5, -5) m, that is (320, 320) px, 4 m wide and high.
std::vector<AnimatedSprite::TreeArea> treeAtFive()
{
    return {{{5.0f, -5.0f}, {4.0f, 4.0f}, false}};
}

} // namespace

TEST(AmbientEffect, EachLevelGetsItsLayersOfDustOrLeaves)
{
    ScratchDir dir;
    AmbientEffect effect;
    MapTransition::instance().path = "assets/map/map4.json";
    effect.loadForLevel(kView);
    EXPECT_EQ(countsPerLayer(effect), (std::vector<int>{30, 60, 90, 120, 150}));
    EXPECT_FLOAT_EQ(effect.particles.back().scale, -0.1f);
    EXPECT_FLOAT_EQ(effect.particles.front().sprite.getScale().x, 0.5f);
    EXPECT_NE(effect.particles.front().sprite.getTexture(), nullptr);
    // Spawned within the band around the view's top-left corner (camera at 0).
    for (const AmbientParticle& p : effect.particles) {
        EXPECT_LE(std::abs(p.position.x), (1920.0f + 600.0f) / 2.0f);
        EXPECT_LE(std::abs(p.position.y), (1080.0f + 600.0f) / 2.0f);
    }

    MapTransition::instance().path = "assets/map/airLVL.json";
    effect.loadForLevel(kView);
    EXPECT_EQ(countsPerLayer(effect), (std::vector<int>{15, 30, 45, 60, 75}));
    EXPECT_FLOAT_EQ(effect.particles.back().scale, 0.4f);

    // An unknown level keeps the values and leaves the sprites untextured.
    MapTransition::instance().path = "assets/map/other.json";
    AmbientEffect fresh;
    fresh.loadForLevel(kView);
    EXPECT_EQ(countsPerLayer(fresh), (std::vector<int>{15, 30, 45, 60, 75}));
    EXPECT_EQ(fresh.particles.front().sprite.getTexture(), nullptr);
}

TEST(AmbientEffect, ParticlesAreRecycledAroundTheViewForever)
{
    ScratchDir dir;
    FixedDraws draws(FixedDraws::Seed{3}); // where the motes start and which pictures they get
    MapTransition::instance().path = "assets/map/map4.json";
    AmbientEffect effect;
    effect.loadForLevel(kView);
    const sf::Vector2f camera(30.0f, -20.0f); // metres: view corner at (1920, 1280) px
    for (int i = 0; i < 600; ++i)
        effect.update(0.1f, kView, camera);
    EXPECT_EQ(effect.particles.size(), 450u);
    // A particle renewed in the last update may sit up to one band away
    // (around its old place, above the view); every other one is inside.
    int outside = 0;
    for (const AmbientParticle& p : effect.particles) {
        const float dx = std::abs(p.position.x - 1920.0f), dy = std::abs(p.position.y - 1280.0f);
        EXPECT_LE(dx, 1920.0f + 600.0f);
        EXPECT_LE(dy, 1080.0f + 600.0f);
        if (dx > (1920.0f + 600.0f) / 2.0f || dy > (1080.0f + 600.0f) / 2.0f)
            ++outside;
    }
    EXPECT_LT(outside, 20);
}

TEST(AmbientEffect, LeavingTheBandWrapsOrRespawns)
{
    MapTransition::instance().path = "assets/map/other.json";
    AmbientEffect effect;
    AmbientParticle p;
    p.scale = -0.1f; // the fifth dust layer drifts upwards
    p.fallSpeed = -10.0f;
    p.position = {0.0f, -839.0f};
    effect.particles = {p};
    effect.update(1.0f, kView, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(effect.particles[0].position.y, -849.0f + 1680.0f); // wrapped to the bottom

    p.fallSpeed = 10.0f;
    p.scale = 0.5f;
    p.position = {1200.0f, 839.0f};
    effect.particles = {p};
    effect.update(1.0f, kView, {0.0f, 0.0f});
    const AmbientParticle& renewed = effect.particles[0];
    EXPECT_LE(renewed.position.y, 0.0f); // renewed in the band above the view
    EXPECT_GE(renewed.fallSpeed, 25.0f);
    EXPECT_FLOAT_EQ(renewed.scale, 0.5f);
    EXPECT_LT(std::abs(renewed.position.x - 1200.0f), 1260.0f + 1.0f);
}

// A mote shows half the target away from its own position (the camera
// corner plus half the target's size): it is hidden where it shows over the
// tree, and drawn where it shows elsewhere, even when its own position lies in
// the tree's area.
TEST(AmbientEffect, MotesShowingOverATreeAreaAreNotDrawn)
{
    ScratchDir dir;
    FixedDraws draws(FixedDraws::Seed{3}); // where the motes start and which pictures they get
    MapTransition::instance().path = "assets/map/map4.json";
    AmbientEffect effect;
    effect.loadForLevel(kView);
    AmbientParticle mote = effect.particles.front();
    mote.sprite.setRotation(0.0f);
    mote.sprite.setScale(4.0f, 4.0f);

    struct Case {
        const char* what;
        sf::Vector2f position; // the mote's own position, px
        sf::Vector2u shownAt;  // target pixel it shows at, camera (0, 0)
        bool hidden;
    };
    const Case cases[] = {
        {"shows over the tree", {320.0f - 960.0f, 320.0f - 540.0f}, {320, 320}, true},
        {"lies in the tree, shows elsewhere", {320.0f, 320.0f}, {320 + 960, 320 + 540}, false},
    };
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1920, 1080));
    for (const Case& c : cases) {
        mote.position = c.position;
        effect.particles = {mote};
        for (bool withTree : {false, true}) {
            AnimatedSprite::treeAreas = withTree ? treeAtFive : nullptr;
            target.clear(sf::Color::Black);
            effect.draw(target, {0.0f, 0.0f});
            target.display();
            const sf::Color shown = target.getTexture().copyToImage().getPixel(c.shownAt.x, c.shownAt.y);
            const bool blank = shown == sf::Color::Black;
            EXPECT_EQ(blank, withTree && c.hidden) << c.what << (withTree ? ", with the tree" : ", no tree");
        }
    }
}
