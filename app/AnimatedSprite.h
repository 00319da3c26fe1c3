#pragma once

#include "app/Animation.h"
#include "app/physics/PhysicsApi.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <map>
#include <string>
#include <vector>

class Material;
class PhysicsBody;

namespace sf {
class Color;
class RenderTarget;
class Shader;
}

// The visual of one game object: a sprite drawn at the pose of a body, showing
// one frame of a strip, optionally through a material. Always allocated with
// new; AnimatedSprite::destroy deletes it. Every sprite is listed in
// AnimatedSprite::instances, in drawing order.
class AnimatedSprite {
public:
    // Loads its own texture from texturePath and takes a private copy of the
    // named material (none when materialName is empty).
    AnimatedSprite(const std::string& texturePath, bool repeated, const std::string& materialName);

    AnimatedSprite(const AnimatedSprite&) = delete;
    AnimatedSprite& operator=(const AnimatedSprite&) = delete;

    // Frees the texture copy and an owned material, unlists and deletes the
    // sprite. The body is not touched.
    void destroy();

    // Applies the body's eventsEnabled to its shape when it changed.
    void syncEventFlags();
    // The frame pass of one sprite: events, animation, origin, material time.
    void advance(float dt, float gameTime);
    // Draws at the body's pose unless an excluded rectangle (level pixels)
    // holds the whole sprite.
    void draw(sf::RenderTarget& target, b2Vec2 cameraOffset,
              const std::vector<sf::FloatRect>& excluded);

    void setColor(const sf::Color& color);
    // Scales the sprite and resizes the body to match, locked or not.
    void setScale(const sf::Vector2f& scale);
    // Later texture changes no longer resize the body.
    void lockBodySize();
    // Shows anim from sheet; the origin is re-centred on one frame by the
    // next frame pass. A bodySize of (1, 1) means: derive it from the sprite.
    void setAnimation(const Animation& anim, const sf::Texture* sheet, b2Vec2 bodySize);
    // Replaces the texture copy; a bodySize of (1, 1) means: derive it.
    void SetNewTexture(const sf::Texture* texture, b2Vec2 bodySize);
    // Draws through the named material, shared or as a private copy.
    void setMaterial(const std::string& name, bool clone);

    // The frame pass of the play screen over every sprite that has a body.
    static void updateAll(float dt, float gameTime);
    // Draws every listed sprite, hiding those behind a foreground tree.
    static void drawAll(sf::RenderTarget& target, b2Vec2 cameraOffset,
                        const std::vector<sf::FloatRect>& excluded);

    // Foreground trees hide the sprites whose body centre lies in one of their
    // areas while the player is inside none of them. The tree triggers and the
    // characters live among the game objects, so they supply this through the
    // two hooks below; without them nothing is hidden.
    struct TreeArea {
        b2Vec2 centre;     // metres
        b2Vec2 size;       // full width and height, metres
        bool playerInside;
    };
    static std::vector<TreeArea> (*treeAreas)();
    // True for the sprites never hidden by trees (the player's, the companion's).
    static bool (*neverHiddenByTrees)(const AnimatedSprite* sprite);

    Animation animation;
    // Not owned; null until the creator attaches one.
    PhysicsBody* body = nullptr;
    sf::Texture texture;
    sf::Sprite sprite;
    bool originDirty = false;
    bool resizeBodyWithTexture = true;
    bool eventsApplied = false;
    Material* material = nullptr;
    bool ownsMaterial = false;
    sf::Vector2f bodySizeDivisor = {1.0f, 1.0f};

    static std::vector<AnimatedSprite*> instances;

private:
    ~AnimatedSprite();
    // The body size the sprite's current bounds give, in metres.
    b2Vec2 sizeFromBounds() const;
    // Remembers a shader that may now hold a pointer to this sprite's texture.
    void noteShader(const Material* m);

    // Every shader this sprite's texture was given to; each is pointed back at
    // the placeholder texture before the texture dies.
    std::vector<sf::Shader*> shadersHoldingTexture;
    // Copying a texture costs a new texture and a copy of every pixel, at
    // each change of animation. A copy of a picture of the texture cache
    // (whose pictures never change and never die) is therefore kept when
    // another texture replaces it, and swapped back in when that picture is
    // shown again: the same pixels a fresh copy would have.
    std::map<const sf::Texture*, sf::Texture> earlierCopies;
    // The cached picture the texture is a copy of; null for any other.
    const sf::Texture* copiedFrom = nullptr;
};

// Fills frames with folder/0.png, folder/1.png, ... up to the first missing
// picture. An unreadable picture still takes its place, as null.
void loadAnimationFrames(const std::string& folder, std::vector<sf::Texture*>& frames);
