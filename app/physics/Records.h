// The physics layer's own records and the steps its files share: the world,
// body and shape records, id resolution, and the Box2D 2.4.1 library itself.
// Only the files of app/physics/ include this header; game code includes
// app/physics/PhysicsApi.h alone and never sees the library.
//
// 2.4.1 does the collision response, the contact begin/end bookkeeping and the
// broad-phase queries. Everything 3.1 behaves differently in is done by the
// layer: ids with generations, per-shape event switches, the double-buffered end
// events, the sensor pass (every body type, sensors included), exact shape
// geometry for sensors, rays and drawing, hulls, capsules and mass bookkeeping on
// reshape.
//
// 2.4.1 is built with assertions on, so nothing reaches it unchecked.
#pragma once

#define PHYSICS_API_NO_GLOBAL_NAMES
#include "app/physics/PhysicsApi.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Inside b2c, unqualified names are the 3.1 ones; the library's are written ::b2...
namespace b2c {
namespace layer {

using V2 = b2c::b2Vec2;

const float kLinearSlop = 0.005f;
const float kMinRadius = 0.5f * kLinearSlop;
const int kMaxInternalSteps = 60;
const float kSingleStepLimit = 1.0f / 30.0f;
// The library moves a body at most 2 m per step and cuts its velocity for good
// beyond that; stay below with some room for the step's own acceleration.
const float kStepTravel = 1.8f;
// 3.1 clamps every body to this speed.
const float kMaxSpeed = 400.0f;

inline ::b2Vec2 toLib(V2 v) { return ::b2Vec2(v.x, v.y); }
inline V2 fromLib(const ::b2Vec2& v) { return {v.x, v.y}; }

inline ::b2BodyType toLibType(b2c::b2BodyType type)
{
    switch (type) {
    case b2c::b2_kinematicBody:
        return ::b2_kinematicBody;
    case b2c::b2_dynamicBody:
        return ::b2_dynamicBody;
    default:
        return ::b2_staticBody;
    }
}

struct Shape
{
    bool alive = false;
    uint16_t generation = 0;
    int body = -1;
    b2c::b2ShapeType type = b2c::b2_polygonShape;
    b2c::b2Polygon polygon = {};
    b2c::b2Circle circle = {};
    b2c::b2Capsule capsule = {};
    // A polygon that is an axis-aligned rectangle without rounding: its corners
    // in body space, so that the sensor pass can test it without the library.
    bool alignedBox = false;
    V2 boxLower = {0.0f, 0.0f};
    V2 boxUpper = {0.0f, 0.0f};
    float density = 1.0f;
    float friction = 0.6f;
    float restitution = 0.0f;
    bool isSensor = false;
    bool enableSensorEvents = false;
    bool enableContactEvents = false;
    bool enableHitEvents = false;
    b2c::b2Filter filter = {};
    void* userData = nullptr;
    uint32_t customColor = 0;
    ::b2Fixture* fixtures[3] = {nullptr, nullptr, nullptr};
    int fixtureCount = 0;
    int sensorIndex = -1;
    std::vector<b2ShapeId> overlaps; // sorted by (index1, generation)
};

struct Body
{
    bool alive = false;
    uint16_t generation = 0;
    ::b2Body* body = nullptr;
    b2c::b2BodyType type = b2c::b2_staticBody;
    std::vector<int> shapes; // creation order; 3.1 lists the newest first
    void* userData = nullptr;
    int listIndex = -1; // position in World::staticBodies or World::movingBodies
    // The mass as 3.1 keeps it; the library's fixtures have no density and only
    // ever receive this record.
    float mass = 0.0f;
    V2 localCenter = {0.0f, 0.0f};
    float inertia = 0.0f; // about the centre of mass
    V2 lastPosition = {0.0f, 0.0f}; // last finite position seen before a step
};

// A logical contact (one per pair of layer shapes, whatever the fixture count).
struct PairKey
{
    int32_t a, b;
    uint16_t genA, genB;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b && genA == o.genA && genB == o.genB; }
};

struct PairKeyHash
{
    size_t operator()(const PairKey& k) const
    {
        uint64_t h = (uint64_t(uint32_t(k.a)) << 32) ^ uint64_t(uint32_t(k.b));
        h ^= (uint64_t(k.genA) << 16 | k.genB) * 0x9E3779B97F4A7C15ULL;
        return size_t(h ^ (h >> 29));
    }
};

struct PairState
{
    bool reportEvents = false; // decided when the contact was created
    bool reported = false;     // a begin went out for the current touch
    int touching = 0;          // touching library contacts of the pair
    unsigned seen = 0;         // sweep stamp
};

// A shape's box in the sensor pass's sweep.
struct SweepBox
{
    float lowerX, upperX, lowerY, upperY;
    int shape;
    int sensor; // its position in World::sensors, or -1 when it is no sensor
};

struct World;

class Listener : public ::b2ContactListener
{
public:
    World* world = nullptr;
    void BeginContact(::b2Contact* contact) override;
    void EndContact(::b2Contact* contact) override;
};

class Filter : public ::b2ContactFilter
{
public:
    World* world = nullptr;
    bool ShouldCollide(::b2Fixture* fixtureA, ::b2Fixture* fixtureB) override;
};

struct World
{
    bool alive = false;
    uint16_t generation = 0;
    int index = 0;
    // Fresh body and shape slots start here, so ids of a destroyed world never
    // match the bodies of a new world in the same place.
    uint16_t slotGeneration = 0;
    ::b2World* world = nullptr;
    Listener listener;
    Filter filter;
    bool locked = false;
    bool enableContinuous = true;
    float restitutionThreshold = 1.0f;

    std::vector<Body> bodies;
    std::vector<int> freeBodies;
    std::vector<Shape> shapes;
    std::vector<int> freeShapes;
    std::vector<int> sensors;
    std::vector<int> staticBodies;
    std::vector<int> movingBodies;

    std::vector<b2c::b2ContactBeginTouchEvent> contactBegin;
    std::vector<b2c::b2ContactEndTouchEvent> contactEnd[2];
    std::vector<b2c::b2ContactHitEvent> contactHit;
    std::vector<b2c::b2SensorBeginTouchEvent> sensorBegin;
    std::vector<b2c::b2SensorEndTouchEvent> sensorEnd[2];
    int endIndex = 0;

    std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
    unsigned sweepStamp = 0;
    // The sensor pass's working lists, kept so that a step allocates nothing.
    std::vector<SweepBox> sweepBoxes;
    std::vector<std::pair<int, int>> sweepPairs; // (position in sensors, shape)
    std::vector<int> candidateStart;
    std::vector<int> candidateNext;
    std::vector<int> sensorCandidates;
    std::vector<b2ShapeId> sensorCurrent;
};

// ------------------------------------------------------------------ records (Records.cpp)

// Calls that received a stale or null id, or came while their world was stepping.
extern int g_staleIdCalls;
extern std::vector<World*> g_worlds;
extern std::vector<int> g_freeWorlds;
extern uint16_t g_nextSlotGeneration;

World* findWorld(b2WorldId id);
World* findWorldByIndex(int world0);
bool resolveBody(b2BodyId id, World*& w, Body*& b);
bool resolveShape(b2ShapeId id, World*& w, Shape*& s);

inline b2ShapeId makeShapeId(const World& w, int index)
{
    return {index + 1, uint16_t(w.index), w.shapes[index].generation};
}

inline b2BodyId makeBodyId(const World& w, int index)
{
    return {index + 1, uint16_t(w.index), w.bodies[index].generation};
}

inline int shapeIndexOf(const ::b2Fixture* f) { return int(const_cast<::b2Fixture*>(f)->GetUserData().pointer); }

// A body of a world that is stepping must not be touched (the library asserts).
#define LAYER_BODY_OR_RETURN(id, ret)                 \
    World* w = nullptr;                               \
    Body* b = nullptr;                                \
    if (!resolveBody(id, w, b) || w->locked) {        \
        ++g_staleIdCalls;                             \
        return ret;                                   \
    }

#define LAYER_SHAPE_OR_RETURN(id, ret)                \
    World* w = nullptr;                               \
    Shape* s = nullptr;                               \
    if (!resolveShape(id, w, s) || w->locked) {       \
        ++g_staleIdCalls;                             \
        return ret;                                   \
    }

// ------------------------------------------------------------------ geometry (Geometry.cpp)

// Centroid of a counter-clockwise polygon; its area goes to areaOut when given.
b2Vec2 polygonCentroid(const b2Vec2* vertices, int count, float* areaOut);

// ------------------------------------------------------------------ exact geometry (ShapeGeometry.cpp)

b2c::b2Transform bodyTransform(const Body& b);
b2c::b2AABB shapeAABB(const Shape& s, b2c::b2Transform xf);
// Whether two shapes overlap or touch: their exact distance (polygon radius 0,
// no skin) is below 10 FLT_EPSILON.
bool shapesTouch(const Shape& a, b2c::b2Transform xa, const Shape& b, b2c::b2Transform xb);
bool pointInShape(const Shape& s, b2c::b2Transform xf, V2 worldPoint);

// ------------------------------------------------------------------ validation (Validation.cpp)

bool finite(float a);
float finiteOr(float value, float fallback);
b2c::b2Polygon sanitizePolygon(const b2c::b2Polygon& in);
b2c::b2Circle sanitizeCircle(const b2c::b2Circle& in);
b2c::b2Capsule sanitizeCapsule(const b2c::b2Capsule& in);
b2c::b2BodyType sanitizeType(b2c::b2BodyType type);

// ------------------------------------------------------------------ fixtures and mass (Fixture.cpp)

void destroyFixtures(World& w, Shape& s);
void createFixtures(World& w, int shapeIndex);
void applyMass(World& w, int bodyIndex);
void updateMassFromShapes(World& w, int bodyIndex);

// ------------------------------------------------------------------ contacts (Contact.cpp)

inline PairKey pairKey(const World& w, int ia, int ib)
{
    if (ia > ib)
        std::swap(ia, ib);
    return {ia, ib, w.shapes[ia].generation, w.shapes[ib].generation};
}

bool shouldShapesCollide(const b2c::b2Filter& a, const b2c::b2Filter& b);
void sweepPairs(World& w);

// ------------------------------------------------------------------ sensors (Sensor.cpp)

void sensorPass(World& w);
void removeSensor(World& w, Shape& s);

// ------------------------------------------------------------------ bodies and shapes (Body.cpp, Shape.cpp)

void listBody(World& w, int index);
void unlistBody(World& w, int index);
void freeShapeSlot(World& w, int index);

} // namespace layer
} // namespace b2c
