// What a player measures of the heroine at 60 updates per second: how high
// her jumps go, how fast she walks, runs and climbs, how far a dash carries
// her, how late a jump off a ledge is still taken, and which sounds each of
// her actions asks for. The expected figures come from the movement rules'
// own numbers, written here once.
#include "objects/Player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "objects/Bumper.h"
#include "objects/HitBox.h"
#include "objects/LifeDrop.h"
#include "objects/Projectil.h"
#include "tests/objects/PlayerFixture.h"
#include "tests/objects/PropsTestSupport.h"

namespace {

using Key = sf::Keyboard::Key;

// The movement rules' numbers.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPx = 64.0f;  // pixels per metre
constexpr float kJumpForce = 1000.0f;
constexpr float kFallGravity = 50.0f;
constexpr float kRiseGravity = 25.0f;
constexpr float kApexGravity = 15.000001f;
constexpr float kApexBand = 2.0f;
constexpr float kVerticalClamp = 15.0f;
constexpr float kJumpCut = 0.3f;
constexpr float kGroundPush = 0.01f;
constexpr float kWalkSpeed = 5.0f;
constexpr float kRunSpeed = 8.0f;
constexpr float kDashFactor = 3.5f;
constexpr float kDashDuration = 0.25f;
constexpr float kDashCooldown = 0.6f;
constexpr float kCoyoteTime = 0.15f;
constexpr float kClimbSpeed = 5.0f;
constexpr float kClimbSideSpeed = 1.0f;
constexpr float kNoclipFactor = 3.0f;
constexpr float kWalkStepInterval = 4.0f * 0.1f;         // four walk frames
constexpr float kRunStepInterval = 3.5f * (1.0f / 15.0f);  // three and a half run frames

// Her highest rise in pixels over `updates` updates of a jump pressed in the
// first one on flat ground and held for `heldUpdates` updates. The jump's
// speed reaches the body with the next update, which still starts on the
// ground (no gravity yet); the clamp comes after each write to the body, the
// cut after the clamp.
float referenceRisePx(int heldUpdates, int updates) {
    float vy = kJumpForce / kPx - kGroundPush;
    float bodyVy = 0.0f;
    float rise = 0.0f;
    float top = 0.0f;
    for (int u = 1; u < updates; ++u) {
        rise += bodyVy * kDt;
        top = std::max(top, rise);
        if (u >= 2) {
            const bool held = u < heldUpdates;
            float g = kRiseGravity;
            if (vy < 0.0f)
                g = kFallGravity;
            else if (std::fabs(vy) < kApexBand && held)
                g = kApexGravity;
            vy -= g / kPx;
        }
        bodyVy = vy;
        vy = std::max(-kVerticalClamp, std::min(kVerticalClamp, vy));
        if (u == heldUpdates && vy > 0.0f)
            vy *= kJumpCut;
    }
    return top * kPx;
}

// Her highest rise in pixels after a bumper's throw at `speed` in a jump:
// no clamp and no jump cut while thrown, the rise's gravity each update. The
// throw's first update has passed when the rise is first measured.
float referenceThrowPx(float speed) {
    float vy = speed - kRiseGravity / kPx;
    float rise = 0.0f;
    float top = 0.0f;
    while (vy > 0.0f) {
        vy -= kRiseGravity / kPx;
        rise += (vy + kRiseGravity / kPx) * kDt;
        top = std::max(top, rise);
    }
    return top * kPx;
}

class PlayerMetrics : public PlayerFixture {
public:
    Player* standing(float x = 0.0f) {
        makeGround(x - 200.0f, x + 200.0f, 0.0f);
        makePlayer(x, 0.05f);
        settle();
        return Player::existing();
    }

    void tap(Key key) {
        hold(key);
        frame();
        release(key);
    }

    float jumpRisePx(int heldUpdates) {
        standing();
        const float y0 = position().y;
        float top = 0.0f;
        for (int u = 0; u < 90; ++u) {
            if (u < heldUpdates)
                hold(Key::Space);
            else
                release(Key::Space);
            frame();
            top = std::max(top, position().y - y0);
        }
        return top * kPx;
    }

    // Horizontal pixels covered in one second on flat ground.
    float groundSpeedPx(bool run) {
        standing();
        hold(Key::D);
        if (run)
            hold(Key::LShift);
        frames(10);
        const float x0 = position().x;
        frames(60);
        return (position().x - x0) * kPx;
    }

    // A bumper's throw at 30 m/s, as the level hands its contact over, with
    // her body as the partner; the rise measured from the update after it.
    float bumperRisePx(bool inAJump) {
        if (inAJump) {
            standing();
            tap(Key::Space);
            frames(3);
        } else {
            makePlayer(0.0f, 500.0f);
            frames(3);
        }
        auto* bumper = new Bumper(spriteOnBody("assets/Bumper.png", b2_staticBody, {300.0f, 300.0f}), {300.0f, 300.0f},
                                  30.0f);
        bumper->onContactBegin(Player::existing()->body);
        frame();
        const float y0 = position().y;
        float top = 0.0f;
        for (int i = 0; i < 200; ++i) {
            frame();
            top = std::max(top, position().y - y0);
        }
        return top * kPx;
    }

    // She starts climbing from the ground and holds up until she is clear of it.
    Player* onAVine() {
        Player* p = standing();
        p->touchingVine = true;
        hold(Key::W);
        frames(6);
        return p;
    }

    // The longest wait, in updates in the air after walking off a ledge,
    // after which a jump is still taken.
    float coyoteUpdates() {
        int last = -1;
        for (int wait = 0; wait <= 20; ++wait) {
            PhysicsBody* ledge = makeGround(wait * 100.0f - 2.0f, wait * 100.0f + 2.0f, 0.0f);
            Player* p = makePlayer(wait * 100.0f, 0.05f);
            settle();
            ledge->destroy();
            frames(wait);
            const float y = position().y;
            tap(Key::Space);
            frames(6);
            if (position().y > y)
                last = wait;

            delete p;
        }
        return static_cast<float>(last);
    }

    // The first update after a dash in which a second press dashes again.
    float dashCooldownUpdates() {
        for (int wait = 20; wait <= 60; ++wait) {
            Player* p = makePlayer(wait * 100.0f, 500.0f);
            frames(2);
            tap(Key::LControl);
            frames(wait - 1);
            const float x = position().x;
            hold(Key::LControl);
            frame();
            release(Key::LControl);
            frames(2);
            // Not dashing she would keep her place; a dash carries her on.
            const bool again = position().x - x > 0.5f;
            delete p;
            if (again)
                return static_cast<float>(wait);
        }
        return -1.0f;
    }
};

struct Metric {
    const char* name;
    std::function<float(PlayerMetrics&)> measure;
    float expected;
    float tolerance;
};

const Metric kMetrics[] = {
    {"HeldJumpApexPixels", [](PlayerMetrics& f) { return f.jumpRisePx(1000); }, referenceRisePx(1000, 90), 1.0f},
    {"TappedJumpApexPixels", [](PlayerMetrics& f) { return f.jumpRisePx(1); }, referenceRisePx(1, 90), 1.0f},
    {"JumpReleasedAfterATenthApexPixels", [](PlayerMetrics& f) { return f.jumpRisePx(6); }, referenceRisePx(6, 90),
     1.0f},
    {"WalkPixelsPerSecond", [](PlayerMetrics& f) { return f.groundSpeedPx(false); }, kWalkSpeed * kPx, 0.5f},
    {"RunPixelsPerSecond", [](PlayerMetrics& f) { return f.groundSpeedPx(true); }, kRunSpeed * kPx, 0.5f},
    {"AirDashPixels",
     [](PlayerMetrics& f) {
         f.makePlayer(0.0f, 500.0f);
         f.frames(3);
         const float x0 = f.position().x;
         f.tap(Key::LControl);
         f.frames(40);
         return (f.position().x - x0) * kPx;
     },
     // The timer counts down in float steps of 1/60 s: one update more may pass.
     kRunSpeed * kDashFactor * kDashDuration * kPx, kRunSpeed * kDashFactor * kDt * kPx * 1.1f},
    {"AirDashHeightLostPixels",
     [](PlayerMetrics& f) {
         f.makePlayer(0.0f, 500.0f);
         f.frames(3);
         f.tap(Key::LControl);
         const float y0 = f.position().y;
         f.frames(12);
         return (y0 - f.position().y) * kPx;
     },
     0.0f, 0.01f},
    {"DashCooldownUpdates", [](PlayerMetrics& f) { return f.dashCooldownUpdates(); }, kDashCooldown / kDt, 1.0f},
    {"CoyoteUpdates", [](PlayerMetrics& f) { return f.coyoteUpdates(); }, kCoyoteTime / kDt, 1.0f},
    {"FallPixelsPerUpdate",
     [](PlayerMetrics& f) {
         f.makePlayer(0.0f, 500.0f);
         f.frames(120);
         const float y0 = f.position().y;
         f.frame();
         return (y0 - f.position().y) * kPx;
     },
     (kVerticalClamp + kFallGravity / kPx) * kDt * kPx, 0.01f},
    {"BumperThrowInAJumpApexPixels", [](PlayerMetrics& f) { return f.bumperRisePx(true); }, referenceThrowPx(30.0f),
     1.0f},
    {"BumperThrowWithoutAJumpRisePixels", [](PlayerMetrics& f) { return f.bumperRisePx(false); }, 0.0f, 0.5f},
    {"NoclipPixelsPerSecond",
     [](PlayerMetrics& f) {
         f.makePlayer(0.0f, 500.0f);
         DebugToggles::noclip = true;
         f.hold(Key::D);
         f.frames(2);
         const float x0 = f.position().x;
         f.frames(30);
         DebugToggles::noclip = false;
         return (f.position().x - x0) * kPx * 2.0f;
     },
     kWalkSpeed * kNoclipFactor * kPx, 1.0f},
    {"ClimbUpPixelsPerSecond",
     [](PlayerMetrics& f) {
         f.onAVine();
         const float y0 = f.position().y;
         f.frames(30);
         return (f.position().y - y0) * kPx * 2.0f;
     },
     kClimbSpeed * kPx, 0.5f},
    {"ClimbSidewaysPixelsPerSecond",
     [](PlayerMetrics& f) {
         f.onAVine();
         f.release(Key::W);
         f.hold(Key::D);
         f.frames(2);
         const float x0 = f.position().x;
         f.frames(30);
         return (f.position().x - x0) * kPx * 2.0f;
     },
     kClimbSideSpeed * kPx, 0.5f},
};

void PrintTo(const Metric& m, std::ostream* os) { *os << m.name; }

class PlayerMovementMetric : public PlayerMetrics, public ::testing::WithParamInterface<Metric> {};

TEST_P(PlayerMovementMetric, MatchesItsRule) {
    const Metric& m = GetParam();
    EXPECT_NEAR(m.measure(*this), m.expected, m.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Heroine, PlayerMovementMetric, ::testing::ValuesIn(kMetrics),
                         [](const ::testing::TestParamInfo<Metric>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ looks

// Which sheet she shows, by what she does.
struct Look {
    const char* name;
    std::function<void(PlayerMetrics&)> act;
    PlayerState shown;
};

void PrintTo(const Look& l, std::ostream* os) { *os << l.name; }

const Look kLooks[] = {
    {"StandingStill", [](PlayerMetrics& f) { f.standing(); }, PlayerState::Idle},
    {"Walking",
     [](PlayerMetrics& f) {
         f.standing();
         f.hold(Key::D);
         f.frames(5);
     },
     PlayerState::Walk},
    {"Running",
     [](PlayerMetrics& f) {
         f.standing();
         f.hold(Key::D);
         f.hold(Key::LShift);
         f.frames(5);
     },
     PlayerState::Run},
    {"Rising",
     [](PlayerMetrics& f) {
         f.standing();
         f.hold(Key::Space);
         f.frames(5);
     },
     PlayerState::Jump},
    {"Falling",
     [](PlayerMetrics& f) {
         f.makePlayer(0.0f, 500.0f);
         f.frames(5);
     },
     PlayerState::Fall},
    {"Climbing", [](PlayerMetrics& f) { f.onAVine(); }, PlayerState::Climb},
    {"Dashing",
     [](PlayerMetrics& f) {
         f.standing();
         f.tap(Key::LControl);
         f.frames(2);
     },
     PlayerState::Dash},
    {"Swinging",
     [](PlayerMetrics& f) {
         f.standing();
         f.tap(Key::M);
         f.frames(2);
     },
     PlayerState::Attack},
    {"Parrying",
     [](PlayerMetrics& f) {
         f.standing();
         f.tap(Key::L);
         f.frames(2);
     },
     PlayerState::Parry},
    {"Aiming",
     [](PlayerMetrics& f) {
         f.standing();
         f.hold(Key::K);
         f.frames(3);
     },
     PlayerState::Aim},
    {"Struck",
     [](PlayerMetrics& f) {
         f.standing();
         auto* b = new PhysicsBody(b2_kinematicBody, {30.0f, 30.0f}, ShapeKind::Box, {0.5f, 0.5f}, true);
         setShapeTag(b->shapeId, "enemyAttack");
         Player::existing()->onSensorBegin(b);
         f.frames(2);
     },
     PlayerState::Hit},
};

class PlayerLooks : public PlayerMetrics, public ::testing::WithParamInterface<Look> {};

TEST_P(PlayerLooks, ShowTheSheetOfWhatSheDoes) {
    const Look& l = GetParam();
    l.act(*this);
    const Player* p = Player::existing();
    const int i = static_cast<int>(l.shown);
    // The picture on her sprite is that sheet's, played at that sheet's pace.
    const sf::Image shown = p->sprite->texture.copyToImage();
    const sf::Image sheet = p->sheets[i]->copyToImage();
    ASSERT_EQ(shown.getSize(), sheet.getSize());
    EXPECT_EQ(std::memcmp(shown.getPixelsPtr(), sheet.getPixelsPtr(), shown.getSize().x * shown.getSize().y * 4), 0);
    EXPECT_EQ(p->sprite->animation.frameCount, p->animations[i].frameCount);
    EXPECT_FLOAT_EQ(p->sprite->animation.frameDuration, p->animations[i].frameDuration);
}

INSTANTIATE_TEST_SUITE_P(Heroine, PlayerLooks, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ combat

// Her combat rules.
constexpr float kMeleeScale = 2.4f;
constexpr float kParryScale = 1.25f;
constexpr float kSpriteScale = 0.75f;
constexpr float kBoxScale = 0.75f;
constexpr float kAttackFrameDuration = 1.0f / 20.0f;  // 8 frames
constexpr int kAttackFrames = 8;
constexpr float kParryFrameDuration = 1.0f / 7.0f;  // 3 frames
constexpr int kParryFrames = 3;
constexpr float kShotCooldown = 0.5f;

// Updates from the press until `happened` holds, at most 120.
int updatesUntil(PlayerMetrics& f, Key key, const std::function<bool()>& happened) {
    f.hold(key);
    for (int u = 0; u < 120; ++u) {
        f.frame();
        f.release(key);
        if (happened())
            return u;
    }
    return -1;
}

bool aBoxExists() { return !HitBox::instances.empty(); }

// How far in front of her centre her only box reaches, in pixels.
float boxReachPx(PlayerMetrics& f) {
    if (HitBox::instances.empty())
        return -1.0f;
    const b2AABB box = b2Shape_GetAABB(HitBox::instances.front()->body->shapeId);
    return (box.upperBound.x - f.position().x) * kPx;
}

const Metric kCombatMetrics[] = {
    // The swing shows again from its first frame in the update after the
    // press; its box comes with the second frame.
    {"SwordBoxAfterUpdates",
     [](PlayerMetrics& f) {
         f.standing();
         return static_cast<float>(updatesUntil(f, Key::M, aBoxExists));
     },
     1.0f + kAttackFrameDuration / kDt, 1.0f},
    {"SwordSwingUpdates",
     [](PlayerMetrics& f) {
         Player* p = f.standing();
         return static_cast<float>(updatesUntil(f, Key::M, [p] { return !p->attacking; }));
     },
     1.0f + kAttackFrames * kAttackFrameDuration / kDt, 1.5f},
    {"SwordReachPixels",
     [](PlayerMetrics& f) {
         f.standing();
         updatesUntil(f, Key::M, aBoxExists);
         return boxReachPx(f);
     },
     kMeleeScale * kSpriteScale * kBoxScale * kPx, 0.5f},
    {"ParryReachPixels",
     [](PlayerMetrics& f) {
         f.standing();
         updatesUntil(f, Key::L, aBoxExists);
         return boxReachPx(f);
     },
     kParryScale * kSpriteScale * kBoxScale * kPx, 0.5f},
    {"ParryUpdates",
     [](PlayerMetrics& f) {
         Player* p = f.standing();
         return static_cast<float>(updatesUntil(f, Key::L, [p] { return !p->parrying; }));
     },
     1.0f + kParryFrames * kParryFrameDuration / kDt, 1.5f},
    // Walking right, the parry's press holds her still for one step.
    {"ParryStepWhileWalkingPixels",
     [](PlayerMetrics& f) {
         f.standing();
         f.hold(Key::D);
         f.frames(10);
         f.hold(Key::L);
         f.frame();
         f.release(Key::L);
         const float x0 = f.position().x;
         f.frame();
         return (f.position().x - x0) * kPx;
     },
     0.0f, 0.01f},
    {"BowCooldownUpdates",
     [](PlayerMetrics& f) {
         Player* p = f.standing();
         f.hold(Key::K);
         f.frames(2);
         f.release(Key::K);
         f.frame();
         // Held from now on: she aims again once the cooldown is over.
         f.hold(Key::K);
         for (int u = 1; u < 120; ++u) {
             f.frame();
             if (p->state == PlayerState::Aim)
                 return static_cast<float>(u);
         }
         return -1.0f;
     },
     kShotCooldown / kDt, 2.0f},
};

class PlayerCombatMetric : public PlayerMetrics, public ::testing::WithParamInterface<Metric> {};

TEST_P(PlayerCombatMetric, MatchesItsRule) {
    const Metric& m = GetParam();
    EXPECT_NEAR(m.measure(*this), m.expected, m.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Heroine, PlayerCombatMetric, ::testing::ValuesIn(kCombatMetrics),
                         [](const ::testing::TestParamInfo<Metric>& info) { return std::string(info.param.name); });

// Where her arrow starts and where it flies, by the way she faces and tilts
// the aim: level, 30 degrees up or 30 degrees down, mirrored when she faces
// left; it starts half her width out from her centre along its way.
struct Aim {
    const char* name;
    Key facingKey;
    Key tiltKey;  // Key::Unknown: none
    float degrees;
};

void PrintTo(const Aim& a, std::ostream* os) { *os << a.name; }

const Aim kAims[] = {
    {"RightLevel", Key::D, Key::Unknown, 0.0f},  {"RightUp", Key::D, Key::W, 30.0f},
    {"RightDown", Key::D, Key::S, -30.0f},       {"LeftLevel", Key::A, Key::Unknown, 180.0f},
    {"LeftUp", Key::A, Key::W, 150.0f},          {"LeftDown", Key::A, Key::S, 210.0f},
};

class PlayerArrows : public PlayerMetrics, public ::testing::WithParamInterface<Aim> {};

TEST_P(PlayerArrows, LeaveAlongTheAim) {
    const Aim& a = GetParam();
    Player* p = standing();
    tap(a.facingKey);
    frame();
    hold(Key::K);
    frame();
    if (a.tiltKey != Key::Unknown)
        hold(a.tiltKey);
    frames(3);
    const b2Vec2 her = position();
    release(Key::K);
    frame();
    ASSERT_EQ(Projectil::instances.size(), 1u);
    const Projectil* arrow = Projectil::instances.front();
    const float radians = a.degrees * 3.14159265f / 180.0f;
    EXPECT_NEAR(arrow->direction.x, std::cos(radians), 1e-4f);
    EXPECT_NEAR(arrow->direction.y, std::sin(radians), 1e-4f);
    const float halfWidth = p->body->size.x / 2.0f;
    const b2Vec2 start = b2Body_GetPosition(arrow->body->bodyId);
    EXPECT_NEAR((start.x - her.x) * kPx, std::cos(radians) * halfWidth * kPx, 0.1f);
    EXPECT_NEAR((start.y - her.y) * kPx, std::sin(radians) * halfWidth * kPx, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Heroine, PlayerArrows, ::testing::ValuesIn(kAims),
                         [](const ::testing::TestParamInfo<Aim>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- particles

// The bursts she gives off, as drawn: how many particles, of which colour,
// where and how fast, by event.
struct Burst {
    const char* name;
    std::function<void(PlayerMetrics&)> before;  // not counted
    std::function<void(PlayerMetrics&)> act;     // its particles are counted
    std::size_t count;
    sf::Color color;
    bool atHerFeet;  // else at her centre
    float maxSpeed;  // pixels per second, in x and in y
};

void PrintTo(const Burst& b, std::ostream* os) { *os << b.name; }

PhysicsBody* aStrike() {
    auto* b = new PhysicsBody(b2_kinematicBody, {30.0f, 30.0f}, ShapeKind::Box, {0.5f, 0.5f}, true);
    setShapeTag(b->shapeId, "enemyAttack");
    return b;
}

const Burst kBursts[] = {
    {"JumpDust", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         f.hold(Key::Space);
         Player::existing()->update(kDt);
         f.release(Key::Space);
     },
     15, sf::Color(200, 200, 200, 255), true, 60.0f},
    {"LandingDust",
     [](PlayerMetrics& f) {
         f.standing();
         f.makePlayer(0.0f, 0.6f);
         f.frame();
     },
     [](PlayerMetrics& f) {
         // Falling gives off nothing; the first update on the ground does.
         for (int i = 0; i < 60 && Player::existing()->particles.particles.empty(); ++i)
             f.frame();
     },
     20, sf::Color(180, 170, 150, 255), true, 100.0f},
    {"HitSparks", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics&) { Player::existing()->onSensorBegin(aStrike()); }, 25, sf::Color(255, 0, 0, 255), false,
     150.0f},
};

class PlayerBursts : public PlayerMetrics, public ::testing::WithParamInterface<Burst> {};

TEST_P(PlayerBursts, ComeInTheirNumberAndColour) {
    const Burst& b = GetParam();
    b.before(*this);
    Player* p = Player::existing();
    p->particles.particles.clear();
    b.act(*this);
    const std::vector<Particle>& made = p->particles.particles;
    ASSERT_EQ(made.size(), b.count);
    const b2Vec2 at = position();
    const float height = p->body->size.y;
    const sf::Vector2f origin = {at.x * kPx, -(at.y - (b.atHerFeet ? height / 2.0f : 0.0f)) * kPx};
    for (const Particle& q : made) {
        // The sparks' green is drawn anew for each, between 0 and 50.
        EXPECT_EQ(q.color.r, b.color.r);
        EXPECT_EQ(q.color.b, b.color.b);
        EXPECT_EQ(q.color.a, b.color.a);
        if (b.color.g == 0)
            EXPECT_LE(q.color.g, 50);
        else
            EXPECT_EQ(q.color.g, b.color.g);
        EXPECT_NEAR(q.position.x, origin.x, 0.5f);
        EXPECT_NEAR(q.position.y, origin.y, 0.5f);
        EXPECT_LE(std::fabs(q.velocity.x), b.maxSpeed);
        EXPECT_LE(std::fabs(q.velocity.y), b.maxSpeed);
    }
}

INSTANTIATE_TEST_SUITE_P(Heroine, PlayerBursts, ::testing::ValuesIn(kBursts),
                         [](const ::testing::TestParamInfo<Burst>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ sounds

std::vector<std::string> times(int n, const std::string& call) { return std::vector<std::string>(n, call); }

// Footsteps from a standstill: the step clock starts once the body moves,
// two updates after the key goes down.
int footstepsIn(int updates, float interval) {
    return static_cast<int>(std::floor((updates - 2) * kDt / interval));
}

struct SoundCase {
    const char* name;
    std::function<void(PlayerMetrics&)> before;  // not recorded
    std::function<void(PlayerMetrics&)> act;     // recorded
    std::vector<std::string> calls;
};

PhysicsBody* taggedNear(PlayerMetrics& f, const char* tag) {
    auto* b = new PhysicsBody(b2_kinematicBody, {30.0f, 30.0f}, ShapeKind::Box, {0.5f, 0.5f}, true);
    setShapeTag(b->shapeId, tag);
    return b;
}

const std::string kEnemyTag = "enemy";
const std::string kPlayerTag = "player";

const SoundCase kSoundCases[] = {
    {"Jump", [](PlayerMetrics& f) { f.standing(); }, [](PlayerMetrics& f) { f.tap(Key::Space); }, {"play jump"}},
    {"Landing", [](PlayerMetrics& f) { f.standing(); f.makePlayer(0.0f, 1.0f); f.frame(); },
     [](PlayerMetrics& f) { f.frames(60); }, {"play Fall"}},
    {"WalkingFromAStandstill", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         f.hold(Key::D);
         f.frames(60);
     },
     times(footstepsIn(60, kWalkStepInterval), "play walk_rock")},
    {"RunningFromAStandstill", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         f.hold(Key::LShift);
         f.hold(Key::D);
         f.frames(50);
     },
     times(footstepsIn(50, kRunStepInterval), "play walk_rock")},
    {"Dash", [](PlayerMetrics& f) { f.standing(); }, [](PlayerMetrics& f) { f.tap(Key::LControl); }, {"play Dash"}},
    {"SwordSwing", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         f.tap(Key::M);
         f.frames(40);
     },
     {"play player_attack_sound"}},
    {"SwordSwingOnAVine", [](PlayerMetrics& f) { f.onAVine(); },
     [](PlayerMetrics& f) {
         f.tap(Key::M);
         f.frames(10);
     },
     {}},
    {"Parry", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         f.tap(Key::L);
         f.frames(40);
     },
     {"play Parry"}},
    {"ParryOnAVine", [](PlayerMetrics& f) { f.onAVine(); },
     [](PlayerMetrics& f) {
         f.tap(Key::L);
         f.frames(10);
     },
     {}},
    {"BowShot", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         f.hold(Key::K);
         f.frames(3);
         f.release(Key::K);
         f.frames(2);
     },
     {"play bow_shoot"}},
    {"EnemyStrike", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) { Player::existing()->onSensorBegin(taggedNear(f, "enemyAttack")); },
     {"play player_melee_hit", "stop ParryDid"}},
    {"EnemyArrow", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         auto* arrow = new Projectil({40.0f, 40.0f}, "assets/Enemies/0/projectil.png", 0.0f, &kPlayerTag, &kEnemyTag);
         Player::existing()->onSensorBegin(arrow->body);
     },
     {"play arrow_hit", "stop ParryDid"}},
    {"HerOwnArrow", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         auto* arrow = new Projectil({40.0f, 40.0f}, "assets/Enemies/0/projectil.png", 0.0f, &kEnemyTag, &kPlayerTag);
         Player::existing()->onSensorBegin(arrow->body);
     },
     {}},
    {"Coin", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) { Player::existing()->onContactBegin(taggedNear(f, "enemy_coin")); },
     {"play Player_coin_hit", "stop ParryDid"}},
    {"LifePickup", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         AnimatedSprite* look = new AnimatedSprite("assets/lifeDrop.png", false, "");
         look->body = taggedNear(f, "life_drop");
         new LifeDrop(look, {30.0f, 30.0f});
         Player::existing()->onSensorBegin(look->body);
     },
     {"play life_point_pickup"}},
    {"Death", [](PlayerMetrics& f) { f.standing(); },
     [](PlayerMetrics& f) {
         Player::existing()->life = 0;
         f.frames(3);
     },
     {"play player_death"}},
    {"ClimbingHoldingStillThenClimbingOn", [](PlayerMetrics& f) { f.onAVine(); },
     [](PlayerMetrics& f) {
         f.release(Key::W);
         f.frames(3);
         f.hold(Key::W);
         f.frames(3);
     },
     {"stop vine_climb", "play vine_climb"}},
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

// The sounds are loaded, so that a looping one reads as playing until stopped.
class PlayerSounds : public PlayerMetrics, public ::testing::WithParamInterface<SoundCase> {
public:
    void SetUp() override {
        PlayerMetrics::SetUp();
        SoundManager::loadAll();
    }
};

TEST_P(PlayerSounds, EachEventAsksForItsSounds) {
    const SoundCase& c = GetParam();
    c.before(*this);
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    c.act(*this);
    SoundManager::setCallLog(nullptr);
    EXPECT_EQ(log, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Heroine, PlayerSounds, ::testing::ValuesIn(kSoundCases),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

}  // namespace
