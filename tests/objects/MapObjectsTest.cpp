// The map loader builds the shipped levels' enemies, static enemies and
// droppers, and a save's restore kills and breaks them.
#include "level/Map.h"

#include "app/AnimatedSprite.h"
#include "app/MaterialManager.h"
#include "level/MapTransition.h"
#include "objects/Enemy.h"
#include "objects/LifeDropper.h"
#include "objects/Player.h"
#include "objects/StaticEnemy.h"
#include "tests/TestSupport.h"
#include "app/AppContext.h"
#include "tests/app/TestWorld.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// One level and what the loader must build from it. types and standing run in parallel: entry i of
// both describes Enemy::instances[i], so they need the same length and the loader's order.
struct Expected {
    const char* path;
    std::vector<std::uint16_t> types;
    std::vector<bool> standing;
    std::size_t staticEnemies;
    std::size_t droppers;
    const char* dropperTexture;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of Expected. Failures
// then show the level's path.
void PrintTo(const Expected& e, std::ostream* out) { *out << e.path; }

class ShippedLevelObjects : public testing::TestWithParam<Expected> {};

// Keeps the order of the list, so a comparison checks the order as well as the numbers.
std::vector<int> enemyIndexes() {
    std::vector<int> out;
    for (const Enemy* e : Enemy::instances)
        out.push_back(e->index);
    return out;
}

}  // namespace

TEST_P(ShippedLevelObjects, AreBuiltByTheLoader) {
    const Expected& e = GetParam();
    makeTestWorld();
    ScratchDir dir;
    MaterialManager::loadAll();
    MapTransition::instance().path = e.path;
    Map map;
    // Keeps the loader's messages out of the test log. A stream can have one capture at a time, so
    // each is ended before another begins.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(map.load(e.path));
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();

    // An assertion that stops the test, because the loop indexes both lists by the expected size.
    ASSERT_EQ(Enemy::instances.size(), e.types.size());
    for (std::size_t i = 0; i < e.types.size(); ++i) {
        const Enemy* enemy = Enemy::instances[i];
        EXPECT_EQ(enemy->type, e.types[i]) << i;
        EXPECT_EQ(enemy->isStatic, e.standing[i]) << i;
        // The index is the place in building order, and a save refers to an enemy by this number.
        EXPECT_EQ(enemy->index, static_cast<int>(i));
        // Each stands in its patrol zone, which is wider than its body.
        const float x = b2Body_GetPosition(enemy->body->bodyId).x;
        EXPECT_LT(enemy->zoneX[0], x) << i;
        EXPECT_GT(enemy->zoneX[1], x) << i;
        // The vertical pair runs from top to bottom, while the horizontal one runs from left to
        // right.
        EXPECT_GT(enemy->zoneY[0], enemy->zoneY[1]) << i;
    }
    EXPECT_EQ(StaticEnemy::instances.size(), e.staticEnemies);
    ASSERT_EQ(LifeDropper::instances.size(), e.droppers);
    for (std::size_t i = 0; i < e.droppers; ++i) {
        const LifeDropper* d = LifeDropper::instances[i];
        EXPECT_EQ(d->index, static_cast<int>(i));
        EXPECT_FALSE(d->broken);
        // The barrel on the first level, the jar on the second.
        sf::Image expected;
        ASSERT_TRUE(expected.loadFromFile(e.dropperTexture));
        const sf::Image shown = d->sprite->texture.copyToImage();
        ASSERT_EQ(shown.getSize(), expected.getSize());
        // Compares 64 * 64 pixels of 4 bytes, 16384 in all. Equal sizes were asserted above, but
        // both images must hold at least that many bytes.
        EXPECT_EQ(std::memcmp(shown.getPixelsPtr(), expected.getPixelsPtr(), 64 * 64 * 4), 0);
    }
}

TEST(MapObjectsTest, AContinuedSaveKillsTheMissingAndBreaksTheTakenDroppers) {
    makeTestWorld();
    ScratchDir dir;
    MaterialManager::loadAll();
    // The knight (0) and the golem (2) live; the plant (1) is a null gap; the
    // static enemy has no entry; dropper 1 is still whole.
    dir.write("saveFile.json", R"({"map":{"name":"assets/map/map4.json"},"entities":{
        "enemies":[{"alive":true,"index":0},null,{"alive":true,"index":2}],
        "lifeDroppers":[{"index":1}]}})");
    Map map;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(map.load("assets/map/map4.json"));
    // Restoring works on objects that are already built, so it has to follow the load.
    map.restoreObjects("saveFile.json");
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();

    // The dead plant is still listed: restoring sets its life to 0 and leaves the object in place,
    // so the indexes stay in step with the save.
    ASSERT_EQ(enemyIndexes(), (std::vector<int>{0, 1, 2}));
    // The living keep the life they were built with, 3 for the knight and 6 for the golem.
    EXPECT_EQ(Enemy::instances[0]->life, 3);
    EXPECT_EQ(Enemy::instances[1]->life, 0);
    EXPECT_EQ(Enemy::instances[2]->life, 6);
    ASSERT_EQ(StaticEnemy::instances.size(), 1u);
    // A missing list is read like a missing entry, so this one dies as well.
    EXPECT_EQ(StaticEnemy::instances[0]->life, 0);
    ASSERT_EQ(LifeDropper::instances.size(), 2u);
    // A dropper the save doesn't list counts as broken; dropper 1 is listed and stays whole.
    EXPECT_TRUE(LifeDropper::instances[0]->broken);
    EXPECT_FALSE(LifeDropper::instances[1]->broken);

    // A member of the wrong kind reads as absent: everyone dies.
    dir.write("backupFile.json", R"({"map":{"name":"assets/map/map4.json"},"entities":{"enemies":{"0":true}}})");
    testing::internal::CaptureStderr();
    map.restoreObjects("backupFile.json");
    // The message must name the full path of the bad member. Reading goes on after it, as the next
    // check shows.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"entities.enemies\" is not an array"),
              std::string::npos);
    // The knight still had 3 lives after the first restore, so the 0 comes from this one.
    EXPECT_EQ(Enemy::instances[0]->life, 0);
}

// On the real levels' floors every fighter stands on ground it recognises
// and keeps to its patrol zone while the heroine is far away.
TEST_P(ShippedLevelObjects, FightersStandOnTheirFloorsAndKeepToTheirZones) {
    const Expected& e = GetParam();
    makeTestWorld();
    ScratchDir dir;
    MaterialManager::loadAll();
    MapTransition::instance().path = e.path;
    Map map;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(map.load(e.path));
    // So far to the left that the fighters have no heroine near them and just patrol.
    Player::setPosition({-500.0f, 0.0f});
    const float dt = 1.0f / 60.0f;
    // 180 frames of 1/60 s give 3 s to land and walk about.
    for (int i = 0; i < 180; ++i) {
        b2World_Step(*appContext->worldId, dt, 50);
        for (Enemy* enemy : Enemy::getAll())
            enemy->update(dt, Player::instance());
        AnimatedSprite::updateAll(dt, 0.0f);
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(Enemy::instances.size(), e.types.size());
    for (Enemy* enemy : Enemy::instances) {
        if (enemy->isStatic) {
            // Put down on the floor below its map point when built.
            const b2Vec2 c = b2Body_GetPosition(enemy->body->bodyId);
            const float h = enemy->body->size.y;
            // The ray takes an offset, not an end point, so it reaches one body height below the
            // centre.
            const b2RayResult floor =
                b2World_CastRayClosest(*appContext->worldId, c, {0.0f, -h}, b2DefaultQueryFilter());
            ASSERT_TRUE(floor.hit) << "type " << enemy->type;
            // For a body 2 m high the centre must be 0.475 * 2 = 0.95 m above the floor, give or
            // take 1 cm.
            EXPECT_NEAR(c.y - floor.point.y, 0.475f * h, 0.01f) << "type " << enemy->type;
        } else {
            EXPECT_TRUE(enemy->isOnGround()) << "type " << enemy->type;
        }
        EXPECT_FALSE(enemy->dying);
        const float x = b2Body_GetPosition(enemy->body->bodyId).x;
        // Allows an overshoot of 0.2 m at each end, for the distance covered before a fighter
        // turns.
        EXPECT_GE(x, enemy->zoneX[0] - 0.2f) << "type " << enemy->type;
        EXPECT_LE(x, enemy->zoneX[1] + 0.2f) << "type " << enemy->type;
    }
}

// Both parameterised tests run once per level. The last argument names the runs by index, and an
// index other than 0 gives airLVL, so a third level needs a name of its own: GoogleTest requires
// them to be unique.
INSTANTIATE_TEST_SUITE_P(
    Levels, ShippedLevelObjects,
    testing::Values(Expected{"assets/map/map4.json", {0, 1, 3}, {false, true, false}, 1, 2, "assets/Tonneau.png"},
                    Expected{"assets/map/airLVL.json", {2, 1}, {false, true}, 1, 2, "assets/Jarre.png"}),
    [](const testing::TestParamInfo<Expected>& info) { return info.index == 0 ? "map4" : "airLVL"; });
