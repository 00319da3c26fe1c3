#include "level/Map.h"
#include "level/MapTransition.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/PhysicsBody.h"
#include "objects/BossTransition.h"
#include "objects/Bumper.h"
#include "objects/Entities.h"
#include "level/SaveManager.h"
#include "objects/Launcher.h"
#include "objects/LifeDropper.h"
#include "objects/MovingPlateform.h"
#include "objects/TreeTriggerLV2.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

namespace {

// The JSON in mapJson spells out 16, and 64 for four tiles, so a change here has to be made there
// as well.
constexpr int kTile = 16;

// The world the application makes, so handlers can build bodies.
void makeWorld()
{
    makeTestWorld();
}

// A tileset of four flat tiles: 1 red, 2 green, 3 blue, 4 white.
void writeTileset(const ScratchDir& dir, const std::string& name)
{
    // The four tiles lie in one row, 64 x 16 px, so tile id n covers x from (n - 1) * 16 up to n *
    // 16.
    sf::Image image;
    image.create(4 * kTile, kTile);
    const sf::Color colours[4] = {sf::Color::Red, sf::Color::Green, sf::Color::Blue, sf::Color::White};
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                image.setPixel(t * kTile + x, y, colours[t]);
    // A failed ASSERT returns from this helper alone. The calling test is marked failed but goes
    // on.
    ASSERT_TRUE(image.saveToFile(dir.path() + "/" + name));
}

// The data is a list of 8 ids, row by row: the first four are the top row, the next four the
// bottom row, and 0 leaves a cell empty.
std::string tileLayer(const std::string& name, const std::string& data, bool visible = true)
{
    return R"({"type":"tilelayer","name":")" + name + R"(","visible":)" + (visible ? "true" : "false") +
           R"(,"width":4,"height":2,"data":[)" + data + "]}";
}

// Takes the objects as JSON text separated by commas. An empty string gives a valid layer without
// objects.
std::string objectLayer(const std::string& name, const std::string& objects)
{
    return R"({"type":"objectgroup","name":")" + name + R"(","objects":[)" + objects + "]}";
}

// Ids 1 to 4 belong to the first tileset and ids from 5 on to the second, whose image the tests do
// not write. The first property is the one that names the music, so the default has "LV1" there.
std::string mapJson(const std::string& layers, const std::string& properties = R"([{"name":"music","type":"string","value":"LV1"}])")
{
    return R"({"width":4,"height":2,"tilewidth":16,"tileheight":16,"orientation":"orthogonal","infinite":false,
      "properties":)" + properties + R"(,
      "tilesets":[{"firstgid":1,"image":"tiles.png","imagewidth":64,"imageheight":16,"tilewidth":16,"tileheight":16},
                  {"firstgid":5,"image":"missing.png","imagewidth":64,"imageheight":16,"tilewidth":16,"tileheight":16}],
      "layers":[)" + layers + "]}";
}

// Draws with the camera at the origin into a target as large as the map, so target pixels and map
// pixels are the same. Tile columns have their middles at x = 8, 24, 40 and 56, the rows at y = 8
// and 24. Black means that nothing was drawn.
sf::Color pixelAfterDraw(Map& map, int x, int y, const std::vector<sf::FloatRect>& exclusions = {})
{
    // Drifting dust is random: none may cross the pixel under test.
    map.ambientEffect.particles.clear();
    sf::RenderTexture target;
    target.create(4 * kTile, 2 * kTile);
    target.clear(sf::Color::Black);
    map.drawLayers(target, {0.0f, 0.0f}, exclusions);
    // SFML brings the texture up to date in display(), so the pixels may be read only after it.
    target.display();
    return target.getTexture().copyToImage().getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

// Members are destroyed in reverse order, so the map goes first and its directory stays until
// then.
struct Level {
    ScratchDir dir;
    Map map;
    bool load(const std::string& json)
    {
        // Not one of the two levels: no ambient dust drifts over the pixels looked at.
        MapTransition::instance().path = "level.json";
        // The tileset is written before the map is loaded, because the load reads the image.
        writeTileset(dir, "tiles.png");
        dir.write("level.json", json);
        return map.load("level.json");
    }
};

} // namespace

TEST(MapTest, LoadKeepsTheMapsSizesMusicDirectoryAndOneTexturePerTileset)
{
    makeWorld();
    ScratchDir dir;
    std::error_code ec;
    // The level goes into a subdirectory so that its path has a slash, and the tileset is found
    // only if the image name is joined to the map's own directory.
    std::filesystem::create_directory(dir.path() + "/maps", ec);
    writeTileset(dir, "maps/tiles.png");
    dir.write("maps/level.json", mapJson(tileLayer("main", "1,2,3,4,0,0,0,0")));
    Map map;
    // One tileset image is missing on purpose, so whatever the load prints about it is kept out of
    // the test log.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(map.load("maps/level.json"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(map.isLoaded);
    EXPECT_EQ(Map::loaded, &map);
    EXPECT_EQ(map.directory, "maps/");
    EXPECT_EQ(Map::music, "LV1");
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.tileWidth, 16);
    EXPECT_EQ(map.tileHeight, 16);
    // The second tileset's image is missing: it keeps its place with an empty texture.
    ASSERT_EQ(map.tilesetTextures.size(), 2u);
    EXPECT_EQ(map.tilesetTextures[0].getSize(), sf::Vector2u(64, 16));
    EXPECT_EQ(map.tilesetTextures[1].getSize(), sf::Vector2u(0, 0));

    map.unload();
    EXPECT_FALSE(map.isLoaded);
    // Unloading drops the parsed map, the textures and the music name together, so nothing of the
    // old level is left to draw or play.
    EXPECT_EQ(map.tiledMap, nullptr);
    EXPECT_TRUE(map.tilesetTextures.empty());
    EXPECT_EQ(Map::music, "");
    // Unload leaves Map::loaded to the Game screen's teardown.
    EXPECT_EQ(Map::loaded, &map);
}

TEST(MapTest, APathWithoutSlashKeepsAnEmptyDirectoryAndAFirstPropertyThatIsNoTextStartsNoMusic)
{
    makeWorld();
    Level level;
    // The second property is text and would name music, but the first one, a number, settles the
    // matter: the search does not go on to "LV2".
    ASSERT_TRUE(level.load(mapJson("", R"([{"name":"n","type":"int","value":4},{"name":"m","type":"string","value":"LV2"}])")));
    EXPECT_EQ(level.map.directory, "");
    EXPECT_EQ(Map::music, "");
}

TEST(MapTest, AMapThatCannotBeReadLeavesTheLevelUnloadedAndDrawsNothing)
{
    makeWorld();
    ScratchDir dir;
    dir.write("broken.json", "{ not json");
    // The first path leads to no file at all, the second to a file that is not JSON. Both must end
    // in the same message and the same state.
    for (const char* path : {"nowhere/level.json", "broken.json"}) {
        Map map;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(map.load(path));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("Erreur: Impossible de charger la carte ") + path + "\n"), std::string::npos) << err;
        EXPECT_FALSE(map.isLoaded);
        // A failed load must not register its Map as the loaded one, or others would work on an
        // empty level.
        EXPECT_EQ(Map::loaded, nullptr);
        // Drawing is allowed without a level and leaves the target as it was cleared.
        EXPECT_EQ(pixelAfterDraw(map, 8, 8), sf::Color::Black);
        map.unload();
        EXPECT_FALSE(map.isLoaded);
    }
    // Unloading a Map that was never loaded frees nothing.
    Map fresh;
    fresh.unload();
    EXPECT_FALSE(fresh.isLoaded);
}

// Zones come out in metres with y up, apart from enemy zones, which keep the numbers of the file.
TEST(MapTest, ZoneRecordsTakeTheirFieldsFromTheObject)
{
    makeWorld();
    Level level;
    ASSERT_TRUE(level.load(mapJson(objectLayer("zones", R"(
        {"type":"Checkpoint","x":640,"y":320},
        {"type":"EndZone","x":64,"y":-128},
        {"type":"Vine","x":64,"y":128,"width":128,"height":64},
        {"type":"Teleporter","x":64,"y":128,"width":128,"height":64},
        {"type":"deathZone","x":64,"y":128,"width":128,"height":64},
        {"type":"MapSwapper","x":0,"y":0,"width":64,"height":64},
        {"type":"MapSwapper","x":640,"y":64,"width":256,"height":1280},
        {"type":"EnemyZone","x":1,"y":2,"width":3,"height":4,"rotation":5,"visible":false},
        {"type":"EnemyZone","name":"arena","x":0,"y":0,"width":1,"height":1})"))));

    ASSERT_EQ(Map::checkpoints.size(), 1u);
    // The object gives no size. A checkpoint has a fixed 1 x 12.5 m, and the end zone below a
    // fixed 10 x 1 m.
    EXPECT_FLOAT_EQ(Map::checkpoints[0]->width, 1.0f);
    EXPECT_FLOAT_EQ(Map::checkpoints[0]->height, 12.5f);
    EXPECT_FLOAT_EQ(Map::checkpoints[0]->cx, 10.0f);
    EXPECT_FLOAT_EQ(Map::checkpoints[0]->cy, -5.0f);
    EXPECT_FALSE(Map::checkpoints[0]->used);
    ASSERT_EQ(Map::endZones.size(), 1u);
    EXPECT_FLOAT_EQ(Map::endZones[0]->width, 10.0f);
    EXPECT_FLOAT_EQ(Map::endZones[0]->height, 1.0f);
    EXPECT_FLOAT_EQ(Map::endZones[0]->cx, 1.0f);
    // A negative y in the file lies above the origin: -(-128) / 64 = 2.
    EXPECT_FLOAT_EQ(Map::endZones[0]->cy, 2.0f);

    // The rectangle runs from top down to top - height; edge2 is one height above top.
    ASSERT_EQ(Map::vines.size(), 1u);
    ASSERT_EQ(Map::teleporters.size(), 1u);
    ASSERT_EQ(Map::deathZones.size(), 1u);
    // A braced list needs one element type, hence the cast of the teleporter to its base. The
    // three objects have the same numbers, so one set of checks serves them.
    for (const AreaZone* z : {Map::vines[0], static_cast<AreaZone*>(Map::teleporters[0]), Map::deathZones[0]}) {
        // The object is at (64, 128) and 128 x 64 px. That gives left 1, right 1 + 2 = 3, top -2,
        // edge2 -2 + 1 = -1 and a centre y of -2 - 0.5 = -2.5.
        EXPECT_FLOAT_EQ(z->left, 1.0f);
        EXPECT_FLOAT_EQ(z->right, 3.0f);
        EXPECT_FLOAT_EQ(z->top, -2.0f);
        EXPECT_FLOAT_EQ(z->edge2, -1.0f);
        EXPECT_FLOAT_EQ(z->width, 2.0f);
        EXPECT_FLOAT_EQ(z->height, 1.0f);
        EXPECT_FLOAT_EQ(z->cx, 2.0f);
        EXPECT_FLOAT_EQ(z->cy, -2.5f);
    }
    // The later swapper replaces the earlier one.
    ASSERT_NE(Map::mapSwapper, nullptr);
    // These are the numbers of the second swapper: 640 / 64 = 10, 10 + 256 / 64 = 14, and edge2 is
    // -1 + 1280 / 64 = 19.
    EXPECT_FLOAT_EQ(Map::mapSwapper->x, 10.0f);
    EXPECT_FLOAT_EQ(Map::mapSwapper->y, -1.0f);
    EXPECT_FLOAT_EQ(Map::mapSwapper->left, 10.0f);
    EXPECT_FLOAT_EQ(Map::mapSwapper->right, 14.0f);
    EXPECT_FLOAT_EQ(Map::mapSwapper->top, -1.0f);
    EXPECT_FLOAT_EQ(Map::mapSwapper->edge2, 19.0f);

    ASSERT_EQ(Map::enemyZones.size(), 2u);
    // Nothing is divided by 64 here and y keeps its sign. An object without a name is recorded as
    // "default".
    const EnemyZone& z = Map::enemyZones[0];
    EXPECT_EQ(z.name, "default");
    EXPECT_EQ(z.type, "EnemyZone");
    EXPECT_FLOAT_EQ(z.x, 1);
    EXPECT_FLOAT_EQ(z.height, 4);
    EXPECT_FLOAT_EQ(z.rotation, 5);
    EXPECT_FALSE(z.visible);
    EXPECT_EQ(Map::enemyZones[1].name, "arena");
    // The layer name is only current during the first pass.
    EXPECT_EQ(Map::currentLayerName, "");
}

TEST(MapTest, EnemyZoneLookupHasItsLeftAndTopEdgesInsideAndItsRightAndBottomEdgesOutside)
{
    // The lookup needs neither a loaded level nor a physics world, so the list is filled directly.
    // The fields are name, type, x, y, width, height, rotation and visible.
    Map::enemyZones = {
        {"a", "EnemyZone", 100, 200, 50, 40, 0, true},
        {"b", "EnemyZone", 300, 200, -50, 40, 0, true}, // drawn right to left
        {"c", "EnemyZone", 100, 200, 10, 10, 0, true},  // overlaps "a": never reached first
    };
    // The cases sit on the edges and just beside them. Zone "a" spans x 100 to 150: 100 is inside,
    // 99.9 and 150 are outside. Zone "b" has width -50 and so spans 250 to 300, with 250 inside
    // and 300 outside.
    struct Case {
        float x, y;
        float expectX; // the zone's x, or -1 for none
    } cases[] = {
        {100, 200, 100},    {149.9f, 239.9f, 100}, {150, 220, -1},  {120, 240, -1},
        {99.9f, 220, -1},   {120, 199.9f, -1},     {250, 200, 300}, {299.9f, 239, 300},
        {300, 220, -1},     {105, 205, 100},
    };
    for (const Case& c : cases) {
        const sf::FloatRect r = Map::findEnemyZone(c.x, c.y);
        // No zone here has a negative x, so -1 is free to mean none, which the lookup reports as
        // an all-zero rectangle.
        if (c.expectX < 0)
            EXPECT_EQ(r, sf::FloatRect(0, 0, 0, 0)) << c.x << "," << c.y;
        else
            EXPECT_FLOAT_EQ(r.left, c.expectX) << c.x << "," << c.y;
    }
    // Zones "a" and "c" both start at (100, 200), so the left edge cannot tell them apart. The
    // full size can: 50 x 40 is "a", 10 x 10 would be "c".
    const sf::FloatRect a = Map::findEnemyZone(100, 200);
    EXPECT_EQ(a, sf::FloatRect(100, 200, 50, 40));
}

TEST(MapTest, TheNearestTeleporterIsTheFirstOfEquallyNearOnes)
{
    // With an empty list there is nothing to find, and callers get a null pointer.
    EXPECT_EQ(findNearestTeleporter(), nullptr);
    // Sets the centre alone, since the search goes by distance to it.
    auto make = [](float cx, float cy) {
        auto* t = new Teleporter;
        t->cx = cx;
        t->cy = cy;
        return t;
    };
    // Without a heroine the search starts from (0, 0).
    Map::teleporters = {make(3, 4), make(-4, 3), make(0, 5)};
    // All three lie at distance 5: 3-4-5, 4-3-5 and 0-5-5. A later one replaces the best so far
    // only if it is strictly nearer, so the first stays.
    EXPECT_EQ(findNearestTeleporter(), Map::teleporters[0]);
    // At a distance of about 1.41 this one is nearer, and it stands last, so the search must run
    // through the whole list.
    Map::teleporters.push_back(make(1, 1));
    EXPECT_EQ(findNearestTeleporter(), Map::teleporters[3]);
}

// The matching knows two spellings, "CompagnionPoint" and "CompanigonPoint". The objects try a
// match by name, a match by type, near misses and empty fields.
TEST(MapTest, GenericObjectsAreMatchedByNameOrType)
{
    makeWorld();
    Level level;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(level.load(mapJson(objectLayer("things", R"(
        {"name":"CompagnionPoint","type":"light","x":10,"y":20,"width":30,"height":40,
         "properties":[{"name":"Range","type":"float","value":150},{"name":"Texte","type":"string","value":"Hello \\xA7jump\\xA7"}]},
        {"name":"","type":"CompanigonPoint","x":1,"y":2},
        {"name":"","type":"CompanionPoint","x":3,"y":4},
        {"name":"hint","type":"CompagnionPoint","x":5,"y":6},
        {"name":"props","type":"light","x":64,"y":64},
        {"name":"nothing","type":"somethingElse","x":0,"y":0},
        {"name":"","type":"","x":0,"y":0})"))));
    testing::internal::GetCapturedStderr();

    // The first, second and fourth objects give a record. "CompanionPoint" is not one of the
    // accepted spellings, and the prop and the last two objects leave no record here.
    ASSERT_EQ(Map::rects.size(), 3u);
    const MapRect& named = Map::rects[0];
    EXPECT_EQ(named.name, "CompagnionPoint");
    EXPECT_EQ(named.type, "light");
    // The position stays in pixels as written in the file, and the size is not taken over: 30 x 40
    // becomes 0 x 0.
    EXPECT_FLOAT_EQ(named.x, 10);
    EXPECT_FLOAT_EQ(named.y, 20);
    EXPECT_FLOAT_EQ(named.width, 0);
    EXPECT_FLOAT_EQ(named.height, 0);
    EXPECT_FLOAT_EQ(named.range, 150);
    // JSON turns the doubled backslash into one, so the text holds a backslash followed by xA7 as
    // plain characters. The load does not turn that into a single character.
    EXPECT_EQ(named.text, "Hello \\xA7jump\\xA7");
    EXPECT_EQ(Map::rects[1].type, "CompanigonPoint");
    // Without a "Range" property the range is 0.
    EXPECT_FLOAT_EQ(Map::rects[1].range, 0);
    // Only records typed "CompagnionPoint" are found by that type, in list order.
    const std::vector<MapRect> found = Map::getRectsByType("CompagnionPoint");
    // The first object carries that word as its name but has the type "light", so it is not among
    // those found.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "hint");
    EXPECT_TRUE(Map::getRectsByType("CompanionPoint").empty());
    // An object named "props" is a prop whatever its type.
    EXPECT_EQ(Map::props.size(), 1u);
}

// Records keep pixels, while bodies have metres with y up. The word "lightcollision" keeps a shape
// from getting a body, whether it is the name of the object or, for an unnamed object, that of its
// layer.
TEST(MapTest, CollisionShapesGetRecordsAndTaggedKinematicBodiesButLightOnlyShapesNoBody)
{
    makeWorld();
    Level level;
    ASSERT_TRUE(level.load(mapJson(
        objectLayer("ground", R"(
            {"name":"","type":"rectangle","x":64,"y":128,"width":256,"height":64,"rotation":30},
            {"name":"ramp","type":"polygon","x":100,"y":200,"polygon":[{"x":0,"y":0},{"x":64,"y":-64},{"x":64,"y":0}]},
            {"name":"lightcollision","type":"rectangle","x":0,"y":0,"width":64,"height":64})") +
        "," +
        objectLayer("lightcollision", R"(
            {"name":"","type":"polygon","x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":64,"y":0},{"x":0,"y":64}]})"))));

    ASSERT_EQ(Map::rects.size(), 2u);
    // The object has no name, so the record takes that of its layer. The same rule makes the
    // unnamed polygon below a "lightcollision".
    EXPECT_EQ(Map::rects[0].name, "ground");
    EXPECT_EQ(Map::rects[0].type, "rectangle");
    EXPECT_FLOAT_EQ(Map::rects[0].rotation, 30);
    EXPECT_EQ(Map::rects[1].name, "lightcollision");
    ASSERT_EQ(Map::polygons.size(), 2u);
    EXPECT_EQ(Map::polygons[0].name, "ramp");
    ASSERT_EQ(Map::polygons[0].points.size(), 3u);
    // Recorded points are absolute map pixels, the object's position plus the point: 100 + 64 =
    // 164 and 200 - 64 = 136.
    EXPECT_EQ(Map::polygons[0].points[1], sf::Vector2f(164, 136));
    EXPECT_EQ(Map::polygons[1].name, "lightcollision");

    // Two bodies only: the box and the ramp.
    ASSERT_EQ(PhysicsBody::instances.size(), 2u);
    const PhysicsBody* box = PhysicsBody::instances[0];
    EXPECT_EQ(box->shapeKind, ShapeKind::Box);
    EXPECT_EQ(b2Body_GetType(box->bodyId), b2_kinematicBody);
    // The middle of the box: (64 + 128) / 64 = 3 and -(128 + 32) / 64 = -2.5. The rotation of 30
    // in the record does not shift it.
    const b2Vec2 c = b2Body_GetPosition(box->bodyId);
    EXPECT_FLOAT_EQ(c.x, 3.0f);
    EXPECT_FLOAT_EQ(c.y, -2.5f);
    EXPECT_FLOAT_EQ(box->size.x, 4.0f);
    EXPECT_FLOAT_EQ(box->size.y, 1.0f);
    EXPECT_TRUE(box->eventsEnabled);
    EXPECT_TRUE(shapeHasTag(box->shapeId, "collisionBox"));
    const PhysicsBody* ramp = PhysicsBody::instances[1];
    EXPECT_EQ(ramp->shapeKind, ShapeKind::Hull);
    EXPECT_TRUE(shapeHasTag(ramp->shapeId, "collisionPolygon"));
    ASSERT_EQ(ramp->hullPoints.size(), 3u);
    // Hull points are relative to the body, unlike the recorded ones: the point (64, -64) px
    // becomes (1, 1) m, with y turned over.
    EXPECT_FLOAT_EQ(ramp->hullPoints[1].x, 1.0f);
    EXPECT_FLOAT_EQ(ramp->hullPoints[1].y, 1.0f);
    // A polygon's body sits at the object's own position and not at the middle of its points,
    // which is why the hull needs no further offset.
    const b2Vec2 r = b2Body_GetPosition(ramp->bodyId);
    EXPECT_FLOAT_EQ(r.x, 100.0f / 64);
    EXPECT_FLOAT_EQ(r.y, -200.0f / 64);
}

// The same picture at the same place is used three times, so the differences come from the
// properties alone.
TEST(MapTest, PropsBuildASpriteWithABodyOfTheirKind)
{
    makeWorld();
    Level level;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(level.load(mapJson(objectLayer("props", R"(
        {"name":"Tonneau","type":"props","x":640,"y":320,"properties":[{"name":"physic","type":"bool","value":true}]},
        {"name":"Tonneau","type":"props","x":640,"y":320,
         "properties":[{"name":"physic","type":"bool","value":true},{"name":"trigger","type":"bool","value":true},
                       {"name":"userdata","type":"string","value":"rockSpot"}]},
        {"name":"Tonneau","type":"props","x":640,"y":320,
         "properties":[{"name":"framerate","type":"float","value":0},{"name":"frames","type":"int","value":4},
                       {"name":"bottomOrigin","type":"bool","value":true}]})"))));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Map::props.size(), 3u);
    const PhysicsBody* solid = Map::props[0]->body;
    const PhysicsBody* sensor = Map::props[1]->body;
    ASSERT_TRUE(solid && sensor);
    // "physic" on its own gives a dynamic, solid body with the default tag "props". With "trigger"
    // added the body is a kinematic sensor, and "userdata" replaces the tag.
    EXPECT_EQ(b2Body_GetType(solid->bodyId), b2_dynamicBody);
    EXPECT_FALSE(b2Shape_IsSensor(solid->shapeId));
    EXPECT_TRUE(shapeHasTag(solid->shapeId, "props"));
    EXPECT_FALSE(solid->eventsEnabled);
    EXPECT_EQ(b2Body_GetType(sensor->bodyId), b2_kinematicBody);
    EXPECT_TRUE(b2Shape_IsSensor(sensor->shapeId));
    EXPECT_TRUE(shapeHasTag(sensor->shapeId, "rockSpot"));
    // Without a frame rate the prop keeps its whole picture; with bottomOrigin
    // the point is the middle of its bottom edge.
    const AnimatedSprite* still = Map::props[2];
    // The frame rate of 0 wins over the four frames, so no animation starts.
    EXPECT_FALSE(still->animation.active);
    const sf::FloatRect bounds = still->sprite.getGlobalBounds();
    const b2Vec2 p = b2Body_GetPosition(still->body->bodyId);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    // The body's centre is half the picture's height above the point. A picture 64 px high, for
    // example, would put it at -5 + 0.5 = -4.5.
    EXPECT_FLOAT_EQ(p.y, -5.0f + bounds.height / 2 / 64);
}

namespace {

// Two layers drawn on the same cell: `upper` must end on top whatever the file order.
sf::Color topOf(const std::string& first, const std::string& second)
{
    // The layer that comes first in the file holds a green tile in the first cell, the second a
    // red one, so the colour returned tells which of them was drawn last.
    Level level;
    EXPECT_TRUE(level.load(mapJson(tileLayer(first, "2,0,0,0,0,0,0,0") + "," + tileLayer(second, "1,0,0,0,0,0,0,0"))));
    return pixelAfterDraw(level.map, 8, 8);
}

} // namespace

TEST(MapTest, TileLayersAreDrawnInTheirSlotOrderAndOtherLayersOnTop)
{
    makeWorld();
    // The names run from the lowest slot to the highest. "other" stands for a name without a slot
    // of its own, which goes on top of the rest.
    const char* const order[] = {"back", "behindMain", "branches", "plateformes", "main", "Arbre2", "Arbre", "front", "other"};
    // Nine names make eight neighbouring pairs. Comparing neighbours is enough, because the order
    // of the whole chain follows from them.
    for (std::size_t i = 0; i + 1 < sizeof order / sizeof order[0]; ++i) {
        // The upper layer comes first in the file and still ends on top (green).
        EXPECT_EQ(topOf(order[i + 1], order[i]), sf::Color::Green) << order[i + 1] << " over " << order[i];
        // And in file order too (red is the second layer, the upper one).
        EXPECT_EQ(topOf(order[i], order[i + 1]), sf::Color::Red) << order[i + 1] << " over " << order[i];
    }
}

TEST(MapTest, HiddenLayersAreNeverDrawnAndOfTwoNamesakesOnlyTheLaterIs)
{
    makeWorld();
    Level level;
    // The hidden layer would colour every cell blue. The first "front" has red in cell 0 and the
    // second has green in cell 1, so a mix of the two would show both colours.
    ASSERT_TRUE(level.load(mapJson(tileLayer("back", "3,3,3,3,3,3,3,3", false) + "," +
                                   tileLayer("front", "1,0,0,0,0,0,0,0") + "," + tileLayer("front", "0,2,0,0,0,0,0,0") +
                                   "," + objectLayer("objects", ""))));
    // Black here means two things: the earlier namesake is gone, and the hidden layer did not show
    // through.
    EXPECT_EQ(pixelAfterDraw(level.map, 8, 8), sf::Color::Black);
    EXPECT_EQ(pixelAfterDraw(level.map, 24, 8), sf::Color::Green);
    EXPECT_EQ(pixelAfterDraw(level.map, 40, 8), sf::Color::Black);
}

TEST(MapTest, TilesPickTheirTilesetAndSkipWhatTheyCannotDraw)
{
    makeWorld();
    Level level;
    // 4 is white from the first tileset; 5 belongs to the second, whose image is missing.
    ASSERT_TRUE(level.load(mapJson(tileLayer("main", "4,5,3,0,2,1,0,0"))));
    EXPECT_EQ(pixelAfterDraw(level.map, 8, 8), sf::Color::White);
    // Id 5 picks the second tileset, whose texture is empty, and the cell is skipped. It must not
    // fall back to a tile of the first tileset.
    EXPECT_EQ(pixelAfterDraw(level.map, 24, 8), sf::Color::Black);
    EXPECT_EQ(pixelAfterDraw(level.map, 40, 8), sf::Color::Blue);
    // The fifth id is the first cell of the second row, which starts at y = 16.
    EXPECT_EQ(pixelAfterDraw(level.map, 8, 24), sf::Color::Green);
    EXPECT_EQ(pixelAfterDraw(level.map, 24, 24), sf::Color::Red);
}

TEST(MapTest, ATileOverlappingAnExclusionByOnePixelIsLeftOutAndOneTouchingItIsDrawn)
{
    makeWorld();
    Level level;
    ASSERT_TRUE(level.load(mapJson(tileLayer("main", "1,1,1,1,1,1,1,1"))));
    // The rectangle covers x 31..48, y 0..16: tile 1 by one pixel, tile 2 wholly;
    // tile 3 only touches it at x = 48.
    const std::vector<sf::FloatRect> exclusions = {{31, 0, 17, 16}};
    // Tile 0 ends at x = 16, well before the rectangle begins at 31.
    EXPECT_EQ(pixelAfterDraw(level.map, 8, 8, exclusions), sf::Color::Red);
    EXPECT_EQ(pixelAfterDraw(level.map, 24, 8, exclusions), sf::Color::Black);
    EXPECT_EQ(pixelAfterDraw(level.map, 40, 8, exclusions), sf::Color::Black);
    EXPECT_EQ(pixelAfterDraw(level.map, 56, 8, exclusions), sf::Color::Red);
    // The second row starts at y = 16, just where the rectangle ends, so it only touches and is
    // drawn.
    EXPECT_EQ(pixelAfterDraw(level.map, 24, 24, exclusions), sf::Color::Red);
}

// A view or a shader surface may stand anywhere a float reaches, infinity
// included: far from the map no tile is drawn, and the tile range never
// leaves what an int holds on the way there.
TEST(MapTest, AViewFarOutsideTheMapDrawsNoTileAndANearOneTheTilesItCovers)
{
    makeWorld();
    Level level;
    // Row 0: red, green, blue, white; row 1: white, blue, green, red.
    ASSERT_TRUE(level.load(mapJson(tileLayer("main", "1,2,3,4,4,3,2,1"))));
    level.map.ambientEffect.particles.clear();
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(4 * kTile, 2 * kTile));
    auto drawnAt = [&](sf::Vector2f camera) {
        target.clear(sf::Color::Black);
        level.map.drawLayers(target, camera, {});
        target.display();
        return target.getTexture().copyToImage();
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In metres, y up; 4e7 m is 2.56e9 px, past the int range.
    const sf::Vector2f far[] = {{inf, 0}, {-inf, 0}, {0, inf}, {0, -inf}, {big, -big}, {-big, big},
                                {nan, 0}, {0, nan}, {4e7f, 0}, {-4e7f, 0}, {0, 4e7f}, {0, -4e7f}};
    for (const sf::Vector2f& camera : far) {
        const sf::Image shot = drawnAt(camera);
        int lit = 0;
        for (unsigned y = 0; y < 2 * kTile; ++y)
            for (unsigned x = 0; x < 4 * kTile; ++x)
                lit += shot.getPixel(x, y) != sf::Color::Black;
        EXPECT_EQ(lit, 0) << "camera " << camera.x << ", " << camera.y;
    }
    // One tile right (16 px = 0.25 m): the first column shows green, the last
    // is past the map.
    sf::Image shot = drawnAt({0.25f, 0.0f});
    EXPECT_EQ(shot.getPixel(8, 8), sf::Color::Green);
    EXPECT_EQ(shot.getPixel(40, 24), sf::Color::Red);
    EXPECT_EQ(shot.getPixel(56, 8), sf::Color::Black);
    // One tile down (y up, so -0.25 m): the second row at the top.
    shot = drawnAt({0.0f, -0.25f});
    EXPECT_EQ(shot.getPixel(8, 8), sf::Color::White);
    EXPECT_EQ(shot.getPixel(56, 8), sf::Color::Red);
    EXPECT_EQ(shot.getPixel(8, 24), sf::Color::Black);
    // One tile left and up of the map: its first tile sits one tile in.
    shot = drawnAt({-0.25f, 0.25f});
    EXPECT_EQ(shot.getPixel(8, 8), sf::Color::Black);
    EXPECT_EQ(shot.getPixel(24, 24), sf::Color::Red);
    EXPECT_EQ(shot.getPixel(56, 24), sf::Color::Blue);
}

// A shader surface placed far beyond the map: the level around it draws as
// usual, and the surface's own pass (a view from its corner) draws no tile.
TEST(MapTest, AShaderSurfaceFarOutsideTheMapLeavesTheLevelDrawnAsUsual)
{
    makeWorld();
    for (const char* x : {"1e308", "-1e308", "3e9", "1e30"}) {
        Level level;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(level.load(mapJson(tileLayer("main", "1,2,3,4,4,3,2,1") + "," +
                                       objectLayer("fx", std::string(R"({"name":"fx","type":"shaderSurface","x":)") + x +
                                                             R"(,"y":0,"width":32,"height":32,"visible":true})"))));
        testing::internal::GetCapturedStderr();
        level.map.ambientEffect.particles.clear();
        sf::RenderTexture target;
        ASSERT_TRUE(target.create(4 * kTile, 2 * kTile));
        target.clear(sf::Color::Black);
        level.map.draw(target, {0.0f, 0.0f});
        target.display();
        const sf::Image shot = target.getTexture().copyToImage();
        EXPECT_EQ(shot.getPixel(8, 8), sf::Color::Red) << x;
        EXPECT_EQ(shot.getPixel(56, 8), sf::Color::White) << x;
        EXPECT_EQ(shot.getPixel(24, 24), sf::Color::Blue) << x;
    }
}

// Whatever fraction of a pixel the camera stands at, a layer of one flat tile
// covers the view without gaps between tiles and without a pixel of the
// tileset's neighbouring tiles (red and blue beside the green one).
TEST(MapTest, TilesMeetWithoutSeamsAtFractionalCameraOffsets)
{
    makeWorld();
    Level level;
    // Green is id 2, between red and blue in the tileset, so sampling a little too far to either
    // side shows up as a wrong colour.
    ASSERT_TRUE(level.load(mapJson(tileLayer("main", "2,2,2,2,2,2,2,2"))));
    level.map.ambientEffect.particles.clear();
    const sf::Vector2f offsets[] = {{0.3f, 0.0f}, {0.5f, 0.0f}, {0.7f, 0.0f}, {0.0f, 0.25f},
                                    {0.0f, 0.5f}, {0.5f, 0.5f}, {0.7f, 0.25f}};
    // The view, 3 x 1.5 tiles, stays inside the 4 x 2 map and spans the
    // column edges at 16, 32 and 48 px and the row edge at 16 px.
    sf::RenderTexture target;
    // The target is 48 x 24 px. Even at the largest offset the view ends at 48.7 and 24.5 px,
    // short of the map's 64 x 32, so black can only be a gap.
    ASSERT_TRUE(target.create(3 * kTile, 3 * kTile / 2));
    for (const sf::Vector2f& px : offsets) {
        target.clear(sf::Color::Black);
        // The camera is in metres, y up: its corner in pixels is (x * 64, -y * 64).
        level.map.drawLayers(target, {px.x / 64.0f, -px.y / 64.0f}, {});
        target.display();
        const sf::Image shot = target.getTexture().copyToImage();
        // Every pixel is counted, but only the first wrong one is described. A seam could
        // otherwise print a message for each of the 1152 pixels.
        int wrong = 0;
        for (unsigned y = 0; y < shot.getSize().y; ++y)
            for (unsigned x = 0; x < shot.getSize().x; ++x)
                if (shot.getPixel(x, y) != sf::Color::Green) {
                    if (wrong++ == 0)
                        ADD_FAILURE() << "camera at (" << px.x << ", " << px.y << ") px: pixel (" << x << ", " << y
                                      << ") is not the tile's green";
                }
        EXPECT_EQ(wrong, 0) << "camera at (" << px.x << ", " << px.y << ") px";
    }
}

// The load accepts all three maps, so it is the drawing that has to cope with them.
TEST(MapTest, DegenerateSizesDrawNothingInsteadOfDividingByZero)
{
    makeWorld();
    // In the first map 8 / 16 gives 0 tiles per row, which would become a divisor when a tile is
    // looked up. In the third, ids 1 and 2 lie below the first id 3 and so belong to no tileset.
    const char* const maps[] = {
        // A tileset narrower than one tile.
        R"({"width":4,"height":2,"tilewidth":16,"tileheight":16,
            "tilesets":[{"firstgid":1,"image":"tiles.png","imagewidth":8}],
            "layers":[{"type":"tilelayer","name":"main","data":[1,1,1,1,1,1,1,1]}]})",
        // No tile size at all, and a layer shorter than one row.
        R"({"width":4,"height":2,"tilewidth":0,"tileheight":0,
            "tilesets":[{"firstgid":1,"image":"tiles.png","imagewidth":64}],
            "layers":[{"type":"tilelayer","name":"main","data":[1,1,1,1,1,1,1,1]},
                      {"type":"tilelayer","name":"front","data":[1]}]})",
        // A first tile id above the ids used.
        R"({"width":4,"height":2,"tilewidth":16,"tileheight":16,
            "tilesets":[{"firstgid":3,"image":"tiles.png","imagewidth":64}],
            "layers":[{"type":"tilelayer","name":"main","data":[1,2,1,2,1,2,1,2]}]})",
    };
    for (const char* json : maps) {
        // A new level for each map, so that nothing left by one can be drawn by the next.
        Level level;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(level.load(json));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(pixelAfterDraw(level.map, 8, 8), sf::Color::Black) << json;
    }
}

TEST(MapTest, ARestoreTakesEachCheckpointsUsedFlagFromTheFile)
{
    makeWorld();
    Level level;
    // Four checkpoints meet three entries in the file, so the last one has no entry to read.
    ASSERT_TRUE(level.load(mapJson(objectLayer("zones", R"(
        {"type":"Checkpoint","x":0,"y":0},{"type":"Checkpoint","x":64,"y":0},
        {"type":"Checkpoint","x":128,"y":0},{"type":"Checkpoint","x":192,"y":0})"))));
    level.dir.write("saveFile.json", R"({"map":{"name":"assets/map/map4.json"},
        "entities":{"checkpoints":[{"used":true},{"used":false},{"used":"yes"}]}})");
    // The flags start as true, so a false afterwards can only come from the restore.
    for (CheckpointZone* c : Map::checkpoints)
        c->used = true;
    level.map.restoreObjects("saveFile.json");
    // A missing entry, or one that is no bool, reads as not used.
    EXPECT_TRUE(Map::checkpoints[0]->used);
    EXPECT_FALSE(Map::checkpoints[1]->used);
    EXPECT_FALSE(Map::checkpoints[2]->used);
    EXPECT_FALSE(Map::checkpoints[3]->used);

    // A damaged file restores nothing.
    level.dir.write("backupFile.json", "{ broken");
    testing::internal::CaptureStderr();
    level.map.restoreObjects("backupFile.json");
    testing::internal::GetCapturedStderr();
    // The flag is still true from the first restore. A restore that reset the flags before reading
    // the file would fail here.
    EXPECT_TRUE(Map::checkpoints[0]->used);
}

TEST(MapTest, SavedEntriesTheRestoreCannotUseAreSaidOnceEach)
{
    makeWorld();
    Level level;
    ASSERT_TRUE(level.load(mapJson(objectLayer("zones", R"(
        {"type":"Checkpoint","x":0,"y":0},{"type":"Checkpoint","x":64,"y":0},
        {"type":"LifeDropper","x":0,"y":0,"width":64,"height":64},
        {"type":"LifeDropper","x":64,"y":0,"width":64,"height":64})"))));
    ASSERT_EQ(LifeDropper::instances.size(), 2u);
    level.dir.write("saveFile.json", R"({"map":{"name":"assets/map/map4.json"},"gameTimer":{"timer":1},"entities":{
        "player":{"life":3,"deathCount":0,"pos":{"x":0.5,"y":-0.25}},
        "enemies":[null,{"alive":true},{"alive":true,"index":"3"},5,{"index":1}],
        "checkpoints":[{"used":true},{"used":"yes"}],
        "lifeDroppers":[{"index":0},{"index":true}]}})");
    testing::internal::CaptureStderr();
    // Read twice in one level load (the save, then its place): said once.
    level.map.restoreObjects("saveFile.json");
    level.map.restoreObjects("saveFile.json");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "saveFile.json: member \"entities.enemies[1].index\" is missing; the entry is skipped.\n"
              "saveFile.json: member \"entities.enemies[2].index\" is not an integer; the entry is skipped.\n"
              "saveFile.json: member \"entities.enemies[3]\" is not an object; the entry is skipped.\n"
              "saveFile.json: member \"entities.enemies[4].alive\" is missing; the entry keeps nothing alive.\n"
              "saveFile.json: member \"entities.checkpoints[1].used\" is not a boolean; that checkpoint is not used.\n"
              "saveFile.json: member \"entities.lifeDroppers[1].index\" is not an integer; the entry is skipped.\n");
    EXPECT_TRUE(Map::checkpoints[0]->used);
    EXPECT_FALSE(Map::checkpoints[1]->used);
    EXPECT_FALSE(LifeDropper::instances[0]->broken);
    EXPECT_TRUE(LifeDropper::instances[1]->broken);
}

// The save lists every checkpoint of its map, used or not, and every dropper
// by its index: a flag, an index or a whole checkpoint entry that is not
// there is damage, said once, and reads as unused or broken.
TEST(MapTest, ASavedCheckpointOrDropperLackingWhatTheRestoreReadsIsSaidOnceEach)
{
    makeWorld();
    Level level;
    ASSERT_TRUE(level.load(mapJson(objectLayer("zones", R"(
        {"type":"Checkpoint","x":0,"y":0},{"type":"Checkpoint","x":64,"y":0},{"type":"Checkpoint","x":128,"y":0},
        {"type":"LifeDropper","x":0,"y":0,"width":64,"height":64})"))));
    ASSERT_EQ(Map::checkpoints.size(), 3u);
    ASSERT_EQ(LifeDropper::instances.size(), 1u);
    level.dir.write("saveFile.json", R"({"map":{"name":"assets/map/map4.json"},"gameTimer":{"timer":1},"entities":{
        "player":{"life":3,"deathCount":0,"pos":{"x":0.5,"y":-0.25}},
        "checkpoints":[{"used":true},{}],
        "lifeDroppers":[{"alive":true}]}})");
    for (CheckpointZone* c : Map::checkpoints)
        c->used = true;
    testing::internal::CaptureStderr();
    level.map.restoreObjects("saveFile.json");
    level.map.restoreObjects("saveFile.json");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "saveFile.json: member \"entities.checkpoints[1].used\" is missing; that checkpoint is not used.\n"
              "saveFile.json: member \"entities.checkpoints[2]\" is missing; that checkpoint is not used.\n"
              "saveFile.json: member \"entities.lifeDroppers[0].index\" is missing; the entry is skipped.\n");
    EXPECT_TRUE(Map::checkpoints[0]->used);
    EXPECT_FALSE(Map::checkpoints[1]->used);
    EXPECT_FALSE(Map::checkpoints[2]->used);
    EXPECT_TRUE(LifeDropper::instances[0]->broken);
}

TEST(MapTest, AFolderInPlaceOfTheBackupIsSaidOnceAndLeftWithWhatItHolds)
{
    makeWorld();
    Level level;
    level.dir.write("backupFile.json/notes.txt", "the player's");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(level.load(mapJson(objectLayer("zones", R"({"type":"PlayerSpawn","x":32,"y":16},
        {"type":"Checkpoint","x":0,"y":0})"))));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(err, "backupFile.json"), 1) << err;
    EXPECT_NE(err.find("backupFile.json: is a folder, not a regular file; it is not used and is left as it is.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(level.dir.read("backupFile.json/notes.txt"), "the player's");
}

// What one shipped level must contain. The counts are exact, so adding or removing such an object
// in a map means changing the table below too.
struct LevelExpectation {
    const char* path;
    const char* music;
    std::size_t checkpoints, endZones, vines, deathZones, teleporters;
    bool swapper;
    std::size_t props;
};

// gtest finds this through the type's namespace and prints the path for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const LevelExpectation& e, std::ostream* out) { *out << e.path; }

class ShippedLevelTest : public testing::TestWithParam<LevelExpectation> {};

TEST_P(ShippedLevelTest, LoadsWithItsCollisionZonesAndProps)
{
    const LevelExpectation& e = GetParam();
    makeWorld();
    ScratchDir dir;
    Map map;
    testing::internal::CaptureStderr();
    // The shipped file is loaded by its path in the project, without a copy in the scratch
    // directory.
    ASSERT_TRUE(map.load(e.path));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(map.directory, "assets/map/");
    EXPECT_EQ(Map::music, e.music);
    // Both sheets must really be there: a missing image keeps its place with a 0 x 0 texture, so
    // the count alone would not show it.
    ASSERT_EQ(map.tilesetTextures.size(), 2u);
    for (const sf::Texture& t : map.tilesetTextures)
        EXPECT_EQ(t.getSize(), sf::Vector2u(512, 512));
    EXPECT_EQ(Map::checkpoints.size(), e.checkpoints);
    EXPECT_EQ(Map::endZones.size(), e.endZones);
    EXPECT_EQ(Map::vines.size(), e.vines);
    EXPECT_EQ(Map::deathZones.size(), e.deathZones);
    EXPECT_EQ(Map::teleporters.size(), e.teleporters);
    EXPECT_EQ(Map::mapSwapper != nullptr, e.swapper);
    EXPECT_EQ(Map::props.size(), e.props);
    // One body per collision shape that is not light-only, one per prop.
    std::size_t solid = 0;
    // The list of rectangles also holds companion points, hence the test of the type. Those have
    // no body.
    for (const MapRect& r : Map::rects)
        solid += r.type == "rectangle" && r.name != "lightcollision";
    for (const MapPolygon& p : Map::polygons)
        solid += p.name != "lightcollision";
    // Without this a level whose collision shapes were lost would pass the equation below with 0.
    EXPECT_GT(solid, 10u);
    // The game objects' own bodies come on top.
    std::size_t objectBodies = 0;
    // Counts the bodies that some game object holds as its own, by comparing addresses.
    for (const PhysicsBody* b : PhysicsBody::instances)
        objectBodies += std::any_of(Entities::instances.begin(), Entities::instances.end(),
                                    [b](const Entities* o) { return o->body == b; });
    // A launcher's sprite body belongs to the level, not to the launcher.
    objectBodies += Launcher::instances.size();
    // What remains after taking off the game objects' bodies and the launchers' sprite bodies must
    // be one body per solid shape and one per prop.
    EXPECT_EQ(PhysicsBody::instances.size() - objectBodies, solid + e.props);
    EXPECT_FALSE(Map::getRectsByType("CompagnionPoint").empty());

    // The view near the spawn shows tiles everywhere.
    sf::RenderTexture target;
    target.create(320, 180);
    target.clear(sf::Color::Black);
    // The camera at y = -15 m starts the view 15 * 64 = 960 px down the map.
    map.drawLayers(target, {0.0f, -15.0f}, {});
    target.display();
    const sf::Image shot = target.getTexture().copyToImage();
    int lit = 0;
    // One pixel in ten each way gives 18 rows of 32, 576 samples, of which more than 400 must be
    // lit.
    for (unsigned y = 0; y < 180; y += 10)
        for (unsigned x = 0; x < 320; x += 10)
            lit += shot.getPixel(x, y) != sf::Color::Black;
    EXPECT_GT(lit, 400);
}

// The values follow the order of the fields: path, music, checkpoints, end zones, vines, death
// zones, teleporters, swapper and props.
INSTANTIATE_TEST_SUITE_P(MapTest, ShippedLevelTest,
                         testing::Values(LevelExpectation{"assets/map/map4.json", "LV1", 4, 0, 1, 1, 1, true, 1},
                                         LevelExpectation{"assets/map/airLVL.json", "LV2", 3, 3, 0, 0, 0, false, 2}),
                         [](const testing::TestParamInfo<LevelExpectation>& info) {
                             // gtest wants unique names here, so a third level would need a name
                             // of its own: every index above 0 gives "airLVL".
                             return std::string(info.index == 0 ? "map4" : "airLVL");
                         });

namespace {

// A collision shape the physics cannot hold: a size or a position beyond
// 100 km (6,400,000 px at 64 px a metre).
struct OutOfReach
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    // Must be the same as the name inside the JSON, because the test searches the console text for
    // it.
    const char* name;
    const char* object;
};

void PrintTo(const OutOfReach& c, std::ostream* os) { *os << c.object; }

// Holds no state. It is there to tie the parameter type to the test.
class CollisionBeyondReach : public testing::TestWithParam<OutOfReach>
{
};

// The object gets its record but no body, one console line names it, and the
// level plays on: a box falls onto the floor beside it.
TEST_P(CollisionBeyondReach, IsNamedOnTheConsoleAndBuildsNoBody)
{
    const OutOfReach& c = GetParam();
    makeWorld();
    Level level;
    testing::internal::CaptureStderr();
    // The floor comes first and is of ordinary size, so the test also shows that one bad shape
    // does not stop the others. It covers x 0 to 4 m and y -2 to -3 m.
    ASSERT_TRUE(level.load(mapJson(objectLayer("ground", std::string(R"(
            {"name":"floor","type":"rectangle","x":0,"y":128,"width":256,"height":64},)") + c.object))));
    const std::string err = testing::internal::GetCapturedStderr();

    // The closing quote and the " at " are part of the search, so that other text with the name in
    // it does not match.
    const std::string line = std::string("\"") + c.name + "\" at ";
    size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_NE(err.find("beyond what the physics can hold; it has no collision.\n", at), std::string::npos) << err;
    // The search goes on just behind the first hit: a second line about the same object would fail
    // the test.
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << err;
    // The floor and the shape itself, which is a rectangle or a polygon depending on the case.
    EXPECT_EQ(Map::rects.size() + Map::polygons.size(), 2u);
    ASSERT_EQ(PhysicsBody::instances.size(), 1u);
    EXPECT_TRUE(shapeHasTag(PhysicsBody::instances[0]->shapeId, "collisionBox"));

    // The floor's top is at y = -2 m; a 0.5 m box dropped from 1 m above lands on it.
    auto* crate = new PhysicsBody(b2_dynamicBody, {1.0f, -1.0f}, ShapeKind::Box, {0.5f, 0.5f}, false);
    // The fall starts at 20 m/s. Over the 60 steps, one second, that speed alone would carry the
    // box some 20 m, far below the floor, if the collision did not hold it.
    b2Body_SetLinearVelocity(crate->bodyId, {0.0f, -20.0f});
    for (int i = 0; i < 60; ++i)
        b2World_Step(*appContext->worldId, 1.0f / 60.0f, 50);
    // The centre rests half the box's height above the floor: -2 + 0.25 = -1.75.
    EXPECT_NEAR(b2Body_GetPosition(crate->bodyId).y, -2.0f + 0.25f, 0.05f);
}

// Each case puts one thing out of reach: width, height, x, y, a polygon's position or one of its
// points. The value 6500000 px is 101,562.5 m, just over the limit, while 1e20 is far beyond it.
INSTANTIATE_TEST_SUITE_P(
    MapTest, CollisionBeyondReach,
    testing::Values(
        OutOfReach{"WideRectangle", "wideWall", R"({"name":"wideWall","type":"rectangle","x":0,"y":0,"width":1e20,"height":64})"},
        OutOfReach{"TallRectangle", "tallWall", R"({"name":"tallWall","type":"rectangle","x":0,"y":0,"width":64,"height":1e20})"},
        OutOfReach{"FarRectangle", "farWall", R"({"name":"farWall","type":"rectangle","x":6500000,"y":0,"width":64,"height":64})"},
        OutOfReach{"DeepRectangle", "deepWall", R"({"name":"deepWall","type":"rectangle","x":0,"y":1e20,"width":64,"height":64})"},
        OutOfReach{"FarPolygon", "farRamp",
                   R"({"name":"farRamp","type":"polygon","x":-1e20,"y":0,"polygon":[{"x":0,"y":0},{"x":64,"y":-64},{"x":64,"y":0}]})"},
        OutOfReach{"LongPolygon", "longRamp",
                   R"({"name":"longRamp","type":"polygon","x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":1e20,"y":-64},{"x":64,"y":0}]})"}),
    [](const testing::TestParamInfo<OutOfReach>& info) { return std::string(info.param.label); });

// Just inside the reach the same shape is built as any other.
TEST(MapTest, ACollisionBoxJustInsideThePhysicsReachGetsItsBody)
{
    makeWorld();
    Level level;
    testing::internal::CaptureStderr();
    // 6300000 px is 98,437.5 m, a little under the limit of 100 km.
    ASSERT_TRUE(level.load(mapJson(objectLayer("ground", R"(
            {"name":"farWall","type":"rectangle","x":6300000,"y":0,"width":64,"height":64})"))));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("farWall"), std::string::npos) << err;
    ASSERT_EQ(PhysicsBody::instances.size(), 1u);
    // The centre is half a width further on, at 6300032 / 64 = 98,438 m. Floats of this size are
    // about 0.008 apart, so the tolerance allows little more than one step.
    EXPECT_NEAR(b2Body_GetPosition(PhysicsBody::instances[0]->bodyId).x, 6300032.0f / 64, 0.01f);
}

} // namespace

TEST(MapTest, TilesShowWhereverTheTargetsViewLooks)
{
    makeWorld();
    Level level;
    // Top row: red, green, blue, white tiles at x 0, 16, 32 and 48.
    ASSERT_TRUE(level.load(mapJson(tileLayer("main", "1,2,3,4,0,0,0,0"))));
    level.map.ambientEffect.particles.clear();
    // With the camera at 0 the map x behind a pixel is viewLeft + pixelX: -32 + 40 = 8 is red, 32
    // + 24 = 56 is white. -32 + 8 = -24 and 32 + 40 = 72 lie outside the map and stay black.
    const struct {
        float viewLeft;  // the view is the target's size, 64 x 32
        int pixelX;      // a target pixel on the top row
        sf::Color colour;
    } cases[] = {
        {-32.0f, 8, sf::Color::Black}, {-32.0f, 40, sf::Color::Red},   {-32.0f, 56, sf::Color::Green},
        {32.0f, 8, sf::Color::Blue},   {32.0f, 24, sf::Color::White},  {32.0f, 40, sf::Color::Black},
        {8.0f, 4, sf::Color::Red},     {8.0f, 50, sf::Color::White},   {8.0f, 60, sf::Color::Black},
    };
    for (const auto& c : cases) {
        sf::RenderTexture target;
        target.create(4 * kTile, 2 * kTile);
        // The view is moved while the camera stays at the origin, so the tiles to draw must be
        // chosen by the view and not by the camera alone.
        target.setView(sf::View(sf::FloatRect(c.viewLeft, 0.0f, 4.0f * kTile, 2.0f * kTile)));
        target.clear(sf::Color::Black);
        level.map.drawLayers(target, {0.0f, 0.0f}, {});
        target.display();
        EXPECT_EQ(target.getTexture().copyToImage().getPixel(static_cast<unsigned>(c.pixelX), 8), c.colour)
            << "view from x " << c.viewLeft << ", pixel " << c.pixelX;
    }
}

TEST(MapTest, SpritesGoOverTheGroundLayersAndUnderTheTreesAndTheFront)
{
    makeWorld();
    // Which layers a sprite standing on the tile at pixel (8, 8) hides.
    const struct { const char* layer; bool spriteOnTop; } cases[] = {
        {"back", true},    {"behindMain", true}, {"branches", true}, {"plateformes", true}, {"main", true},
        {"Arbre2", false}, {"Arbre", false},     {"front", false},   {"other", false},
    };
    for (const auto& c : cases) {
        Level level;
        // The one red tile lies under or over the yellow sprite, so the colour at (8, 8) tells
        // which was drawn later.
        ASSERT_TRUE(level.load(mapJson(tileLayer(c.layer, "1,0,0,0,0,0,0,0"))));
        sf::Image yellow;
        yellow.create(kTile, kTile, sf::Color::Yellow);
        ASSERT_TRUE(yellow.saveToFile(level.dir.path() + "/sprite.png"));
        // The sprite is not handed to the map. Drawing finds it through shared state, and so it
        // has to be taken down before the next case.
        auto* sprite = new AnimatedSprite("sprite.png", true, "");
        // Centred on the first tile: (8, 8) px is (0.125, -0.125) m.
        sprite->body = new PhysicsBody(b2_kinematicBody, {0.125f, -0.125f}, ShapeKind::Box, {0.25f, 0.25f}, false);
        EXPECT_EQ(pixelAfterDraw(level.map, 8, 8), c.spriteOnTop ? sf::Color::Yellow : sf::Color::Red) << c.layer;
        // The body goes first and the pointer is cleared, so the sprite does not still point at a
        // destroyed body when its own turn comes.
        sprite->body->destroy();
        sprite->body = nullptr;
        sprite->destroy();
    }
}

// Opaque tiles are written without blending; a tile with a single pixel that
// is not opaque still blends over what lies under it.
TEST(MapTest, TilesThatAreNotWhollyOpaqueBlendOverTheLayerBelow)
{
    makeWorld();
    Level level;
    sf::Image glass;
    // Starts wholly transparent, so the fourth tile, which is not painted, stays clear.
    glass.create(4 * kTile, kTile, sf::Color::Transparent);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            glass.setPixel(x, y, sf::Color::Red);                                   // 1: opaque red
            // The left half has alpha 128 and the right half alpha 0, so one tile tests both
            // mixing and letting the layer below through.
            glass.setPixel(kTile + x, y, sf::Color(0, 255, 0, x < kTile / 2 ? 128 : 0)); // 2: half see-through, half clear
            glass.setPixel(2 * kTile + x, y, sf::Color::Blue);                      // 3: blue but for one pixel
        }
    // This is pixel (5, 5) of the third tile. One such pixel must be enough for the whole tile to
    // be blended.
    glass.setPixel(2 * kTile + 5, 5, sf::Color::Transparent);
    ASSERT_TRUE(glass.saveToFile(level.dir.path() + "/glass.png"));
    std::string json = mapJson(tileLayer("back", "1,1,1,1,1,1,1,1") + "," + tileLayer("front", "2,3,0,0,0,0,0,0"));
    // Swaps the image name of the first tileset. Both names have 9 characters, and "missing.png"
    // in the second tileset is left alone.
    json.replace(json.find("tiles.png"), 9, "glass.png");
    ASSERT_TRUE(level.load(json));

    // Green at 128 / 255 over red leaves 255 * 127 / 255 = 127 of the red and adds 128 of green.
    // The tolerance of 2 allows for rounding.
    const sf::Color halfGreen = pixelAfterDraw(level.map, 4, 8);
    EXPECT_NEAR(halfGreen.r, 127, 2);
    EXPECT_NEAR(halfGreen.g, 128, 2);
    EXPECT_EQ(halfGreen.b, 0);
    EXPECT_EQ(pixelAfterDraw(level.map, 12, 8), sf::Color::Red);
    // The third tile lies in the second cell, hence the 16. Its clear pixel shows the red below,
    // and the neighbour one pixel on is blue.
    EXPECT_EQ(pixelAfterDraw(level.map, 16 + 5, 5), sf::Color::Red);
    EXPECT_EQ(pixelAfterDraw(level.map, 16 + 6, 5), sf::Color::Blue);
    // The front layer has no tile in this cell, so the red comes straight from the back layer.
    EXPECT_EQ(pixelAfterDraw(level.map, 40, 8), sf::Color::Red);
}
