// The first level's boss in the real level: the map builds the rat and its
// gate, the boss panel drives it, and its fade opens the way to the map
// swapper and the second level.
#include <cmath>
#include <string>

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "app/FadeOverlay.h"
#include "app/InputManager.h"
#include "app/PhysicsBody.h"
#include "level/Game.h"
#include "level/Map.h"
#include "level/MapTransition.h"
#include "objects/BossTransition.h"
#include "objects/Boss_Rat.h"
#include "objects/Player.h"
#include "tests/FixedDraws.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Whether a ray across the gate's place, at its middle height, meets the gate.
bool gateBars(b2Vec2 gateCentre) {
    const b2RayResult hit = b2World_CastRayClosest(*appContext->worldId, {gateCentre.x - 3.0f, gateCentre.y},
                                                   {6.0f, 0.0f}, b2DefaultQueryFilter());
    return hit.hit && std::fabs(hit.point.x - (gateCentre.x - 0.25f)) < 0.05f;
}

}  // namespace

TEST(BossRatLevel, TheGateStandsUntilTheRatsFadeAndTheSwapperBehindLeadsOn) {
    ScratchDir dir;
    FixedDraws draws(FixedDraws::Seed{1});  // the rat's chance and the motes', the same every run
    makePlayContext();
    delete inputManager;
    inputManager = new InputManager();  // the bindings, as before the program's main
    Game game;
    sf::RenderWindow window(sf::VideoMode(64, 64), "rat");
    sf::Event::KeyEvent key{};
    auto press = [&](sf::Keyboard::Key code) {
        key.code = code;
        game.keyPressed(key, window);
    };

    Boss_Rat* rat = Boss_Rat::current;
    ASSERT_NE(rat, nullptr) << "the first level has its rat";
    ASSERT_NE(BossTransition::current, nullptr);
    EXPECT_EQ(rat->life, 20);
    EXPECT_FLOAT_EQ(rat->speedMultiplier, 0.6f);  // the level's difficulty 1
    const b2Vec2 spawn = b2Body_GetPosition(rat->body->bodyId);
    EXPECT_NEAR(spawn.x, 12480.0f / 64.0f, 0.01f);
    const b2Vec2 gate = b2Body_GetPosition(BossTransition::current->body->bodyId);
    EXPECT_TRUE(gateBars(gate));

    // Debug mode's Numpad6 puts the heroine on the rat, once per press.
    Player* heroine = Player::existing();
    ASSERT_NE(heroine, nullptr);
    DebugToggles::debugMode = true;
    setKeyStateSource([](int k) { return k == sf::Keyboard::Numpad6; });
    game.update(kDt);
    const b2Vec2 onRat = b2Body_GetPosition(heroine->body->bodyId);
    EXPECT_NEAR(onRat.x, b2Body_GetPosition(rat->body->bodyId).x, 0.5f);
    b2Body_SetTransform(heroine->body->bodyId, {20.0f, -20.0f}, b2Rot_identity);
    game.update(kDt);
    EXPECT_LT(b2Body_GetPosition(heroine->body->bodyId).x, 30.0f);
    setKeyStateSource(nullptr);
    DebugToggles::debugMode = false;
    b2Body_SetTransform(heroine->body->bodyId, {8.5f, -21.0f}, b2Rot_identity);

    // The panel's respawn on a living rat: back to its spawn, life refilled.
    rat->life = 3;
    b2Body_SetTransform(rat->body->bodyId, {spawn.x - 5.0f, spawn.y}, b2Rot_identity);
    testing::internal::CaptureStdout();
    press(sf::Keyboard::Numpad7);
    for (int i = 0; i < 7; ++i)
        press(sf::Keyboard::Down);
    press(sf::Keyboard::Enter);
    EXPECT_EQ(Boss_Rat::current, rat);
    EXPECT_EQ(rat->life, 20);
    EXPECT_NEAR(b2Body_GetPosition(rat->body->bodyId).x, spawn.x, 0.01f);

    // "Tuer": the death, its fade, then the rat and the gate are gone.
    press(sf::Keyboard::Down);
    press(sf::Keyboard::Enter);
    EXPECT_TRUE(rat->deathFade);
    EXPECT_EQ(rat->state, RatState::Death);
    int frames = 0;
    for (; frames < 60 * 8 && Boss_Rat::current; ++frames) {
        game.update(kDt);
        if (Boss_Rat::current) {
            EXPECT_NE(BossTransition::current, nullptr);
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Killing Boss Rat...\n"), std::string::npos);
    EXPECT_EQ(Boss_Rat::current, nullptr);
    EXPECT_EQ(BossTransition::current, nullptr);
    EXPECT_GT(frames, 60 * 5);
    EXPECT_FALSE(gateBars(gate));

    // Without a rat the keys do nothing; the respawn itself builds a fresh
    // one, stronger and without the level's difficulty.
    testing::internal::CaptureStdout();
    press(sf::Keyboard::Up);
    press(sf::Keyboard::Enter);
    EXPECT_EQ(Boss_Rat::current, nullptr);
    Map::respawnBossRat();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(Boss_Rat::current, nullptr);
    EXPECT_EQ(Boss_Rat::current->life, 30);
    EXPECT_EQ(Boss_Rat::current->maxLife, 30);
    EXPECT_FLOAT_EQ(Boss_Rat::current->speedMultiplier, 1.0f);
    EXPECT_NE(Boss_Rat::current, nullptr);

    // Behind the gate's place, the map swapper starts the change to the second level.
    b2Body_SetTransform(heroine->body->bodyId, {224.0f, -20.0f}, b2Rot_identity);
    testing::internal::CaptureStdout();
    game.update(kDt);
    EXPECT_TRUE(MapTransition::instance().requested);
    FadeOverlay& overlay = FadeOverlay::instance();
    for (int i = 0; i < 16; ++i) {
        overlay.step(0.125f);
        MapTransition::instance().update();
        game.update(0.125f);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(MapTransition::instance().path, "assets/map/airLVL.json");
    EXPECT_NE(Map::loaded, nullptr);
    EXPECT_EQ(Boss_Rat::current, nullptr);
    EXPECT_TRUE(Boss_Rat::coins.empty());
}
