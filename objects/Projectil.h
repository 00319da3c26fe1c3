#pragma once

#include <string>
#include <vector>

#include "app/physics/PhysicsApi.h"
#include "objects/Entities.h"

class PhysicsBody;

// A flying sensor with a sprite: the heroine's arrows and the enemies' shots.
// It flies straight at a fixed speed, faces its direction, passes through the
// level and deletes itself when its lifetime runs out or a parry box touches it.
class Projectil : public Entities {
public:
    // The tag texts belong to the creator and must outlive the projectile.
    Projectil(b2Vec2 position, const std::string& texturePath, float gravityScale,
              const std::string* targetTag, const std::string* ownerTag);
    ~Projectil() override;

    // One frame of flight; may delete this projectile (nothing may touch it afterwards).
    void update(float dt);
    void onSensorBegin(PhysicsBody* partner);

    const std::string* targetTag = nullptr;
    const std::string* ownerTag = nullptr;
    float speed = 5.0f;        // m/s
    float gravityScale = 0.0f;
    float lifetime = 2.0f;     // seconds left
    b2Vec2 direction = {1.0f, 0.0f};

    // In order of creation.
    static std::vector<Projectil*> instances;
    static bool isListed(const Projectil* projectil);
};
