#pragma once

#include "app/physics/PhysicsApi.h"

#include <string>
#include <vector>

class AnimatedSprite;
class PhysicsBody;

// Base of every game object of a level except the companion. It owns its
// sprite and body, receives the world's events as pending flags (with the
// other party of each), and carries a working velocity.
class Entities {
public:
    // Adopting form: takes sprite; the subclass then sets body.
    explicit Entities(AnimatedSprite* sprite);
    // Building form: a new sprite of texturePath (repeated, no material).
    explicit Entities(const std::string& texturePath);
    virtual ~Entities();

    Entities(const Entities&) = delete;
    Entities& operator=(const Entities&) = delete;

    // Moves the body, when there is one, to position at angleDegrees.
    void setTransform(b2Vec2 position, float angleDegrees);
    // Clears the pending sensor end, contact begin and contact end with their
    // partners: for objects that react to sensor begins alone.
    void dropOtherEvents();

    AnimatedSprite* sprite = nullptr;
    PhysicsBody* body = nullptr;
    bool sensorBeginPending = false;
    bool sensorEndPending = false;
    bool contactBeginPending = false;
    bool contactEndPending = false;
    PhysicsBody* sensorBeginOther = nullptr;
    PhysicsBody* sensorEndOther = nullptr;
    PhysicsBody* contactBeginOther = nullptr;
    PhysicsBody* contactEndOther = nullptr;
    b2Vec2 velocity = {0.0f, 0.0f};

    static std::vector<Entities*> instances;
};

// One update of a hit flash. While `active` is set the sprite shows a
// private copy of the material "hitFlash"; once `timer` reaches `duration`
// the flash ends and the sprite goes back to "default", as a private copy
// when privateDefault is set, else as the shared material.
void stepHitFlash(AnimatedSprite* sprite, bool& active, float& timer, float duration, float dt, bool privateDefault);

// A shape tag is a heap text stored as the shape's user data (some bodies
// carry one too, as the body's user data). The body owns its texts:
// PhysicsBody::destroy frees them with the body.
using ShapeTag = std::string;

// Tags shape with a new text, in place of any tag it had.
void setShapeTag(b2ShapeId shape, const std::string& tag);
// Gives body a tag text of its own, in place of any it had.
void setBodyTag(b2BodyId body, const std::string& tag);
// Frees the tag texts of a body and of its shape; both read as untagged after.
void freeTags(b2BodyId body, b2ShapeId shape);
// The shape's tag, or null for an untagged shape or an id that is no longer valid.
const ShapeTag* getShapeTag(b2ShapeId shape);
// True when the shape carries exactly this tag (whole text, case-sensitive).
bool shapeHasTag(b2ShapeId shape, const char* tag);

// Every tag the program's own objects put on their shapes. Launchers are
// tagged with their map object's name and map props may carry their own
// "userdata" text, so a tag is not always one of these.
namespace ShapeTags {
inline constexpr const char* Player = "player";
inline constexpr const char* PlayerTrigger = "playerTrigger";
inline constexpr const char* PlayerAttack = "playerAttack";
inline constexpr const char* PlayerParry = "playerParry";
inline constexpr const char* Enemy = "enemy";
inline constexpr const char* EnemyAttack = "enemyAttack";
inline constexpr const char* EnemyCoin = "enemy_coin";
inline constexpr const char* StaticEnemy = "staticEnemy";
inline constexpr const char* Projectil = "projectil";
inline constexpr const char* RockProjectile = "rock_projectile";
inline constexpr const char* Bumper = "bumper";
inline constexpr const char* LifeDropper = "life_dropper";
inline constexpr const char* LifeDrop = "life_drop";
inline constexpr const char* MovingPlateform = "moving_plateform";
inline constexpr const char* TreeTrigger = "TreeTrigger";
inline constexpr const char* Companion = "companion";
inline constexpr const char* CollisionPolygon = "collisionPolygon";
inline constexpr const char* CollisionBox = "collisionBox";
inline constexpr const char* Props = "props";
// Launcher names from the maps, and the ones a rock accepts.
inline constexpr const char* Lanceur1 = "Lanceur1";
inline constexpr const char* Lanceur2 = "Lanceur2";
inline constexpr const char* LanceurInconnu = "LanceurInconnu";
inline constexpr const char* Launcher1 = "Launcher1";
inline constexpr const char* Launcher2 = "Launcher2";
// A prop's "userdata" that rocks treat as the boss.
inline constexpr const char* Boss = "boss";
}  // namespace ShapeTags
