/*
 * Simulates short-lived coloured particles and draws them as one batch of untextured quads. The
 * emit methods append particles to a shared list; update moves and ages them, drops the expired
 * ones and rebuilds the vertex array from the rest. Drawing only reads that array, so a new
 * particle appears after the next update, already one step old.
 */
#include "level/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <SFML/Graphics/RenderTarget.hpp>

#include "app/Random.h"

namespace {
constexpr float kStreakMinSpeed = 0.1f;   // px/s: slower streaks are drawn as squares
constexpr float kStreakLength = 6.0f;     // streak length over its width

// Opacity falls linearly with the lifetime left; a particle born with no
// lifetime has none to fall from.
sf::Uint8 fadedAlpha(const Particle& p) {
    if (p.maxLifetime <= 0.0f)
        return 0;
    const float a = p.lifetime / p.maxLifetime * static_cast<float>(p.color.a);
    if (a <= 0.0f)
        return 0;
    // The cast needs a value within 0 to 255, hence both limits. Alpha 200 with 0.1 s left of 0.2
    // s gives 100.
    return static_cast<sf::Uint8>(std::min(a, 255.0f));
}

// Fills four consecutive vertices, so quad must point at room for four. The two half-axes span a
// square of side size unless a fast enough streak turns them along its velocity.
void writeQuad(sf::Vertex* quad, const Particle& p) {
    const float h = p.size / 2.0f;
    sf::Vector2f along(h, 0.0f);
    sf::Vector2f across(0.0f, h);
    if (p.stretch) {
        const float speed = std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y);
        // Also keeps the division below away from a zero speed.
        if (speed > kStreakMinSpeed) {
            const sf::Vector2f u = p.velocity / speed;
            // With size 2, h is 1 and the half-length 6, so the streak measures 12 by 2.
            along = kStreakLength * h * u;
            across = h * sf::Vector2f(-u.y, u.x);
        }
    }
    sf::Color c = p.color;
    c.a = fadedAlpha(p);
    // The corners run around the outline, as sf::Quads expects; swapping two would fold the quad.
    quad[0] = sf::Vertex(p.position - along - across, c);
    quad[1] = sf::Vertex(p.position + along - across, c);
    quad[2] = sf::Vertex(p.position + along + across, c);
    quad[3] = sf::Vertex(p.position - along + across, c);
}

Particle makeParticle(sf::Vector2f position, sf::Vector2f velocity, sf::Color color, float size,
                      float lifetime, bool stretch, float gravity) {
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.lifetime = lifetime;
    // Equal lifetimes make the fade start from the colour's own alpha.
    p.maxLifetime = lifetime;
    p.color = color;
    p.size = size;
    p.stretch = stretch;
    p.gravity = gravity;
    return p;
}
}  // namespace

ParticleSystem::ParticleSystem() : vertices(sf::Quads) {}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::update(sf::Time dt) {
    const float s = dt.asSeconds();
    for (Particle& p : particles) {
        // Velocity changes before position, so this step's gravity already affects this step's
        // movement.
        if (p.gravity != 0.0f)
            p.velocity.y += p.gravity * s;
        p.position += p.velocity * s;
        p.lifetime -= s;
    }
    // Expired particles must go before the rebuild, which gives every remaining one four vertices.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& p) { return p.lifetime <= 0.0f; }),
                    particles.end());

    vertices.resize(particles.size() * 4);
    for (std::size_t i = 0; i < particles.size(); ++i)
        writeQuad(&vertices[i * 4], particles[i]);
}

void ParticleSystem::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    // Particle positions are local to this object's transform, so moving it shifts live particles
    // too.
    states.transform *= getTransform();
    states.texture = nullptr;
    target.draw(vertices, states);
}

// Both groups fly against d, whose length scales their speed. For d = (1, 0) the squares get an x
// velocity between -90 and -10, the streaks between -500 and -200.
void ParticleSystem::emitDashBurst(sf::Vector2f p, sf::Vector2f d) {
    for (int i = 0; i < 10; ++i) {
        const float speed = randomFloat(20.0f, 80.0f);
        const float vx = randomFloat(-10.0f, 10.0f) - d.x * speed;
        const float vy = randomFloat(-15.0f, 15.0f) - d.y * speed;
        const float px = p.x + randomFloat(-10.0f, 10.0f);
        const float py = p.y + randomFloat(-65.0f, 45.0f);
        const float size = randomFloat(2.0f, 5.0f);
        const float life = randomFloat(0.1f, 0.3f);
        particles.push_back(makeParticle({px, py}, {vx, vy}, sf::Color(0, 255, 255, 200), size, life, false, 0.0f));
    }
    for (int i = 0; i < 15; ++i) {
        const float speed = randomFloat(200.0f, 500.0f);
        const float vx = -d.x * speed;
        const float vy = randomFloat(-10.0f, 10.0f) - d.y * speed;
        const float py = p.y + randomFloat(-50.0f, 30.0f);
        const float size = randomFloat(1.5f, 3.0f);
        const float life = randomFloat(0.1f, 0.25f);
        // Zero gravity keeps the velocity constant, so each streak holds its angle for life.
        particles.push_back(makeParticle({p.x, py}, {vx, vy}, sf::Color(0, 210, 255, 200), size, life, true, 0.0f));
    }
}

void ParticleSystem::emitCompanionTrail(sf::Vector2f p, sf::Vector2f v) {
    // The cast truncates: a draw of 2.7 gives two particles.
    const int soft = static_cast<int>(randomFloat(1.0f, 3.0f));
    for (int i = 0; i < soft; ++i) {
        const float jitterX = randomFloat(-20.0f, 20.0f);
        // Soft particles inherit at most half of v, so they lag behind its source more than the
        // streaks below.
        const float vx = jitterX + randomFloat(0.0f, 0.5f) * v.x;
        const float jitterY = randomFloat(-20.0f, 20.0f);
        const float vy = jitterY + randomFloat(0.0f, 0.5f) * v.y;
        const sf::Uint8 r = static_cast<sf::Uint8>(randomFloat(40.0f, 140.0f));
        const sf::Uint8 g = static_cast<sf::Uint8>(randomFloat(160.0f, 220.0f));
        const sf::Uint8 a = static_cast<sf::Uint8>(randomFloat(160.0f, 255.0f));
        const float size = randomFloat(8.0f, 16.0f);
        const float life = randomFloat(0.25f, 0.6f);
        const float px = p.x + randomFloat(-3.0f, 3.0f);
        const float py = p.y + randomFloat(-3.0f, 3.0f);
        particles.push_back(makeParticle({px, py}, {vx, vy}, sf::Color(r, g, 255, a), size, life, false, 300.0f));
    }
    // Any draw below 2 truncates to a single streak.
    const int streaks = static_cast<int>(randomFloat(1.0f, 2.0f));
    for (int i = 0; i < streaks; ++i) {
        const float jitterX = randomFloat(-10.0f, 10.0f);
        const float vx = jitterX + randomFloat(0.2f, 1.0f) * v.x;
        const float jitterY = randomFloat(-10.0f, 10.0f);
        const float vy = jitterY + randomFloat(0.2f, 1.0f) * v.y;
        const sf::Uint8 a = static_cast<sf::Uint8>(randomFloat(140.0f, 230.0f));
        const float size = randomFloat(4.0f, 10.0f);
        const float life = randomFloat(0.15f, 0.4f);
        const float px = p.x + randomFloat(-6.0f, 6.0f);
        const float py = p.y + randomFloat(-6.0f, 6.0f);
        // Gravity adds up to 120 to the y velocity over a 0.4 s life, and the streak tilts with it
        // because its quad follows the current velocity.
        particles.push_back(makeParticle({px, py}, {vx, vy}, sf::Color(100, 190, 255, a), size, life, true, 300.0f));
    }
}
