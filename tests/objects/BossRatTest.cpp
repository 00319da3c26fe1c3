// The rat boss in a real world with the real heroine: its moves, its coins,
// its damage and its death into the fade that opens the gate.
#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Material.h"
#include "app/SoundManager.h"
#include "objects/BossTransition.h"
#include "objects/HitBox.h"
#include "objects/Boss_Rat.h"
#include "tests/FixedDraws.h"
#include "tests/objects/PlayerFixture.h"

namespace {

const float kArenaX[2] = {-30.0f, 30.0f};
const float kArenaY[2] = {10.0f, 0.0f};

class BossRatTest : public PlayerFixture {
protected:
    // Every case meets the same chance: draws of one half bring neither rage
    // nor calm. Cases that need other draws fix their own.
    FixedDraws evenDraws{0.5f};

    void SetUp() override {
        PlayerFixture::SetUp();
        SoundManager::probeAudioDevice();
        SoundManager::loadAll();
        makeGround(-60.0f, 100.0f, 0.0f);
    }

    // The rat as the level builds it: the first level's difficulty.
    Boss_Rat* makeRat(b2Vec2 at = {0.0f, 1.0f}) {
        auto* sprite = new AnimatedSprite("assets/0.png", true, "");
        sprite->body = new PhysicsBody(b2_dynamicBody, at, ShapeKind::Capsule, {1.0f, 1.0f}, false);
        sprite->setScale({1.0f, 1.0f});
        sprite->body->eventsEnabled = true;
        sprite->setMaterial("default", true);
        auto* rat = new Boss_Rat(sprite, 20, 2.5f, 2.0f, kArenaX, kArenaY);
        b2Body_SetTransform(rat->body->bodyId, at, b2Rot_identity);
        rat->setDifficulty(1.0f);
        return rat;
    }

    // One play frame with the rat driven as the level drives it.
    void ratFrame(Player* heroine) {
        frame();
        if (Boss_Rat::current)
            Boss_Rat::current->update(kDt, heroine);
    }

    // Runs until the rat leaves its current state (at most n frames) and
    // returns the new state.
    RatState nextState(Player* heroine, int n = 600) {
        const RatState from = Boss_Rat::current->state;
        for (int i = 0; i < n && Boss_Rat::current && Boss_Rat::current->state == from; ++i)
            ratFrame(heroine);
        return Boss_Rat::current ? Boss_Rat::current->state : from;
    }

    // A heroine's swing over the rat for two frames, then gone.
    void swingAt(Boss_Rat* rat, Player* heroine) {
        auto* box = new PhysicsBody(b2_kinematicBody, b2Body_GetPosition(rat->body->bodyId), ShapeKind::Box,
                                    {1.0f, 1.0f}, true);
        setShapeTag(box->shapeId, ShapeTags::PlayerAttack);
        b2Shape_EnableSensorEvents(box->shapeId, true);
        ratFrame(heroine);
        ratFrame(heroine);
        box->destroy();
    }

    // The boss panel's weight multipliers: melee, tail, coins, dash.
    static void setChances(Boss_Rat* rat, const float (&chances)[4]) {
        rat->chanceMelee = chances[0];
        rat->chanceTail = chances[1];
        rat->chanceCoins = chances[2];
        rat->chanceDash = chances[3];
    }

    // One AI step on which the current state's time runs out, with every
    // draw it makes (draws of them) fixed at unit.
    static void stepOnDraw(Boss_Rat* rat, Player* heroine, float unit, int draws = 1) {
        rat->stateTime = kDt / 2.0f;
        FixedDraws fixed({unit});
        rat->updateAI(kDt, heroine);
        EXPECT_EQ(fixed.taken(), draws);
    }

    // The sprite's colour is its material's "u_color".
    static float alpha(const Boss_Rat* rat) { return rat->sprite->material->vec4s.at("u_color").w; }

    static b2Vec2 at(const Entities* e) { return b2Body_GetPosition(e->body->bodyId); }
};

}  // namespace

TEST_F(BossRatTest, ItWaitsOnTheFloorUntilSheComesWithinElevenMetres) {
    Player* heroine = makePlayer(20.0f, 0.0f);
    Boss_Rat* rat = makeRat();
    EXPECT_EQ(Boss_Rat::current, rat);
    EXPECT_EQ(rat->type, 999);
    EXPECT_TRUE(Enemy::instances.empty());
    EXPECT_TRUE(shapeHasTag(rat->body->shapeId, ShapeTags::Enemy));
    // One 256 x 160 frame at 0.75.
    EXPECT_NEAR(rat->body->size.x, 3.0f, 1e-4f);
    EXPECT_NEAR(rat->body->size.y, 1.875f, 1e-4f);
    EXPECT_FLOAT_EQ(rat->speedMultiplier, 0.6f);
    EXPECT_FLOAT_EQ(rat->dashSpeed, 12.0f);
    EXPECT_FLOAT_EQ(rat->minDashTime, 0.25f / 0.6f);

    for (int i = 0; i < 60; ++i)
        ratFrame(heroine);
    EXPECT_EQ(rat->state, RatState::Idle);
    EXPECT_FALSE(rat->playerDetected);
    EXPECT_FALSE(rat->barVisible);
    // Its own gravity and ground step keep it standing on the floor.
    EXPECT_NEAR(at(rat).y, 1.875f / 2.0f, 0.1f);

    Player::setPosition({rat->body ? at(rat).x + 11.0f : 11.0f, 1.0f});
    ratFrame(heroine);
    EXPECT_TRUE(rat->playerDetected);
    EXPECT_EQ(rat->state, RatState::Idle_Fight);
    EXPECT_TRUE(rat->barVisible);
    EXPECT_NEAR(rat->stateTime, 0.2f / 0.6f - kDt, 1e-4f);
}

TEST_F(BossRatTest, ABiteThatConnectsLeadsToABackDashAndACoinThrowAtHer) {
    Player* heroine = makePlayer(2.6f, 0.0f);
    Boss_Rat* rat = makeRat();
    settle(30);
    rat->playerDetected = true;
    rat->EnterState(RatState::Melee_Windup);
    testing::internal::CaptureStdout();
    std::vector<RatState> seen{rat->state};
    std::size_t mostBoxes = 0;
    int lifeBefore = heroine->life;
    for (int i = 0; i < 900 && seen.back() != RatState::Recover; ++i) {
        ratFrame(heroine);
        mostBoxes = std::max(mostBoxes, rat->meleeHitBoxes.size());
        if (rat->state != seen.back())
            seen.push_back(rat->state);
    }
    for (int i = 0; i < 60; ++i)
        ratFrame(heroine);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(seen, (std::vector<RatState>{RatState::Melee_Windup, RatState::Melee_Strike, RatState::Dash_Backward,
                                           RatState::Coin_Windup, RatState::Throw_Coins, RatState::Recover}));
    // Two bites, on frames 2 and 5, both gone when the strike ends.
    EXPECT_EQ(mostBoxes, 2u);
    EXPECT_TRUE(rat->meleeHitBoxes.empty());
    EXPECT_NE(out.find("[Boss_Rat] EnterState: Throw_Coins -> coinThrowFrame=11 animFrames=13\n"), std::string::npos);
    EXPECT_NE(out.find("[Boss_Rat] Coin spawned 2\n"), std::string::npos);
    EXPECT_NE(out.find("[Boss_Rat] StartDashTowards: pos.x="), std::string::npos);
    EXPECT_GT(rat->coinCooldown, 8.0f);  // 6 s at 0.6, a second of it gone
    // The coins flew at her: the bite or the coins hurt her, and coins that
    // met her were spent and deleted by the rat.
    EXPECT_LT(heroine->life, lifeBefore);
    EXPECT_NE(out.find("[Boss_Rat] Coin deleted"), std::string::npos);
}

TEST_F(BossRatTest, ACoinIgnoresTheRatAndCoinsAndIsSpentByHerOrItsThirdBounce) {
    Player* heroine = makePlayer(20.0f, 0.0f);
    Boss_Rat* rat = makeRat();
    rat->attackFacing = 1;
    testing::internal::CaptureStdout();
    rat->spawnCoins();
    ASSERT_EQ(Boss_Rat::coins.size(), 2u);
    CoinInfo* coin = Boss_Rat::coins[0];
    CoinInfo* other = Boss_Rat::coins[1];
    EXPECT_TRUE(shapeHasTag(coin->body->shapeId, ShapeTags::EnemyCoin));
    EXPECT_EQ(b2Body_GetGravityScale(coin->body->bodyId), 0.0f);
    const b2Vec2 v = b2Body_GetLinearVelocity(coin->body->bodyId);
    EXPECT_NEAR(v.x, std::cos(0.5f * 2.9f) * 12.0f * 11.6f, 1e-3f);
    EXPECT_LT(v.y, -1.5f);

    PhysicsBody* wall = makeGround(40.0f, 41.0f, 5.0f);
    PhysicsBody* untagged = makeGround(50.0f, 51.0f, 5.0f, nullptr);
    coin->onContactBegin(rat->body);
    coin->onContactBegin(other->body);
    coin->onContactBegin(untagged);
    coin->onContactBegin(nullptr);
    EXPECT_EQ(coin->bounces, 0);
    coin->onContactBegin(wall);
    coin->onContactBegin(wall);
    EXPECT_EQ(coin->bounces, 2);
    EXPECT_FALSE(coin->spent);
    coin->onContactBegin(wall);
    EXPECT_TRUE(coin->spent);

    other->onSensorBegin(heroine->body);
    EXPECT_TRUE(other->spent);

    rat->update(kDt, heroine);
    EXPECT_TRUE(Boss_Rat::coins.empty());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Boss_Rat] Coin deleted 1\n[Boss_Rat] Coin deleted 0\n"), std::string::npos);
}

TEST_F(BossRatTest, CoinsThrownAtAWallBounceAndAreGoneAfterThreeBounces) {
    Boss_Rat* rat = makeRat();
    // A wall 5 m to the right, a ceiling above: the coins rattle between them,
    // the floor and the rat.
    PhysicsBody* wall = makeGround(6.0f, 7.0f, 6.0f, "collisionBox", false, 6.0f);
    makeGround(-10.0f, 10.0f, 4.0f, "collisionBox", false, 0.5f);
    ASSERT_NE(wall, nullptr);
    rat->aiEnabled = false;
    rat->attackFacing = 1;
    testing::internal::CaptureStdout();
    rat->spawnCoins();
    int n = 0;
    while (!Boss_Rat::coins.empty() && n < 600) {
        ratFrame(nullptr);
        ++n;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Boss_Rat::coins.empty());
    EXPECT_LT(n, 600);
}

TEST_F(BossRatTest, TheTailBoxGrowsToSixMetresAndGoesWithTheSwipe) {
    Player* heroine = makePlayer(-2.0f, 0.0f);
    Boss_Rat* rat = makeRat();
    settle(30);
    // A forced swipe, as the boss panel gives one, with the fight logic off.
    rat->aiEnabled = false;
    rat->debugForced = true;
    rat->playerDetected = true;
    rat->EnterState(RatState::Tail_Swipe);
    float widest = 0.0f;
    float firstWidth = 0.0f;
    float boxX = 0.0f;
    for (int i = 0; i < 300 && rat->state == RatState::Tail_Swipe; ++i) {
        ratFrame(heroine);
        if (rat->tailHitBox) {
            const float w = rat->tailHitBox->body->size.x;
            if (firstWidth == 0.0f)
                firstWidth = w;
            if (w > widest) {
                widest = w;
                boxX = b2Body_GetPosition(rat->tailHitBox->body->bodyId).x;
            }
            EXPECT_TRUE(shapeHasTag(rat->tailHitBox->body->shapeId, ShapeTags::EnemyAttack));
        }
    }
    EXPECT_EQ(rat->state, RatState::Idle);  // the forced end
    EXPECT_FALSE(rat->debugForced);
    // The box lives out its own time: one update more.
    ratFrame(heroine);
    EXPECT_NEAR(firstWidth, 1.2f, 0.01f);
    EXPECT_NEAR(widest, 6.0f, 0.01f);
    // At full length it reaches out on her side (she stands left).
    EXPECT_EQ(rat->attackFacing, 0);  // unlocked again in Idle
    EXPECT_NEAR(boxX, at(rat).x - 1.3f, 0.05f);
    EXPECT_EQ(rat->tailHitBox, nullptr);
    EXPECT_TRUE(HitBox::instances.empty() ||
                std::none_of(HitBox::instances.begin(), HitBox::instances.end(), [](HitBox* b) {
                    return b->body && shapeHasTag(b->body->shapeId, ShapeTags::EnemyAttack);
                }));
}

TEST_F(BossRatTest, DashesHeadForHerOrAwayAndEndAtTheirTarget) {
    Player* heroine = makePlayer(9.0f, 0.0f);
    Boss_Rat* rat = makeRat();
    settle(30);
    rat->aiEnabled = false;
    rat->debugForced = true;
    rat->playerDetected = true;
    testing::internal::CaptureStdout();
    rat->EnterState(RatState::Dash_Forward);
    const float start = at(rat).x;
    const RatState after = nextState(heroine);
    EXPECT_TRUE(after == RatState::Melee_Windup || after == RatState::Tail_Swipe) << ratStateName(after);
    EXPECT_EQ(rat->dashDirection, 1);
    EXPECT_FLOAT_EQ(rat->dashTargetX, start + 6.0f);
    EXPECT_GT(at(rat).x, start + 4.5f);

    rat->EnterState(RatState::Dash_Backward);
    const float back = at(rat).x;
    EXPECT_EQ(nextState(heroine), RatState::Idle);  // a forced back dash ends the chain
    EXPECT_EQ(rat->dashDirection, -1);
    EXPECT_LT(at(rat).x, back - 3.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Boss_Rat] Dash start (Dash_Forward), duration(fallback)="), std::string::npos);
    EXPECT_NE(out.find("[Boss_Rat] Dash start (Dash_Backward), duration(fallback)="), std::string::npos);
}

TEST_F(BossRatTest, RecoverCloseToHerAlwaysChoosesTheTailSwipe) {
    Player* heroine = makePlayer(1.5f, 0.0f);
    Boss_Rat* rat = makeRat();
    settle(30);
    rat->playerDetected = true;
    rat->EnterState(RatState::Recover);
    rat->stateTime = kDt / 2.0f;
    rat->updateAI(kDt, heroine);
    EXPECT_EQ(rat->state, RatState::Tail_Swipe);
}

TEST_F(BossRatTest, HitsHurtOncePerCooldownAndTheLastEndsInTheFadeThatOpensTheGate) {
    auto* gateSprite = new AnimatedSprite("assets/Gate.png", true, "");
    gateSprite->body = new PhysicsBody(b2_staticBody, {15.0f, 4.0f}, ShapeKind::Box, {1.0f, 1.0f}, false);
    gateSprite->setScale({1.0f, 1.0f});
    new BossTransition(gateSprite);
    Boss_Rat* rat = makeRat();
    rat->life = 2;
    rat->playerDetected = true;
    Player* heroine = nullptr;

    swingAt(rat, heroine);
    EXPECT_EQ(rat->life, 1);
    EXPECT_TRUE(rat->hurtCooldown);
    // The first flash is over well within the 0.3 s of the hurt cooldown.
    for (int i = 0; i < 9; ++i)
        ratFrame(heroine);
    ASSERT_TRUE(rat->hurtCooldown);
    ASSERT_EQ(rat->sprite->material->name, "default");
    swingAt(rat, heroine);  // within the cooldown: it only flashes
    ratFrame(heroine);
    EXPECT_EQ(rat->life, 1);
    EXPECT_EQ(rat->sprite->material->name, "hitFlash");
    for (int i = 0; i < 20; ++i)
        ratFrame(heroine);
    swingAt(rat, heroine);
    EXPECT_EQ(rat->life, 0);
    EXPECT_EQ(rat->state, RatState::Death);
    EXPECT_TRUE(rat->deathFade);
    EXPECT_FALSE(rat->playerDetected);
    EXPECT_FALSE(rat->barVisible);
    rat->kill();  // a dying rat ignores it
    EXPECT_EQ(rat->state, RatState::Death);

    // The death plays once (10 frames at 6 per second), its last frame
    // stays 3 s, then 1.5 s of fade.
    float t = 0.0f;
    while (Boss_Rat::current && t < 4.3f) {
        ratFrame(heroine);
        t += kDt;
    }
    ASSERT_EQ(Boss_Rat::current, rat);
    EXPECT_FLOAT_EQ(alpha(rat), 1.0f);
    EXPECT_NE(BossTransition::current, nullptr);
    while (Boss_Rat::current && t < 5.4f) {
        ratFrame(heroine);
        t += kDt;
    }
    ASSERT_EQ(Boss_Rat::current, rat);
    EXPECT_GT(alpha(rat), 0.1f);
    EXPECT_LT(alpha(rat), 0.8f);
    testing::internal::CaptureStdout();
    while (Boss_Rat::current && t < 7.0f) {
        ratFrame(heroine);
        t += kDt;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Boss_Rat::current, nullptr);
    EXPECT_EQ(BossTransition::current, nullptr);
    EXPECT_GT(t, 5.9f);
    EXPECT_NE(out.find("[Boss_Rat] Destructor called\nEnemy destructor called for id=999\n"), std::string::npos);
    // Only the floor is left.
    EXPECT_TRUE(Entities::instances.empty() ||
                (Entities::instances.size() == 1 && Entities::instances[0] == Player::existing()));
    EXPECT_EQ(PhysicsBody::instances.size(), Player::existing() ? 3u : 1u);
}

TEST_F(BossRatTest, AParryNearItSendsItBackAndTakesItsBiteAway) {
    Player* heroine = makePlayer(2.6f, 0.0f);
    Boss_Rat* rat = makeRat();
    settle(30);
    rat->playerDetected = true;
    rat->attackFacing = 1;
    rat->spawnMeleeHitBox(heroine);
    ASSERT_EQ(rat->meleeHitBoxes.size(), 1u);
    HitBox* bite = rat->meleeHitBoxes[0];
    auto* parryBody = new PhysicsBody(b2_kinematicBody, b2Body_GetPosition(bite->body->bodyId), ShapeKind::Box,
                                      {1.0f, 1.0f}, true);
    auto* parry = new HitBox(parryBody, ShapeTags::PlayerParry);
    testing::internal::CaptureStdout();
    parry->resolveParry(bite->body);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Boss_Rat] SetIDLEState called\n"), std::string::npos);
    EXPECT_EQ(rat->state, RatState::Dash_Backward);
    EXPECT_TRUE(rat->meleeHitBoxes.empty());
    EXPECT_FALSE(HitBox::isListed(bite));
    EXPECT_TRUE(HitBox::isListed(parry));
}

namespace {

// The music and the sounds of the fight, by what happens in it.
struct RatEvent {
    const char* name;
    float heroineDistance;  // metres from the rat's centre; beyond 100: no heroine
    int life;
    std::function<void(BossRatTest&, Boss_Rat*, Player*)> act;  // recorded
    std::vector<std::string> calls;                             // among the fight's music and her hits' sound
};

void PrintTo(const RatEvent& e, std::ostream* os) { *os << e.name; }

// The fight starts within 1.4 times its longer reach (8 m): 11.2 m.
constexpr float kRatSight = 8.0f * 1.4f;

class RatEvents : public BossRatTest, public ::testing::WithParamInterface<RatEvent> {
public:
    using BossRatTest::makeRat;
    using BossRatTest::ratFrame;
    using BossRatTest::swingAt;
};

const RatEvent kRatEvents[] = {
    {"SheComesJustWithinSight", kRatSight - 0.1f, 20, [](BossRatTest&, Boss_Rat*, Player*) {},
     {"stop LV1", "play RatFightTheme"}},
    {"SheStaysJustBeyondSight", kRatSight + 0.1f, 20, [](BossRatTest&, Boss_Rat*, Player*) {}, {}},
    {"AHitInTheFight", kRatSight - 1.0f, 20,
     [](BossRatTest& t, Boss_Rat* rat, Player* h) { static_cast<RatEvents&>(t).swingAt(rat, h); },
     {"stop LV1", "play RatFightTheme", "play player_attack_success"}},
    {"TheLastHit", kRatSight - 1.0f, 1,
     [](BossRatTest& t, Boss_Rat* rat, Player* h) { static_cast<RatEvents&>(t).swingAt(rat, h); },
     {"stop LV1", "play RatFightTheme", "play player_attack_success", "stop RatFightTheme", "play LV1"}},
    {"TheDebugKill", kRatSight - 1.0f, 20, [](BossRatTest&, Boss_Rat* rat, Player*) { rat->kill(); },
     {"stop LV1", "play RatFightTheme"}},
};

}  // namespace

TEST_P(RatEvents, AskForTheirMusicAndSounds) {
    const RatEvent& e = GetParam();
    Player* heroine = makePlayer(-40.0f, 0.0f);
    Boss_Rat* rat = makeRat();
    rat->life = e.life;
    for (int i = 0; i < 30; ++i)
        ratFrame(heroine);
    ASSERT_FALSE(rat->playerDetected);
    // Level with the rat's centre, so the distance is the horizontal one.
    Player::setPosition({at(rat).x + e.heroineDistance, at(rat).y});
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    ratFrame(heroine);
    e.act(*this, rat, heroine);
    for (int i = 0; i < 3; ++i)
        ratFrame(heroine);
    SoundManager::setCallLog(nullptr);
    EXPECT_EQ(soundCallsAmong(log, {"LV1", "RatFightTheme", "player_attack_success"}), e.calls);
}

INSTANTIATE_TEST_SUITE_P(Rat, RatEvents, ::testing::ValuesIn(kRatEvents),
                         [](const ::testing::TestParamInfo<RatEvent>& info) { return std::string(info.param.name); });

// What she sees of a hit: the flash material for an eighth of a second.
TEST_F(BossRatTest, AHitFlashesItForAnEighthOfASecond) {
    Boss_Rat* rat = makeRat();
    rat->playerDetected = true;
    Player* heroine = nullptr;
    swingAt(rat, heroine);
    int flashed = 0;
    for (int i = 0; i < 30; ++i) {
        ratFrame(heroine);
        if (rat->sprite->material && rat->sprite->material->name == "hitFlash")
            ++flashed;
    }
    EXPECT_NEAR(flashed * kDt, 0.125f, kDt);
    EXPECT_EQ(rat->sprite->material->name, "default");
}

// Now and then, in a long fight, the rat's rage makes its dashes faster:
// 1.4 times the calm dash of 0.6 x 20 m/s on the first level.
TEST_F(BossRatTest, ALongFightBringsTheRageAndItsFasterDashes) {
    // Chance as the game has it, but the same on every run.
    FixedDraws draws(FixedDraws::Seed{7});
    DebugToggles::godMode = true;
    Player* heroine = makePlayer(6.0f, 0.0f);
    Boss_Rat* rat = makeRat();
    const float calmDash = 0.6f * 20.0f;
    const float ragingDash = calmDash * 1.4f;
    float fastest = 0.0f;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 60 * 150 && Boss_Rat::current; ++i) {
        handOverStepEvents(world);
        b2World_Step(world, kDt, 50);
        rat->update(kDt, heroine);
        AnimatedSprite::updateAll(kDt, 0.0f);
        // She keeps her place in the middle of the arena.
        Player::setPosition({6.0f, 0.76f});
        fastest = std::max(fastest, std::fabs(b2Body_GetLinearVelocity(rat->body->bodyId).x));
    }
    testing::internal::GetCapturedStdout();
    DebugToggles::godMode = false;
    EXPECT_GT(fastest, calmDash + 0.5f * (ragingDash - calmDash));
    EXPECT_LE(fastest, ragingDash + 0.01f);
}

// Its bite strikes twice, on the third and the sixth picture of a strip
// played at 12 pictures per second slowed to 0.6 on the first level.
TEST_F(BossRatTest, ABiteStrikesOnItsThirdAndSixthPictures) {
    Player* heroine = makePlayer(2.6f, 0.0f);
    Boss_Rat* rat = makeRat();
    settle(30);
    rat->playerDetected = true;
    testing::internal::CaptureStdout();
    rat->EnterState(RatState::Melee_Strike);
    std::vector<float> strikes;
    std::size_t boxes = HitBox::instances.size();
    for (int i = 1; i <= 60 && rat->state == RatState::Melee_Strike; ++i) {
        handOverStepEvents(world);
        b2World_Step(world, kDt, 50);
        rat->update(kDt, heroine);
        if (HitBox::instances.size() > boxes)
            strikes.push_back(i * kDt);
        boxes = HitBox::instances.size();
    }
    testing::internal::GetCapturedStdout();
    const float pictureTime = 1.0f / (12.0f * 0.6f);
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_NEAR(strikes[0], 2 * pictureTime, 2.0f * kDt);
    EXPECT_NEAR(strikes[1], 5 * pictureTime, 2.0f * kDt);
}

namespace {

// What the rat does first for each move it may choose: a bite and a dash
// both start with the dash forward (the bite comes at its end), coins with
// the dash backward that ends in the throw.
enum Move { Melee, Tail, Coins, Dash };

// The choice in the fight's opening pause: each move drawn with a chance in
// proportion to its weight.
struct FightChoice {
    const char* name;
    float dx;            // her x less the rat's
    float herSpeed;      // her velocity along x
    bool enraged;
    float coinCooldown;  // seconds before it may throw again
    float chances[4];    // the debug panel's multipliers: melee, tail, coins, dash
    float weights[4];    // what each move then weighs, in the same order
};

void PrintTo(const FightChoice& c, std::ostream* os) { *os << c.name; }

class RatFightChoice : public BossRatTest, public ::testing::WithParamInterface<FightChoice> {};

// Within 2.5 m (its reach and half a metre) it bites or swipes; up to 8 m it
// dashes or throws, throws more beyond. She comes in: more bite and tail;
// she runs off: more dash and coins, up to a full measure at 4 m/s.
const FightChoice kFightChoices[] = {
    {"Close", 2.0f, 0.0f, false, 0.0f, {1, 1, 1, 1}, {1.2f + 0.4f, 1.71f + 0.45f, 0.0f, 0.0f}},
    {"CloseAtTheEdge", 2.45f, 0.0f, false, 0.0f, {1, 1, 1, 1}, {1.6f, 2.16f, 0.0f, 0.0f}},
    {"CloseOnTheLeft", -2.0f, 0.0f, false, 0.0f, {1, 1, 1, 1}, {1.6f, 2.16f, 0.0f, 0.0f}},
    // 2.9 m now, 2.4 m a quarter second on.
    {"SheComesCloseAtTwoMetresASecond", 2.9f, -2.0f, false, 0.0f, {1, 1, 1, 1}, {1.6f, 2.16f, 0.0f, 0.0f}},
    {"JustBeyondClose", 2.55f, 0.0f, false, 0.0f, {1, 1, 1, 1}, {0.4f, 0.45f, 0.6f, 1.0f}},
    {"MiddleAtTheEdge", -7.95f, 0.0f, false, 0.0f, {1, 1, 1, 1}, {0.4f, 0.45f, 0.6f, 1.0f}},
    {"Far", 8.05f, 0.0f, false, 0.0f, {1, 1, 1, 1}, {0.4f, 0.45f, 1.3f, 0.8f}},
    // 5 m a quarter second on; half a measure at 2 m/s.
    {"SheRunsOffAtTwoMetresASecond", 4.5f, 2.0f, false, 0.0f, {1, 1, 1, 1}, {0.0f, 0.0f, 0.6f + 0.25f, 1.0f + 0.3f}},
    {"SheRunsOffLeft", -4.5f, -2.0f, false, 0.0f, {1, 1, 1, 1}, {0.0f, 0.0f, 0.85f, 1.3f}},
    {"SheRunsOffFastFromFar", 10.0f, 6.0f, false, 0.0f, {1, 1, 1, 1}, {0.0f, 0.0f, 1.3f + 0.5f, 0.8f + 0.6f}},
    {"EnragedClose", 2.0f, 0.0f, true, 0.0f, {1, 1, 1, 1}, {1.6f * 1.45f, 2.16f * 1.15f, 0.0f, 0.0f}},
    {"EnragedMiddle", 5.0f, 0.0f, true, 0.0f, {1, 1, 1, 1}, {0.4f * 1.45f, 0.45f * 1.15f, 0.6f * 0.85f, 1.0f * 1.15f}},
    {"CoinsNotReady", 8.05f, 0.0f, false, 2.0f, {1, 1, 1, 1}, {0.4f, 0.45f, 1.3f, 0.8f}},
    {"PanelMultipliers", 5.0f, 0.0f, false, 0.0f, {1.0f, 0.0f, 1.5f, 2.0f}, {0.4f, 0.0f, 0.9f, 2.0f}},
    {"NothingLeftToWeigh", 2.0f, 0.0f, false, 0.0f, {0.0f, 0.0f, 1, 1}, {0.0f, 0.0f, 0.0f, 0.0f}},
};

}  // namespace

// Draws just inside both ends of each move's share of the total weight land
// on that move: the shares are the weights.
TEST_P(RatFightChoice, DrawsEachMoveByItsWeight) {
    const FightChoice& c = GetParam();
    Player* heroine = makePlayer(c.dx, 0.0f);
    Boss_Rat* rat = makeRat({0.0f, 1.0f});
    rat->playerDetected = true;
    rat->enraged = c.enraged;
    setChances(rat, c.chances);
    float total = 0.0f;
    for (float w : c.weights)
        total += w;
    // The opening pause ends on this update with the draw unit.
    auto choose = [&](float unit) {
        rat->EnterState(RatState::Recover);
        rat->EnterState(RatState::Idle_Fight);
        rat->coinAfterBackDash = false;
        rat->coinCooldown = c.coinCooldown;
        rat->playerVelocity = {c.herSpeed, 0.0f};
        stepOnDraw(rat, heroine, unit, total > 0.0f ? 1 : 0);
        return rat->state;
    };
    const bool coinsReady = c.coinCooldown <= 0.0f;
    const RatState first[4] = {RatState::Dash_Forward, RatState::Tail_Swipe,
                               coinsReady ? RatState::Dash_Backward : RatState::Dash_Forward,
                               RatState::Dash_Forward};
    const char* const names[4] = {"melee", "tail", "coins", "dash"};
    if (total <= 0.0f) {
        EXPECT_EQ(choose(0.5f), RatState::Dash_Forward);
    } else {
        float from = 0.0f;
        for (int m = Melee; m <= Dash; ++m) {
            if (c.weights[m] <= 0.0f)
                continue;
            const float inset = 0.002f * total;
            for (const float at : {from + inset, from + c.weights[m] - inset}) {
                const RatState got = choose(at / total);
                EXPECT_EQ(got, first[m]) << names[m] << " at " << at << " of " << total << ": "
                                         << ratStateName(got);
                EXPECT_EQ(rat->coinAfterBackDash, m == Coins && coinsReady) << names[m];
            }
            from += c.weights[m];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rat, RatFightChoice, ::testing::ValuesIn(kFightChoices),
                         [](const ::testing::TestParamInfo<FightChoice>& info) { return std::string(info.param.name); });

namespace {

// The choice after a move's pause: the heaviest move, no chance but for
// the lone backward dash, which needs a draw below a quarter.
struct RecoverChoice {
    const char* name;
    float dx;
    float herSpeed;
    bool enraged;
    float chances[4];  // melee, tail, coins, dash (the backward dash too)
    float coinCooldown;
    float backDashCooldown;
    float draw;
    RatState next;
    bool coinsAfter;  // the backward dash ends in a throw
};

void PrintTo(const RecoverChoice& c, std::ostream* os) { *os << c.name; }

class RatRecoverChoice : public BossRatTest, public ::testing::WithParamInterface<RecoverChoice> {};

// Within 2.6 m: bite 1.3, tail 1.8525, backward dash 0.2; up to 8 m: coins
// 0.7, dash 1.0; beyond: coins 1.4, dash 0.8. She moves faster than
// 1.2 m/s: coins +0.4, dash +0.3. Enraged: bite x1.35, tail x1.1, coins
// x0.9. Multipliers just either side of two weights' ratio show the ratio.
const RecoverChoice kRecoverChoices[] = {
    {"CloseTail", 2.0f, 0.0f, false, {1, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Tail_Swipe, false},
    {"CloseAtTheEdge", -2.55f, 0.0f, false, {1, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Tail_Swipe, false},
    {"JustBeyondClose", 2.65f, 0.0f, false, {1, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Dash_Forward, false},
    {"TailJustOutweighsBite", 2.0f, 0.0f, false, {1.42f, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Tail_Swipe, false},
    {"BiteJustOutweighsTail", 2.0f, 0.0f, false, {1.43f, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Melee_Windup, false},
    {"EnragedBiteJustOutweighsTail", 2.0f, 0.0f, true, {1.17f, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Melee_Windup,
     false},
    {"EnragedTailJustOutweighsBite", 2.0f, 0.0f, true, {1.15f, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Tail_Swipe,
     false},
    {"MiddleDashJustOutweighsCoins", 5.0f, 0.0f, false, {1, 1, 1.42f, 1}, 0.0f, 0.0f, 0.5f, RatState::Dash_Forward,
     false},
    {"MiddleCoinsJustOutweighDash", 5.0f, 0.0f, false, {1, 1, 1.44f, 1}, 0.0f, 0.0f, 0.5f, RatState::Dash_Backward,
     true},
    {"MiddleAtTheEdge", 7.95f, 0.0f, false, {1, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Dash_Forward, false},
    {"FarCoins", -8.05f, 0.0f, false, {1, 1, 1, 1}, 0.0f, 0.0f, 0.5f, RatState::Dash_Backward, true},
    {"FarCoinsJustOutweighDash", 8.05f, 0.0f, false, {1, 1, 1, 1.74f}, 0.0f, 0.0f, 0.5f, RatState::Dash_Backward,
     true},
    {"FarDashJustOutweighsCoins", 8.05f, 0.0f, false, {1, 1, 1, 1.76f}, 0.0f, 0.0f, 0.5f, RatState::Dash_Forward,
     false},
    {"EnragedFarDashOutweighsCoins", 8.05f, 0.0f, true, {1, 1, 1, 1.58f}, 0.0f, 0.0f, 0.5f, RatState::Dash_Forward,
     false},
    {"FarCoinsNotReady", 8.05f, 0.0f, false, {1, 1, 1, 1}, 2.0f, 0.0f, 0.5f, RatState::Dash_Forward, false},
    // 5.5 m a quarter second on: coins 1.1, dash 1.3.
    {"SheRunsDashJustOutweighsCoins", 5.0f, 2.0f, false, {1, 1, 1.17f, 1}, 0.0f, 0.0f, 0.5f, RatState::Dash_Forward,
     false},
    {"SheRunsLeftCoinsJustOutweighDash", 5.0f, -2.0f, false, {1, 1, 1.2f, 1}, 0.0f, 0.0f, 0.5f,
     RatState::Dash_Backward, true},
    {"LoneBackDashOnALowDraw", 2.0f, 0.0f, false, {0, 0, 1, 1}, 0.0f, 0.0f, 0.24f, RatState::Dash_Backward, false},
    {"LoneBackDashNotOnAHighDraw", 2.0f, 0.0f, false, {0, 0, 1, 1}, 0.0f, 0.0f, 0.26f, RatState::Dash_Forward, false},
    {"LoneBackDashCoolingDown", 2.0f, 0.0f, false, {0, 0, 1, 1}, 0.0f, 0.5f, 0.1f, RatState::Dash_Forward, false},
    {"BackDashJustOutweighsBite", 2.0f, 0.0f, false, {0.15f, 0, 1, 1}, 0.0f, 0.0f, 0.1f, RatState::Dash_Backward,
     false},
    {"BiteJustOutweighsBackDash", 2.0f, 0.0f, false, {0.16f, 0, 1, 1}, 0.0f, 0.0f, 0.1f, RatState::Melee_Windup,
     false},
};

}  // namespace

TEST_P(RatRecoverChoice, TakesTheHeaviestMove) {
    const RecoverChoice& c = GetParam();
    Player* heroine = makePlayer(c.dx, 0.0f);
    Boss_Rat* rat = makeRat({0.0f, 1.0f});
    rat->playerDetected = true;
    rat->enraged = c.enraged;
    setChances(rat, c.chances);
    rat->coinCooldown = c.coinCooldown;
    rat->backDashCooldown = c.backDashCooldown;
    rat->playerVelocity = {c.herSpeed, 0.0f};
    rat->EnterState(RatState::Recover);
    stepOnDraw(rat, heroine, c.draw);
    EXPECT_EQ(rat->state, c.next) << ratStateName(rat->state);
    EXPECT_EQ(rat->coinAfterBackDash, c.coinsAfter);
}

INSTANTIATE_TEST_SUITE_P(Rat, RatRecoverChoice, ::testing::ValuesIn(kRecoverChoices),
                         [](const ::testing::TestParamInfo<RecoverChoice>& info) { return std::string(info.param.name); });

namespace {

// How a swipe and a forward dash end: by a draw.
struct MoveEnd {
    const char* name;
    RatState move;
    float draw;
    float backDashCooldown;
    RatState next;
    bool coinsAfter;
};

void PrintTo(const MoveEnd& e, std::ostream* os) { *os << e.name; }

class RatMoveEnd : public BossRatTest, public ::testing::WithParamInterface<MoveEnd> {};

// A swipe leads to a backward dash and a throw on six draws in ten, while
// that dash is not cooling down; a forward dash to a bite or a swipe, even.
const MoveEnd kMoveEnds[] = {
    {"SwipeThenBackDashAndCoins", RatState::Tail_Swipe, 0.59f, 0.0f, RatState::Dash_Backward, true},
    {"SwipeThenPause", RatState::Tail_Swipe, 0.61f, 0.0f, RatState::Recover, false},
    {"SwipeWhileTheBackDashCools", RatState::Tail_Swipe, 0.1f, 0.5f, RatState::Recover, false},
    {"DashThenBite", RatState::Dash_Forward, 0.49f, 0.0f, RatState::Melee_Windup, false},
    {"DashThenSwipe", RatState::Dash_Forward, 0.51f, 0.0f, RatState::Tail_Swipe, false},
};

}  // namespace

TEST_P(RatMoveEnd, LeadsOnByADraw) {
    const MoveEnd& e = GetParam();
    Player* heroine = makePlayer(5.0f, 0.0f);
    Boss_Rat* rat = makeRat({0.0f, 1.0f});
    rat->playerDetected = true;
    rat->backDashCooldown = e.backDashCooldown;
    rat->EnterState(e.move);
    if (e.move == RatState::Dash_Forward) {
        // Its target already reached.
        rat->dashStarted = true;
        rat->dashDirection = 1;
        rat->dashTargetX = -1.0f;
    }
    stepOnDraw(rat, heroine, e.draw);
    EXPECT_EQ(rat->state, e.next) << ratStateName(rat->state);
    EXPECT_EQ(rat->coinAfterBackDash, e.coinsAfter);
}

INSTANTIATE_TEST_SUITE_P(Rat, RatMoveEnd, ::testing::ValuesIn(kMoveEnds),
                         [](const ::testing::TestParamInfo<MoveEnd>& info) { return std::string(info.param.name); });

namespace {

// Between moves the rat walks up to her at its speed while she is beyond
// its 2 m reach, easing in: each update closes 6 x dt x its speed factor of
// the gap to that speed. Within reach, or in any other state, it eases to
// a stop (from rest it stays).
struct Approach {
    const char* name;
    float dx;     // she keeps this place beside it
    RatState state;
    bool fighting;
    float level;  // the difficulty given
    float towards;  // the walking speed it heads for, signed
};

void PrintTo(const Approach& a, std::ostream* os) { *os << a.name; }

class RatApproach : public BossRatTest, public ::testing::WithParamInterface<Approach> {};

const Approach kApproaches[] = {
    {"SheIsFarRight", 6.0f, RatState::Idle_Fight, true, 1.0f, 2.5f},
    {"SheIsFarLeft", -6.0f, RatState::Idle_Fight, true, 1.0f, -2.5f},
    {"SheIsJustBeyondReach", 2.1f, RatState::Idle_Fight, true, 1.0f, 2.5f},
    {"SheIsWithinReach", 1.9f, RatState::Idle_Fight, true, 1.0f, 0.0f},
    {"ItPausesAfterAMove", 6.0f, RatState::Recover, true, 1.0f, 0.0f},
    {"ItWindsUpABite", -6.0f, RatState::Melee_Windup, true, 1.0f, 0.0f},
    {"SheIsOutOfSight", 12.0f, RatState::Idle, false, 1.0f, 0.0f},
    {"FasterAtTheHardestLevel", 6.0f, RatState::Idle_Fight, true, 5.0f, 2.5f},
};

}  // namespace

TEST_P(RatApproach, WalksUpToHerAtItsSpeed) {
    const Approach& a = GetParam();
    DebugToggles::godMode = true;
    Player* heroine = makePlayer(a.dx, 0.0f);
    Boss_Rat* rat = makeRat({0.0f, 1.0f});
    rat->setDifficulty(a.level);
    rat->playerDetected = a.fighting;
    rat->EnterState(a.state);
    const float m = 0.6f + 0.05f * (std::min(a.level, 5.0f) - 1.0f);
    const float ease = 6.0f * kDt * m;
    const float x0 = at(rat).x;
    float expected = 0.0f;
    float walked = 0.0f;
    const int n = 45;
    for (int i = 0; i < n; ++i) {
        rat->stateTime = 1.0f;  // the state lasts
        Player::setPosition({at(rat).x + a.dx, 1.0f});
        ratFrame(heroine);
        expected += ease * (a.towards - expected);
        walked += expected * kDt;
        EXPECT_NEAR(b2Body_GetLinearVelocity(rat->body->bodyId).x, expected, 0.01f) << "update " << i;
    }
    DebugToggles::godMode = false;
    EXPECT_EQ(rat->state, a.state);
    if (a.towards != 0.0f) {
        EXPECT_EQ(rat->facing, a.towards > 0.0f ? 1 : -1);
        // It walked that far on the floor (less the last update's step, not
        // yet taken).
        EXPECT_NEAR(at(rat).x - x0, walked - expected * kDt, 0.05f);
    } else {
        EXPECT_NEAR(at(rat).x, x0, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rat, RatApproach, ::testing::ValuesIn(kApproaches),
                         [](const ::testing::TestParamInfo<Approach>& info) { return std::string(info.param.name); });

namespace {

// The difficulty level sets a speed factor between 0.6 (level 1 and below)
// and 0.8 (level 5 and above), in proportion between: dashes and the rage's
// dashes go faster by it, waits and cooldowns shorten by it.
struct Level {
    const char* name;
    float level;
    float factor;
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.name; }

class RatDifficulty : public BossRatTest, public ::testing::WithParamInterface<Level> {};

const Level kLevels[] = {
    {"BelowOne", 0.5f, 0.6f}, {"One", 1.0f, 0.6f},  {"Two", 2.0f, 0.65f},       {"Three", 3.0f, 0.7f},
    {"FourAndAHalf", 4.5f, 0.775f}, {"Five", 5.0f, 0.8f}, {"Nine", 9.0f, 0.8f},
    // Close to either end the factor is already held there.
    {"JustBelowOne", 0.9f, 0.6f}, {"JustAboveFive", 5.1f, 0.8f},
};

}  // namespace

TEST_P(RatDifficulty, SetsItsSpeedAndWaits) {
    const Level& l = GetParam();
    Boss_Rat* rat = makeRat();
    rat->coinCooldown = 3.0f;  // a throw not long ago
    rat->setDifficulty(l.level);
    EXPECT_FLOAT_EQ(rat->difficulty, l.level);
    EXPECT_NEAR(rat->speedMultiplier, l.factor, 1e-5f);
    EXPECT_NEAR(rat->dashSpeed, 20.0f * l.factor, 1e-4f);
    EXPECT_NEAR(rat->minDashTime, 0.25f / l.factor, 1e-5f);
    EXPECT_NEAR(rat->backDashCooldownTime, 1.0f / l.factor, 1e-5f);
    EXPECT_NEAR(rat->coinCooldown, 3.0f / l.factor, 1e-4f);
    rat->playerDetected = true;
    rat->EnterState(RatState::Recover);
    EXPECT_NEAR(rat->stateTime, 0.3f / l.factor, 1e-5f);
    rat->EnterState(RatState::Dash_Backward);
    EXPECT_NEAR(rat->stateTime, std::max(6.0f / (10.0f * l.factor), 0.25f / l.factor), 1e-4f);

    // Enraged, the dash is 1.4 times faster; a cooldown that has run out stays so.
    rat->enraged = true;
    rat->coinCooldown = 0.0f;
    rat->setDifficulty(l.level);
    EXPECT_NEAR(rat->dashSpeed, 1.4f * 20.0f * l.factor, 1e-4f);
    EXPECT_EQ(rat->coinCooldown, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rat, RatDifficulty, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

namespace {

// The sound each move starts with; the breath, looped, belongs to its pauses
// and stops with any move.
struct MoveSound {
    const char* name;
    RatState from;
    RatState to;
    std::vector<std::string> calls;
    bool looped;  // the sound played loops
};

void PrintTo(const MoveSound& s, std::ostream* os) { *os << s.name; }

class RatMoveSound : public BossRatTest, public ::testing::WithParamInterface<MoveSound> {};

const char* const kStopBreath = "stop boss_rat_idle_breath";

const MoveSound kMoveSounds[] = {
    {"BiteWindUp", RatState::Idle_Fight, RatState::Melee_Windup, {"play boss_rat_melee", kStopBreath}, false},
    {"Bite", RatState::Melee_Windup, RatState::Melee_Strike, {kStopBreath}, false},
    {"TailSwipe", RatState::Idle_Fight, RatState::Tail_Swipe, {"play boss_rat_tail_swing", kStopBreath}, false},
    {"CoinWindUp", RatState::Dash_Backward, RatState::Coin_Windup, {"play prep_coin_toss", kStopBreath}, false},
    {"Throw", RatState::Coin_Windup, RatState::Throw_Coins, {kStopBreath}, false},
    {"DashForward", RatState::Idle_Fight, RatState::Dash_Forward, {"play boss_rat_front_dash", kStopBreath}, false},
    {"DashBackward", RatState::Tail_Swipe, RatState::Dash_Backward, {"play boss_rat_back_dash", kStopBreath}, false},
    {"Pause", RatState::Tail_Swipe, RatState::Recover, {kStopBreath}, false},
    {"FightPause", RatState::Recover, RatState::Idle_Fight, {"play boss_rat_idle_breath"}, true},
    {"OutOfTheFight", RatState::Recover, RatState::Idle, {"play boss_rat_idle_breath"}, true},
    {"Death", RatState::Recover, RatState::Death, {"play boss_rat_death", kStopBreath}, false},
};

}  // namespace

TEST_P(RatMoveSound, StartsWithItsSound) {
    const MoveSound& s = GetParam();
    ASSERT_TRUE(audioDeviceOk);
    Boss_Rat* rat = makeRat();
    rat->playerDetected = true;
    rat->EnterState(s.from);
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    rat->EnterState(s.to);
    rat->EnterState(s.to);  // already there: nothing
    SoundManager::setCallLog(nullptr);
    EXPECT_EQ(log, s.calls);
    if (s.calls[0].rfind("play ", 0) == 0) {
        EXPECT_EQ(SoundManager::sounds().at(s.calls[0].substr(5)).sound.getLoop(), s.looped);
    }
}

INSTANTIATE_TEST_SUITE_P(Rat, RatMoveSound, ::testing::ValuesIn(kMoveSounds),
                         [](const ::testing::TestParamInfo<MoveSound>& info) { return std::string(info.param.name); });

// In a fight she hears its bite coming: the wind-up sound, then the bite a
// wind-up later (the 8 breathing pictures at 10 a second) and two bite
// pictures on (12 a second), all slowed to 0.6 on the first level.
TEST_F(BossRatTest, ItsBiteIsHeardAWindUpBeforeItStrikes) {
    DebugToggles::godMode = true;
    Player* heroine = makePlayer(2.0f, 0.0f);
    Boss_Rat* rat = makeRat();
    settle(30);
    // Low draws: the bite out of the opening pause, the bite at the end of
    // the dash; neither rage nor calm.
    FixedDraws draws({0.1f});
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    testing::internal::CaptureStdout();
    std::vector<RatState> seen;
    int heard = -1, struck = -1;
    for (int i = 0; i < 60 * 10 && struck < 0; ++i) {
        const std::size_t calls = log.size();
        ratFrame(heroine);
        if (seen.empty() || rat->state != seen.back())
            seen.push_back(rat->state);
        if (heard < 0 && std::find(log.begin() + calls, log.end(), "play boss_rat_melee") != log.end())
            heard = i;
        if (!rat->meleeHitBoxes.empty())
            struck = i;
    }
    testing::internal::GetCapturedStdout();
    SoundManager::setCallLog(nullptr);
    DebugToggles::godMode = false;
    EXPECT_EQ(seen, (std::vector<RatState>{RatState::Idle_Fight, RatState::Dash_Forward, RatState::Melee_Windup,
                                           RatState::Melee_Strike}));
    ASSERT_GE(heard, 0) << "the wind-up is heard";
    ASSERT_GE(struck, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "play boss_rat_melee"), 1);
    const float windUp = 8.0f / (10.0f * 0.6f);
    const float toFirstBite = 2.0f / (12.0f * 0.6f);
    EXPECT_NEAR((struck - heard) * kDt, windUp + toFirstBite, 2.0f * kDt);
}
