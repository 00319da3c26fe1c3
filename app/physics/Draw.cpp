// Debug drawing from the layer's own records, with 3.1's callbacks and colours.
#include "app/physics/Records.h"

#include <cfloat>
#include <cstdio>

namespace b2c {

using namespace layer;

namespace {

// These stand in for callbacks the caller leaves alone, so a caller can replace just the ones it
// needs.
void drawNothingPolygon(const b2Vec2*, int, b2HexColor, void*) {}
void drawNothingSolidPolygon(b2Transform, const b2Vec2*, int, float, b2HexColor, void*) {}
void drawNothingCircle(b2Vec2, float, b2HexColor, void*) {}
void drawNothingSolidCircle(b2Transform, float, b2HexColor, void*) {}
void drawNothingSolidCapsule(b2Vec2, b2Vec2, float, b2HexColor, void*) {}
void drawNothingSegment(b2Vec2, b2Vec2, b2HexColor, void*) {}
void drawNothingTransform(b2Transform, void*) {}
void drawNothingPoint(b2Vec2, float, b2HexColor, void*) {}
void drawNothingString(b2Vec2, const char*, b2HexColor, void*) {}

// The first match wins, so the order of the tests matters. A dynamic sensor body without mass is
// red and not wheat, and a custom colour beats every state; a custom colour of 0 means none is
// set.
b2c::b2HexColor shapeColor(const World& w, const Body& b, const Shape& s)
{
    if (s.customColor != 0)
        return b2HexColor(s.customColor);
    if (b.type == b2_dynamicBody && b.mass == 0.0f)
        return b2_colorRed;
    if (s.isSensor)
        return b2_colorWheat;
    // A sleeping bullet falls through to the tests below, and a dynamic one ends up gray.
    if (b.body->IsBullet() && b.body->IsAwake())
        return b2_colorTurquoise;
    if (b.type == b2_staticBody)
        return b2_colorPaleGreen;
    if (b.type == b2_kinematicBody)
        return b2_colorRoyalBlue;
    if (b.body->IsAwake())
        return b2_colorPink;
    return b2_colorGray;
}

// Two boxes are apart when one begins beyond the other's end on either axis. Boxes that only touch
// count as overlapping: one ending at x = 2 meets one starting at x = 2.
bool overlaps(const b2c::b2AABB& a, const b2c::b2AABB& b)
{
    return !(b.lowerBound.x > a.upperBound.x || b.lowerBound.y > a.upperBound.y || a.lowerBound.x > b.upperBound.x ||
             a.lowerBound.y > b.upperBound.y);
}

void drawBodyShapes(World& w, int bodyIndex, b2c::b2DebugDraw* draw)
{
    const Body& b = w.bodies[bodyIndex];
    b2Transform xf = bodyTransform(b);
    // Goes through the shapes back to front, the same order in which b2Body_GetShapes reports
    // them.
    for (auto it = b.shapes.rbegin(); it != b.shapes.rend(); ++it) {
        const Shape& s = w.shapes[*it];
        if (draw->useDrawingBounds && !overlaps(shapeAABB(s, xf), draw->drawingBounds))
            continue;
        b2HexColor color = shapeColor(w, b, s);
        switch (s.type) {
        case b2_circleShape:
            if (draw->DrawSolidCircleFcn) {
                // The callback gets the circle's centre as its origin, while the rotation stays
                // the body's, so a drawn radius line turns with the body.
                b2Transform t = {b2TransformPoint(xf, s.circle.center), xf.q};
                draw->DrawSolidCircleFcn(t, s.circle.radius, color, draw->context);
            }
            break;
        case b2_capsuleShape:
            if (draw->DrawSolidCapsuleFcn)
                draw->DrawSolidCapsuleFcn(b2TransformPoint(xf, s.capsule.center1),
                                          b2TransformPoint(xf, s.capsule.center2), s.capsule.radius, color,
                                          draw->context);
            break;
        default:
            // Polygon vertices stay in body coordinates and the callback applies the transform
            // itself. Capsule centres, in contrast, are already converted to world coordinates
            // above.
            if (draw->DrawSolidPolygonFcn)
                draw->DrawSolidPolygonFcn(xf, s.polygon.vertices, s.polygon.count, s.polygon.radius, color,
                                          draw->context);
            break;
        }
    }
}

void drawBodyMass(World& w, int bodyIndex, b2c::b2DebugDraw* draw)
{
    const Body& b = w.bodies[bodyIndex];
    b2Transform xf = bodyTransform(b);
    // The axes sit at the centre of mass, not at the body origin, and turn with the body.
    b2Transform t = {fromLib(b.body->GetWorldCenter()), xf.q};
    if (draw->DrawTransformFcn)
        draw->DrawTransformFcn(t, draw->context);
    if (draw->DrawStringFcn) {
        // The text lives only until this function returns, so a callback that draws later must
        // copy it. A mass of 1.5 gives "  1.50"; longer text is cut to fit.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "  %.2f", double(b.mass));
        // The offset is in the body's rotated frame, so the label turns around the centre of mass
        // with the body.
        draw->DrawStringFcn(b2TransformPoint(t, {0.1f, 0.1f}), buffer, b2_colorWhite, draw->context);
    }
}

} // namespace

b2DebugDraw b2DefaultDebugDraw()
{
    b2DebugDraw draw = {};
    draw.DrawPolygonFcn = drawNothingPolygon;
    draw.DrawSolidPolygonFcn = drawNothingSolidPolygon;
    draw.DrawCircleFcn = drawNothingCircle;
    draw.DrawSolidCircleFcn = drawNothingSolidCircle;
    draw.DrawSolidCapsuleFcn = drawNothingSolidCapsule;
    draw.DrawSegmentFcn = drawNothingSegment;
    draw.DrawTransformFcn = drawNothingTransform;
    draw.DrawPointFcn = drawNothingPoint;
    draw.DrawStringFcn = drawNothingString;
    // The bounds admit everything, and useDrawingBounds is left false, so nothing is skipped until
    // the caller sets both.
    draw.drawingBounds = {{-FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX}};
    draw.drawShapes = true;
    return draw;
}

// A locked world is refused and counted like an unknown one. Static bodies are drawn before moving
// ones, so moving shapes land on top where later drawing covers earlier.
void b2World_Draw(b2WorldId worldId, b2DebugDraw* draw)
{
    World* w = findWorld(worldId);
    if (w == nullptr || draw == nullptr || w->locked) {
        ++g_staleIdCalls;
        return;
    }
    if (draw->drawShapes) {
        for (int index : w->staticBodies)
            drawBodyShapes(*w, index, draw);
        for (int index : w->movingBodies)
            drawBodyShapes(*w, index, draw);
    }
    // A second pass after all shapes, so that no shape is drawn over a mass label.
    if (draw->drawMass) {
        for (int index : w->staticBodies)
            drawBodyMass(*w, index, draw);
        for (int index : w->movingBodies)
            drawBodyMass(*w, index, draw);
    }
}

} // namespace b2c
