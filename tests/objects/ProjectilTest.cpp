/*
 * Checks a projectile's body, lifetime, flight and end. Some tests call update directly, which is
 * enough to set the velocity and run down the lifetime; the collision test uses flight, which also
 * steps the world. A shot that ends leaves the shared instance list, so the tests ask the list
 * whether it is still there.
 */
#include "objects/Projectil.h"

#include "objects/HitBox.h"
#include "tests/objects/PlayerFixture.h"

namespace {

// Each shot is given the addresses of these strings, so they live at file scope and outlast every
// test.
const std::string kEnemy = "enemy";
const std::string kPlayer = "player";
const char* const kTexture = "assets/Enemies/0/projectil.png";

class ProjectilTest : public PlayerFixture {
protected:
    Projectil* shot(b2Vec2 at, b2Vec2 direction, float speed = 20.0f) {
        Projectil* p = new Projectil(at, kTexture, 0.0f, &kPlayer, &kEnemy);
        p->direction = direction;
        p->speed = speed;
        return p;
    }

    // Events, step and the projectiles' update, as the play frame runs them.
    void flight(float dt) {
        // Events are handed over before the step, so a touch found by one step is handled in the
        // next call.
        handOverStepEvents(world);
        for (AnimatedSprite* s : AnimatedSprite::instances)
            s->syncEventFlags();
        b2World_Step(world, dt, 50);
        // An update can take shots off the list, so the loop walks a copy and checks that each is
        // still listed before using it.
        for (Projectil* p : std::vector<Projectil*>(Projectil::instances)) {
            if (Projectil::isListed(p))
                p->update(dt);
        }
    }
};

}  // namespace

TEST_F(ProjectilTest, BodyIsAKinematicSensorTheSizeOfItsTexture) {
    Projectil* p = shot({1.0f, 2.0f}, {1.0f, 0.0f});
    EXPECT_EQ(b2Body_GetType(p->body->bodyId), b2_kinematicBody);
    EXPECT_TRUE(b2Shape_IsSensor(p->body->shapeId));
    EXPECT_NEAR(p->body->size.x, 48.0f / 64.0f, 1e-5f);
    EXPECT_NEAR(p->body->size.y, 12.0f / 64.0f, 1e-5f);
    EXPECT_TRUE(shapeHasTag(p->body->shapeId, "projectil"));
    EXPECT_EQ(b2Body_GetPosition(p->body->bodyId), (b2Vec2{1.0f, 2.0f}));
    EXPECT_EQ(p->sprite->body, p->body);
}

TEST_F(ProjectilTest, LifetimeOfTwoSecondsEndsInTheFourthHalfSecondUpdate) {
    Projectil* p = shot({0.0f, 0.0f}, {1.0f, 0.0f});
    for (int i = 1; i <= 3; ++i) {
        p->update(0.5f);
        ASSERT_TRUE(Projectil::isListed(p)) << i;
    }
    p->update(0.5f);
    EXPECT_TRUE(Projectil::instances.empty());
}

TEST_F(ProjectilTest, FliesAtSpeedTimesTheStoredDirectionAndFacesIt) {
    struct Case {
        b2Vec2 direction;
        b2Vec2 velocity;
        float angle;
    };
    // The direction is not normalised: (2, 0) at speed 20 gives 40 m/s. A zero direction gives no
    // motion and angle 0.
    const Case cases[] = {
        {{2.0f, 0.0f}, {40.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f},
        {{0.0f, -1.0f}, {0.0f, -20.0f}, -B2_PI / 2.0f},
    };
    for (const Case& c : cases) {
        Projectil* p = shot({0.0f, 0.0f}, c.direction);
        p->update(kDt);
        const b2Vec2 v = b2Body_GetLinearVelocity(p->body->bodyId);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(b2Rot_GetAngle(b2Body_GetRotation(p->body->bodyId)), c.angle, 1e-4f);
        delete p;
    }
}

TEST_F(ProjectilTest, PassesThroughTheLevelAndExpiresOnAParryBox) {
    makeGround(2.0f, 3.0f, 1.0f, "collisionBox", false, 2.0f);
    Projectil* p = shot({0.0f, 0.0f}, {1.0f, 0.0f});
    // 20 frames at 20 m/s cover more than 6 m, well past the box between x = 2 and x = 3.
    for (int i = 0; i < 20; ++i)
        flight(kDt);
    ASSERT_TRUE(Projectil::isListed(p));
    EXPECT_GT(b2Body_GetPosition(p->body->bodyId).x, 5.0f);
    EXPECT_NEAR(b2Body_GetLinearVelocity(p->body->bodyId).x, 20.0f, 1e-4f);

    // A parry box ahead: the shot ends in the update that handles the touch.
    const float x = b2Body_GetPosition(p->body->bodyId).x;
    new HitBox(new PhysicsBody(b2_kinematicBody, {x + 1.0f, 0.0f}, ShapeKind::Box, {1.0f, 2.0f}, true),
               "playerParry");
    for (int i = 0; i < 10 && Projectil::isListed(p); ++i) {
        // At most 30 frames, about half a second, have passed of the two-second lifetime, so the
        // shot ends by the touch and not by age.
        EXPECT_GT(p->lifetime, 1.0f);
        flight(kDt);
    }
    EXPECT_TRUE(Projectil::instances.empty());
}
