#pragma once

#include <utility>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Vector2.hpp>

// One drifting mote or leaf, in world pixels (y down).
struct AmbientParticle {
    sf::Sprite sprite;
    sf::Vector2f position;
    float fallSpeed = 0.0f;      // pixels per second, added to y
    float swayFrequency = 0.0f;  // radians per second
    float swayAmplitude = 0.0f;  // pixels per second
    float phase = 0.0f;          // radians
    float spin = 0.0f;           // degrees per second
    int layer = 0;               // 0 front .. layerCount - 1 back
    float scale = 0.0f;
};

// The level's drifting dust (first level) or falling leaves (second level) in
// five depth layers around the view. Particles are recycled in place: those
// that leave a band around the view wrap round or are re-spawned above it.
class AmbientEffect {
public:
    AmbientEffect() = default;
    AmbientEffect(const AmbientEffect&) = delete;
    AmbientEffect& operator=(const AmbientEffect&) = delete;

    // Textures and particles for the level the MapTransition names.
    void loadForLevel(sf::Vector2f viewSize);
    // New random values around centre (world pixels); layer and scale kept.
    void spawnParticle(AmbientParticle& particle, sf::Vector2f centre, sf::Vector2f viewSize);
    // Drift, wrap and re-spawn; camera in metres (the view's top-left, y up).
    void update(float dt, sf::Vector2f viewSize, sf::Vector2f camera);
    // Back layers first; camera in metres.
    void draw(sf::RenderTarget& target, sf::Vector2f camera);

    sf::Texture dustTextures[5];
    sf::Texture leafTextures[4];
    std::vector<AmbientParticle> particles;
    // The level's mote pictures side by side, each edged with a copy of its
    // border pixels, so that all the motes go out in one draw call, in their
    // order, with the texels the single pictures give (but for a coordinate
    // that rounds the other way on a texel's very edge).
    sf::Texture atlas;
    // Where each picture of the level starts in the atlas, by picture.
    std::vector<std::pair<const sf::Texture*, sf::Vector2f>> atlasPlaces;
    int layerCount = 5;
    float baseScale = 0.5f;
    int density = 5;

private:
    void buildAtlas(const std::vector<std::pair<const sf::Texture*, sf::Image>>& pictures);
    sf::VertexArray batch{sf::Triangles};
};
