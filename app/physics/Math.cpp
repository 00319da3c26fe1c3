// Vector and rotation arithmetic of the 3.1 names.
#include "app/physics/Records.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace b2c {

using namespace layer;

float b2Dot(b2Vec2 a, b2Vec2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise of a: (1,0) with (0,1) gives 1.
float b2Cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }
// With s = 1 this is a quarter turn clockwise, the same as b2RightPerp.
b2Vec2 b2CrossVS(b2Vec2 v, float s) { return {s * v.y, -s * v.x}; }
b2Vec2 b2CrossSV(float s, b2Vec2 v) { return {-s * v.y, s * v.x}; }
b2Vec2 b2LeftPerp(b2Vec2 v) { return {-v.y, v.x}; }
b2Vec2 b2RightPerp(b2Vec2 v) { return {v.y, -v.x}; }
b2Vec2 b2Add(b2Vec2 a, b2Vec2 b) { return {a.x + b.x, a.y + b.y}; }
b2Vec2 b2Sub(b2Vec2 a, b2Vec2 b) { return {a.x - b.x, a.y - b.y}; }
b2Vec2 b2Neg(b2Vec2 a) { return {-a.x, -a.y}; }
// Weighting both ends gives exactly a at t = 0 and exactly b at t = 1 for finite input; t is not
// clamped.
b2Vec2 b2Lerp(b2Vec2 a, b2Vec2 b, float t) { return {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y}; }
b2Vec2 b2MulSV(float s, b2Vec2 v) { return {s * v.x, s * v.y}; }
b2Vec2 b2MulAdd(b2Vec2 a, float s, b2Vec2 b) { return {a.x + s * b.x, a.y + s * b.y}; }
b2Vec2 b2MulSub(b2Vec2 a, float s, b2Vec2 b) { return {a.x - s * b.x, a.y - s * b.y}; }
b2Vec2 b2Abs(b2Vec2 a) { return {std::fabs(a.x), std::fabs(a.y)}; }
b2Vec2 b2Min(b2Vec2 a, b2Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
b2Vec2 b2Max(b2Vec2 a, b2Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
float b2Length(b2Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float b2LengthSquared(b2Vec2 v) { return v.x * v.x + v.y * v.y; }
float b2Distance(b2Vec2 a, b2Vec2 b) { return b2Length(b2Sub(b, a)); }
float b2DistanceSquared(b2Vec2 a, b2Vec2 b) { return b2LengthSquared(b2Sub(b, a)); }

b2Vec2 b2Normalize(b2Vec2 v)
{
    float length = b2Length(v);
    // A length this small gives the zero vector, so no huge or infinite inverse arises.
    if (length < FLT_EPSILON)
        return b2Vec2_zero;
    float inv = 1.0f / length;
    return {inv * v.x, inv * v.y};
}

bool b2IsValidFloat(float a) { return std::isfinite(a); }
bool b2IsValidVec2(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool b2IsValidRotation(b2Rot q)
{
    if (!std::isfinite(q.s) || !std::isfinite(q.c))
        return false;
    // The squared length may be off by about 0.0001: a cosine of 1.00004 with sine 0 passes,
    // 1.0001 does not.
    return std::fabs(1.0f - (q.s * q.s + q.c * q.c)) < 6.0f * FLT_EPSILON + 1e-4f;
}

b2Rot b2MakeRot(float radians) { return {std::cos(radians), std::sin(radians)}; }
float b2Rot_GetAngle(b2Rot q) { return std::atan2(q.s, q.c); }
b2Vec2 b2RotateVector(b2Rot q, b2Vec2 v) { return {q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y}; }
// Multiplies by the transposed matrix, which undoes b2RotateVector as long as q has unit length.
b2Vec2 b2InvRotateVector(b2Rot q, b2Vec2 v) { return {q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y}; }
b2Vec2 b2TransformPoint(b2Transform t, b2Vec2 p) { return b2Add(b2RotateVector(t.q, p), t.p); }
// Undoes b2TransformPoint in reverse order: the translation comes off first, then the rotation.
b2Vec2 b2InvTransformPoint(b2Transform t, b2Vec2 p) { return b2InvRotateVector(t.q, b2Sub(p, t.p)); }

} // namespace b2c
