/*
 * Exercises how physics events reach game objects and how those objects own their sprite and body.
 * The first tests call the four static handlers of PhysicsBody by hand and read the pending flag
 * and partner left in each owning Entities. A later one gets the same result from a stepped world,
 * where the order of handing over events, updating sprites and stepping matters. The rest check
 * teardown, rotation and shape tags. The static instance lists are shared by all of these objects,
 * so several tests compare them after a delete.
 */
#include "objects/Entities.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "tests/app/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A game object with a tagged body of its own.
Entities* makeEntity(const char* tag, b2Vec2 position = {0.0f, 0.0f}, bool sensor = true,
                     b2BodyType type = b2_kinematicBody) {
    AnimatedSprite* sprite = new AnimatedSprite("", true, "");
    PhysicsBody* body = new PhysicsBody(type, position, ShapeKind::Box, {1.0f, 1.0f}, sensor);
    // The sprite and the entity below point to the same body, so teardown has to free it once
    // although two objects refer to it.
    sprite->body = body;
    // A null tag leaves the shape without one, which is how the untagged side of a pair is made.
    if (tag)
        setShapeTag(body->shapeId, tag);
    Entities* entity = new Entities(sprite);
    entity->body = body;
    return entity;
}

// Ties one handler to the flag and partner it must write. The pointers to members let a single
// loop body check all four handlers, and name tells which one failed.
struct Handler {
    const char* name;
    void (*call)(PhysicsBody*, PhysicsBody*);
    bool Entities::*pending;
    PhysicsBody* Entities::*partner;
};

const Handler kHandlers[] = {
    {"contact begin", PhysicsBody::onContactBegin, &Entities::contactBeginPending, &Entities::contactBeginOther},
    {"contact end", PhysicsBody::onContactEnd, &Entities::contactEndPending, &Entities::contactEndOther},
    {"sensor begin", PhysicsBody::onSensorBegin, &Entities::sensorBeginPending, &Entities::sensorBeginOther},
    {"sensor end", PhysicsBody::onSensorEnd, &Entities::sensorEndPending, &Entities::sensorEndOther},
};

// Each bool counts as 0 or 1, so the sum runs from 0 to 4. A sum of 1 together with the expected
// flag being true proves that the other three stayed down.
int pendingCount(const Entities* e) {
    return e->contactBeginPending + e->contactEndPending + e->sensorBeginPending + e->sensorEndPending;
}

class EntitiesTest : public ::testing::Test {
protected:
    // The world has to exist before a test makes its first body.
    void SetUp() override { world = makeTestWorld(); }
    b2WorldId world{};
};

}  // namespace

TEST_F(EntitiesTest, BothCallsOfAPairTellEachOwnerItsPartner) {
    for (const Handler& h : kHandlers) {
        Entities* a = makeEntity("player");
        Entities* b = makeEntity("enemy");
        // The pair is reported in both orders, and afterwards each owner must hold the other body,
        // not its own.
        h.call(a->body, b->body);
        h.call(b->body, a->body);
        EXPECT_TRUE(a->*h.pending) << h.name;
        EXPECT_TRUE(b->*h.pending) << h.name;
        EXPECT_EQ(a->*h.partner, b->body) << h.name;
        EXPECT_EQ(b->*h.partner, a->body) << h.name;
        // Only the handler's own flag is raised.
        EXPECT_EQ(pendingCount(a), 1) << h.name;
        EXPECT_EQ(pendingCount(b), 1) << h.name;
        // Fresh objects for the next handler, otherwise the flag raised here would bring its count
        // to 2.
        delete a;
        delete b;
    }
}

TEST_F(EntitiesTest, AnUntaggedSideSilencesThePair) {
    for (const Handler& h : kHandlers) {
        Entities* tagged = makeEntity("player");
        Entities* untagged = makeEntity(nullptr);
        // Both orders again: the missing tag must silence the pair whether it is on the first or
        // the second body.
        h.call(tagged->body, untagged->body);
        h.call(untagged->body, tagged->body);
        EXPECT_EQ(pendingCount(tagged), 0) << h.name;
        EXPECT_EQ(pendingCount(untagged), 0) << h.name;
        // A null partner counts as untagged too, so the handler has to test the pointer before it
        // looks for a tag.
        h.call(tagged->body, nullptr);
        EXPECT_EQ(pendingCount(tagged), 0) << h.name;
        delete tagged;
        delete untagged;
    }
}

TEST_F(EntitiesTest, ABodyOfNoEntityStillFlagsTheOtherSide) {
    Entities* player = makeEntity("player");
    // A plain body with no Entities around it, as level ground may be. It has a tag, so the pair
    // is not silenced, but there is no owner to flag on its side.
    PhysicsBody* ground = new PhysicsBody(b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Box, {4.0f, 1.0f}, false);
    setShapeTag(ground->shapeId, "collisionBox");
    PhysicsBody::onContactBegin(ground, player->body);
    PhysicsBody::onContactBegin(player->body, ground);
    EXPECT_TRUE(player->contactBeginPending);
    EXPECT_EQ(player->contactBeginOther, ground);
    EXPECT_EQ(pendingCount(player), 1);
}

TEST_F(EntitiesTest, TheLaterOfTwoEventsIsThePartner) {
    Entities* target = makeEntity("enemy");
    Entities* first = makeEntity("playerAttack");
    Entities* second = makeEntity("projectil");
    // The target is the second argument in both calls and neither is repeated in reverse, so one
    // call is enough to flag the owner of its second body. There is one partner slot per event
    // kind, not a queue: the second call overwrites the first.
    PhysicsBody::onSensorBegin(first->body, target->body);
    PhysicsBody::onSensorBegin(second->body, target->body);
    EXPECT_TRUE(target->sensorBeginPending);
    EXPECT_EQ(target->sensorBeginOther, second->body);
}

TEST_F(EntitiesTest, EventsStayOffUntilTheOwnerEnablesThem) {
    // A dynamic box falling onto kinematic ground, and a sensor around both.
    Entities* faller = makeEntity("player", {0.0f, 0.6f}, false, b2_dynamicBody);
    Entities* ground = makeEntity("collisionBox", {0.0f, -0.5f}, false, b2_kinematicBody);
    Entities* zone = makeEntity("TreeTrigger", {0.0f, 0.0f}, true, b2_kinematicBody);
    // Widens the ground from 1 to 10 m; resizeShape() applies the new size to the shape. The
    // height stays 1, so with its centre at -0.5 the top is at y = 0, and the faller's lower edge
    // starts at 0.6 - 0.5 = 0.1 above it.
    ground->body->size = {10.0f, 1.0f};
    ground->body->resizeShape();

    // The order matters: events of the previous step are handed over first, then the sprite pass
    // carries eventsEnabled to the shapes, then the world steps with that setting.
    auto runFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            handOverStepEvents(world);
            AnimatedSprite::updateAll(1.0f / 60.0f, 0.0f);
            b2World_Step(world, 1.0f / 60.0f, 50);
        }
        // Delivers the events of the last step, which the loop would only hand over in a further
        // round.
        handOverStepEvents(world);
    };

    // Half a second with events off: the overlap and any touch in it must leave no flag on the
    // three.
    runFrames(30);
    for (const Entities* e : {faller, ground, zone})
        EXPECT_EQ(pendingCount(e), 0);

    // The owners ask; the next frame pass switches the shapes' events on.
    for (Entities* e : {faller, ground, zone})
        e->body->eventsEnabled = true;
    // Move the faller off and drop it again so the touch and the overlap start anew.
    b2Body_SetTransform(faller->body->bodyId, {0.0f, 3.0f}, b2MakeRot(0.0f));
    // Moving a body does not change its velocity, so the speed from before is cleared to make the
    // drop start from rest.
    b2Body_SetLinearVelocity(faller->body->bodyId, {0.0f, 0.0f});
    // 1.5 s for a fall of 2.5 m, from a centre at 3.0 to rest at 0.5. The zone reaches up to y =
    // 0.5, so the faller passes into it on the way down.
    runFrames(90);
    EXPECT_TRUE(faller->contactBeginPending);
    EXPECT_EQ(faller->contactBeginOther, ground->body);
    EXPECT_TRUE(ground->contactBeginPending);
    EXPECT_EQ(ground->contactBeginOther, faller->body);
    EXPECT_TRUE(zone->sensorBeginPending);
    EXPECT_TRUE(faller->sensorBeginPending);
    EXPECT_EQ(faller->sensorBeginOther, zone->body);
}

TEST_F(EntitiesTest, DeletingAnEntityDestroysItsPartsAndLeavesTheList) {
    // This constructor builds its own sprite from a path, whereas makeEntity hands one in.
    Entities* built = new Entities(std::string("assets/none.png"));
    ASSERT_NE(built->sprite, nullptr);
    AnimatedSprite* sprite = built->sprite;
    PhysicsBody* body = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    built->body = body;
    sprite->body = body;
    // The survivor: it shows that the delete takes out the entries of one object and no others.
    Entities* other = makeEntity("enemy");
    // A duplicate entry is removed too.
    Entities::instances.push_back(built);

    delete built;
    EXPECT_EQ(Entities::instances, std::vector<Entities*>{other});
    // Both pointers dangle by now, so they serve only as addresses to look up.
    EXPECT_FALSE(PhysicsBody::isListed(body));
    EXPECT_EQ(std::count(AnimatedSprite::instances.begin(), AnimatedSprite::instances.end(), sprite), 0);
    EXPECT_EQ(AnimatedSprite::instances.size(), 1u);
}

TEST_F(EntitiesTest, SetTransformTurnsDegreesIntoTheBodyAngle) {
    Entities* e = makeEntity("projectil");
    e->setTransform({2.0f, -1.0f}, 90.0f);
    const b2Vec2 p = b2Body_GetPosition(e->body->bodyId);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    // 90 degrees is pi / 2 = 1.5707963 radians. The tolerance is wider than for the position
    // because the angle is worked out from a stored sine and cosine.
    EXPECT_NEAR(b2Rot_GetAngle(b2Body_GetRotation(e->body->bodyId)), 1.5707963f, 1e-4f);

    // Without a body nothing happens.
    Entities bare(static_cast<AnimatedSprite*>(nullptr));
    // The object lives on the stack, so its destructor also runs here with neither sprite nor
    // body.
    bare.setTransform({1.0f, 1.0f}, 0.0f);
}

TEST_F(EntitiesTest, ShapeTagsAreWholeCaseSensitiveTexts) {
    PhysicsBody* body = new PhysicsBody(b2_staticBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    EXPECT_EQ(getShapeTag(body->shapeId), nullptr);
    EXPECT_FALSE(shapeHasTag(body->shapeId, ShapeTags::Player));
    setShapeTag(body->shapeId, ShapeTags::Player);
    ASSERT_NE(getShapeTag(body->shapeId), nullptr);
    EXPECT_EQ(*getShapeTag(body->shapeId), "player");
    EXPECT_TRUE(shapeHasTag(body->shapeId, "player"));
    // One differs in case and the next has the tag as its beginning; neither may match.
    EXPECT_FALSE(shapeHasTag(body->shapeId, "Player"));
    EXPECT_FALSE(shapeHasTag(body->shapeId, "playerTrigger"));
    // The id is copied so that the lookup after destroy() need not read the body. A stale id must
    // give null, not the old text.
    const b2ShapeId shape = body->shapeId;
    body->destroy();
    EXPECT_EQ(getShapeTag(shape), nullptr);
}

TEST_F(EntitiesTest, PartsTheSubclassDestroyedItselfAreNotDestroyedAgain) {
    // As hit boxes do with the sprite the base built for them.
    Entities* box = new Entities(std::string("assets/none.png"));
    // destroy() must also null the pointer its owner holds. That is what lets the delete below
    // skip both parts instead of freeing them twice.
    box->sprite->destroy();
    EXPECT_EQ(box->sprite, nullptr);
    box->body = new PhysicsBody(b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, true);
    box->body->destroy();
    EXPECT_EQ(box->body, nullptr);
    delete box;
    EXPECT_TRUE(AnimatedSprite::instances.empty());
    EXPECT_TRUE(PhysicsBody::instances.empty());
    EXPECT_TRUE(Entities::instances.empty());
}
