#pragma once

#include "app/physics/PhysicsApi.h"

#include <vector>

// Kind of a body's single shape.
enum class ShapeKind : int {
    Box = 0,
    Circle = 1,
    Hull = 2,
    Capsule = 3,
};

// One physics body with exactly one shape, in the world of the AppContext.
// Always allocated with new; PhysicsBody::destroy deletes it. Every live body
// is listed in PhysicsBody::instances.
class PhysicsBody {
public:
    // Creates body and shape at position (metres). size is the full width and
    // height; hullPoints (local, metres) are used by a Hull body of 3 or more
    // points. The shape's contact, sensor and hit events start switched off.
    PhysicsBody(b2BodyType type, b2Vec2 position, ShapeKind kind, b2Vec2 size, bool isSensor,
                const std::vector<b2Vec2>& hullPoints = {});

    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // Sets eventsEnabled and switches the shape's contact, sensor and hit
    // events on.
    void switchOnEvents();
    // Builds the shape from size and shapeKind (construction only).
    void createShape();
    // Rebuilds the geometry in place after size changed; a hull keeps its own.
    void resizeShape();
    // Destroys the body, unlists the object and deletes it: the pointer dangles
    // afterwards. Every entity event partner and sprite that pointed at it is
    // cleared first, so no one is left holding it.
    void destroy();

    // A copy of the list, for walks that may destroy bodies.
    static std::vector<PhysicsBody*> getAll();
    // True while body is a live, listed body.
    static bool isListed(const PhysicsBody* body);
    // The listed body whose shape is shape (all three id parts compared), or null.
    static PhysicsBody* findByShape(b2ShapeId shape);

    // The world's events, handed over once per side: each call tells the owner
    // of other that it met self. Untagged shapes and bodies of no entity flag
    // nothing.
    static void onContactBegin(PhysicsBody* self, PhysicsBody* other);
    static void onContactEnd(PhysicsBody* self, PhysicsBody* other);
    static void onSensorBegin(PhysicsBody* self, PhysicsBody* other);
    static void onSensorEnd(PhysicsBody* self, PhysicsBody* other);

    // b2_nullBodyId once destroyed; test with b2Body_IsValid.
    b2BodyId bodyId;
    ShapeKind shapeKind;
    float density;
    float friction;
    float restitution;
    // Set by an owner to have the shape's events switched on (see
    // AnimatedSprite::syncEventFlags and the play screen's start).
    bool eventsEnabled;
    // Full width and height in metres. The sign is kept, the geometry uses
    // absolute values; a zero component becomes 0.1 when the shape is built.
    b2Vec2 size;
    b2BodyDef bodyDef;
    b2ShapeDef shapeDef;
    b2ShapeId shapeId;
    std::vector<b2Vec2> hullPoints;

    static std::vector<PhysicsBody*> instances;

private:
    ~PhysicsBody() = default;
    // Replaces a zero size component by 0.1 (the field keeps the new value).
    void applyZeroRule();
};
