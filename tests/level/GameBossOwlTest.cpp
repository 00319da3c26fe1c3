// The owl in the play screen: built by the second level, driven by the map,
// its bar drawn by the screen while it is visible, deleted with the level.
#include "level/Game.h"

#include <cstdlib>
#include <filesystem>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "app/InputManager.h"
#include "app/PhysicsBody.h"
#include "app/physics/PhysicsApi.h"
#include "level/MapTransition.h"
#include "objects/Boss_Owl.h"
#include "objects/Player.h"
#include "objects/Rock.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

namespace {

// A 40 x 20 level of 64 px tiles: a floor, the heroine's spawn, and the owl
// in its arena 20 m away from her.
const char* const kOwlLevel = R"({
  "width":40, "height":20, "tilewidth":64, "tileheight":64, "type":"map", "orientation":"orthogonal",
  "tilesets":[],
  "layers":[
    {"id":1,"name":"main","type":"tilelayer","visible":true,"width":40,"height":20,"data":[]},
    {"id":2,"name":"objects","type":"objectgroup","visible":true,"objects":[
      {"id":1,"name":"floor","type":"rectangle","x":0,"y":1152,"width":2560,"height":128,"rotation":0,"visible":true},
      {"id":2,"name":"","type":"PlayerSpawn","x":128,"y":1088,"width":0,"height":0,"rotation":0,"visible":true},
      {"id":3,"name":"arena","type":"EnemyZone","x":0,"y":200,"width":2560,"height":700,"rotation":0,"visible":true},
      {"id":4,"name":"owl","type":"BossOwl","x":1280,"y":600,"width":0,"height":0,"rotation":0,"visible":true}
    ]}]
})";

struct OwlLevelFixture {
    OwlLevelFixture()
    {
        makePlayContext();
        setKeyStateSource([](int) { return false; });
        setPadStateSource([] { return PadState(); });
        dir.useOwnMaps();
        dir.write("assets/map/airLVL.json", kOwlLevel);
        MapTransition::instance().path = "assets/map/airLVL.json";
    }
    ScratchDir dir;
};

sf::Image drawn(Game& game, sf::RenderTexture& target)
{
    target.clear(sf::Color::Black);
    game.draw(target);
    target.display();
    return target.getTexture().copyToImage();
}

// Pixels that differ between two pictures inside the bar's strip at the bottom centre.
int changedInBarStrip(const sf::Image& a, const sf::Image& b)
{
    int changed = 0;
    for (unsigned y = 940; y < 1030; y += 2)
        for (unsigned x = 600; x < 1320; x += 4)
            changed += a.getPixel(x, y) != b.getPixel(x, y);
    return changed;
}

} // namespace

TEST(GameBossOwl, TheSecondLevelsOwlStartsItsFightInPlayShowsItsBarAndGoesWithTheLevel)
{
    OwlLevelFixture f;
    {
        Game game;
        Boss_Owl* owl = Boss_Owl::current;
        ASSERT_NE(owl, nullptr);
        EXPECT_FALSE(owl->barVisible);

        testing::internal::CaptureStdout();
        for (int i = 0; i < 3; ++i)
            game.update(1.f / 60.f);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(owl->fightStarted);
        ASSERT_TRUE(owl->barVisible);

        sf::RenderTexture target;
        ASSERT_TRUE(target.create(1920, 1080));
        const sf::Image withBar = drawn(game, target);
        owl->barVisible = false;
        const sf::Image withoutBar = drawn(game, target);
        EXPECT_GT(changedInBarStrip(withBar, withoutBar), 200);
        // Nothing of the bar elsewhere.
        int elsewhere = 0;
        for (unsigned y = 0; y < 900; y += 8)
            for (unsigned x = 0; x < 1920; x += 8)
                elsewhere += withBar.getPixel(x, y) != withoutBar.getPixel(x, y);
        EXPECT_EQ(elsewhere, 0);
    }
    EXPECT_EQ(Boss_Owl::current, nullptr);
}

TEST(GameBossOwl, InTheShippedSecondLevelTheFightRunsItsSwoopsAndRocksFrameAfterFrame)
{
    ScratchDir dir;
    // A heroine left by an earlier case in the same process lives in that
    // case's world: this level gets one of its own.
    delete Player::existing();
    makePlayContext();
    bool eightHeld = false;
    setKeyStateSource([&](int key) { return eightHeld && key == sf::Keyboard::Num8; });
    setPadStateSource([] { return PadState(); });
    MapTransition::instance().path = "assets/map/airLVL.json";
    std::srand(7);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool swooped = false, carried = false, rockFell = false;
    {
        Game game;
        Boss_Owl* owl = Boss_Owl::current;
        ASSERT_NE(owl, nullptr);
        Player::setPosition({105.f, -20.f});
        for (int i = 0; i < 3600 && Boss_Owl::current && !(swooped && carried && rockFell); ++i) {
            // Sent for a rock first, as the debug key does; then it chooses.
            eightHeld = i == 0;
            game.update(1.f / 60.f);
            swooped = swooped || owl->state == OwlState::Claw_Attack;
            carried = carried || owl->state == OwlState::Carry_Rock;
            for (const Rock* rock : Rock::instances)
                rockFell = rockFell || rock->state == RockState::Falling;
        }
        EXPECT_EQ(Boss_Owl::current, owl);
        EXPECT_TRUE(owl->fightStarted);
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(swooped);
    EXPECT_TRUE(carried);
    EXPECT_TRUE(rockFell);
    EXPECT_EQ(Boss_Owl::current, nullptr);
    EXPECT_TRUE(Rock::instances.empty());
}
