// Where the level load puts the heroine: the spawn point, the save or the backup.
#include <memory>

#include <gtest/gtest.h>

#include "level/Map.h"
#include "level/SaveManager.h"
#include "level/TiledMap.h"
#include "objects/Player.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

namespace {

b2Vec2 spawnOf(const std::string& path) {
    std::unique_ptr<TiledMap> map(TiledMap::load(path));
    for (const TiledLayer& layer : map->layers)
        for (const TiledObject& o : layer.objects)
            if (o.type == "PlayerSpawn")
                return {static_cast<float>(o.x) / 64.0f, -static_cast<float>(o.y) / 64.0f};
    // The function returns a value, so gtest's fatal ASSERT macros cannot be used in it.
    // ADD_FAILURE marks the test failed and lets it run on with (0, 0).
    ADD_FAILURE() << "no PlayerSpawn in " << path;
    return {0.0f, 0.0f};
}

// Needs a heroine who already has a body, so call it after a load.
b2Vec2 heroine() {
    return b2Body_GetPosition(Player::existing()->body->bodyId);
}

const char* const kLevel = "assets/map/map4.json";

}  // namespace

TEST(MapPlayerPlacement, SpawnSaveAndBackupEachPlaceHer) {
    ScratchDir dir;
    makeTestWorld();
    Player::instance();
    // The expected place is read from the level file itself, so moving the spawn point in the map
    // does not break the test.
    const b2Vec2 spawn = spawnOf(kLevel);

    Map map;
    ASSERT_TRUE(map.load(kLevel));
    EXPECT_FLOAT_EQ(heroine().x, spawn.x);
    EXPECT_FLOAT_EQ(heroine().y, spawn.y);
    map.unload();

    // A continued save puts her where it says; the backup then wins.
    SaveManager& saves = SaveManager::instance();
    dir.write("saveFile.json", R"({"entities":{"player":{"pos":{"x":3.5,"y":-4.25}}},"map":{"name":"assets/map/map4.json"}})");
    // The file was written directly, not through the manager, so the flag is set by hand.
    saves.saveExists = true;
    ASSERT_TRUE(map.load(kLevel));
    EXPECT_FLOAT_EQ(heroine().x, 3.5f);
    EXPECT_FLOAT_EQ(heroine().y, -4.25f);
    map.unload();

    // The save file stays in place with 3.5, so reading 7 shows which of the two was used.
    dir.write("backupFile.json", R"({"entities":{"player":{"pos":{"x":7,"y":-8}}},"map":{"name":"assets/map/map4.json"}})");
    ASSERT_TRUE(map.load(kLevel));
    EXPECT_FLOAT_EQ(heroine().x, 7.0f);
    EXPECT_FLOAT_EQ(heroine().y, -8.0f);
    map.unload();

    // A level change puts her on the spawn point whatever the save says.
    Player::instance()->exitReached = true;
    // Both files still lie in the directory here, and neither 3.5 nor 7 may come through.
    ASSERT_TRUE(map.load(kLevel));
    EXPECT_FLOAT_EQ(heroine().x, spawn.x);
    map.unload();
}

TEST(MapPlayerPlacement, APositionThatIsNotTwoNumbersKeepsHerPlace) {
    ScratchDir dir;
    makeTestWorld();
    Player::instance();
    const b2Vec2 spawn = spawnOf(kLevel);
    SaveManager::instance().saveExists = false;
    // The three files fail at different depths: a coordinate that is text, a player that is a
    // number, and entities that is a number.
    for (const char* file : {R"({"entities":{"player":{"pos":{"x":"3","y":1}}}})", R"({"entities":{"player":5}})",
                             R"({"entities":7})"}) {
        dir.write("backupFile.json", file);
        Map map;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(map.load(kLevel));
        testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(heroine().x, spawn.x) << file;
        EXPECT_FLOAT_EQ(heroine().y, spawn.y) << file;
    }
}
