/*
 * Draws the physics library's debug geometry as SFML shapes in the game's window.
 * setPhysicsDebugDrawCallbacks installs the functions, and the library then calls them with its
 * context pointer, which must be an AppContext or null. Each drawing function reads the window and
 * camera anew through canvasOf and draws nothing without a window. World coordinates are metres
 * with y up, screen coordinates pixels with y down, so every position is scaled and flipped on the
 * way.
 */
#include "app/PhysicsDebugDraw.h"

#include "app/AppContext.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <cmath>

namespace {
constexpr float kPixelsPerMetre = 64.0f;
constexpr float kPi = 3.1415927f;
// About a quarter opaque, so overlapping shapes stay visible through each other.
constexpr sf::Uint8 kFillAlpha = 60;
constexpr int kCirclePoints = 30;
constexpr float kAxisLength = 0.4f;  // metres

// What one callback needs from the context; the window is borrowed and the camera offset is a
// copy.
struct Canvas {
    sf::RenderWindow* window;
    b2Vec2 cam;
};

// The window and camera of the context, or no window at all.
Canvas canvasOf(void* context) {
    // The cast from void* checks nothing, so the context must really point to an AppContext.
    const AppContext* app = static_cast<const AppContext*>(context);
    if (!app)
        return {nullptr, {0.0f, 0.0f}};
    return {app->window, app->cameraOffset};
}

// The camera offset is the world point that lands on pixel (0, 0). With the camera at (1, 4), the
// point (3, 2) lands on (128, 128).
sf::Vector2f toScreen(b2Vec2 v, b2Vec2 cam) {
    return {(v.x - cam.x) * kPixelsPerMetre, -(v.y - cam.y) * kPixelsPerMetre};
}

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. Opacity comes
// separately from the caller.
sf::Color colourOf(b2HexColor color, sf::Uint8 alpha) {
    const unsigned int rgb = static_cast<unsigned int>(color);
    return sf::Color(static_cast<sf::Uint8>((rgb >> 16) & 0xFF), static_cast<sf::Uint8>((rgb >> 8) & 0xFF),
                     static_cast<sf::Uint8>(rgb & 0xFF), alpha);
}

void drawLine(sf::RenderWindow& window, sf::Vector2f a, sf::Vector2f b, sf::Color colour) {
    const sf::Vertex line[2] = {sf::Vertex(a, colour), sf::Vertex(b, colour)};
    // These lines are one pixel wide, however long they are in metres.
    window.draw(line, 2, sf::Lines);
}

sf::CircleShape circleShape(float radius, sf::Color fill, float outline, sf::Color outlineColour) {
    const float r = radius * kPixelsPerMetre;
    sf::CircleShape circle(r, kCirclePoints);
    // SFML places a circle by its top left corner; this origin lets callers pass the centre to
    // setPosition.
    circle.setOrigin(r, r);
    circle.setFillColor(fill);
    circle.setOutlineThickness(outline);
    circle.setOutlineColor(outlineColour);
    return circle;
}

// Debug texts are dropped, but the library still gets a valid function to call.
void skipString(b2Vec2, const char*, b2HexColor, void*) {}
}  // namespace

// The vertices are already in world coordinates, so the camera is subtracted from each one and the
// shape needs no position or rotation.
void drawPolygon(const b2Vec2* vertices, int count, b2HexColor color, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window || count <= 0)
        return;
    sf::ConvexShape shape(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Corners are rounded down to whole pixels, also below zero: -0.5 becomes -1.
        shape.setPoint(static_cast<std::size_t>(i),
                       {std::floor((vertices[i].x - c.cam.x) * kPixelsPerMetre),
                        std::floor(-(vertices[i].y - c.cam.y) * kPixelsPerMetre)});
    }
    shape.setFillColor(sf::Color::Transparent);
    // A negative thickness grows inwards, so the outline stays within the true edge.
    shape.setOutlineThickness(-1.0f);
    shape.setOutlineColor(colourOf(color, 255));
    c.window->draw(shape);
}

// Here the vertices are local to the body: they are only scaled and flipped, and SFML then applies
// the body's position and rotation to the whole shape.
void drawSolidPolygon(b2Transform transform, const b2Vec2* vertices, int count, float radius,
                      b2HexColor color, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window || count <= 0)
        return;
    sf::ConvexShape shape(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The local corner (0.5, 0.25) becomes (32, -16), still without the camera, which comes in
        // through setPosition.
        shape.setPoint(static_cast<std::size_t>(i), {std::floor(vertices[i].x * kPixelsPerMetre),
                                                     std::floor(-vertices[i].y * kPixelsPerMetre)});
    }
    shape.setFillColor(colourOf(color, kFillAlpha));
    shape.setOutlineThickness(-1.0f);
    shape.setOutlineColor(colourOf(color, 255));
    shape.setPosition(toScreen(transform.p, c.cam));
    // The physics angle runs counterclockwise and SFML's clockwise, hence the minus sign: a
    // quarter turn with s = 1, c = 0 becomes -90 degrees.
    shape.setRotation(-std::atan2(transform.q.s, transform.q.c) * 180.0f / kPi);
    c.window->draw(shape);
}

void drawCircle(b2Vec2 center, float radius, b2HexColor color, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window)
        return;
    sf::CircleShape circle = circleShape(radius, sf::Color::Transparent, -1.0f, colourOf(color, 255));
    circle.setPosition(toScreen(center, c.cam));
    c.window->draw(circle);
}

void drawSolidCircle(b2Transform transform, float radius, b2HexColor color, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window)
        return;
    const sf::Color outline = colourOf(color, 255);
    // The positive thickness puts this outline outside the radius, unlike the other outlined
    // shapes here.
    sf::CircleShape circle = circleShape(radius, colourOf(color, kFillAlpha), 1.0f, outline);
    const sf::Vector2f centre = toScreen(transform.p, c.cam);
    circle.setPosition(centre);
    c.window->draw(circle);
    // The radius line runs along +x whatever the body's rotation.
    const b2Vec2 rim = {transform.p.x + radius, transform.p.y};
    drawLine(*c.window, centre, toScreen(rim, c.cam), outline);
}

// A capsule is put together from a circle at each end and a rectangle between the two centres,
// each with its own outline.
void drawSolidCapsule(b2Vec2 p1, b2Vec2 p2, float radius, b2HexColor color, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window)
        return;
    const sf::Color fill = colourOf(color, kFillAlpha);
    const sf::Color outline = colourOf(color, 255);
    const sf::Vector2f a = toScreen(p1, c.cam);
    const sf::Vector2f b = toScreen(p2, c.cam);
    const float r = radius * kPixelsPerMetre;

    sf::CircleShape end = circleShape(radius, fill, -1.0f, outline);
    end.setPosition(a);
    c.window->draw(end);
    end.setPosition(b);
    c.window->draw(end);

    // Both ends are already in screen pixels, so the angle below needs no change of sign. Centres
    // (0, 0.5) and (0, -0.5) give d = (0, 64): length 64, rotation 90 degrees. Equal centres give
    // length 0 and angle 0.
    const sf::Vector2f d = b - a;
    sf::RectangleShape middle({std::sqrt(d.x * d.x + d.y * d.y), 2.0f * r});
    // The origin is the middle of the left edge, so the rectangle turns about the first centre and
    // its centre line runs to the second.
    middle.setOrigin(0.0f, r);
    middle.setPosition(a);
    middle.setRotation(std::atan2(d.y, d.x) * 180.0f / kPi);
    middle.setFillColor(fill);
    middle.setOutlineThickness(-1.0f);
    middle.setOutlineColor(outline);
    c.window->draw(middle);
}

void drawSegment(b2Vec2 p1, b2Vec2 p2, b2HexColor color, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window)
        return;
    drawLine(*c.window, toScreen(p1, c.cam), toScreen(p2, c.cam), colourOf(color, 255));
}

void drawTransform(b2Transform transform, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window)
        return;
    const b2Vec2 p = transform.p;
    // The body's x axis in the world is (c, s), and its y axis is that turned by a quarter, (-s,
    // c). An unrotated body at (0, 0) gets the ends (0.4, 0) and (0, 0.4).
    const b2Vec2 xAxis = {p.x + kAxisLength * transform.q.c, p.y + kAxisLength * transform.q.s};
    const b2Vec2 yAxis = {p.x - kAxisLength * transform.q.s, p.y + kAxisLength * transform.q.c};
    const sf::Vector2f origin = toScreen(p, c.cam);
    drawLine(*c.window, origin, toScreen(xAxis, c.cam), sf::Color::Red);
    drawLine(*c.window, origin, toScreen(yAxis, c.cam), sf::Color::Green);
}

void drawPoint(b2Vec2 p, float size, b2HexColor color, void* context) {
    const Canvas c = canvasOf(context);
    if (!c.window)
        return;
    // The size is used as pixels and not scaled from metres.
    sf::RectangleShape point({size, size});
    // Half the size is taken off so that the square is centred on the point: a size of 6 moves it
    // 3 pixels left and up.
    point.setPosition(toScreen(p, c.cam) - sf::Vector2f(size / 2.0f, size / 2.0f));
    point.setFillColor(colourOf(color, 255));
    point.setOutlineThickness(0.0f);
    c.window->draw(point);
}

// Sets the function pointers only; the context pointer and the choice of what to draw stay with
// the caller.
void setPhysicsDebugDrawCallbacks(b2DebugDraw& draw) {
    draw.DrawPolygonFcn = drawPolygon;
    draw.DrawSolidPolygonFcn = drawSolidPolygon;
    draw.DrawCircleFcn = drawCircle;
    draw.DrawSolidCircleFcn = drawSolidCircle;
    draw.DrawSolidCapsuleFcn = drawSolidCapsule;
    draw.DrawSegmentFcn = drawSegment;
    draw.DrawTransformFcn = drawTransform;
    draw.DrawPointFcn = drawPoint;
    draw.DrawStringFcn = skipString;
}
