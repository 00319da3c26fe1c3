/*
 * Checks how hit boxes turn an overlap of a parry and an enemy strike into a parry that ends the
 * play frame. Boxes register themselves in HitBox::instances, hitBoxStep() updates them from
 * there, and the shared flag parryHappened carries the outcome out. An overlap found in one step
 * is handed over at the start of the next, so results show one call late. The later tests add a
 * real player and hand-set events to show what a parry prevents and what must not cause one.
 */
#include "objects/HitBox.h"

#include "level/Game.h"

#include "tests/objects/PlayerFixture.h"

namespace {

class HitBoxTest : public PlayerFixture {
protected:
    // Callers may drop the returned pointer, since the steps and the clean-up find each box
    // through HitBox::instances.
    HitBox* box(const char* tag, b2Vec2 at) {
        PhysicsBody* b = new PhysicsBody(b2_kinematicBody, at, ShapeKind::Box, {1.0f, 1.0f}, true);
        return new HitBox(b, tag);
    }

    // The hit-box step of a play frame, after the events and the step.
    bool hitBoxStep() {
        handOverStepEvents(world);
        b2World_Step(world, kDt, 50);
        // Cleared on each step so that the return value speaks of this frame alone.
        parryHappened = false;
        // Works on a copy because an update may remove boxes from the list; isListed() then skips
        // those already gone.
        for (HitBox* b : std::vector<HitBox*>(HitBox::instances)) {
            if (HitBox::isListed(b))
                b->update();
        }
        return parryHappened;
    }
};

}  // namespace

TEST_F(HitBoxTest, BoxIsAnInvisibleTaggedSensorThatLeavesItsList) {
    HitBox* b = box("playerAttack", {0.0f, 0.0f});
    EXPECT_EQ(b->sprite, nullptr);
    EXPECT_TRUE(shapeHasTag(b->body->shapeId, "playerAttack"));
    EXPECT_TRUE(b2Shape_AreSensorEventsEnabled(b->body->shapeId));
    EXPECT_TRUE(b->body->eventsEnabled);
    ASSERT_EQ(HitBox::instances.size(), 1u);
    const size_t bodies = PhysicsBody::instances.size();
    delete b;
    EXPECT_TRUE(HitBox::instances.empty());
    EXPECT_EQ(PhysicsBody::instances.size(), bodies - 1);
}

TEST_F(HitBoxTest, ParryPairEndsTheFrameAndDeflectsOnlyWhileSheParries) {
    for (const bool parrying : {true, false}) {
        // Fetched anew in each pass, as the pass before deleted the heroine.
        Player* p = Player::instance();
        p->parrying = parrying;
        box("playerParry", {5.0f, 5.0f});
        box("enemyAttack", {5.2f, 5.0f});
        testing::internal::CaptureStdout();
        // The boxes are 0.2 apart and 1 wide, so they overlap at once, but this call's step finds
        // the overlap after its events were handed over. The second call sees it.
        EXPECT_FALSE(hitBoxStep());
        // The frame ends in both passes; parrying decides just the deflected hit and the printed
        // line.
        EXPECT_TRUE(hitBoxStep()) << parrying;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p->deflectedHit, parrying);
        EXPECT_EQ(out == "Parry successful!\n", parrying) << out;
        // The pair is resolved once; the next frame runs in full.
        EXPECT_FALSE(hitBoxStep());
        for (HitBox* b : std::vector<HitBox*>(HitBox::instances))
            delete b;
        delete p;
    }
}

TEST_F(HitBoxTest, OtherPairsNeverParry) {
    Player::instance()->parrying = true;
    box("enemyAttack", {5.0f, 5.0f});
    box("enemyAttack", {5.2f, 5.0f});
    box("playerAttack", {5.1f, 5.0f});
    // All three boxes overlap each other, yet no pair joins playerParry with enemyAttack. Two
    // steps are needed for the events to arrive.
    EXPECT_FALSE(hitBoxStep());
    EXPECT_FALSE(hitBoxStep());
    EXPECT_FALSE(Player::instance()->deflectedHit);
}

TEST_F(HitBoxTest, StrikeBlockedByAParryDoesNotHurtHer) {
    makeGround(-20.0f, 20.0f, 0.0f);
    Player* p = makePlayer(0.0f, 0.05f);
    settle();
    hold(sf::Keyboard::L);
    frame();
    release(sf::Keyboard::L);
    frame();
    ASSERT_NE(p->parryHitBox, nullptr);
    // An enemy strikes through the parry box and into her.
    const b2Vec2 at = b2Body_GetPosition(p->body->bodyId);
    box("enemyAttack", {at.x + 0.3f, at.y});
    bool parried = false;
    for (int i = 0; i < 3 && !parried; ++i) {
        parried = hitBoxStep();
        // Her update is left out in the frame of the parry, as that frame is cut short. Her own
        // event from the strike therefore waits until the update after the loop.
        if (!parried) {
            p->update(kDt);
            AnimatedSprite::updateAll(kDt, 0.0f);
        }
    }
    ASSERT_TRUE(parried);
    EXPECT_TRUE(p->deflectedHit);
    // Her own reaction to the strike, in the next frame, is ignored.
    p->update(kDt);
    EXPECT_EQ(p->life, 5);
    EXPECT_FALSE(p->hitStun);
    // One update uses up the deflection, so it cannot cover a later strike.
    EXPECT_FALSE(p->deflectedHit);
}

TEST_F(HitBoxTest, OtherPendingEventsAreOnlyCleared) {
    HitBox* b = box("enemyAttack", {0.0f, 0.0f});
    PhysicsBody* other = new PhysicsBody(b2_kinematicBody, {9.0f, 9.0f}, ShapeKind::Box, {1.0f, 1.0f}, true);
    setShapeTag(other->shapeId, "playerParry");
    // The two tags would make a parry, so it is the kind of event alone that keeps these three
    // from being one.
    b->sensorEndPending = true;
    b->sensorEndOther = other;
    b->contactBeginPending = true;
    b->contactBeginOther = other;
    b->contactEndPending = true;
    b->contactEndOther = other;
    parryHappened = false;
    b->update();
    EXPECT_FALSE(parryHappened);
    EXPECT_FALSE(b->sensorEndPending || b->contactBeginPending || b->contactEndPending);
    EXPECT_EQ(b->contactBeginOther, nullptr);
    // A partner that is gone is dropped.
    b->sensorBeginPending = true;
    b->sensorBeginOther = other;
    other->destroy();
    b->resolveParry(nullptr);
    EXPECT_FALSE(parryHappened);
}
