// What the heroine meets in an enemy, measured at 60 updates per second: how
// fast it falls, patrols and chases, how far it sees her, how often and how
// far it strikes, how hard her sword pushes it, how often a golem blocks, and
// which sounds each event asks for; the same for the dormant creatures. The
// expected figures come from the enemies' own rules, written here once.
#include "objects/Enemy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Material.h"
#include "app/MaterialManager.h"
#include "app/SoundManager.h"
#include "level/Game.h"
#include "level/Map.h"
#include "objects/HitBox.h"
#include "objects/Projectil.h"
#include "objects/Player.h"
#include "objects/StaticEnemy.h"
#include "tests/TestSupport.h"
#include "tests/objects/EnemyTestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPx = 64.0f;

// The enemies' rules.
constexpr float kGravityPerUpdate = 9.81f / 64.0f;  // m/s taken off each update in the air
constexpr float kSightRange = 10.0f;                // metres
constexpr float kKnockbackForce = 500.0f;           // newtons, one physics step
constexpr float kKnightCooldown = 2.0f;
constexpr float kPlantCooldown = 1.5f;
constexpr float kGolemCooldown = 3.0f;
constexpr float kBlockCooldown = 3.0f;
constexpr float kKnightFirstHitFrame = 6.0f;  // frames at 10 per second
constexpr float kShortFirstHitFrame = 3.0f;   // plants and golems
constexpr float kStripRate = 10.0f;
constexpr float kHurtCooldown = 0.3f;
constexpr float kShotSpeed = 20.0f;  // m/s
constexpr float kFlashDuration = 0.125f;
constexpr int kWakeFrames = 6;
constexpr int kStunFrames = 7;

// Life points her swings take, one every 15 updates for 2 s, when a hit
// counts only once the last counted one is 0.3 s old.
float expectedHitsCounted() {
    float last = -1.0f;
    int counted = 0;
    for (int k = 0; k < 8; ++k) {
        const float t = k * 15 * kDt;
        if (last < 0.0f || t - last >= kHurtCooldown) {
            ++counted;
            last = t;
        }
    }
    return static_cast<float>(counted);
}

// A floor, the heroine standing at the origin (nothing updates her), and the
// enemies' play frame.
class EnemyScene : public ::testing::Test {
public:
    void SetUp() override {
        world = makeTestWorld();
        MaterialManager::loadAll();
        makeFloor();
        heroine = Player::instance();
        Player::setPosition({0.0f, 0.76f});
    }

    void frame() { ::playFrame(world, kDt, heroine); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // The updates, among the next n, whose console output contains line.
    std::vector<int> updatesPrinting(const std::string& line, int n) {
        std::vector<int> at;
        for (int i = 0; i < n; ++i) {
            testing::internal::CaptureStdout();
            frame();
            if (testing::internal::GetCapturedStdout().find(line) != std::string::npos)
                at.push_back(i);
        }
        return at;
    }

    
// Seconds between the second and the third strike of an enemy standing
    // within reach of her (the first strike is taken again at once).
    float strikeInterval(std::uint16_t type, bool isStatic) {
        makeEnemy(type, {1.5f, 1.0f}, -20.0f, 20.0f, 1.0f, 2.5f, 3, isStatic);
        const std::vector<int> at = updatesPrinting("Enemy attacks!", 60 * 8);
        return at.size() >= 3 ? (at[2] - at[1]) * kDt : -1.0f;
    }

    // Seconds from a strike's start to its hit box.
    float strikeBoxDelay(std::uint16_t type, bool isStatic) {
        makeEnemy(type, {1.5f, 1.0f}, -20.0f, 20.0f, 1.0f, 2.5f, 3, isStatic);
        int started = -1;
        for (int i = 0; i < 120; ++i) {
            testing::internal::CaptureStdout();
            frame();
            const std::string out = testing::internal::GetCapturedStdout();
            if (started < 0 && out.find("Enemy attacks!") != std::string::npos)
                started = i;
            if (started >= 0 && !HitBox::instances.empty())
                return (i - started) * kDt;
        }
        return -1.0f;
    }

    // The strike box of a knight of reach 2 m standing 1.5 m to her right.
    b2AABB knightStrikeBox(Enemy*& knight) {
        knight = makeEnemy(0, {1.5f, 1.0f}, -20.0f, 20.0f, 1.0f, 2.0f);
        testing::internal::CaptureStdout();
        for (int i = 0; i < 120 && HitBox::instances.empty(); ++i)
            frame();
        testing::internal::GetCapturedStdout();
        if (HitBox::instances.empty())
            return b2AABB{{0.0f, 0.0f}, {0.0f, 0.0f}};
        return b2Shape_GetAABB(HitBox::instances.front()->body->shapeId);
    }

    ScratchDir dir;
    b2WorldId world{};
    Player* heroine = nullptr;
};

// A swing of hers handed to the enemy as its sensor event. The box itself
// stands where it touches nothing, so the world reports no second hit.
PhysicsBody* aSwing() { return makeStrike({-300.0f, -300.0f}, ShapeTags::PlayerAttack); }

struct EnemyMetric {
    const char* name;
    std::function<float(EnemyScene&)> measure;
    float expected;
    float tolerance;
};

void PrintTo(const EnemyMetric& m, std::ostream* os) { *os << m.name; }

const EnemyMetric kEnemyMetrics[] = {
    {"FallPixelsIn30Updates",
     [](EnemyScene& s) {
         Enemy* knight = makeEnemy(0, {500.0f, 50.0f}, 495.0f, 505.0f, 0.0f);
         const float y0 = positionOf(knight).y;
         s.frames(30);
         return (y0 - positionOf(knight).y) * kPx;
     },
     // Each update's speed moves it in the next step: 0 + 1 + ... + 29 updates' worth.
     kGravityPerUpdate * kDt * (30.0f * 29.0f / 2.0f) * kPx, 0.5f},
    {"PatrolPixelsPerSecond",
     [](EnemyScene& s) {
         Enemy* knight = makeEnemy(0, {50.0f, 0.8f}, 40.0f, 60.0f, 2.0f);
         s.frames(10);
         const float x0 = positionOf(knight).x;
         s.frames(30);
         return std::fabs(positionOf(knight).x - x0) * 2.0f * kPx;
     },
     2.0f * 0.5f * kPx, 1.0f},
    {"ChasePixelsPerSecond",
     [](EnemyScene& s) {
         Enemy* knight = makeEnemy(0, {7.0f, 0.8f}, -20.0f, 20.0f, 2.0f);
         s.frames(5);
         const float x0 = positionOf(knight).x;
         s.frames(15);
         return (x0 - positionOf(knight).x) * 4.0f * kPx;
     },
     2.0f * kPx, 1.0f},
    {"SightMetres",
     [](EnemyScene& s) {
         // The farthest of these distances at which a knight turns towards her.
         float farthest = -1.0f;
         for (int i = 0; i <= 30; ++i) {
             const float d = 6.0f + 0.2f * i;
             Enemy* knight = makeEnemy(0, {d, 0.76f}, -40.0f, 40.0f, 2.0f);
             const float x0 = positionOf(knight).x;
             s.frames(3);
             if (positionOf(knight).x < x0)
                 farthest = d;
             delete knight;
         }
         return farthest;
     },
     kSightRange, 0.2f},
    {"KnightStrikeIntervalSeconds", [](EnemyScene& s) { return s.strikeInterval(0, false); }, kKnightCooldown,
     2.0f * kDt},
    {"PlantStrikeIntervalSeconds", [](EnemyScene& s) { return s.strikeInterval(1, true); }, kPlantCooldown,
     2.0f * kDt},
    {"GolemStrikeIntervalSeconds", [](EnemyScene& s) { return s.strikeInterval(3, false); }, kGolemCooldown,
     2.0f * kDt},
    {"KnightStrikeLandsAfterSeconds", [](EnemyScene& s) { return s.strikeBoxDelay(0, false); },
     kKnightFirstHitFrame / kStripRate, 3.0f * kDt},
    {"PlantStrikeLandsAfterSeconds", [](EnemyScene& s) { return s.strikeBoxDelay(1, true); },
     kShortFirstHitFrame / kStripRate, 3.0f * kDt},
    {"GolemStrikeLandsAfterSeconds", [](EnemyScene& s) { return s.strikeBoxDelay(3, false); },
     kShortFirstHitFrame / kStripRate, 3.0f * kDt},
    {"KnightStrikeReachPixels",
     [](EnemyScene& s) {
         Enemy* knight = nullptr;
         const b2AABB box = s.knightStrikeBox(knight);
         // She is on its left: the box starts at its centre and reaches left.
         return (positionOf(knight).x - box.lowerBound.x) * kPx;
     },
     2.0f * kPx, 1.0f},
    {"KnightStrikeBoxWidthPixels",
     [](EnemyScene& s) {
         Enemy* knight = nullptr;
         const b2AABB box = s.knightStrikeBox(knight);
         return (box.upperBound.x - box.lowerBound.x) * kPx;
     },
     2.0f * kPx, 1.0f},
    {"KnockbackPixels",
     [](EnemyScene& s) {
         // A still knight in the air, struck by her sword while she faces right.
         Enemy* knight = makeEnemy(0, {500.0f, 50.0f}, 495.0f, 505.0f, 0.0f);
         s.heroine->facing = 1.0f;
         s.frames(2);
         knight->onSensorBegin(aSwing());
         const float x0 = positionOf(knight).x;
         s.frames(3);
         const float pushed = (positionOf(knight).x - x0) * kPx;
         // One step of the force: v = F dt / m, then one step at v.
         const float expected = kKnockbackForce / b2Body_GetMass(knight->body->bodyId) * kDt * kDt * kPx;
         return pushed / expected;
     },
     1.0f, 0.05f},
    {"KnightShotTowardsHerPixelsPerSecond",
     [](EnemyScene& s) {
         // Beyond its reach, within sight: it shoots at her, who stands on its left.
         makeEnemy(2, {5.0f, 0.8f}, -20.0f, 20.0f, 0.0f, 2.0f);
         testing::internal::CaptureStdout();
         for (int i = 0; i < 60 * 4 && Projectil::instances.empty(); ++i)
             s.frame();
         testing::internal::GetCapturedStdout();
         if (Projectil::instances.empty())
             return 0.0f;
         // Its first update gives it its speed; the steps after it carry it.
         Projectil* shot = Projectil::instances.front();
         shot->update(kDt);
         const float x0 = positionOf(shot).x;
         for (int i = 0; i < 30; ++i) {
             handOverStepEvents(s.world);
             b2World_Step(s.world, kDt, 50);
             shot->update(kDt);
         }
         return (x0 - positionOf(shot).x) * kPx * 2.0f;
     },
     kShotSpeed * kPx, 1.0f},
    {"LifeLostToSwingsEveryQuarterSecond",
     [](EnemyScene& s) {
         Enemy* knight = makeEnemy(0, {50.0f, 0.8f}, 45.0f, 55.0f, 0.0f, 2.0f, 20);
         s.frames(3);
         for (int k = 0; k < 8; ++k) {
             knight->onSensorBegin(aSwing());
             s.frames(15);
         }
         return static_cast<float>(20 - knight->life);
     },
     expectedHitsCounted(), 0.0f},
    {"HitFlashSeconds",
     [](EnemyScene& s) {
         Enemy* knight = makeEnemy(0, {50.0f, 0.8f}, 45.0f, 55.0f, 0.0f);
         s.frames(3);
         knight->onSensorBegin(aSwing());
         int flashed = 0;
         for (int i = 0; i < 30; ++i) {
             s.frame();
             if (knight->sprite->material && knight->sprite->material->name == "hitFlash")
                 ++flashed;
         }
         return flashed * kDt;
     },
     kFlashDuration, kDt},
    {"GolemBlockIntervalSeconds",
     [](EnemyScene& s) {
         makeEnemy(3, {1.5f, 1.0f}, -20.0f, 20.0f, 1.0f, 2.5f, 6);
         s.heroine->attacking = true;  // she keeps swinging
         const std::vector<int> at = s.updatesPrinting("Blocking", 60 * 12);
         if (at.size() < 2)
             return -1.0f;
         int shortest = 1 << 30;
         for (std::size_t i = 1; i < at.size(); ++i)
             shortest = std::min(shortest, at[i] - at[i - 1]);
         return shortest * kDt;
     },
     kBlockCooldown, 3.0f * kDt},
};

class EnemyBehaviour : public EnemyScene, public ::testing::WithParamInterface<EnemyMetric> {};

TEST_P(EnemyBehaviour, MatchesItsRule) {
    const EnemyMetric& m = GetParam();
    EXPECT_NEAR(m.measure(*this), m.expected, m.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Enemies, EnemyBehaviour, ::testing::ValuesIn(kEnemyMetrics),
                         [](const ::testing::TestParamInfo<EnemyMetric>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ sounds

struct SoundCase {
    const char* name;
    std::function<void(EnemyScene&)> before;  // not recorded
    std::function<void(EnemyScene&)> act;     // recorded
    std::vector<std::string> calls;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

void swingAtTheFarOne() { Enemy::instances.front()->onSensorBegin(aSwing()); }

std::function<void(EnemyScene&)> farAway(std::uint16_t type, int life) {
    return [type, life](EnemyScene& s) {
        makeEnemy(type, {500.0f, 0.8f}, 495.0f, 505.0f, 0.0f, 2.0f, life, type == 1);
        s.frames(3);
    };
}

std::function<void(EnemyScene&)> hitThenLive(int updates) {
    return [updates](EnemyScene& s) {
        swingAtTheFarOne();
        s.frames(updates);
    };
}

std::function<void(EnemyScene&)> nextToHer(std::uint16_t type) {
    return [type](EnemyScene&) { makeEnemy(type, {1.5f, 1.0f}, -20.0f, 20.0f, 1.0f, 2.5f, 3, type == 1); };
}

std::function<void(EnemyScene&)> live(int updates) {
    return [updates](EnemyScene& s) { s.frames(updates); };
}

const SoundCase kEnemySounds[] = {
    {"KnightHurt", farAway(0, 3), hitThenLive(1), {"play knight_get_hit"}},
    {"PlantHurt", farAway(1, 3), hitThenLive(1), {"play plant_get_hit"}},
    {"GolemHurt", farAway(3, 3), hitThenLive(1), {"play golem_hit"}},
    {"KnightDeath", farAway(0, 1), hitThenLive(3), {"play knight_get_hit", "play mob0mobile_death"}},
    {"PlantDeath", farAway(1, 1), hitThenLive(3),
     {"play plant_get_hit", "play mob1mobile_death", "play plant_death_sound"}},
    {"GolemDeath", farAway(3, 1), hitThenLive(3), {"play golem_hit", "play mob3mobile_death", "play golem_death"}},
    {"KnightFallsOutOfTheLevel",
     [](EnemyScene&) {
         static Map level;
         level.height = 10;
         level.tileHeight = 64;
         level.tileWidth = 64;
         Map::loaded = &level;
         makeEnemy(0, {500.0f, -20.0f}, 495.0f, 505.0f, 0.0f);
     },
     live(3), {}},
    {"KnightStrike", nextToHer(0), live(60), {"play mob0mobile_attack"}},
    {"PlantStrike", nextToHer(1), live(60), {"play mob1mobile_attack", "play plant_movement", "play plant_chomp"}},
    {"GolemStrike", nextToHer(3), live(60), {"play mob3mobile_attack", "play golem_punch_impact"}},
    {"GolemHurtWhileBlocking",
     [](EnemyScene& s) {
         Enemy* golem = makeEnemy(3, {1.5f, 1.0f}, -20.0f, 20.0f, 1.0f, 2.5f, 6);
         golem->attackReady = false;  // its strike is cooling down
         golem->attackTimer = 0.0f;
         s.heroine->attacking = true;
         s.frames(2);
     },
     [](EnemyScene&) { Enemy::instances.front()->onSensorBegin(aSwing()); },
     {"play golem_block_hit"}},
};

class EnemySounds : public EnemyScene, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(EnemySounds, EachEventAsksForItsSounds) {
    const SoundCase& c = GetParam();
    testing::internal::CaptureStdout();
    c.before(*this);
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    c.act(*this);
    SoundManager::setCallLog(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Enemies, EnemySounds, ::testing::ValuesIn(kEnemySounds),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------- dormant creatures

// Updates until the log gets call, at most n.
int updatesUntilCall(EnemyScene& s, std::vector<std::string>& log, const std::string& call, int n) {
    for (int i = 0; i < n; ++i) {
        s.frame();
        if (std::find(log.begin(), log.end(), call) != log.end())
            return i;
    }
    return -1;
}

struct DormantCase {
    const char* name;
    int life;
    std::function<void(EnemyScene&, StaticEnemy*)> before;  // not recorded
    std::function<float(EnemyScene&, std::vector<std::string>&)> act;
    float expected;  // seconds
};

void PrintTo(const DormantCase& c, std::ostream* os) { *os << c.name; }

const DormantCase kDormantCases[] = {
    // No life left from the start: it still wakes first, and dies once idle.
    {"DiesOnceAwake", 0, [](EnemyScene&, StaticEnemy*) {},
     [](EnemyScene& s, std::vector<std::string>& log) {
         return updatesUntilCall(s, log, "play mob0static_death", 120) * kDt;
     },
     kWakeFrames / kStripRate},
    // Its last life point taken while awake: the stun plays out before the death.
    {"DiesAfterItsStun", 1,
     [](EnemyScene& s, StaticEnemy* e) {
         s.frames(60);
         e->onSensorBegin(aSwing());
     },
     [](EnemyScene& s, std::vector<std::string>& log) {
         return updatesUntilCall(s, log, "play mob0static_death", 120) * kDt;
     },
     kStunFrames / kStripRate},
};

class DormantCreature : public EnemyScene, public ::testing::WithParamInterface<DormantCase> {};

TEST_P(DormantCreature, DiesOnlyFromIdle) {
    const DormantCase& c = GetParam();
    testing::internal::CaptureStdout();
    StaticEnemy* creature = makeStaticEnemyAt({5.0f, 0.0f}, c.life);
    c.before(*this, creature);
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    const float seconds = c.act(*this, log);
    SoundManager::setCallLog(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(seconds, c.expected, 3.0f * kDt);
}

INSTANTIATE_TEST_SUITE_P(Enemies, DormantCreature, ::testing::ValuesIn(kDormantCases),
                         [](const ::testing::TestParamInfo<DormantCase>& info) { return std::string(info.param.name); });

struct DormantSound {
    const char* name;
    std::function<void(EnemyScene&, StaticEnemy*)> act;
    std::vector<std::string> calls;
};

void PrintTo(const DormantSound& c, std::ostream* os) { *os << c.name; }

const DormantSound kDormantSounds[] = {
    {"WakesWhenSheComesNear",
     [](EnemyScene& s, StaticEnemy*) {
         Player::setPosition({0.0f, 0.76f});
         s.frames(20);
     },
     {"play mob0static_out"}},
    {"SleepsWhenSheLeaves",
     [](EnemyScene& s, StaticEnemy*) {
         Player::setPosition({0.0f, 0.76f});
         s.frames(60);
         Player::setPosition({-30.0f, 0.76f});
         s.frames(5);
     },
     {"play mob0static_out", "play mob0static_in"}},
    {"StruckTwiceWithinTheCooldown",
     [](EnemyScene& s, StaticEnemy* e) {
         Player::setPosition({0.0f, 0.76f});
         s.frames(60);
         e->onSensorBegin(aSwing());
         s.frames(5);
         e->onSensorBegin(aSwing());
     },
     {"play mob0static_out", "play player_attack_success", "play mob0static_stunned", "play player_attack_success"}},
};

class DormantSounds : public EnemyScene, public ::testing::WithParamInterface<DormantSound> {};

TEST_P(DormantSounds, EachEventAsksForItsSounds) {
    const DormantSound& c = GetParam();
    testing::internal::CaptureStdout();
    // She starts far away: it sleeps.
    Player::setPosition({-30.0f, 0.76f});
    StaticEnemy* creature = makeStaticEnemyAt({5.0f, 0.0f});
    frames(3);
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    c.act(*this, creature);
    SoundManager::setCallLog(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Enemies, DormantSounds, ::testing::ValuesIn(kDormantSounds),
                         [](const ::testing::TestParamInfo<DormantSound>& info) { return std::string(info.param.name); });

}  // namespace
