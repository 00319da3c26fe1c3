/*
 * Drives the particle system through its public fields: a test pushes particles or calls an
 * emitter, runs update with a chosen time step, then reads the particles and the vertex array
 * back. An update ages and moves the particles, drops expired ones and lays out four vertices per
 * survivor, so vertices are read after it. The final test draws into an off-screen texture and
 * checks pixels.
 */
#include "level/ParticleSystem.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

namespace {

// Remaining and maximum lifetime start equal, so the fade begins at the full alpha. Size 4 puts
// the corners of a square 2 from its centre.
Particle particle(float lifetime, sf::Uint8 alpha = 200) {
    Particle p;
    p.position = {100.0f, 100.0f};
    p.lifetime = lifetime;
    p.maxLifetime = lifetime;
    p.color = sf::Color(10, 20, 30, alpha);
    p.size = 4.0f;
    return p;
}

}  // namespace

TEST(ParticleSystem, OpacityFadesWithTheLifetimeLeftAndIsTruncated) {
    ParticleSystem s;
    s.particles.push_back(particle(1.0f));
    s.update(sf::seconds(0.001f));
    ASSERT_EQ(s.vertices.getVertexCount(), 4u);
    // 99.9 % of 200 is 199.8: shown as 199.
    EXPECT_EQ(s.vertices[0].color.a, 199);
    EXPECT_EQ(s.vertices[0].color.r, 10);
    s.update(sf::seconds(0.499f));
    EXPECT_EQ(s.vertices[3].color.a, 100);
}

TEST(ParticleSystem, ParticleIsRemovedInTheUpdateItsLifetimeEnds) {
    ParticleSystem s;
    s.particles.push_back(particle(0.5f));
    s.particles.push_back(particle(0.75f));
    s.particles.back().color.r = 99;
    s.update(sf::seconds(0.5f));
    ASSERT_EQ(s.particles.size(), 1u);
    EXPECT_EQ(s.particles[0].color.r, 99);
    EXPECT_EQ(s.vertices.getVertexCount(), 4u);
    // 0.75 - 0.5 leaves exactly 0.25 in binary floating point, so this step lands on zero, which
    // already counts as expired.
    s.update(sf::seconds(0.25f));
    EXPECT_TRUE(s.particles.empty());
    EXPECT_EQ(s.vertices.getVertexCount(), 0u);
}

TEST(ParticleSystem, QuadsAreSquaresUnlessAStreakMovesFastEnough) {
    struct Case {
        bool stretch;
        sf::Vector2f velocity;
        sf::Vector2f halfAlong;  // vertex 1 minus the centre, before the motion
    };
    // At size 4 a fast streak is 6 * 4 = 24 long, hence half extents of 12 and 2. At speed 0.05 a
    // stretched particle stays square.
    const Case cases[] = {
        {false, {100.0f, 0.0f}, {2.0f, -2.0f}},
        {true, {0.05f, 0.0f}, {2.0f, -2.0f}},
        // A streak 6 h long along +x, h across.
        {true, {100.0f, 0.0f}, {12.0f, -2.0f}},
    };
    for (const Case& c : cases) {
        ParticleSystem s;
        Particle p = particle(1.0f);
        p.stretch = c.stretch;
        p.velocity = c.velocity;
        s.particles.push_back(p);
        // A zero step still builds the vertices but moves nothing, so the offset is the bare shape
        // of the quad.
        s.update(sf::Time::Zero);
        const sf::Vector2f offset = s.vertices[1].position - p.position;
        EXPECT_NEAR(offset.x, c.halfAlong.x, 1e-4f);
        EXPECT_NEAR(offset.y, c.halfAlong.y, 1e-4f);
    }
}

TEST(ParticleSystem, GravityActsOnTheVelocityBeforeTheMove) {
    ParticleSystem s;
    Particle p = particle(1.0f);
    p.gravity = 300.0f;
    s.particles.push_back(p);
    s.update(sf::seconds(0.1f));
    EXPECT_NEAR(s.particles[0].velocity.y, 30.0f, 1e-4f);
    // The velocity becomes 300 * 0.1 = 30 first, then the move adds 30 * 0.1 = 3 and gives 103.
    // Moving first would leave y at 100.
    EXPECT_NEAR(s.particles[0].position.y, 100.0f + 300.0f * 0.01f, 1e-4f);
}

TEST(ParticleSystem, ABornDeadParticleIsInvisibleNotADivisionByZero) {
    ParticleSystem s;
    Particle p = particle(1.0f);
    // The remaining lifetime stays 1, so the particle survives the update and its zero maximum
    // reaches the fade calculation.
    p.maxLifetime = 0.0f;
    s.particles.push_back(p);
    s.update(sf::Time::Zero);
    EXPECT_EQ(s.vertices[0].color.a, 0);
}

TEST(ParticleSystem, DashBurstFliesAwayFromTheDash) {
    ParticleSystem s;
    s.emitDashBurst({500.0f, 300.0f}, {1.0f, 0.0f});
    ASSERT_EQ(s.particles.size(), 25u);
    // The checks rely on emission order: ten plain particles, then fifteen streaks. The dash
    // points along +x, so flying away means a negative x velocity.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_FALSE(s.particles[i].stretch);
        EXPECT_EQ(s.particles[i].color, sf::Color(0, 255, 255, 200));
        EXPECT_LT(s.particles[i].velocity.x, -9.0f);
    }
    for (size_t i = 10; i < 25; ++i) {
        EXPECT_TRUE(s.particles[i].stretch);
        EXPECT_EQ(s.particles[i].position.x, 500.0f);
        EXPECT_LE(s.particles[i].velocity.x, -200.0f);
        EXPECT_EQ(s.particles[i].lifetime, s.particles[i].maxLifetime);
    }
}

TEST(ParticleSystem, CompanionTrailGivesTwoOrThreeFallingParticles) {
    for (int i = 0; i < 20; ++i) {
        ParticleSystem s;
        s.emitCompanionTrail({0.0f, 0.0f}, {0.0f, 0.0f});
        EXPECT_GE(s.particles.size(), 2u);
        EXPECT_LE(s.particles.size(), 3u);
        for (const Particle& p : s.particles)
            EXPECT_EQ(p.gravity, 300.0f);
        EXPECT_TRUE(s.particles.back().stretch);
    }
}

TEST(ParticleSystem, DrawsItsQuadsThroughTheGivenTransform) {
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(64, 64));
    target.clear(sf::Color::Black);
    ParticleSystem s;
    Particle p = particle(1.0f, 255);
    p.color = sf::Color::White;
    p.size = 8.0f;
    s.particles.push_back(p);
    s.update(sf::Time::Zero);
    sf::RenderStates states;
    // The camera puts the particle at (100, 100) into the middle of the target.
    states.transform.translate(-68.0f, -68.0f);
    target.draw(s, states);
    target.display();
    const sf::Image image = target.getTexture().copyToImage();
    // Shifted by -68, the 8 wide quad around 100 covers 28 to 36 in the target, so (32, 32) is
    // inside it and (5, 5) outside.
    EXPECT_EQ(image.getPixel(32, 32), sf::Color::White);
    EXPECT_EQ(image.getPixel(5, 5), sf::Color::Black);
}
