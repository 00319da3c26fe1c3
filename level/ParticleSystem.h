#pragma once

#include <vector>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>

// One coloured square (or streak) of a particle system. Positions are world
// pixels with y down, velocities pixels per second.
struct Particle {
    sf::Vector2f position;
    sf::Vector2f velocity;
    float lifetime = 0.0f;     // seconds left; removed at 0 or less
    float maxLifetime = 0.0f;  // lifetime at emission
    sf::Color color;           // its alpha is the opacity at emission
    float size = 0.0f;         // pixels, edge of the quad
    bool stretch = false;      // drawn as a streak along the velocity
    float gravity = 0.0f;      // pixels per second squared, added to velocity.y
};

// A small emitter of untextured quads that move, may fall and fade out. The
// owner advances it once per update and may append particles directly; the
// drawer supplies the camera translation in the render states.
class ParticleSystem : public sf::Drawable, public sf::Transformable {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Moves, ages, removes the dead and rebuilds the quads.
    void update(sf::Time dt);
    // 25 particles flying away from direction d behind a dash at p (pixels).
    void emitDashBurst(sf::Vector2f position, sf::Vector2f direction);
    // Two or three particles trailing behind the companion at p (pixels).
    void emitCompanionTrail(sf::Vector2f position, sf::Vector2f velocity);

    std::vector<Particle> particles;
    sf::VertexArray vertices;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};
