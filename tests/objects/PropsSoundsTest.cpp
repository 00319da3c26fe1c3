// Which sounds the level's props ask for, by what happens to them: a parry
// pair of hit boxes, a struck crate or vase, a bumper under the heroine, a
// falling rock. And how many pickups a struck crate leaves.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/MaterialManager.h"
#include "app/SoundManager.h"
#include "level/Game.h"
#include "level/MapTransition.h"
#include "objects/Bumper.h"
#include "objects/HitBox.h"
#include "objects/LifeDrop.h"
#include "objects/LifeDropper.h"
#include "objects/Player.h"
#include "objects/Rock.h"
#include "tests/TestSupport.h"
#include "tests/objects/EnemyTestSupport.h"
#include "tests/objects/PropsTestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Fixture with a new world and loaded materials for each event. Its members are public because the
// free functions below step the world and drive the hit boxes from outside the class.
class PropScene : public ::testing::Test {
public:
    void SetUp() override {
        world = makeTestWorld();
        MaterialManager::loadAll();
    }

    // The hit-box step of two play frames: the boxes' overlap is stepped,
    // then handed over and resolved.
    void hitBoxFrames() {
        // The first pass hands over before anything has stepped, so its updates find no overlap;
        // its step then makes the events that the second pass hands over. A single pass would
        // leave the boxes unaware that they touch.
        for (int i = 0; i < 2; ++i) {
            handOverStepEvents(world);
            b2World_Step(world, kDt, 50);
            parryHappened = false;
            // Walking a copy keeps the loop valid if an update removes boxes from the shared list,
            // and isListed skips a copied pointer whose box has gone in the meantime.
            for (HitBox* b : std::vector<HitBox*>(HitBox::instances))
                if (HitBox::isListed(b))
                    b->update();
        }
    }

    ScratchDir dir;
    b2WorldId world{};
};

struct PropEvent {
    // Doubles as the suffix of the generated test's name, so it has to be unique in the table and
    // free of spaces and punctuation.
    const char* name;
    std::function<void(PropScene&)> act;
    std::vector<std::string> calls;
    std::size_t pickups;
};

void PrintTo(const PropEvent& e, std::ostream* os) { *os << e.name; }

void parryPair(PropScene& s, bool parrying) {
    Player::instance()->parrying = parrying;
    new HitBox(new PhysicsBody(b2_kinematicBody, {5.0f, 5.0f}, ShapeKind::Box, {1.0f, 1.0f}, true), "playerParry");
    new HitBox(new PhysicsBody(b2_kinematicBody, {5.2f, 5.0f}, ShapeKind::Box, {1.0f, 1.0f}, true), "enemyAttack");
    s.hitBoxFrames();
}

// Her sword's box handed to a crate as its sensor event, `strikes` times.
void strikeACrate(const std::string& level, int strikes) {
    MapTransition::instance().path = level;
    LifeDropper* crate = makeDropperAt({4.0f, 2.0f});
    // The sword lies far from the crate at (4, 2) and no step runs, so the direct calls below are
    // the crate's sole strikes and `strikes` is exact.
    PhysicsBody* sword = makeStrike({40.0f, 20.0f}, ShapeTags::PlayerAttack);
    for (int i = 0; i < strikes; ++i)
        crate->onSensorBegin(sword);
}

void bumperUnderHer(bool onAVine) {
    Player::instance()->touchingVine = onAVine;
    auto* bumper = new Bumper(spriteOnBody("assets/Bumper.png", b2_staticBody, {0.0f, 0.0f}), {0.0f, 0.0f}, 30.0f);
    // Flag and partner are set by hand in place of a world step, and updateFrame then reads them
    // as if a contact had just been handed over.
    bumper->contactBeginPending = true;
    bumper->contactBeginOther = taggedBody("player", b2_kinematicBody, {5.0f, 0.0f}, {1.0f, 1.0f});
    bumper->updateFrame();
}

// A rock let go above a floor, or above her standing on it.
void rockFalls(PropScene& s, bool onHer) {
    taggedBody("collisionBox", b2_kinematicBody, {0.0f, 0.0f}, {60.0f, 1.0f});
    if (onHer) {
        Player* heroine = Player::instance();
        Player::setPosition({0.0f, 1.3f});
        heroine->body->eventsEnabled = true;
        b2Shape_EnableContactEvents(heroine->body->shapeId, true);
    }
    Rock* rock = new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""), {0.0f, 5.0f}, nullptr);
    rock->state = RockState::Falling;
    // The list is tested for emptiness before front() is read, since a landing can delete the
    // rock. The limit of 120 steps is two seconds, so a rock that never lands ends the loop and
    // fails on its sounds.
    for (int i = 0; i < 120 && !Rock::instances.empty() && Rock::instances.front()->state == RockState::Falling; ++i) {
        b2World_Step(s.world, kDt, 50);
        handOverStepEvents(s.world);
        Rock* r = Rock::instances.front();
        r->update();
        // Deleting takes the rock out of Rock::instances, which is what ends the loop; the local
        // `rock` must not be read after this.
        if (r->destroyed)
            delete r;
    }
}

const PropEvent kPropEvents[] = {
    {"ParryWhileSheParries", [](PropScene& s) { parryPair(s, true); }, {"play ParryDid"}, 0},
    {"ParryPairWhileSheDoesNot", [](PropScene& s) { parryPair(s, false); }, {}, 0},
    {"CrateStruckOnTheFirstLevel", [](PropScene&) { strikeACrate("assets/map/map4.json", 1); }, {"play crate_break"},
     1},
    {"VaseStruckOnTheSecondLevel", [](PropScene&) { strikeACrate("assets/map/airLVL.json", 1); },
     {"play vase_break"}, 1},
    {"BrokenCrateStruckAgain", [](PropScene&) { strikeACrate("assets/map/map4.json", 2); }, {"play crate_break"}, 1},
    {"BumperUnderHer", [](PropScene&) { bumperUnderHer(false); }, {"play boing"}, 0},
    {"BumperUnderHerOnAVine", [](PropScene&) { bumperUnderHer(true); }, {}, 0},
    {"RockLandsOnTheFloor", [](PropScene& s) { rockFalls(s, false); }, {"play rock_floor_impact"}, 0},
    {"RockLandsOnHer", [](PropScene& s) { rockFalls(s, true); }, {"play rock_hit", "stop ParryDid"}, 0},
};

class PropSounds : public PropScene, public ::testing::WithParamInterface<PropEvent> {};

}  // namespace

TEST_P(PropSounds, EachEventAsksForItsSounds) {
    const PropEvent& e = GetParam();
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    testing::internal::CaptureStdout();
    e.act(*this);
    testing::internal::GetCapturedStdout();
    // The log is a local vector, so the manager has to let go of its address before the test
    // returns.
    SoundManager::setCallLog(nullptr);
    // The whole log is compared in order, so an unexpected sound fails a case just as a missing
    // one does, and an empty list demands silence.
    EXPECT_EQ(log, e.calls);
    EXPECT_EQ(LifeDrop::instances.size(), e.pickups);
}

INSTANTIATE_TEST_SUITE_P(Props, PropSounds, ::testing::ValuesIn(kPropEvents),
                         [](const ::testing::TestParamInfo<PropEvent>& info) { return std::string(info.param.name); });
