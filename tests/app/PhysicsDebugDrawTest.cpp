#include "app/PhysicsDebugDraw.h"

#include "app/AppContext.h"
#include "app/PhysicsBody.h"
#include "tests/app/TestWorld.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr unsigned kWidth = 400;
constexpr unsigned kHeight = 300;

// A real window in the context, cleared to black, and the table as the
// application sets it up.
class PhysicsDebugDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = makeTestWorld();
        window = new sf::RenderWindow(sf::VideoMode(kWidth, kHeight), "debug draw", sf::Style::None);
        appContext->window = window;
        window->clear(sf::Color::Black);
        setPhysicsDebugDrawCallbacks(appContext->debugDraw);
        appContext->debugDraw.drawShapes = true;
        appContext->debugDraw.drawJoints = true;
        appContext->debugDraw.drawMass = true;
        appContext->debugDraw.context = appContext;
    }

    // What the window shows before it is displayed.
    sf::Image read() {
        sf::Texture copy;
        copy.create(kWidth, kHeight);
        copy.update(*window);
        return copy.copyToImage();
    }

    void drawWorld() { b2World_Draw(world, &appContext->debugDraw); }

    b2WorldId world{};
    sf::RenderWindow* window = nullptr;
};

bool isBlack(sf::Color c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

// A translucent fill over black: each channel about 60/255 of the outline's.
bool isFillOf(sf::Color fill, sf::Color outline) {
    auto near = [](int got, int full) { return std::abs(got - full * 60 / 255) <= 2; };
    return !isBlack(fill) && near(fill.r, outline.r) && near(fill.g, outline.g) && near(fill.b, outline.b);
}

// A one-pixel line may land on either side of its exact coordinate: the
// brightest pixel across it (rows around y, or columns around x).
sf::Color brightestAcross(const sf::Image& image, unsigned x, unsigned y, bool horizontalLine) {
    sf::Color best = sf::Color::Black;
    for (int d = -1; d <= 1; ++d) {
        const sf::Color c = horizontalLine ? image.getPixel(x, y + d) : image.getPixel(x + d, y);
        if (c.r + c.g + c.b > best.r + best.g + best.b)
            best = c;
    }
    return best;
}

}  // namespace

TEST_F(PhysicsDebugDrawTest, TheTableHoldsEveryCallback) {
    const b2DebugDraw& d = appContext->debugDraw;
    EXPECT_EQ(d.DrawPolygonFcn, &drawPolygon);
    EXPECT_EQ(d.DrawSolidPolygonFcn, &drawSolidPolygon);
    EXPECT_EQ(d.DrawCircleFcn, &drawCircle);
    EXPECT_EQ(d.DrawSolidCircleFcn, &drawSolidCircle);
    EXPECT_EQ(d.DrawSolidCapsuleFcn, &drawSolidCapsule);
    EXPECT_EQ(d.DrawSegmentFcn, &drawSegment);
    EXPECT_EQ(d.DrawTransformFcn, &drawTransform);
    EXPECT_EQ(d.DrawPointFcn, &drawPoint);
    ASSERT_NE(d.DrawStringFcn, nullptr);
    d.DrawStringFcn({1.0f, 1.0f}, "  1.00", b2_colorWhite, appContext);
}

TEST_F(PhysicsDebugDrawTest, ABoxAtTheCameraCornerStartsAtTheFirstPixel) {
    appContext->cameraOffset = {2.0f, 3.0f};
    // A 1 m box whose top-left corner is the camera's.
    new PhysicsBody(b2_staticBody, {2.5f, 2.5f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    drawWorld();
    const sf::Image image = read();
    const sf::Color outline = image.getPixel(0, 0);
    EXPECT_FALSE(isBlack(outline));
    EXPECT_EQ(image.getPixel(63, 0), outline);
    EXPECT_EQ(image.getPixel(0, 63), outline);
    EXPECT_EQ(image.getPixel(63, 63), outline);
    EXPECT_TRUE(isFillOf(image.getPixel(10, 50), outline));
    EXPECT_TRUE(isBlack(image.getPixel(64, 10)));
    EXPECT_TRUE(isBlack(image.getPixel(10, 64)));
}

TEST_F(PhysicsDebugDrawTest, ABodyTurnedCounterClockwiseIsDrawnTurnedCounterClockwise) {
    PhysicsBody* bar = new PhysicsBody(b2_kinematicBody, {3.0f, -2.0f}, ShapeKind::Box, {2.0f, 0.25f}, false);
    b2Body_SetTransform(bar->bodyId, {3.0f, -2.0f}, b2MakeRot(0.7853982f));
    drawWorld();
    const sf::Image image = read();
    // Its right end rises on screen: local (0.8, 0) is at pixel (228, 92).
    EXPECT_FALSE(isBlack(image.getPixel(228, 92)));
    EXPECT_TRUE(isBlack(image.getPixel(228, 164)));
}

TEST_F(PhysicsDebugDrawTest, TheRadiusLineOfACircleStaysHorizontal) {
    PhysicsBody* wheel = new PhysicsBody(b2_kinematicBody, {3.0f, -2.0f}, ShapeKind::Circle, {2.0f, 2.0f}, false);
    b2Body_SetTransform(wheel->bodyId, {3.0f, -2.0f}, b2MakeRot(1.5707963f));
    drawWorld();
    const sf::Image image = read();
    // Centre (192, 128), radius 64 px; the line runs to the right whatever the turn.
    const sf::Color line = brightestAcross(image, 232, 128, true);
    const sf::Color fill = image.getPixel(152, 168);
    EXPECT_TRUE(isFillOf(fill, line));
    EXPECT_EQ(brightestAcross(image, 250, 128, true), line);
    // Straight above the centre, where a turning line would point, only fill.
    EXPECT_EQ(image.getPixel(192, 83), fill);
    EXPECT_TRUE(isBlack(image.getPixel(192, 58)));
}

TEST_F(PhysicsDebugDrawTest, ACapsuleOfOneCentreDrawsAsARoundShape) {
    PhysicsBody* capsule = new PhysicsBody(b2_kinematicBody, {3.0f, -2.0f}, ShapeKind::Capsule, {1.0f, 2.0f}, false);
    capsule->size = {4.0f, 2.0f};
    capsule->resizeShape();
    ASSERT_EQ(b2Shape_GetType(capsule->shapeId), b2_capsuleShape);
    drawWorld();
    const sf::Image image = read();
    // Radius 1 m around (192, 128).
    EXPECT_FALSE(isBlack(image.getPixel(192 - 50, 128 + 20)));
    EXPECT_FALSE(isBlack(image.getPixel(192 + 20, 128 + 50)));
    EXPECT_TRUE(isBlack(image.getPixel(192 - 70, 128)));
    EXPECT_TRUE(isBlack(image.getPixel(192 + 48, 128 + 48)));
}

TEST_F(PhysicsDebugDrawTest, LinesPointsAndOutlinesUseTheGivenColour) {
    appContext->cameraOffset = {1.0f, 0.0f};
    const sf::Color colour(0x12, 0x34, 0x56);
    const b2HexColor hex = static_cast<b2HexColor>(0x123456);

    // A 1 m square outline from pixel (64, 64) to (128, 128).
    const b2Vec2 square[] = {{2.0f, -1.0f}, {3.0f, -1.0f}, {3.0f, -2.0f}, {2.0f, -2.0f}};
    drawPolygon(square, 4, hex, appContext);
    // A 6 px point centred on (256, 64).
    drawPoint({5.0f, -1.0f}, 6.0f, hex, appContext);
    // An axis cross at (320, 192): x red to the right, y green upward.
    drawTransform({{6.0f, -3.0f}, {1.0f, 0.0f}}, appContext);
    const sf::Image image = read();

    EXPECT_EQ(image.getPixel(64, 64), colour);
    EXPECT_EQ(image.getPixel(127, 100), colour);
    EXPECT_TRUE(isBlack(image.getPixel(96, 96)));
    EXPECT_EQ(image.getPixel(254, 62), colour);
    EXPECT_EQ(image.getPixel(258, 66), colour);
    EXPECT_TRUE(isBlack(image.getPixel(261, 64)));
    EXPECT_EQ(brightestAcross(image, 335, 192, true), sf::Color::Red);
    EXPECT_EQ(brightestAcross(image, 320, 178, false), sf::Color::Green);
    EXPECT_TRUE(isBlack(image.getPixel(320, 205)));
}
