/*
 * Writes small levels as JSON into a scratch directory, loads them through Map and checks the game
 * objects that come out. One helper makes the text of a single object, another wraps a list of
 * them in a fixed 4 x 2 map and loads it. The tests then read the results from static lists and
 * pointers, in the order the objects stand in the JSON. The test world has to exist before the
 * load, because the props build their bodies in it. Later tests also draw the level, step the
 * physics and delete gates.
 */
#include "level/Map.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "objects/BossTransition.h"
#include "objects/Bumper.h"
#include "objects/Launcher.h"
#include "objects/MovingPlateform.h"
#include "objects/TreeTriggerLV2.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Name and type are pasted in without escaping, so they must hold no quotes or backslashes. The
// properties argument is a finished JSON array, brackets included.
std::string object(const std::string& name, const std::string& type, int x, int y, int w, int h,
                   const std::string& properties = "[]") {
    return R"({"name":")" + name + R"(","type":")" + type + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + R"(,"width":)" + std::to_string(w) + R"(,"height":)" + std::to_string(h) +
           R"(,"rotation":0,"visible":true,"properties":)" + properties + "}";
}

// A map of one 4 x 2 "main" layer of red 16 px tiles and one object layer.
bool loadLevel(const ScratchDir& dir, Map& map, const std::string& objects) {
    // One 16 px tile fills the whole image, so 1 is the one tile id this tileset offers.
    sf::Image image;
    image.create(16, 16, sf::Color::Red);
    image.saveToFile(dir.path() + "/tiles.png");
    dir.write("level.json", R"({"width":4,"height":2,"tilewidth":16,"tileheight":16,"orientation":"orthogonal",
      "infinite":false,"properties":[],
      "tilesets":[{"firstgid":1,"image":"tiles.png","imagewidth":16,"imageheight":16,"tilewidth":16,"tileheight":16}],
      "layers":[{"type":"tilelayer","name":"main","visible":true,"width":4,"height":2,"data":[1,1,1,1,1,1,1,1]},
                {"type":"objectgroup","name":"objects","objects":[)" + objects + "]}]}");
    // gtest allows one capture per stream at a time, so a caller must not be capturing stdout or
    // stderr when it calls this. Both captures end before the return, whatever the load answered.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const bool ok = map.load("level.json");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return ok;
}

b2Vec2 at(const PhysicsBody* body) {
    return b2Body_GetPosition(body->bodyId);
}

}  // namespace

TEST(MapPropsTest, TheLoaderBuildsEachPropFromItsObject) {
    makeTestWorld();
    ScratchDir dir;
    Map map;
    // Positions are mostly multiples of 64 px, which makes them whole metres: 640 becomes 10 and
    // 320 becomes -5, since y points down in the file and up in the physics.
    const std::string objects =
        object("", "movingPlateform", 640, 320, 0, 0,
               R"([{"name":"pointA","type":"float","value":640},{"name":"pointB","type":"float","value":896},
                   {"name":"horizontal","type":"bool","value":false}])") + "," +
        object("", "bumper", 128, 64, 0, 0,
               R"([{"name":"shader","type":"string","value":"default"},{"name":"force","type":"float","value":25}])") +
        "," + object("", "bumper", 192, 64, 0, 0, R"([{"name":"force","type":"string","value":"high"}])") + "," +
        object("Lanceur1", "Lanceur", 640, 640, 128, 128) + "," + object("Lanceur2", "Launcher", 0, 640, 0, 0) + "," +
        object("", "Lanceur", 320, 640, 64, 64) + "," + object("", "TreeTriggerLV2", 640, 320, 256, 384);
    ASSERT_TRUE(loadLevel(dir, map, objects));

    // A wrong count ends the test here, before the index below could read past the list.
    ASSERT_EQ(MovingPlateform::instances.size(), 1u);
    const MovingPlateform* platform = MovingPlateform::instances[0];
    // The two ends are pixels in the file and metres in the platform: 640 / 64 = 10 and 896 / 64 =
    // 14.
    EXPECT_FLOAT_EQ(platform->pointA, 10.0f);
    EXPECT_FLOAT_EQ(platform->pointB, 14.0f);
    EXPECT_FALSE(platform->horizontal);
    EXPECT_FLOAT_EQ(platform->position.x, 10.0f);
    EXPECT_FLOAT_EQ(platform->position.y, -5.0f);
    // The platform keeps no file name to compare here, so the size of its texture stands for the
    // picture that was chosen.
    sf::Texture vertical;
    ASSERT_TRUE(vertical.loadFromFile("assets/Platform_Vertical.png"));
    EXPECT_EQ(platform->sprite->texture.getSize(), vertical.getSize());

    // The bounce is the last property as a number, whatever its name; a
    // property that is no number gives 0.
    ASSERT_EQ(Bumper::instances.size(), 2u);
    EXPECT_FLOAT_EQ(Bumper::instances[0]->bounceSpeed, 25.0f);
    EXPECT_FLOAT_EQ(Bumper::instances[1]->bounceSpeed, 0.0f);

    struct Expected {
        const char* name;
        int direction;
        b2Vec2 trigger;  // centre - (1, 1)
        b2Vec2 size;
    };
    // The centre is (x + w / 2, -y + h / 2) in metres. The third launcher, at (320, 640) and 64 px
    // wide and high, has its centre at (5.5, -9.5), and taking off (1, 1) gives (4.5, -10.5). The
    // names decide tag and direction: the one without a name gets the tag "LanceurInconnu" and
    // direction 0. The types "Lanceur" and "Launcher" are both accepted.
    const Expected launchers[] = {
        {"Lanceur1", 1, {10.0f, -10.0f}, {2.0f, 2.0f}},
        {"Lanceur2", -1, {0.0f, -10.0f}, {2.0f, 2.0f}},  // no size: 128 px
        {"LanceurInconnu", 0, {4.5f, -10.5f}, {1.0f, 1.0f}},
    };
    ASSERT_EQ(Launcher::instances.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Launcher* launcher = Launcher::instances[i];
        const Expected& e = launchers[i];
        EXPECT_TRUE(shapeHasTag(launcher->body->shapeId, e.name)) << e.name;
        EXPECT_EQ(launcher->direction, e.direction) << e.name;
        EXPECT_TRUE(b2Shape_IsSensor(launcher->body->shapeId)) << e.name;
        EXPECT_FLOAT_EQ(at(launcher->body).x, e.trigger.x) << e.name;
        EXPECT_FLOAT_EQ(at(launcher->body).y, e.trigger.y) << e.name;
        EXPECT_FLOAT_EQ(launcher->body->size.x, e.size.x) << e.name;
        EXPECT_FLOAT_EQ(launcher->body->size.y, e.size.y) << e.name;
        // The sprite's body lies right under the trigger.
        EXPECT_FLOAT_EQ(at(launcher->sprite->body).x, e.trigger.x) << e.name;
        EXPECT_FLOAT_EQ(at(launcher->sprite->body).y, e.trigger.y) << e.name;
    }

    ASSERT_EQ(TreeTriggerLV2::instances.size(), 1u);
    const TreeTriggerLV2* tree = TreeTriggerLV2::instances[0];
    // The body stands at the middle of the object: (640 + 128) / 64 = 12 and -(320 + 192) / 64 =
    // -8.
    EXPECT_FLOAT_EQ(at(tree->body).x, 12.0f);
    EXPECT_FLOAT_EQ(at(tree->body).y, -8.0f);
    EXPECT_TRUE(b2Shape_IsSensor(tree->body->shapeId));
    EXPECT_FLOAT_EQ(tree->size.x, 4.0f);
    EXPECT_FLOAT_EQ(tree->size.y, 6.0f);
    // This is the object's left edge, 640 / 64, and not the body's 12. The range ends below lie a
    // whole width and a whole height from the body's centre: 12 + 4 = 16 and -8 + 6 = -2.
    EXPECT_FLOAT_EQ(tree->areaCentre.x, 10.0f);
    EXPECT_FLOAT_EQ(tree->xRange.y, 16.0f);
    EXPECT_FLOAT_EQ(tree->yRange.y, -2.0f);
}

TEST(MapPropsTest, TheMainLayerIsLeftOutWhileTheHeroineIsInsideATree) {
    makeTestWorld();
    ScratchDir dir;
    Map map;
    ASSERT_TRUE(loadLevel(dir, map, object("", "TreeTriggerLV2", 0, 0, 64, 64)));
    // Drifting dust is random: none may cross the pixel under test.
    map.ambientEffect.particles.clear();
    // 64 x 32 is the whole map, 4 x 2 tiles of 16 px, so the pixel at (32, 16) belongs to the
    // third tile of the lower row.
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(64, 32));
    // Clears to black and draws afresh on every call, so a black answer means that no tile was
    // drawn there.
    auto centrePixel = [&] {
        target.clear(sf::Color::Black);
        map.drawLayers(target, {0.0f, 0.0f}, {});
        target.display();
        return target.getTexture().copyToImage().getPixel(32, 16);
    };
    EXPECT_EQ(centrePixel(), sf::Color::Red);
    // Set by hand, without a heroine or a physics step, so the flag alone must decide what is
    // drawn.
    TreeTriggerLV2::instances[0]->playerInside = true;
    EXPECT_EQ(centrePixel(), sf::Color::Black);
    // The red coming back shows that the layer was skipped while drawing and not removed from the
    // level.
    TreeTriggerLV2::instances[0]->playerInside = false;
    EXPECT_EQ(centrePixel(), sf::Color::Red);
}

TEST(MapPropsTest, TheGateStandsAsAnUntaggedWallUntilItIsDeleted) {
    const b2WorldId world = makeTestWorld();
    ScratchDir dir;
    Map map;
    ASSERT_TRUE(loadLevel(dir, map, object("", "BossTransition", 640, 0, 0, 0) + "," +
                                        object("", "BossTransition", 1280, 0, 0, 0)));
    // The second gate of a map takes the pointer.
    BossTransition* gate = BossTransition::current;
    ASSERT_NE(gate, nullptr);
    // 1280 / 64 = 20, the second gate. The first stands at 640 / 64 = 10.
    EXPECT_FLOAT_EQ(at(gate->body).x, 20.0f);
    EXPECT_FLOAT_EQ(gate->body->size.x, 0.5f);
    EXPECT_FLOAT_EQ(gate->body->size.y, 8.0f);
    EXPECT_EQ(getShapeTag(gate->body->shapeId), nullptr);

    // A heroine-like body running at the first gate is stopped by it.
    PhysicsBody* runner = new PhysicsBody(b2_dynamicBody, {5.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    setShapeTag(runner->shapeId, "player");
    // Without gravity the runner stays at the gate's height instead of falling past it.
    b2Body_SetGravityScale(runner->bodyId, 0.0f);
    // 120 frames are 2 s, so an unhindered run at 8 m/s would cover 16 m and end at x = 21, beyond
    // both gates.
    for (int frame = 0; frame < 120; ++frame) {
        // Set again before each step, because the contact with the gate takes the speed away.
        b2Body_SetLinearVelocity(runner->bodyId, {8.0f, 0.0f});
        b2World_Step(world, 1.0f / 60.0f, 50);
    }
    // Its left face is at 9.75 m, the runner half a metre wide on each side.
    EXPECT_LT(at(runner).x, 9.3f);
    // The lower bound shows that the runner did reach the gate: its centre should rest near 9.75 -
    // 0.5 = 9.25.
    EXPECT_GT(at(runner).x, 9.0f);

    // The rat deletes the gate after its death: sprite and body go with it.
    Entities* first = nullptr;
    for (Entities* e : Entities::instances)
        if (e != gate && dynamic_cast<BossTransition*>(e))
            first = e;
    ASSERT_NE(first, nullptr);
    delete first;
    // Deleting a gate may clear the pointer only if it points to that gate, and here it points to
    // the other one.
    EXPECT_EQ(BossTransition::current, gate);
    // Both addresses are taken before the delete. Afterwards they serve as values to look up in
    // the lists and are not followed here.
    AnimatedSprite* sprite = gate->sprite;
    PhysicsBody* body = gate->body;
    delete gate;
    EXPECT_EQ(BossTransition::current, nullptr);
    EXPECT_FALSE(PhysicsBody::isListed(body));
    EXPECT_EQ(std::count(AnimatedSprite::instances.begin(), AnimatedSprite::instances.end(), sprite), 0);
}
