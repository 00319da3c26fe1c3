/*
 * Platforms are driven here by a clock the tests hold still, so positions can be compared with
 * exact sine values instead of real time. A test first makes its world, then builds platforms,
 * sets the clock's milliseconds and calls update(), which refreshes the platform's position, its
 * previous position and its physics body. The expected place comes from the same sine formula,
 * written out again in a helper. The last test adds the heroine and checks when a platform's
 * displacement is passed on to her.
 */
#include "objects/MovingPlateform.h"

#include "app/ProcessClock.h"
#include "tests/objects/PropsTestSupport.h"

#include "objects/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace {

MovingPlateform* makePlatform(b2Vec2 position, float pointA, float pointB, bool horizontal) {
    AnimatedSprite* sprite = spriteOnBody(horizontal ? "assets/Platform_Horizontal.png" : "assets/Platform_Vertical.png",
                                          b2_staticBody, position);
    return new MovingPlateform(sprite, position, pointA, pointB, horizontal);
}

// Where the travel puts a platform of ends 10 and 14 at t seconds.
float along(float t) {
    // Shifts the sine from -1..1 to 0..1 before scaling by the 4 m span: t = 0 gives 12, a sine of
    // 1 gives 14, a sine of -1 gives 10.
    return 10.0f + 4.0f * (std::sin(t) + 1.0f) * 0.5f;
}

b2Vec2 bodyPosition(const PhysicsBody* body) {
    return b2Body_GetPosition(body->bodyId);
}

// The process clock held at the milliseconds a test sets.
struct HeldClock {
    // The lambda reads now through this at each call, so assigning now is enough to move the
    // clock.
    HeldClock() { before = ProcessClock::setSource([this] { return now; }); }
    // Puts the earlier source back; otherwise the process clock would keep a lambda pointing at a
    // destroyed object.
    ~HeldClock() { ProcessClock::setSource(std::move(before)); }
    // A copy would restore the source a second time, and the installed lambda would still read the
    // first object's now.
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;

    std::int64_t now = 0;
    std::function<std::int64_t()> before;
};

}  // namespace

TEST(MovingPlateformTest, TravelFollowsTheProcessClockOnEitherAxis) {
    makeTestWorld();
    HeldClock clock;
    // Its middle, the far end at a quarter turn of the clock's seconds, the
    // near end at three quarters, and places between.
    const std::int64_t times[] = {0, 1571, 2500, 4712, 7000};
    for (const bool horizontal : {true, false}) {
        MovingPlateform* platform = makePlatform({3.0f, -20.0f}, 10.0f, 14.0f, horizontal);
        EXPECT_EQ(platform->body, platform->sprite->body);
        EXPECT_TRUE(shapeHasTag(platform->body->shapeId, "moving_plateform"));
        // The first update must report the build position as the previous one, even though the
        // platform jumps from there onto its track.
        b2Vec2 before = {3.0f, -20.0f};
        for (const std::int64_t t : times) {
            clock.now = t;
            platform->update();
            EXPECT_FLOAT_EQ(platform->previousPosition.x, before.x) << t;
            EXPECT_FLOAT_EQ(platform->previousPosition.y, before.y) << t;
            if (horizontal) {
                EXPECT_NEAR(platform->position.x, along(t / 1000.0f), 1e-4f) << t;
                EXPECT_FLOAT_EQ(platform->position.y, -20.0f);
            } else {
                // The map's downward coordinate becomes the physics y.
                EXPECT_FLOAT_EQ(platform->position.x, 3.0f);
                // At t = 0 the track value is 12, so the physics y is -12.
                EXPECT_NEAR(-platform->position.y, along(t / 1000.0f), 1e-4f) << t;
            }
            EXPECT_FLOAT_EQ(bodyPosition(platform->body).x, platform->position.x);
            EXPECT_FLOAT_EQ(bodyPosition(platform->body).y, platform->position.y);
            before = platform->position;
        }
        delete platform;
    }
    EXPECT_NEAR(along(1.571f), 14.0f, 1e-4f);
    EXPECT_NEAR(along(4.712f), 10.0f, 1e-4f);
    EXPECT_TRUE(MovingPlateform::instances.empty());
}

TEST(MovingPlateformTest, PlatformsBuiltAtDifferentTimesMoveInStep) {
    makeTestWorld();
    HeldClock clock;
    clock.now = 1000;
    MovingPlateform* early = makePlatform({0.0f, 0.0f}, 10.0f, 14.0f, true);
    // Built 40 ms later: if phase ran from construction, this platform would be at 12 when t =
    // 1040, not at about 13.72 with the other.
    clock.now = 1040;
    MovingPlateform* late = makePlatform({0.0f, 0.0f}, 10.0f, 14.0f, true);
    for (const std::int64_t t : {1040, 1300}) {
        clock.now = t;
        early->update();
        late->update();
        // The phase is the process's, not the platform's.
        EXPECT_FLOAT_EQ(early->position.x, along(t / 1000.0f)) << t;
        EXPECT_FLOAT_EQ(late->position.x, early->position.x) << t;
    }
    EXPECT_EQ(MovingPlateform::instances.size(), 2u);
}

TEST(MovingPlateformTest, TheHeroineStandingOnItMovesByItsDisplacement) {
    makeTestWorld();
    struct Case {
        bool horizontal;
        bool marked;    // the ground test marked this platform
        bool standing;  // she stands on it (else she is 3 m above)
        bool moves;
    };
    // The middle rows show that either axis carries her; the last two each drop one condition, so
    // the mark and the contact are both required.
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, true},
        {true, false, true, false},
        {true, true, false, false},
    };
    Player* player = Player::instance();
    HeldClock clock;
    for (const Case& c : cases) {
        MovingPlateform* platform = makePlatform({0.0f, 0.0f}, 10.0f, 14.0f, c.horizontal);
        clock.now = 500;
        // Without this first update, the measured displacement would include the jump from 0 to
        // about 12.96; from 500 to 530 ms it is only about 0.05.
        platform->update();  // onto its track
        clock.now = 530;

        const float top = platform->position.y + platform->body->size.y * 0.5f;
        const b2Vec2 start = {platform->position.x, top + player->body->size.y * 0.5f + 0.01f + (c.standing ? 0.0f : 3.0f)};
        // One heroine serves all the cases, so each must place her afresh.
        b2Body_SetTransform(player->body->bodyId, start, b2MakeRot(0.0f));
        platform->carryingPlayer = c.marked;

        platform->update();
        const b2Vec2 moved = {platform->position.x - platform->previousPosition.x,
                              platform->position.y - platform->previousPosition.y};
        // With no displacement, the carried and uncarried outcomes would be equal and the checks
        // below would prove nothing.
        ASSERT_GT(std::fabs(moved.x) + std::fabs(moved.y), 0.0f);
        const b2Vec2 now = bodyPosition(player->body);
        EXPECT_FLOAT_EQ(now.x, c.moves ? start.x + moved.x : start.x) << c.horizontal << c.marked << c.standing;
        EXPECT_FLOAT_EQ(now.y, c.moves ? start.y + moved.y : start.y) << c.horizontal << c.marked << c.standing;
        delete platform;
    }
}
