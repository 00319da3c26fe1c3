#pragma once

#include "app/physics/PhysicsApi.h"

// The physics debug drawing: callbacks of the b2DebugDraw table whose context
// is the AppContext. They turn world geometry (metres, y up) into view pixels
// relative to the camera (64 per metre, y down) and draw plain shapes straight
// onto the context's window. Fills of solid shapes are translucent (alpha 60).

void drawPolygon(const b2Vec2* vertices, int count, b2HexColor color, void* context);
void drawSolidPolygon(b2Transform transform, const b2Vec2* vertices, int count, float radius,
                      b2HexColor color, void* context);
void drawCircle(b2Vec2 center, float radius, b2HexColor color, void* context);
void drawSolidCircle(b2Transform transform, float radius, b2HexColor color, void* context);
void drawSolidCapsule(b2Vec2 p1, b2Vec2 p2, float radius, b2HexColor color, void* context);
void drawSegment(b2Vec2 p1, b2Vec2 p2, b2HexColor color, void* context);
void drawTransform(b2Transform transform, void* context);
void drawPoint(b2Vec2 p, float size, b2HexColor color, void* context);
// Puts the eight callbacks above into the table, and a text callback that
// draws nothing (body names and masses are not shown). Options and context
// are the caller's.
void setPhysicsDebugDrawCallbacks(b2DebugDraw& draw);
