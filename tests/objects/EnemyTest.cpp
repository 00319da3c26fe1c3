#include "objects/Enemy.h"

#include "app/AnimatedSprite.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "app/TextureManager.h"
#include "level/Map.h"
#include "objects/EnemyConfig.h"
#include "objects/HitBox.h"
#include "objects/Projectil.h"
#include "objects/StaticEnemy.h"
#include "tests/TestSupport.h"
#include "tests/objects/EnemyTestSupport.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool listed(const Entities* e) {
    return std::find(Entities::instances.begin(), Entities::instances.end(), e) != Entities::instances.end();
}

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = makeTestWorld();
        MaterialManager::loadAll();
        makeFloor();
    }
    ScratchDir dir;
    b2WorldId world{};
};

}  // namespace

TEST_F(EnemyTest, ConfigurationShapesEachTypesBodyAndAbilities) {
    // The heroine stands at the origin; these enemies are far from her.
    Enemy* knight = makeEnemy(0, {100.0f, 0.8f}, 95.0f, 105.0f);
    Enemy* plant = makeEnemy(1, {110.0f, 0.8f}, 95.0f, 105.0f, 2.0f, 2.0f, 3, true);
    Enemy* golem = makeEnemy(3, {120.0f, 1.0f}, 95.0f, 105.0f);
    ASSERT_EQ(Enemy::instances, (std::vector<Enemy*>{knight, plant, golem}));

    EXPECT_TRUE(knight->canRanged);
    EXPECT_FALSE(knight->canBlock);
    EXPECT_TRUE(golem->canBlock && golem->blockReady);
    EXPECT_FALSE(plant->canRanged || plant->canBlock);
    EXPECT_EQ(knight->attackTimer, 2.0f);
    EXPECT_EQ(plant->hitFrameStart, 3);
    EXPECT_EQ(plant->hitFrameEnd, 5);
    // A standing enemy loads no walk, fall or shot sheets.
    EXPECT_EQ(plant->sheets[static_cast<int>(EnemyState::Walk)], nullptr);
    EXPECT_NE(golem->sheets[static_cast<int>(EnemyState::Block)], nullptr);

    // One figure of the strip, scaled: the knight's 80 x 128 frame at 0.75,
    // the golem's 96 x 96 at 1.25.
    EXPECT_NEAR(knight->body->size.x, 80 * 0.75f / 64, 1e-4f);
    EXPECT_NEAR(knight->body->size.y, 128 * 0.75f / 64, 1e-4f);
    EXPECT_NEAR(golem->body->size.y, 96 * 1.25f / 64, 1e-4f);
    EXPECT_EQ(knight->animations[static_cast<int>(EnemyState::Attack1)].frameRect.width, 160);
    EXPECT_EQ(b2Body_GetGravityScale(knight->body->bodyId), 0.0f);
    EXPECT_TRUE(shapeHasTag(knight->body->shapeId, ShapeTags::Enemy));
}

TEST_F(EnemyTest, TypesWithoutARowAndBossesStayOutOfTheList) {
    testing::internal::CaptureStdout();
    Enemy* unknown = makeEnemy(7, {100.0f, 0.8f}, 95.0f, 105.0f);
    Enemy* boss = makeEnemy(999, {105.0f, 0.8f}, 95.0f, 105.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Id : 7\nEnemyConfig manquante pour id=7\n"), std::string::npos);
    EXPECT_EQ(out.find("999"), std::string::npos);
    EXPECT_TRUE(Enemy::instances.empty());
    EXPECT_TRUE(shapeHasTag(boss->body->shapeId, ShapeTags::Enemy));
    delete unknown;
    delete boss;
    EXPECT_TRUE(Entities::instances.empty());
}

TEST_F(EnemyTest, PatrolTurnsAtTheZoneEdgesAndStaysInside) {
    Enemy* knight = makeEnemy(0, {100.0f, 0.8f}, 98.0f, 102.0f, 2.0f);
    float lowest = 100.0f, highest = 100.0f;
    bool wentLeft = false, cameBack = false;
    for (int i = 0; i < 60 * 12; ++i) {
        playFrame(world, kFrame);
        const float x = positionOf(knight).x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        wentLeft = wentLeft || knight->patrolDirection < 0;
        cameBack = cameBack || (wentLeft && knight->patrolDirection > 0);
    }
    EXPECT_TRUE(wentLeft);
    EXPECT_TRUE(cameBack);
    // Half speed (1 m/s): it overshoots an edge by one frame's step at most.
    EXPECT_GE(lowest, 98.0f - 0.1f);
    EXPECT_LE(highest, 102.0f + 0.1f);
    EXPECT_LT(lowest, 98.2f);
    EXPECT_GT(highest, 101.8f);
    EXPECT_NEAR(knight->velocity.x, knight->patrolDirection * 1.0f, 1e-4f);
    EXPECT_NEAR(positionOf(knight).y, 0.75f, 0.05f);  // it walks on the floor
    EXPECT_FALSE(knight->playerDetected);
}

TEST_F(EnemyTest, DecisionsByWhereTheHeroineStands) {
    // The heroine at the origin; each row places one knight (range 2, speed 2).
    struct Row {
        const char* name;
        float x, left, right;
        float vx;
        int facing;
        float facingSign;
        bool attacking;
    };
    const Row rows[] = {
        {"far away: patrol", 12.0f, -20.0f, 20.0f, 1.0f, 1, 1.0f, false},
        {"in the zone beyond reach: chase", 5.0f, -20.0f, 20.0f, -2.0f, -1, -1.0f, false},
        {"within reach: strike", 1.5f, -20.0f, 20.0f, 0.0f, -1, -1.0f, true},
        // Zone 3..8, margin 1: she is beyond it.
        {"beyond the zone: back away facing her", 5.0f, 3.0f, 8.0f, 2.0f, 1, -1.0f, false},
        {"beyond the zone at its edge: hold", 1.9f, 3.0f, 8.0f, 0.0f, 1, -1.0f, false},
        // A zone 3.9 m wide has margin 0: 0 is outside 0.1..4.
        {"integer margin", 3.0f, 0.1f, 4.0f, 2.0f, 1, -1.0f, false},
    };
    for (const Row& r : rows) {
        Enemy* e = makeEnemy(0, {r.x, 0.8f}, r.left, r.right);
        testing::internal::CaptureStdout();
        e->updateAI(nullptr, static_cast<int>((r.right - r.left) * 0.25f));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(e->velocity.x, r.vx) << r.name;
        EXPECT_EQ(e->facing, r.facing) << r.name;
        EXPECT_EQ(e->facingSign, r.facingSign) << r.name;
        EXPECT_EQ(e->attacking, r.attacking) << r.name;
        EXPECT_EQ(out == "Enemy attacks!\n", r.attacking) << r.name;
        delete e;
    }
}

TEST_F(EnemyTest, AStrikeSpawnsOneHitBoxOnItsFramesAndEnds) {
    Enemy* knight = makeEnemy(0, {1.5f, 0.8f}, -20.0f, 20.0f, 2.0f, 2.0f);
    testing::internal::CaptureStdout();
    int boxFrames = 0;
    bool sawFirstFrames = false;
    for (int i = 0; i < 90 && (i < 5 || knight->attacking); ++i) {
        playFrame(world, kFrame);
        if (knight->state == EnemyState::Attack1 && knight->sprite->animation.currentFrame < 6)
            sawFirstFrames = sawFirstFrames || knight->attackHitBox == nullptr;
        if (knight->attackHitBox) {
            ++boxFrames;
            EXPECT_TRUE(shapeHasTag(knight->attackHitBox->body->shapeId, ShapeTags::EnemyAttack));
            // In front of the knight, towards the heroine on its left.
            EXPECT_LT(positionOf(knight->attackHitBox).x, positionOf(knight).x);
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sawFirstFrames);
    EXPECT_GT(boxFrames, 0);
    EXPECT_FALSE(knight->attacking);
    EXPECT_EQ(knight->attackHitBox, nullptr);
}

TEST_F(EnemyTest, AShooterFiresOncePerWindupAndAttackAnimation) {
    // Speed 0 keeps the knight 5 m from her: beyond reach, within 10 m.
    makeEnemy(2, {5.0f, 0.8f}, -20.0f, 20.0f, 0.0f, 2.0f);
    testing::internal::CaptureStdout();
    std::vector<float> shots;
    std::size_t seen = 0;
    float t = 0.0f;
    for (int i = 0; i < 60 * 7; ++i) {
        playFrame(world, kFrame);
        t += kFrame;
        for (Projectil* p : std::vector<Projectil*>(Projectil::instances))
            p->update(kFrame);
        if (Projectil::instances.size() > seen)
            shots.push_back(t);
        seen = Projectil::instances.size();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GE(shots.size(), 2u);
    // 1.5 s of wind-up, then the shot on the sixth frame of a 10 fps strip.
    EXPECT_NEAR(shots[0], 1.5f + 0.55f, 0.1f);
    EXPECT_NEAR(shots[1] - shots[0], 1.5f + 0.75f, 0.15f);
    EXPECT_NE(out.find("Enemy starts a distance attack!"), std::string::npos);
}

TEST_F(EnemyTest, HitsCostOneLifePerCooldownAndTheLastKills) {
    Enemy* knight = makeEnemy(0, {100.0f, 0.8f}, 95.0f, 105.0f, 2.0f, 2.0f, 2);
    PhysicsBody* swing = makeStrike({100.0f, 0.8f}, ShapeTags::PlayerAttack);
    PhysicsBody* brush = makeStrike({100.0f, 0.8f}, ShapeTags::Player);
    knight->onSensorBegin(brush);
    EXPECT_EQ(knight->life, 2);
    knight->onSensorBegin(swing);
    knight->onSensorBegin(swing);  // within 0.3 s
    EXPECT_EQ(knight->life, 1);
    EXPECT_TRUE(knight->hitFlash);
    playFrame(world, kFrame);
    ASSERT_NE(knight->sprite->material, nullptr);
    EXPECT_EQ(knight->sprite->material->name, "hitFlash");
    EXPECT_TRUE(knight->sprite->ownsMaterial);
    for (int i = 0; i < 7; ++i)
        playFrame(world, kFrame);
    // After the flash: the shared default material.
    EXPECT_FALSE(knight->hitFlash);
    EXPECT_EQ(knight->sprite->material, MaterialManager::get("default"));
    EXPECT_FALSE(knight->sprite->ownsMaterial);

    // The swing reaches the knight through the world's events after the cooldown.
    for (int i = 0; i < 22; ++i)
        playFrame(world, kFrame);
    EXPECT_FALSE(knight->hurtCooldown);
    swing->destroy();
    swing = makeStrike({100.0f, 0.8f}, ShapeTags::PlayerAttack);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 4; ++i)
        playFrame(world, kFrame);
    EXPECT_EQ(knight->life, 0);
    playFrame(world, kFrame);
    EXPECT_TRUE(knight->dying);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Life : 0 - Death : 0\n"), std::string::npos);

    // Five death frames at 10 fps, then it deletes itself.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 60 && listed(knight); ++i)
        playFrame(world, kFrame);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Enemy destructor called for id=0"),
              std::string::npos);
    EXPECT_FALSE(listed(knight));
    EXPECT_TRUE(Enemy::instances.empty());
}

TEST_F(EnemyTest, AFallOutOfTheLevelKillsSilentlyAndNoLevelMeansNoLine) {
    Enemy* knight = makeEnemy(0, {100.0f, -20.0f}, 95.0f, 105.0f);
    playFrame(world, kFrame);
    EXPECT_FALSE(knight->dying);  // no level loaded, no fall-out line

    Map level;
    level.height = 10;
    level.tileHeight = 64;
    level.tileWidth = 64;
    Map::loaded = &level;  // fall-out line at y = -11
    testing::internal::CaptureStdout();
    playFrame(world, kFrame);
    EXPECT_TRUE(knight->dying);
    EXPECT_EQ(knight->life, 3);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Life : 3 - Death : 1\n"), std::string::npos);
    Map::loaded = nullptr;
}

// The largest map the reader takes, a million tiles of a million pixels: its
// line lies 1e12 px down, far below a knight standing near its top, whatever
// an int could hold of that depth.
TEST_F(EnemyTest, TheFallOutLineOfTheLargestMapLiesBelowItsFloor) {
    Enemy* knight = makeEnemy(0, {100.0f, -20.0f}, 95.0f, 105.0f);
    Map level;
    level.height = 1000000;
    level.tileHeight = 1000000;
    level.tileWidth = 1000000;
    Map::loaded = &level;
    playFrame(world, kFrame);
    EXPECT_FALSE(knight->dying);
    Map::loaded = nullptr;
}

// What the heroine sees: one figure of each sheet, centred on the body and
// mirrored by its facing, for idle and for the double-width strike.
TEST_F(EnemyTest, EachSheetShowsOneFigureCentredOnTheBodyWhicheverWayItFaces) {
    Enemy* knight = makeEnemy(0, {5.0f, -5.0f}, -20.0f, 20.0f);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(640, 640));
    // The camera puts the body's centre at pixel (320, 320).
    const b2Vec2 camera = {0.0f, 0.0f};
    auto drawnColumns = [&](int& left, int& right) {
        AnimatedSprite::updateAll(0.0f, 0.0f);  // re-centres the origin
        target.clear(sf::Color::Transparent);
        knight->sprite->draw(target, camera, {});
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        left = 640;
        right = -1;
        for (unsigned y = 0; y < 640; ++y)
            for (unsigned x = 0; x < 640; ++x)
                if (image.getPixel(x, y).a > 0) {
                    left = std::min(left, static_cast<int>(x));
                    right = std::max(right, static_cast<int>(x));
                }
    };
    for (float sign : {1.0f, -1.0f}) {
        for (EnemyState shown : {EnemyState::Idle, EnemyState::Attack1}) {
            knight->setAnimation(shown);
            knight->sprite->setScale({0.75f * sign, 0.75f});
            int left = 0, right = 0;
            drawnColumns(left, right);
            const float half = (shown == EnemyState::Idle ? 80 : 160) * 0.75f / 2.0f;
            ASSERT_LE(left, right) << "nothing drawn";
            // The figure lies within one frame around the body's centre.
            EXPECT_GE(left, 320 - half - 1) << sign;
            EXPECT_LE(right, 320 + half + 1) << sign;
        }
    }
    // The body keeps one figure's width while the strike's sheet is shown.
    EXPECT_NEAR(knight->body->size.x, 80 * 0.75f / 64, 1e-4f);
}

// Each state shows the sheet its file is named after, for enemies that have
// a sheet for every state they use, and for the dormant kind.
TEST_F(EnemyTest, EachStateShowsTheSheetNamedAfterIt) {
    const char* const names[7] = {"IDLE.png", "WALK.png", "FALL.png", "ATTACK1.png",
                                  "ATTACK2.png", "DEATH.png", "BLOCK.png"};
    TextureManager* cache = TextureManager::instance();
    for (std::uint16_t type : {std::uint16_t(0), std::uint16_t(3)}) {
        Enemy* e = makeEnemy(type, {100.0f + type, 0.8f}, 95.0f, 110.0f);
        const std::string folder = "assets/Enemies/" + std::to_string(type) + "/";
        for (int s = 0; s < 7; ++s) {
            if (e->sheets[s]) {
                EXPECT_EQ(e->sheets[s], cache->get(folder + names[s])) << folder << names[s];
            }
        }
        for (EnemyState s : {EnemyState::Idle, EnemyState::Attack1, EnemyState::Death})
            EXPECT_NE(e->sheets[static_cast<int>(s)], nullptr) << folder << names[static_cast<int>(s)];
    }
    const char* const dormant[5] = {"SLEEP.png", "WAKE.png", "IDLE.png", "ATTACK.png", "DEATH.png"};
    StaticEnemy* plant = makeStaticEnemyAt({120.0f, 0.0f});
    for (int s = 0; s < 5; ++s) {
        ASSERT_NE(plant->sheets[s], nullptr) << dormant[s];
        EXPECT_EQ(plant->sheets[s], cache->get(std::string("assets/Static_Enemies/0/") + dormant[s])) << dormant[s];
    }
}
