// The physics interface the game is written against: Box2D 3.1's C API names,
// types and behaviour, implemented on top of the Box2D 2.4.1 library that the
// system provides. The layer's files under app/physics/ implement it, one
// concept each (World, Body, Shape, Contact, Sensor, Ray, Draw, Hull, ...);
// they share app/physics/Records.h, the only header that includes the library.
//
// Everything lives in namespace b2c and is brought into the global namespace by
// one using-directive at the end, so game code reads `b2Vec2`, `b2CreateBody`,
// `b2_staticBody` while the linker sees `b2c::...` and nothing collides with the
// library's own global b2Vec2, b2BodyDef and friends. Records.h defines
// PHYSICS_API_NO_GLOBAL_NAMES before including this file.
//
// Game code must never include a Box2D header itself.
#pragma once

#if defined(B2_MATH_H) && !defined(PHYSICS_API_NO_GLOBAL_NAMES)
#error "Box2D 2.4.1 headers and the game's physics names do not mix; include only app/physics/PhysicsApi.h"
#endif

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace b2c {

// ---------------------------------------------------------------- math

struct b2Vec2
{
    float x, y;
};

// Rotation stored as cosine and sine (3.1 layout: c first).
struct b2Rot
{
    float c, s;
};

struct b2Transform
{
    b2Vec2 p;
    b2Rot q;
};

struct b2AABB
{
    b2Vec2 lowerBound;
    b2Vec2 upperBound;
};

static const b2Vec2 b2Vec2_zero = {0.0f, 0.0f};
static const b2Rot b2Rot_identity = {1.0f, 0.0f};
static const b2Transform b2Transform_identity = {{0.0f, 0.0f}, {1.0f, 0.0f}};

#define B2_PI 3.14159265359f

inline float b2MinFloat(float a, float b) { return a < b ? a : b; }
inline float b2MaxFloat(float a, float b) { return a > b ? a : b; }
inline float b2AbsFloat(float a) { return a < 0.0f ? -a : a; }
inline float b2ClampFloat(float a, float lower, float upper) { return a < lower ? lower : (a > upper ? upper : a); }
inline int b2MinInt(int a, int b) { return a < b ? a : b; }
inline int b2MaxInt(int a, int b) { return a > b ? a : b; }
inline int b2AbsInt(int a) { return a < 0 ? -a : a; }
inline int b2ClampInt(int a, int lower, int upper) { return a < lower ? lower : (a > upper ? upper : a); }

inline b2Vec2 operator+(b2Vec2 a, b2Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline b2Vec2 operator-(b2Vec2 a, b2Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline b2Vec2 operator-(b2Vec2 a) { return {-a.x, -a.y}; }
inline b2Vec2 operator*(float s, b2Vec2 v) { return {s * v.x, s * v.y}; }
inline b2Vec2 operator*(b2Vec2 v, float s) { return {s * v.x, s * v.y}; }
inline void operator+=(b2Vec2& a, b2Vec2 b) { a.x += b.x; a.y += b.y; }
inline void operator-=(b2Vec2& a, b2Vec2 b) { a.x -= b.x; a.y -= b.y; }
inline void operator*=(b2Vec2& a, float s) { a.x *= s; a.y *= s; }
inline bool operator==(b2Vec2 a, b2Vec2 b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(b2Vec2 a, b2Vec2 b) { return a.x != b.x || a.y != b.y; }

// Small enough to be inlined wherever they are used, the layer's own inner
// loops included.
inline float b2Dot(b2Vec2 a, b2Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float b2Cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }
inline b2Vec2 b2CrossVS(b2Vec2 v, float s) { return {s * v.y, -s * v.x}; }
inline b2Vec2 b2CrossSV(float s, b2Vec2 v) { return {-s * v.y, s * v.x}; }
inline b2Vec2 b2LeftPerp(b2Vec2 v) { return {-v.y, v.x}; }
inline b2Vec2 b2RightPerp(b2Vec2 v) { return {v.y, -v.x}; }
inline b2Vec2 b2Add(b2Vec2 a, b2Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline b2Vec2 b2Sub(b2Vec2 a, b2Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline b2Vec2 b2Neg(b2Vec2 a) { return {-a.x, -a.y}; }
inline b2Vec2 b2Lerp(b2Vec2 a, b2Vec2 b, float t) { return {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y}; }
inline b2Vec2 b2MulSV(float s, b2Vec2 v) { return {s * v.x, s * v.y}; }
inline b2Vec2 b2MulAdd(b2Vec2 a, float s, b2Vec2 b) { return {a.x + s * b.x, a.y + s * b.y}; }
inline b2Vec2 b2MulSub(b2Vec2 a, float s, b2Vec2 b) { return {a.x - s * b.x, a.y - s * b.y}; }
inline b2Vec2 b2Abs(b2Vec2 a) { return {std::fabs(a.x), std::fabs(a.y)}; }
inline b2Vec2 b2Min(b2Vec2 a, b2Vec2 b) { return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y}; }
inline b2Vec2 b2Max(b2Vec2 a, b2Vec2 b) { return {a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y}; }
inline float b2Length(b2Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float b2LengthSquared(b2Vec2 v) { return v.x * v.x + v.y * v.y; }
inline float b2Distance(b2Vec2 a, b2Vec2 b) { return b2Length(b2Sub(b, a)); }
inline float b2DistanceSquared(b2Vec2 a, b2Vec2 b) { return b2LengthSquared(b2Sub(b, a)); }

// Unit vector; the zero vector stays zero.
inline b2Vec2 b2Normalize(b2Vec2 v)
{
    float length = b2Length(v);
    if (length < FLT_EPSILON)
        return b2Vec2_zero;
    float inv = 1.0f / length;
    return {inv * v.x, inv * v.y};
}

inline bool b2IsValidFloat(float a) { return std::isfinite(a); }
inline bool b2IsValidVec2(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline bool b2IsValidRotation(b2Rot q)
{
    if (!std::isfinite(q.s) || !std::isfinite(q.c))
        return false;
    return std::fabs(1.0f - (q.s * q.s + q.c * q.c)) < 6.0f * FLT_EPSILON + 1e-4f;
}

inline b2Rot b2MakeRot(float radians) { return {std::cos(radians), std::sin(radians)}; }
inline float b2Rot_GetAngle(b2Rot q) { return std::atan2(q.s, q.c); }
inline b2Vec2 b2RotateVector(b2Rot q, b2Vec2 v) { return {q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y}; }
inline b2Vec2 b2InvRotateVector(b2Rot q, b2Vec2 v) { return {q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y}; }
inline b2Vec2 b2TransformPoint(b2Transform t, b2Vec2 p) { return b2Add(b2RotateVector(t.q, p), t.p); }
inline b2Vec2 b2InvTransformPoint(b2Transform t, b2Vec2 p) { return b2InvRotateVector(t.q, b2Sub(p, t.p)); }

// ---------------------------------------------------------------- ids

struct b2WorldId
{
    uint16_t index1;
    uint16_t generation;
};

struct b2BodyId
{
    int32_t index1;
    uint16_t world0;
    uint16_t generation;
};

struct b2ShapeId
{
    int32_t index1;
    uint16_t world0;
    uint16_t generation;
};

static const b2WorldId b2_nullWorldId = {0, 0};
static const b2BodyId b2_nullBodyId = {0, 0, 0};
static const b2ShapeId b2_nullShapeId = {0, 0, 0};

#define B2_IS_NULL(id) ((id).index1 == 0)
#define B2_IS_NON_NULL(id) ((id).index1 != 0)
#define B2_ID_EQUALS(id1, id2) \
    ((id1).index1 == (id2).index1 && (id1).world0 == (id2).world0 && (id1).generation == (id2).generation)

// ---------------------------------------------------------------- geometry

#define B2_MAX_POLYGON_VERTICES 8

struct b2Circle
{
    b2Vec2 center;
    float radius;
};

struct b2Capsule
{
    b2Vec2 center1;
    b2Vec2 center2;
    float radius;
};

struct b2Polygon
{
    b2Vec2 vertices[B2_MAX_POLYGON_VERTICES];
    b2Vec2 normals[B2_MAX_POLYGON_VERTICES];
    b2Vec2 centroid;
    float radius;
    int count;
};

struct b2Segment
{
    b2Vec2 point1;
    b2Vec2 point2;
};

struct b2Hull
{
    b2Vec2 points[B2_MAX_POLYGON_VERTICES];
    int count;
};

struct b2MassData
{
    float mass;
    b2Vec2 center;
    float rotationalInertia;
};

// Convex hull of 3 to 8 points: points closer than 0.02 m are welded and points
// within 0.01 m of a hull edge dropped. Any other count, or points without area,
// give an empty hull (count 0).
b2Hull b2ComputeHull(const b2Vec2* points, int count);
bool b2ValidateHull(const b2Hull* hull);
// An empty or broken hull gives the 1 m square b2MakeSquare(0.5f).
b2Polygon b2MakePolygon(const b2Hull* hull, float radius);
b2Polygon b2MakeOffsetPolygon(const b2Hull* hull, b2Vec2 position, b2Rot rotation);
b2Polygon b2MakeSquare(float halfWidth);
b2Polygon b2MakeBox(float halfWidth, float halfHeight);
b2Polygon b2MakeRoundedBox(float halfWidth, float halfHeight, float radius);
b2Polygon b2MakeOffsetBox(float halfWidth, float halfHeight, b2Vec2 center, b2Rot rotation);
b2MassData b2ComputePolygonMass(const b2Polygon* shape, float density);
b2MassData b2ComputeCircleMass(const b2Circle* shape, float density);
b2MassData b2ComputeCapsuleMass(const b2Capsule* shape, float density);

// ---------------------------------------------------------------- colours

enum b2HexColor
{
    b2_colorBlack = 0x000000,
    b2_colorBlue = 0x0000FF,
    b2_colorCyan = 0x00FFFF,
    b2_colorGray = 0x808080,
    b2_colorGreen = 0x008000,
    b2_colorLime = 0x00FF00,
    b2_colorMagenta = 0xFF00FF,
    b2_colorOrange = 0xFFA500,
    b2_colorPaleGreen = 0x98FB98,
    b2_colorPink = 0xFFC0CB,
    b2_colorRed = 0xFF0000,
    b2_colorRoyalBlue = 0x4169E1,
    b2_colorSalmon = 0xFA8072,
    b2_colorTurquoise = 0x40E0D0,
    b2_colorWheat = 0xF5DEB3,
    b2_colorWhite = 0xFFFFFF,
    b2_colorYellow = 0xFFFF00,
};

// ---------------------------------------------------------------- definitions

enum b2BodyType
{
    b2_staticBody = 0,
    b2_kinematicBody = 1,
    b2_dynamicBody = 2,
    b2_bodyTypeCount,
};

enum b2ShapeType
{
    b2_circleShape,
    b2_capsuleShape,
    b2_segmentShape,
    b2_polygonShape,
    b2_chainSegmentShape,
    b2_shapeTypeCount,
};

#define B2_DEFAULT_CATEGORY_BITS 1ULL
#define B2_DEFAULT_MASK_BITS UINT64_MAX

struct b2Filter
{
    uint64_t categoryBits;
    uint64_t maskBits;
    int groupIndex;
};

struct b2QueryFilter
{
    uint64_t categoryBits;
    uint64_t maskBits;
};

b2Filter b2DefaultFilter();
b2QueryFilter b2DefaultQueryFilter();

typedef void b2TaskCallback(int startIndex, int endIndex, uint32_t workerIndex, void* taskContext);
typedef void* b2EnqueueTaskCallback(b2TaskCallback* task, int itemCount, int minRange, void* taskContext,
                                    void* userContext);
typedef void b2FinishTaskCallback(void* userTask, void* userContext);
typedef float b2FrictionCallback(float frictionA, int userMaterialIdA, float frictionB, int userMaterialIdB);
typedef float b2RestitutionCallback(float restitutionA, int userMaterialIdA, float restitutionB,
                                    int userMaterialIdB);

struct b2WorldDef
{
    b2Vec2 gravity;
    float restitutionThreshold;
    float hitEventThreshold;
    float contactHertz;
    float contactDampingRatio;
    float maxContactPushSpeed;
    float jointHertz;
    float jointDampingRatio;
    float maximumLinearSpeed;
    b2FrictionCallback* frictionCallback;
    b2RestitutionCallback* restitutionCallback;
    bool enableSleep;
    bool enableContinuous;
    int workerCount;
    b2EnqueueTaskCallback* enqueueTask;
    b2FinishTaskCallback* finishTask;
    void* userTaskContext;
    void* userData;
    int internalValue;
};

struct b2BodyDef
{
    b2BodyType type;
    b2Vec2 position;
    b2Rot rotation;
    b2Vec2 linearVelocity;
    float angularVelocity;
    float linearDamping;
    float angularDamping;
    float gravityScale;
    float sleepThreshold;
    const char* name;
    void* userData;
    bool enableSleep;
    bool isAwake;
    bool fixedRotation;
    bool isBullet;
    bool isEnabled;
    bool allowFastRotation;
    int internalValue;
};

struct b2SurfaceMaterial
{
    float friction;
    float restitution;
    float rollingResistance;
    float tangentSpeed;
    int userMaterialId;
    uint32_t customColor;
};

struct b2ShapeDef
{
    void* userData;
    b2SurfaceMaterial material;
    float density;
    b2Filter filter;
    bool isSensor;
    bool enableSensorEvents;
    bool enableContactEvents;
    bool enableHitEvents;
    bool enablePreSolveEvents;
    bool invokeContactCreation;
    bool updateBodyMass;
    int internalValue;
};

// Gravity (0, -10), sleeping and continuous collision on.
b2WorldDef b2DefaultWorldDef();
// Static body at the origin, gravity scale 1, awake and enabled.
b2BodyDef b2DefaultBodyDef();
// Density 1, friction 0.6, default filter; contact, sensor and hit events off.
b2ShapeDef b2DefaultShapeDef();
b2SurfaceMaterial b2DefaultSurfaceMaterial();

// ---------------------------------------------------------------- events

struct b2ContactBeginTouchEvent
{
    b2ShapeId shapeIdA;
    b2ShapeId shapeIdB;
};

struct b2ContactEndTouchEvent
{
    b2ShapeId shapeIdA;
    b2ShapeId shapeIdB;
};

struct b2ContactHitEvent
{
    b2ShapeId shapeIdA;
    b2ShapeId shapeIdB;
    b2Vec2 point;
    b2Vec2 normal;
    float approachSpeed;
};

struct b2ContactEvents
{
    b2ContactBeginTouchEvent* beginEvents;
    b2ContactEndTouchEvent* endEvents;
    b2ContactHitEvent* hitEvents;
    int beginCount;
    int endCount;
    int hitCount;
};

struct b2SensorBeginTouchEvent
{
    b2ShapeId sensorShapeId;
    b2ShapeId visitorShapeId;
};

struct b2SensorEndTouchEvent
{
    b2ShapeId sensorShapeId;
    b2ShapeId visitorShapeId;
};

struct b2SensorEvents
{
    b2SensorBeginTouchEvent* beginEvents;
    b2SensorEndTouchEvent* endEvents;
    int beginCount;
    int endCount;
};

struct b2RayResult
{
    b2ShapeId shapeId;
    b2Vec2 point;
    b2Vec2 normal;
    float fraction;
    int nodeVisits;
    int leafVisits;
    bool hit;
};

// ---------------------------------------------------------------- debug draw

struct b2DebugDraw
{
    void (*DrawPolygonFcn)(const b2Vec2* vertices, int vertexCount, b2HexColor color, void* context);
    void (*DrawSolidPolygonFcn)(b2Transform transform, const b2Vec2* vertices, int vertexCount, float radius,
                                b2HexColor color, void* context);
    void (*DrawCircleFcn)(b2Vec2 center, float radius, b2HexColor color, void* context);
    void (*DrawSolidCircleFcn)(b2Transform transform, float radius, b2HexColor color, void* context);
    void (*DrawSolidCapsuleFcn)(b2Vec2 p1, b2Vec2 p2, float radius, b2HexColor color, void* context);
    void (*DrawSegmentFcn)(b2Vec2 p1, b2Vec2 p2, b2HexColor color, void* context);
    void (*DrawTransformFcn)(b2Transform transform, void* context);
    void (*DrawPointFcn)(b2Vec2 p, float size, b2HexColor color, void* context);
    void (*DrawStringFcn)(b2Vec2 p, const char* s, b2HexColor color, void* context);
    b2AABB drawingBounds;
    bool useDrawingBounds;
    bool drawShapes;
    bool drawJoints;
    bool drawJointExtras;
    bool drawBounds;
    bool drawMass;
    bool drawBodyNames;
    bool drawContacts;
    bool drawGraphColors;
    bool drawContactNormals;
    bool drawContactImpulses;
    bool drawContactFeatures;
    bool drawFrictionImpulses;
    bool drawIslands;
    void* context;
};

// Callbacks that draw nothing, shapes on, every other option off.
b2DebugDraw b2DefaultDebugDraw();

// ---------------------------------------------------------------- world

b2WorldId b2CreateWorld(const b2WorldDef* def);
void b2DestroyWorld(b2WorldId worldId);
bool b2World_IsValid(b2WorldId id);
// Advances the world by timeStep seconds. subStepCount is accepted for 3.1
// compatibility; the work is split into one library step while timeStep <= 1/30 s,
// else into ceil(timeStep * 60) equal steps, and into more when a body is fast
// enough to meet the library's 2 m-per-step cap (which would cut its speed for
// good). Speeds are limited to 3.1's 400 m/s. Sensor overlaps are computed at the
// end from the final poses.
void b2World_Step(b2WorldId worldId, float timeStep, int subStepCount);
void b2World_Draw(b2WorldId worldId, b2DebugDraw* draw);
// Begin events of the last step and end events reported by it; valid until the next step.
b2ContactEvents b2World_GetContactEvents(b2WorldId worldId);
b2SensorEvents b2World_GetSensorEvents(b2WorldId worldId);
// Closest hit along origin..origin+translation. Sensors are hit; a shape that
// contains the origin is not.
b2RayResult b2World_CastRayClosest(b2WorldId worldId, b2Vec2 origin, b2Vec2 translation, b2QueryFilter filter);
void b2World_EnableSleeping(b2WorldId worldId, bool flag);
bool b2World_IsSleepingEnabled(b2WorldId worldId);
void b2World_EnableContinuous(b2WorldId worldId, bool flag);
void b2World_SetGravity(b2WorldId worldId, b2Vec2 gravity);
b2Vec2 b2World_GetGravity(b2WorldId worldId);

// ---------------------------------------------------------------- bodies

b2BodyId b2CreateBody(b2WorldId worldId, const b2BodyDef* def);
// Destroys the body and its shapes; their touching contacts and sensor overlaps
// end, and those end events are reported after the next step.
void b2DestroyBody(b2BodyId bodyId);
bool b2Body_IsValid(b2BodyId id);
b2WorldId b2Body_GetWorld(b2BodyId bodyId);
b2BodyType b2Body_GetType(b2BodyId bodyId);
b2Vec2 b2Body_GetPosition(b2BodyId bodyId);
b2Rot b2Body_GetRotation(b2BodyId bodyId);
b2Transform b2Body_GetTransform(b2BodyId bodyId);
void b2Body_SetTransform(b2BodyId bodyId, b2Vec2 position, b2Rot rotation);
b2Vec2 b2Body_GetLocalPoint(b2BodyId bodyId, b2Vec2 worldPoint);
b2Vec2 b2Body_GetWorldPoint(b2BodyId bodyId, b2Vec2 localPoint);
b2Vec2 b2Body_GetLinearVelocity(b2BodyId bodyId);
void b2Body_SetLinearVelocity(b2BodyId bodyId, b2Vec2 linearVelocity);
float b2Body_GetAngularVelocity(b2BodyId bodyId);
void b2Body_SetAngularVelocity(b2BodyId bodyId, float angularVelocity);
void b2Body_ApplyForce(b2BodyId bodyId, b2Vec2 force, b2Vec2 point, bool wake);
void b2Body_ApplyForceToCenter(b2BodyId bodyId, b2Vec2 force, bool wake);
void b2Body_ApplyLinearImpulse(b2BodyId bodyId, b2Vec2 impulse, b2Vec2 point, bool wake);
void b2Body_ApplyLinearImpulseToCenter(b2BodyId bodyId, b2Vec2 impulse, bool wake);
float b2Body_GetMass(b2BodyId bodyId);
float b2Body_GetRotationalInertia(b2BodyId bodyId);
b2Vec2 b2Body_GetLocalCenterOfMass(b2BodyId bodyId);
b2Vec2 b2Body_GetWorldCenterOfMass(b2BodyId bodyId);
b2MassData b2Body_GetMassData(b2BodyId bodyId);
void b2Body_SetMassData(b2BodyId bodyId, b2MassData massData);
// Recomputes the mass from the current shapes and densities.
void b2Body_ApplyMassFromShapes(b2BodyId bodyId);
void b2Body_SetGravityScale(b2BodyId bodyId, float gravityScale);
float b2Body_GetGravityScale(b2BodyId bodyId);
void b2Body_SetLinearDamping(b2BodyId bodyId, float linearDamping);
float b2Body_GetLinearDamping(b2BodyId bodyId);
// Recomputes the mass when the flag changes.
void b2Body_SetFixedRotation(b2BodyId bodyId, bool flag);
bool b2Body_IsFixedRotation(b2BodyId bodyId);
void b2Body_SetBullet(b2BodyId bodyId, bool flag);
bool b2Body_IsBullet(b2BodyId bodyId);
bool b2Body_IsAwake(b2BodyId bodyId);
void b2Body_SetAwake(b2BodyId bodyId, bool awake);
void b2Body_SetUserData(b2BodyId bodyId, void* userData);
void* b2Body_GetUserData(b2BodyId bodyId);
int b2Body_GetShapeCount(b2BodyId bodyId);
// Newest shape first, as 3.1 lists them. Returns the number written.
int b2Body_GetShapes(b2BodyId bodyId, b2ShapeId* shapeArray, int capacity);

// ---------------------------------------------------------------- shapes

b2ShapeId b2CreatePolygonShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Polygon* polygon);
b2ShapeId b2CreateCircleShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Circle* circle);
// A capsule whose centres are within 0.005 m becomes a circle.
b2ShapeId b2CreateCapsuleShape(b2BodyId bodyId, const b2ShapeDef* def, const b2Capsule* capsule);
void b2DestroyShape(b2ShapeId shapeId, bool updateBodyMass);
bool b2Shape_IsValid(b2ShapeId id);
b2ShapeType b2Shape_GetType(b2ShapeId shapeId);
b2BodyId b2Shape_GetBody(b2ShapeId shapeId);
b2WorldId b2Shape_GetWorld(b2ShapeId shapeId);
bool b2Shape_IsSensor(b2ShapeId shapeId);
void b2Shape_SetUserData(b2ShapeId shapeId, void* userData);
void* b2Shape_GetUserData(b2ShapeId shapeId);
// Does nothing when the density is unchanged; otherwise may recompute the body's mass.
void b2Shape_SetDensity(b2ShapeId shapeId, float density, bool updateBodyMass);
float b2Shape_GetDensity(b2ShapeId shapeId);
void b2Shape_SetFriction(b2ShapeId shapeId, float friction);
float b2Shape_GetFriction(b2ShapeId shapeId);
void b2Shape_SetRestitution(b2ShapeId shapeId, float restitution);
float b2Shape_GetRestitution(b2ShapeId shapeId);
b2Filter b2Shape_GetFilter(b2ShapeId shapeId);
void b2Shape_SetFilter(b2ShapeId shapeId, b2Filter filter);
// Sensor events need the switch on both the sensor and the visitor; read by the next step.
void b2Shape_EnableSensorEvents(b2ShapeId shapeId, bool flag);
bool b2Shape_AreSensorEventsEnabled(b2ShapeId shapeId);
// Contact events need the switch on either shape; read when a contact is created.
void b2Shape_EnableContactEvents(b2ShapeId shapeId, bool flag);
bool b2Shape_AreContactEventsEnabled(b2ShapeId shapeId);
void b2Shape_EnableHitEvents(b2ShapeId shapeId, bool flag);
bool b2Shape_AreHitEventsEnabled(b2ShapeId shapeId);
b2Polygon b2Shape_GetPolygon(b2ShapeId shapeId);
b2Circle b2Shape_GetCircle(b2ShapeId shapeId);
b2Capsule b2Shape_GetCapsule(b2ShapeId shapeId);
// Reshaping in place: the shape's contacts end (reported after the next step) and
// start again; the body's mass is kept. The shape may change type.
void b2Shape_SetPolygon(b2ShapeId shapeId, const b2Polygon* polygon);
void b2Shape_SetCircle(b2ShapeId shapeId, const b2Circle* circle);
void b2Shape_SetCapsule(b2ShapeId shapeId, const b2Capsule* capsule);
b2AABB b2Shape_GetAABB(b2ShapeId shapeId);
bool b2Shape_TestPoint(b2ShapeId shapeId, b2Vec2 point);

// ---------------------------------------------------------------- layer extras (not 3.1)

// Calls that received a stale or null id and therefore did nothing, since start.
int physicsLayerStaleIdCalls();

// The longest length, in metres, that the layer hands the library: a position,
// a shape's vertex, a radius. Up to it a float still places a body to about
// 8 mm, near the library's contact tolerance; far beyond it the library's own
// checks end the program (a box 1e11 m wide already does). A value beyond it
// is ignored as a NaN is: a body is created at the origin, a transform is not
// applied, a shape takes the fallback geometry, a ray hits nothing, and a body
// driven beyond it is put back where it last was, at rest.
const float physicsLayerLongestLength = 1e5f;
inline bool physicsLayerHolds(float length) { return std::fabs(length) <= physicsLayerLongestLength; }
inline bool physicsLayerHolds(b2Vec2 v) { return physicsLayerHolds(v.x) && physicsLayerHolds(v.y); }

// A level-sized scene for the benchmark, built either through this layer or
// straight on the library (raw), so the layer's overhead can be measured.
struct PhysicsBenchBody
{
    b2BodyType type;
    b2Vec2 position;
    b2Vec2 velocity;
    b2Vec2 halfSize;
    bool circle;
    bool sensor;
};
// Builds the bodies directly on the library, steps them `steps` times by dt and
// returns the seconds spent stepping (begin/end listener and sensor flags as
// plain 2.4.1 would have them).
double physicsBenchRawWorld(const PhysicsBenchBody* bodies, int count, int steps, float dt);

} // namespace b2c

#ifndef PHYSICS_API_NO_GLOBAL_NAMES
using namespace b2c;
#endif
