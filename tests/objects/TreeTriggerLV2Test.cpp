/*
 * Checks the two areas of a tree trigger: the sensor that notes the heroine inside, and the hide
 * area beside it whose sprites are left undrawn while she is outside. Sprite hiding is checked on
 * real pixels, by drawing to an off-screen target and reading one back. Entering and leaving go
 * through world steps, whose events wait as pending flags until the trigger step passes them to
 * the handlers. The questions asked of all triggers at once depend on the shared list of
 * instances, which a deleted trigger leaves.
 */
#include "objects/TreeTriggerLV2.h"

#include "tests/TestSupport.h"
#include "tests/objects/PropsTestSupport.h"

#include "objects/Player.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

namespace {

// A trigger as the level builds it: a static sensor box of that centre and size.
TreeTriggerLV2* makeTrigger(b2Vec2 centre, b2Vec2 size) {
    PhysicsBody* body = new PhysicsBody(b2_staticBody, centre, ShapeKind::Box, size, true);
    // Both ranges start at the centre and not at an edge: centre (10, -5) with size (4, 6) passes
    // 10 to 14 and -5 to 1.
    return new TreeTriggerLV2(centre, size, {centre.x, centre.x + size.x}, {centre.y, centre.y + size.y}, body);
}

// The Game screen's tree-trigger step.
void triggerStep() {
    // Begin is handled before end, so a visitor that came and went between two calls is left
    // outside. The handlers clear their own pending flags, including when they refuse the partner.
    for (TreeTriggerLV2* trigger : TreeTriggerLV2::instances) {
        if (trigger->sensorBeginPending)
            trigger->onSensorBegin(trigger->sensorBeginOther);
        if (trigger->sensorEndPending)
            trigger->onSensorEnd(trigger->sensorEndOther);
    }
}

// A white 8 x 8 picture for sprites that must show up on a black target.
std::string writeWhiteSquare(const ScratchDir& dir) {
    sf::Image image;
    image.create(8, 8, sf::Color::White);
    image.saveToFile(dir.path() + "/white.png");
    return "white.png";
}

// The body gives the sprite its place in the world; the trigger's hide area is tested against
// positions, so no step or sensor event is needed for hiding.
AnimatedSprite* spriteAt(const std::string& texture, b2Vec2 position) {
    AnimatedSprite* sprite = new AnimatedSprite(texture, false, "");
    sprite->body = new PhysicsBody(b2_staticBody, position, ShapeKind::Box, {0.1f, 0.1f}, false);
    return sprite;
}

// Draws every sprite with the view's top-left corner at (5, 0) m and reads the
// pixel where a sprite at (x, -5) m shows.
bool drawnAt(sf::RenderTexture& target, float x) {
    // Clearing first matters because the target is reused: a white pixel from an earlier call
    // would otherwise pass for a sprite that is now hidden.
    target.clear(sf::Color::Black);
    AnimatedSprite::drawAll(target, {5.0f, 0.0f}, {});
    // SFML needs display() before the target's texture holds the finished picture.
    target.display();
    const sf::Image shot = target.getTexture().copyToImage();
    // A metre is 64 pixels and world y points up, so the sprite at (7, -5) is read at pixel (128,
    // 320) and the one at (11, -5) at (384, 320).
    return shot.getPixel(static_cast<unsigned>((x - 5.0f) * 64.0f), 320u) == sf::Color::White;
}

}  // namespace

TEST(TreeTriggerLV2Test, TheHideAreaLiesHalfAWidthLeftOfTheSensorWithStrictEdges) {
    makeTestWorld();
    ScratchDir dir;
    TreeTriggerLV2* trigger = makeTrigger({10.0f, -5.0f}, {4.0f, 6.0f});
    EXPECT_EQ(trigger->sprite, nullptr);
    EXPECT_TRUE(shapeHasTag(trigger->body->shapeId, "TreeTrigger"));
    // Half of the width 4 is taken from the sensor's centre at 10, giving 8. The area therefore
    // runs from 6 to 10 across and from -8 to -2 in height.
    EXPECT_FLOAT_EQ(trigger->areaCentre.x, 8.0f);
    EXPECT_FLOAT_EQ(trigger->areaCentre.y, -5.0f);
    struct Case {
        b2Vec2 point;
        bool hidden;
    };
    // Points 0.01 m inside an edge are hidden while points exactly on it are not, so the
    // comparisons must stay strict on all four sides.
    const Case cases[] = {
        {{7.0f, -5.0f}, true},  {{6.01f, -5.0f}, true},   {{9.99f, -5.0f}, true}, {{7.0f, -2.01f}, true},
        {{6.0f, -5.0f}, false}, {{10.0f, -5.0f}, false},  {{11.0f, -5.0f}, false}, {{7.0f, -2.0f}, false},
        {{7.0f, -8.0f}, false}, {{7.0f, -7.99f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trigger->hides(c.point), c.hidden) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(TreeTriggerLV2::insideAnyHideArea(c.point), c.hidden) << c.point.x << ", " << c.point.y;
    }
    delete trigger;
    EXPECT_TRUE(TreeTriggerLV2::instances.empty());
    EXPECT_FALSE(TreeTriggerLV2::insideAnyHideArea({7.0f, -5.0f}));
}

TEST(TreeTriggerLV2Test, SpritesInTheAreaAreHiddenOnlyWhileTheHeroineIsOutsideEveryTrigger) {
    makeTestWorld();
    ScratchDir dir;
    const std::string white = writeWhiteSquare(dir);
    TreeTriggerLV2* trigger = makeTrigger({10.0f, -5.0f}, {4.0f, 6.0f});
    // Its own hide area, 36 to 40 m across, is out of view, so it affects the picture through its
    // playerInside flag alone.
    TreeTriggerLV2* other = makeTrigger({40.0f, -5.0f}, {4.0f, 6.0f});
    spriteAt(white, {7.0f, -5.0f});   // in the hide area, outside the sensor
    spriteAt(white, {11.0f, -5.0f});  // in the sensor, outside the hide area
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(640, 480));

    EXPECT_FALSE(drawnAt(target, 7.0f));
    EXPECT_TRUE(drawnAt(target, 11.0f));
    // Inside any trigger, even another one, she sees every sprite.
    other->playerInside = true;
    EXPECT_TRUE(TreeTriggerLV2::playerInsideAny());
    EXPECT_TRUE(drawnAt(target, 7.0f));
    other->playerInside = false;
    EXPECT_FALSE(drawnAt(target, 7.0f));
    (void)trigger;

    // The heroine's own sprite stays in front of the tree; asking never makes her.
    ASSERT_NE(AnimatedSprite::neverHiddenByTrees, nullptr);
    // Has to run before the first Player::instance(), which creates her: the hook must answer for
    // a world without a heroine and must not bring her into being.
    EXPECT_FALSE(AnimatedSprite::neverHiddenByTrees(AnimatedSprite::instances.front()));
    EXPECT_FALSE(Player::exists());
    Player* player = Player::instance();
    EXPECT_TRUE(AnimatedSprite::neverHiddenByTrees(player->sprite));
}

TEST(TreeTriggerLV2Test, OnlyTheHeroinesBodyEntersAndLeaves) {
    struct Case {
        const char* tag;
        bool sensor;
        bool events;
        bool counts;
    };
    const Case cases[] = {
        {"player", false, true, true},
        {"enemy", false, true, false},
        {"companion", true, true, false},
        // Her sensor capsule: its events are never switched on.
        {"playerTrigger", true, false, false},
    };
    for (const Case& c : cases) {
        const b2WorldId world = makeTestWorld();
        ScratchDir dir;
        TreeTriggerLV2* trigger = makeTrigger({10.0f, -5.0f}, {4.0f, 6.0f});
        Entities* visitor = taggedEntity(c.tag, b2_kinematicBody, {0.0f, -5.0f}, {1.0f, 1.0f}, c.sensor);
        // The helper switches events on for each body it makes, so this case has to turn both
        // kinds off again.
        if (!c.events) {
            b2Shape_EnableSensorEvents(visitor->body->shapeId, false);
            b2Shape_EnableContactEvents(visitor->body->shapeId, false);
        }
        testing::internal::CaptureStdout();
        // The visitor starts at x = 0, outside the sensor, and is moved onto its centre so that
        // the next step reports a fresh entry.
        b2Body_SetTransform(visitor->body->bodyId, {10.0f, -5.0f}, b2MakeRot(0.0f));
        stepFrame(world);
        triggerStep();
        // Kept now because the exit below resets the flag before the checks run.
        const bool inside = trigger->playerInside;
        b2Body_SetTransform(visitor->body->bodyId, {20.0f, -5.0f}, b2MakeRot(0.0f));
        stepFrame(world);
        stepFrame(world);
        triggerStep();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(inside, c.counts) << c.tag;
        EXPECT_FALSE(trigger->playerInside) << c.tag;
        EXPECT_EQ(occurrences(out, "Player entered the tree trigger!\n"), c.counts ? 1 : 0) << c.tag;
        EXPECT_EQ(occurrences(out, "Player exited the tree trigger!\n"), c.counts ? 1 : 0) << c.tag;
        EXPECT_FALSE(trigger->sensorBeginPending || trigger->sensorEndPending) << c.tag;
        delete visitor;
        delete trigger;
    }
}

TEST(TreeTriggerLV2Test, AGonePartnerIsDroppedAndOverlappingTriggersKeepTheirOwnFlags) {
    makeTestWorld();
    ScratchDir dir;
    // The sensors span 8 to 12 and 9 to 13, so the heroine at 10.5 stands in both.
    TreeTriggerLV2* a = makeTrigger({10.0f, -5.0f}, {4.0f, 6.0f});
    TreeTriggerLV2* b = makeTrigger({11.0f, -5.0f}, {4.0f, 6.0f});
    PhysicsBody* heroine = taggedBody("player", b2_kinematicBody, {10.5f, -5.0f}, {1.0f, 1.0f});
    testing::internal::CaptureStdout();
    a->onSensorBegin(heroine);
    b->onSensorBegin(heroine);
    // Leaving one trigger clears that trigger's flag alone; the question about any trigger stays
    // true through the other.
    a->onSensorEnd(heroine);
    EXPECT_FALSE(a->playerInside);
    EXPECT_TRUE(b->playerInside);
    EXPECT_TRUE(TreeTriggerLV2::playerInsideAny());
    heroine->destroy();
    b->sensorEndPending = true;
    // A null partner stands for a body destroyed before its event was read. The event is used up,
    // but playerInside keeps its value because nobody can be identified as having left.
    b->onSensorEnd(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(b->playerInside);
    EXPECT_FALSE(b->sensorEndPending);
}
