#pragma once

#include "app/Animation.h"
#include "objects/Entities.h"

#include <SFML/Graphics/Texture.hpp>

#include <string>
#include <vector>

// A trigger area that throws the owl's rocks back toward it, playing a firing
// animation. Its own body (Entities::body) is the sensor, tagged with its map
// name; the sprite's body belongs to the level.
class Launcher : public Entities {
public:
    // direction +1 throws right, -1 left; any other value (a launcher of an
    // unknown name) shows no image and throws left.
    Launcher(AnimatedSprite* sprite, b2Vec2 centre, b2Vec2 size, const std::string& name, int direction);
    ~Launcher() override;

    // The per-frame step of the play screen: the firing strip while triggered,
    // back to idle once it has played.
    void updateAnimation();

    sf::Texture* idleTexture = nullptr;
    sf::Texture* sheetTexture = nullptr;
    Animation animations[2];  // 0 idle, 1 firing
    int currentAnimation = 2; // 0 idle, 1 firing, 2 none yet
    int direction;
    bool triggered = false;

    static std::vector<Launcher*> instances;

private:
    // The images of a launcher with neither known direction: empty.
    sf::Texture ownIdle;
    sf::Texture ownSheet;
};
