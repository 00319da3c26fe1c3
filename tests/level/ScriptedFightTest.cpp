// Both bosses of the shipped levels can be beaten by a player: a script
// that presses only the play keys (through the injectable key source, no
// debug key, no god mode), watching the fight as a player watches the
// screen, starts from the checkpoint before the fight as a continued game
// does and wins at 60 updates a second.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <SFML/Window/Keyboard.hpp>
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "app/InputManager.h"
#include "app/PhysicsBody.h"
#include "level/Game.h"
#include "level/Map.h"
#include "level/MapRecords.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"
#include "objects/BossTransition.h"
#include "objects/Boss_Owl.h"
#include "objects/Boss_Rat.h"
#include "objects/Bumper.h"
#include "objects/Launcher.h"
#include "objects/Player.h"
#include "objects/Rock.h"
#include "tests/FixedDraws.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kUpdatesPerSecond = 60;

// The default keys of a fresh "controls.json".
constexpr int kLeft = sf::Keyboard::A;
constexpr int kRight = sf::Keyboard::D;
constexpr int kJump = sf::Keyboard::Space;
constexpr int kAttack = sf::Keyboard::M;
constexpr int kParry = sf::Keyboard::L;
constexpr int kRun = sf::Keyboard::LShift;

b2Vec2 bodyPosition(const Entities* e) { return b2Body_GetPosition(e->body->bodyId); }

// The level as a player meets it after "Continue": the heroine came to the
// checkpoint before the boss with `life` lives, the game saved there, and
// the saved game is loaded again.
class ContinuedFight {
public:
    ContinuedFight(const char* mapPath, int life)
    {
        makeTestWorld();
        appContext->view.setSize(1920.f, 1080.f);
        appContext->view.setCenter(960.f, 540.f);
        delete inputManager;
        inputManager = new InputManager();
        setKeyStateSource([this](int key) { return held.count(key) > 0; });
        setPadStateSource([] { return PadState(); });
        std::srand(11); // the owl's choices; the game seeds it from its process id

        MapTransition::instance().path = mapPath;
        {
            Game arrival;
            Player* heroine = Player::instance();
            heroine->life = life;
            const CheckpointZone* last = lastCheckpointBeforeBoss();
            EXPECT_NE(last, nullptr);
            if (!last)
                return;
            Player::setPosition({last->cx, last->cy});
            for (int i = 0; i < 30 && !dir.exists("saveFile.json"); ++i)
                arrival.update(kDt);
        }
        EXPECT_TRUE(dir.exists("saveFile.json")) << "the checkpoint saves";
        SaveManager::instance().checkSaveFile();
        MapTransition::instance().path = mapPath;
        game = new Game();
    }
    ~ContinuedFight()
    {
        delete game;
        setKeyStateSource({});
        setPadStateSource({});
    }

    static float bossX()
    {
        if (Boss_Rat::current)
            return bodyPosition(Boss_Rat::current).x;
        if (Boss_Owl::current)
            return bodyPosition(Boss_Owl::current).x;
        return 1e9f;
    }

    // The checkpoint a player last passes before meeting the boss.
    static const CheckpointZone* lastCheckpointBeforeBoss()
    {
        const CheckpointZone* best = nullptr;
        for (const CheckpointZone* zone : Map::checkpoints) {
            if (zone->cx < bossX() && (!best || zone->cx > best->cx))
                best = zone;
        }
        return best;
    }

    void step()
    {
        game->update(kDt);
        ++updates;
    }
    void hold(int key, bool on)
    {
        if (on)
            held.insert(key);
        else
            held.erase(key);
    }
    // A key pressed on this update and let go on the next one.
    void tap(int key)
    {
        if (tapped.count(key))
            return;
        hold(key, true);
        tapped.insert(key);
    }
    void releaseTaps()
    {
        for (int key : tapped)
            held.erase(key);
        tapped.clear();
    }
    void walkTowards(float x, float margin = 0.3f)
    {
        const float px = bodyPosition(Player::instance()).x;
        hold(kRight, x > px + margin);
        hold(kLeft, x < px - margin);
    }

    ScratchDir dir;
    // The rat's choices, the same every run; the game draws from the random
    // device.
    FixedDraws draws{FixedDraws::Seed{11}};
    Game* game = nullptr;
    std::set<int> held;
    std::set<int> tapped;
    int updates = 0;
};

// A player's judgement of a throw: a rock pushed in now leaves the launcher
// at (25, 15) m/s and falls 9.81/64 m/s per update; does it meet the owl,
// flying on as it flies now?
bool throwMeetsOwl(b2Vec2 rock, b2Vec2 launcher, const Boss_Owl& owl)
{
    const float pushTime = 0.25f; // from her first step to the launcher
    b2Vec2 owlAt = bodyPosition(&owl);
    owlAt.x += owl.velocity.x * pushTime;
    owlAt.y += owl.velocity.y * pushTime;
    b2Vec2 at{launcher.x - 1.0f, rock.y};
    b2Vec2 v{25.f, 15.f};
    for (int i = 0; i < kUpdatesPerSecond; ++i) {
        at.x += v.x * kDt;
        at.y += v.y * kDt;
        v.y -= 9.81f / 64.f;
        owlAt.x += owl.velocity.x * kDt;
        owlAt.y += owl.velocity.y * kDt;
        // Half sizes: the rock 0.75 x 0.5, the owl's body 0.5 x 1.5.
        if (std::fabs(at.x - owlAt.x) < 1.25f && std::fabs(at.y - owlAt.y) < 2.0f)
            return true;
    }
    return false;
}

// What a won fight leaves: the boss gone, the way on open, the heroine
// alive; prints how long it took from its start to the boss's death.
void expectWon(const char* boss, bool bossGone, bool wayOn, const Player& heroine, int lifeLeft, int fightStart,
               int fightEnd)
{
    EXPECT_TRUE(bossGone) << "the " << boss << " is dead and gone";
    EXPECT_TRUE(wayOn) << "what follows the " << boss << " opens";
    EXPECT_FALSE(heroine.dead);
    EXPECT_GE(lifeLeft, 1);
    ASSERT_GE(fightStart, 0) << "the fight started";
    ASSERT_GE(fightEnd, 0) << "the " << boss << " died";
    std::printf("[ScriptedFight] %s: fight lasted %.1f s, heroine has %d of 5 lives left\n", boss,
                static_cast<double>(fightEnd - fightStart) / kUpdatesPerSecond, lifeLeft);
}

} // namespace

// The rat: walk in, parry its bite or tail when it strikes, strike it when
// it is within reach and not striking.
TEST(ScriptedFight, TheRatFallsToAPlayerWhoParriesThenStrikes)
{
    ContinuedFight fight("assets/map/map4.json", 3);
    Boss_Rat* rat = Boss_Rat::current;
    ASSERT_NE(rat, nullptr);
    ASSERT_NE(BossTransition::current, nullptr);
    Player* heroine = Player::instance();
    ASSERT_EQ(heroine->life, 3) << "the continued game keeps her life";

    testing::internal::CaptureStdout();
    int fightStart = -1, fightEnd = -1;
    const int limit = 240 * kUpdatesPerSecond;
    while (fight.updates < limit && Boss_Rat::current && !heroine->dead && heroine->life > 0) {
        fight.releaseTaps();
        const b2Vec2 me = bodyPosition(heroine);
        const b2Vec2 it = bodyPosition(rat);
        const float dx = it.x - me.x;
        const float distance = std::fabs(dx);
        if (rat->playerDetected && fightStart < 0)
            fightStart = fight.updates;
        if (rat->deathFade) {
            if (fightEnd < 0)
                fightEnd = fight.updates;
            fight.hold(kLeft, false);
            fight.hold(kRight, false);
        } else {
            bool coinComing = false;
            for (const CoinInfo* coin : Boss_Rat::coins)
                coinComing = coinComing || std::fabs(bodyPosition(coin).x - me.x) < 2.5f;
            const bool facingIt = (dx > 0) == (heroine->moveDirection > 0);
            const bool free = !heroine->attacking && !heroine->parrying;
            const RatState s = rat->state;
            // What the rat is about to do shows on screen: the bite after its
            // wind-up, the tail sweeping out, the coins flying.
            const bool biteComing = s == RatState::Melee_Strike || (s == RatState::Melee_Windup && rat->stateTime < 0.15f);
            const bool tailComing = s == RatState::Tail_Swipe && rat->tailHitBox != nullptr;
            const bool dashing = s == RatState::Dash_Forward;
            fight.hold(kLeft, false);
            fight.hold(kRight, false);
            if ((biteComing || tailComing || coinComing) && distance < 6.0f) {
                if (!facingIt && free)
                    fight.hold(dx > 0 ? kRight : kLeft, true);
                else if (free)
                    fight.tap(kParry);
            } else if (dashing) {
                if (!facingIt && free)
                    fight.hold(dx > 0 ? kRight : kLeft, true);
            } else if (distance < 1.7f) {
                // A strike takes 0.4 s, during which she cannot parry: only
                // while the rat is sure to stay harmless that long.
                const bool timeToStrike = (s == RatState::Melee_Windup && rat->stateTime > 0.5f) ||
                                          ((s == RatState::Recover || s == RatState::Idle_Fight) && rat->stateTime > 0.45f) ||
                                          s == RatState::Coin_Windup || s == RatState::Death;
                if (!facingIt && free)
                    fight.hold(dx > 0 ? kRight : kLeft, true);
                else if (free && timeToStrike)
                    fight.tap(kAttack);
            } else if (free) {
                fight.walkTowards(it.x, 1.3f);
            }
        }
        fight.step();
    }
    const int lifeLeft = heroine->life;
    // Through the open gate to the passage that leads on.
    fight.releaseTaps();
    for (int i = 0; i < 20 * kUpdatesPerSecond && Boss_Rat::current == nullptr && !MapTransition::instance().requested; ++i) {
        fight.hold(kRight, true);
        fight.step();
    }
    const bool ledOn = MapTransition::instance().requested;
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(BossTransition::current, nullptr) << "its gate opened";
    // The passage behind the gate starts the next level.
    expectWon("rat", Boss_Rat::current == nullptr, ledOn, *heroine, lifeLeft, fightStart, fightEnd);
}

// The owl: wait beside the left launcher for its rock, step out from under
// it, push the fallen rock into the launcher while the owl flies where the
// throw goes, then strike the stunned owl on the ground.
TEST(ScriptedFight, TheOwlFallsToAPlayerWhoThrowsItsRocksBackThenStrikes)
{
    ContinuedFight fight("assets/map/airLVL.json", 3);
    Boss_Owl* owl = Boss_Owl::current;
    ASSERT_NE(owl, nullptr);
    Player* heroine = Player::instance();
    ASSERT_EQ(heroine->life, 3) << "the continued game keeps her life";
    const Launcher* launcher = nullptr;
    for (const Launcher* l : Launcher::instances)
        if (l->direction == 1)
            launcher = l;
    ASSERT_NE(launcher, nullptr);
    const b2Vec2 pad = bodyPosition(launcher);

    testing::internal::CaptureStdout();
    int fightStart = -1, fightEnd = -1;
    int escape = 0; // the side she runs to from a swoop
    const int limit = 300 * kUpdatesPerSecond;
    while (fight.updates < limit && !heroine->dead && heroine->life > 0 && fightEnd < 0) {
        fight.releaseTaps();
        const b2Vec2 me = bodyPosition(heroine);
        const b2Vec2 it = bodyPosition(owl);
        if (owl->fightStarted && fightStart < 0)
            fightStart = fight.updates;
        if (owl->dead) {
            fightEnd = fight.updates;
            break;
        }
        // The fallen rock nearest the launcher on the side it throws from.
        const Rock* lying = nullptr;
        const Rock* falling = nullptr;
        for (const Rock* rock : Rock::instances) {
            const float x = bodyPosition(rock).x;
            if ((rock->state == RockState::Grounded || rock->state == RockState::Rolling) && x < pad.x &&
                (!lying || x > bodyPosition(lying).x))
                lying = rock;
            if (rock->state == RockState::Falling)
                falling = rock;
        }
        fight.hold(kLeft, false);
        fight.hold(kRight, false);
        fight.hold(kRun, false);
        if (owl->state != OwlState::Claw_Attack && owl->state != OwlState::Claw_Windup)
            escape = 0;
        const bool free = !heroine->attacking && !heroine->parrying;
        const float dx = it.x - me.x;
        if (owl->state == OwlState::Counter) {
            // Down: strike it while it is within reach.
            const bool facingIt = (dx > 0) == (heroine->moveDirection > 0);
            if (std::fabs(dx) > 1.4f)
                fight.walkTowards(it.x, 1.2f);
            else if (!facingIt && free)
                fight.hold(dx > 0 ? kRight : kLeft, true);
            else if (free && std::fabs(it.y - me.y) < 2.5f)
                fight.tap(kAttack);
        } else if (owl->state == OwlState::Claw_Attack || owl->state == OwlState::Claw_Windup) {
            // The swoop aims where she stands when the wind-up ends: run
            // away from the owl while there is room, else under it (it does
            // not hurt before it dives) and on beyond.
            if (escape == 0) {
                // The slope down into the glade leaves room left of it too.
                const float roomAway = dx > 0 ? me.x - (owl->arenaX[0] - 4.0f) : owl->arenaX[1] - me.x;
                escape = (dx > 0) == (roomAway > 5.0f) ? -1 : 1;
            }
            fight.hold(kRun, true);
            fight.hold(escape < 0 ? kLeft : kRight, true);
        } else if (falling && std::fabs(bodyPosition(falling).x - me.x) < 2.0f) {
            // Out from under it, away from the launcher.
            fight.walkTowards(bodyPosition(falling).x - 3.0f);
        } else if (lying) {
            // Behind the rock, push it up to the launcher, then into it when
            // the throw will meet the owl.
            const b2Vec2 rock = bodyPosition(lying);
            if (me.x > rock.x - 0.5f)
                fight.walkTowards(rock.x - 2.0f, 0.1f);
            else if (pad.x - rock.x > 3.2f || throwMeetsOwl(rock, pad, *owl))
                fight.walkTowards(rock.x + 2.0f, 0.0f);
        } else {
            // Where the owl will drop its rock: beside the launcher.
            fight.walkTowards(pad.x - 3.0f);
        }
        fight.step();
    }
    const int lifeLeft = heroine->life;
    // The fade, then the bumper it leaves; jumped onto, it throws her up to
    // the last ledge and its end.
    fight.releaseTaps();
    fight.hold(kLeft, false);
    fight.hold(kRight, false);
    fight.hold(kRun, false);
    for (int i = 0; i < 10 * kUpdatesPerSecond && Boss_Owl::current; ++i)
        fight.step();
    const bool bumperLeft = !Bumper::instances.empty();
    if (bumperLeft) {
        const b2Vec2 bumper = bodyPosition(Bumper::instances.back());
        const float floorY = bodyPosition(heroine).y;
        for (int i = 0; i < 10 * kUpdatesPerSecond && std::fabs(bodyPosition(heroine).x - (bumper.x - 1.3f)) > 0.1f; ++i) {
            fight.walkTowards(bumper.x - 1.3f, 0.05f);
            fight.step();
        }
        fight.hold(kLeft, false);
        fight.hold(kRight, false);
        for (int i = 0; i < 30; ++i)
            fight.step();
        // Up beside it, onto it on the way down, then over the ledge once
        // the bounce has lifted her above it.
        float lastY = bodyPosition(heroine).y;
        for (int i = 0; i < 10 * kUpdatesPerSecond && !heroine->endReached; ++i) {
            const b2Vec2 me = bodyPosition(heroine);
            const bool descending = me.y < lastY;
            lastY = me.y;
            fight.hold(kJump, true);
            if (me.y > floorY + 9.0f)
                fight.hold(kRight, true);
            else
                fight.hold(kRight, descending && me.y < floorY + 3.0f && me.x < bumper.x - 0.2f);
            fight.step();
        }
    }
    const bool ended = heroine->endReached;
    testing::internal::GetCapturedStdout();

    EXPECT_TRUE(bumperLeft) << "it left its bumper to the last ledge";
    // The bumper throws her up to the last ledge and the end.
    expectWon("owl", Boss_Owl::current == nullptr, ended, *heroine, lifeLeft, fightStart, fightEnd);
}
