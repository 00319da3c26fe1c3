// Bodies: creation, destruction and the calls on one body.
#include "app/physics/Records.h"

#include <algorithm>
#include <cmath>

namespace b2c {

using namespace layer;

namespace {

// Kinematic and dynamic bodies share one list, so the choice depends only on whether the type is
// static.
std::vector<int>& bodyList(World& w, b2c::b2BodyType type) { return type == b2c::b2_staticBody ? w.staticBodies : w.movingBodies; }

} // namespace

namespace layer {

// The body remembers its place in the list, which lets unlistBody remove it without a search. Its
// type must already be set, since that picks the list.
void listBody(World& w, int index)
{
    std::vector<int>& list = bodyList(w, w.bodies[index].type);
    w.bodies[index].listIndex = int(list.size());
    list.push_back(index);
}

// Removes by moving the last entry into the gap, so the order of the list is not kept. With a list
// of 4, 7, 9, unlisting body 4 gives 9, 7, and the listIndex of body 9 changes from 2 to 0.
void unlistBody(World& w, int index)
{
    std::vector<int>& list = bodyList(w, w.bodies[index].type);
    int at = w.bodies[index].listIndex;
    int last = int(list.size()) - 1;
    // A listIndex of -1 marks a body that is in no list, so unlisting it twice changes nothing.
    if (at < 0 || at > last)
        return;
    if (at != last) {
        list[at] = list[last];
        w.bodies[list[at]].listIndex = at;
    }
    list.pop_back();
    w.bodies[index].listIndex = -1;
}

} // namespace layer

// Returns the null id, and counts the call in g_staleIdCalls, when the world is unknown or locked
// or there is no definition. Bad numbers inside a definition do not stop the creation; they are
// replaced one by one below.
b2BodyId b2CreateBody(b2WorldId worldId, const b2BodyDef* def)
{
    World* w = findWorld(worldId);
    if (w == nullptr || w->locked || def == nullptr) {
        ++g_staleIdCalls;
        return b2_nullBodyId;
    }
    int index;
    if (!w->freeBodies.empty()) {
        // The slot freed last is reused first.
        index = w->freeBodies.back();
        w->freeBodies.pop_back();
    } else {
        index = int(w->bodies.size());
        w->bodies.emplace_back();
        w->bodies.back().generation = w->slotGeneration;
    }
    // Taken only after the vector may have grown, because emplace_back can move the bodies and
    // leave an earlier reference dangling.
    Body& b = w->bodies[index];
    // Each reuse of a slot steps its generation, which tells the new body from the earlier one
    // with the same index. The values 0 and 0xFFFF are skipped: both 0xFFFE and 0xFFFF are
    // followed by 1.
    uint16_t generation = uint16_t(b.generation + 1);
    if (generation == 0 || generation == 0xFFFF)
        generation = 1;
    // Clears whatever the slot held before, including the generation, which is why the new one is
    // worked out first and written back after.
    b = Body();
    b.alive = true;
    b.generation = generation;
    b.type = sanitizeType(def->type);
    b.userData = def->userData;

    ::b2BodyDef bd;
    bd.type = toLibType(b.type);
    // A position the layer cannot hold becomes the origin.
    bd.position = physicsLayerHolds(def->position) ? toLib(def->position) : ::b2Vec2(0.0f, 0.0f);
    // The library wants an angle, while the layer's rotation is a cosine and sine pair: c = 0, s =
    // 1 becomes a quarter turn, about 1.57 radians.
    bd.angle = b2IsValidRotation(def->rotation) ? std::atan2(def->rotation.s, def->rotation.c) : 0.0f;
    bd.linearVelocity = b2IsValidVec2(def->linearVelocity) ? toLib(def->linearVelocity) : ::b2Vec2(0.0f, 0.0f);
    bd.angularVelocity = finiteOr(def->angularVelocity, 0.0f);
    // Negative damping would speed a body up, so it is raised to 0, as is a value that is not
    // finite.
    bd.linearDamping = std::max(0.0f, finiteOr(def->linearDamping, 0.0f));
    bd.angularDamping = std::max(0.0f, finiteOr(def->angularDamping, 0.0f));
    bd.gravityScale = finiteOr(def->gravityScale, 1.0f);
    bd.allowSleep = def->enableSleep;
    bd.awake = def->isAwake;
    bd.fixedRotation = def->fixedRotation;
    bd.bullet = def->isBullet;
    bd.enabled = true;
    // The library body carries the slot index and not a pointer to the record, since records move
    // when the vector grows. The caller's own pointer stays in the record.
    bd.userData.pointer = uintptr_t(index);
    b.body = w->world->CreateBody(&bd);
    b.lastPosition = fromLib(bd.position);
    listBody(*w, index);
    return makeBodyId(*w, index);
}

// Tears down in a fixed order: sensors, library body, shape slots, list entry, then the record
// itself. Each step still reads what a later one clears.
void b2DestroyBody(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    int bodyIndex = bodyId.index1 - 1;
    for (int index : b->shapes) {
        Shape& s = w->shapes[index];
        if (s.sensorIndex >= 0)
            removeSensor(*w, s);
    }
    // The library ends the touching contacts through the listener.
    w->world->DestroyBody(b->body);
    // The library call above runs Listener::EndContact, which builds end events from the shape
    // indices. The shape slots are therefore freed only after it returns.
    b = &w->bodies[bodyIndex];
    for (int index : b->shapes)
        freeShapeSlot(*w, index);
    // Needs the type and listIndex of the record, so it comes before the reset.
    unlistBody(*w, bodyIndex);
    // The generation outlives the reset so that b2CreateBody can step on from it when the slot is
    // used again.
    uint16_t generation = b->generation;
    *b = Body();
    b->generation = generation;
    w->freeBodies.push_back(bodyIndex);
}

bool b2Body_IsValid(b2BodyId id)
{
    World* w = nullptr;
    Body* b = nullptr;
    return resolveBody(id, w, b);
}

// World ids count from 1, so the world at index 0 gets 1.
b2WorldId b2Body_GetWorld(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2_nullWorldId)
    return {uint16_t(w->index + 1), w->generation};
}

b2BodyType b2Body_GetType(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2_staticBody)
    return b->type;
}

b2Vec2 b2Body_GetPosition(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return fromLib(b->body->GetPosition());
}

// The library already stores the sine and cosine, so no angle has to be converted.
b2Rot b2Body_GetRotation(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Rot_identity)
    const ::b2Rot& q = b->body->GetTransform().q;
    return {q.c, q.s};
}

b2Transform b2Body_GetTransform(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Transform_identity)
    return bodyTransform(*b);
}

// Moves the body at once, without passing through the places between. Unusable input leaves both
// position and rotation as they were, even when only one of them is bad.
void b2Body_SetTransform(b2BodyId bodyId, b2Vec2 position, b2Rot rotation)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!physicsLayerHolds(position) || !std::isfinite(rotation.c) || !std::isfinite(rotation.s))
        return;
    // The pair need not have unit length, as atan2 looks only at the ratio and the signs: (2, 2)
    // gives 45 degrees. A pair of zeros has no direction and counts as no rotation.
    float angle = (rotation.c == 0.0f && rotation.s == 0.0f) ? 0.0f : std::atan2(rotation.s, rotation.c);
    b->body->SetTransform(toLib(position), angle);
}

b2Vec2 b2Body_GetLocalPoint(b2BodyId bodyId, b2Vec2 worldPoint)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return b2InvTransformPoint(bodyTransform(*b), worldPoint);
}

b2Vec2 b2Body_GetWorldPoint(b2BodyId bodyId, b2Vec2 localPoint)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return b2TransformPoint(bodyTransform(*b), localPoint);
}

b2Vec2 b2Body_GetLinearVelocity(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return fromLib(b->body->GetLinearVelocity());
}

// A static body, or a velocity that is not finite, leaves the call without effect.
void b2Body_SetLinearVelocity(b2BodyId bodyId, b2Vec2 linearVelocity)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (b->type == b2_staticBody || !b2IsValidVec2(linearVelocity))
        return;
    b->body->SetLinearVelocity(toLib(linearVelocity));
}

float b2Body_GetAngularVelocity(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->body->GetAngularVelocity();
}

void b2Body_SetAngularVelocity(b2BodyId bodyId, float angularVelocity)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (b->type == b2_staticBody || !std::isfinite(angularVelocity))
        return;
    b->body->SetAngularVelocity(angularVelocity);
}

// The point is in world coordinates. A force whose line misses the centre of mass also turns the
// body.
void b2Body_ApplyForce(b2BodyId bodyId, b2Vec2 force, b2Vec2 point, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(force) || !b2IsValidVec2(point))
        return;
    b->body->ApplyForce(toLib(force), toLib(point), wake);
}

void b2Body_ApplyForceToCenter(b2BodyId bodyId, b2Vec2 force, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(force))
        return;
    b->body->ApplyForceToCenter(toLib(force), wake);
}

// An impulse changes the velocity immediately, where a force acts over the next step.
void b2Body_ApplyLinearImpulse(b2BodyId bodyId, b2Vec2 impulse, b2Vec2 point, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(impulse) || !b2IsValidVec2(point))
        return;
    b->body->ApplyLinearImpulse(toLib(impulse), toLib(point), wake);
}

void b2Body_ApplyLinearImpulseToCenter(b2BodyId bodyId, b2Vec2 impulse, bool wake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!b2IsValidVec2(impulse))
        return;
    b->body->ApplyLinearImpulseToCenter(toLib(impulse), wake);
}

// Read from the layer's record, because the library treats a dynamic body of mass 0 as having mass
// 1 and would report that.
float b2Body_GetMass(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->mass;
}

// This is the inertia about the centre of mass. The library's own getter measures about the body
// origin: mass 2, centre (3, 0) and inertia 1 would read there as 1 + 2 * 9 = 19.
float b2Body_GetRotationalInertia(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->inertia;
}

b2Vec2 b2Body_GetLocalCenterOfMass(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return b->localCenter;
}

b2Vec2 b2Body_GetWorldCenterOfMass(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, b2Vec2_zero)
    return fromLib(b->body->GetWorldCenter());
}

b2MassData b2Body_GetMassData(b2BodyId bodyId)
{
    // Also the answer for an id that does not resolve.
    b2MassData result = {0.0f, b2Vec2_zero, 0.0f};
    LAYER_BODY_OR_RETURN(bodyId, result)
    result.mass = b->mass;
    result.center = b->localCenter;
    result.rotationalInertia = b->inertia;
    return result;
}

// Overrides the mass worked out from the shapes until updateMassFromShapes runs again, which
// starts from zero and drops these values. Bodies that are not dynamic ignore the call.
void b2Body_SetMassData(b2BodyId bodyId, b2MassData massData)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (!std::isfinite(massData.mass) || !b2IsValidVec2(massData.center) || !std::isfinite(massData.rotationalInertia))
        return;
    if (b->type != b2_dynamicBody)
        return;
    b->mass = std::max(0.0f, massData.mass);
    b->localCenter = massData.center;
    // A body with fixed rotation keeps an inertia of 0, whatever the caller passes.
    b->inertia = b->body->IsFixedRotation() ? 0.0f : std::max(0.0f, massData.rotationalInertia);
    // Body ids count from 1 and slots from 0, hence the subtraction.
    applyMass(*w, bodyId.index1 - 1);
}

void b2Body_ApplyMassFromShapes(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    updateMassFromShapes(*w, bodyId.index1 - 1);
}

void b2Body_SetGravityScale(b2BodyId bodyId, float gravityScale)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (std::isfinite(gravityScale))
        b->body->SetGravityScale(gravityScale);
}

float b2Body_GetGravityScale(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->body->GetGravityScale();
}

// A negative or non-finite value keeps the old damping, unlike in b2CreateBody, where it becomes
// 0.
void b2Body_SetLinearDamping(b2BodyId bodyId, float linearDamping)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (std::isfinite(linearDamping) && linearDamping >= 0.0f)
        b->body->SetLinearDamping(linearDamping);
}

float b2Body_GetLinearDamping(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0.0f)
    return b->body->GetLinearDamping();
}

void b2Body_SetFixedRotation(b2BodyId bodyId, bool flag)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    if (b->body->IsFixedRotation() == flag)
        return;
    // As in 3.1, a change recomputes the mass from the current shapes.
    b->body->SetFixedRotation(flag);
    // Must follow SetFixedRotation, since the update asks the library body whether its inertia
    // should be 0. Values given through b2Body_SetMassData are lost here.
    updateMassFromShapes(*w, bodyId.index1 - 1);
}

bool b2Body_IsFixedRotation(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, false)
    return b->body->IsFixedRotation();
}

void b2Body_SetBullet(b2BodyId bodyId, bool flag)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    b->body->SetBullet(flag);
}

bool b2Body_IsBullet(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, false)
    return b->body->IsBullet();
}

bool b2Body_IsAwake(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, false)
    return b->body->IsAwake();
}

void b2Body_SetAwake(b2BodyId bodyId, bool awake)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    b->body->SetAwake(awake);
}

// Stored only in the record; the library's user data is taken by the slot index.
void b2Body_SetUserData(b2BodyId bodyId, void* userData)
{
    LAYER_BODY_OR_RETURN(bodyId, )
    b->userData = userData;
}

void* b2Body_GetUserData(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, nullptr)
    return b->userData;
}

int b2Body_GetShapeCount(b2BodyId bodyId)
{
    LAYER_BODY_OR_RETURN(bodyId, 0)
    return int(b->shapes.size());
}

// Fills the array from the back of the shape list and returns how many ids were written. With
// shapes 2, 5, 8 and a capacity of 2 it writes the ids of 8 and 5. A null array gives 0.
int b2Body_GetShapes(b2BodyId bodyId, b2ShapeId* shapeArray, int capacity)
{
    LAYER_BODY_OR_RETURN(bodyId, 0)
    int count = 0;
    for (auto it = b->shapes.rbegin(); it != b->shapes.rend() && count < capacity && shapeArray; ++it)
        shapeArray[count++] = makeShapeId(*w, *it);
    return count;
}

} // namespace b2c
