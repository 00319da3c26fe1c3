// The shipped levels played by the real heroine at 60 updates per second: the
// steps, pits, walls, vine, bumper and the dash gap of the first level are sized
// so that they can be passed, and the dash gap only with a dash.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "level/Map.h"
#include "level/MapTransition.h"
#include "tests/objects/PlayerFixture.h"

namespace {

using Key = sf::Keyboard::Key;

class LevelPlay : public PlayerFixture {
public:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // The playing screen makes the heroine before the level.
        Player::instance();
        testing::internal::CaptureStderr();
        MapTransition::instance().path = levelPath();
        ASSERT_TRUE(map.load(levelPath()));
        testing::internal::GetCapturedStderr();
        Map::current = &map;
    }
    void TearDown() override { Map::current = nullptr; }
    virtual const char* levelPath() const { return "assets/map/map4.json"; }

    // One play frame with the level's own share (bumpers and the rest), and
    // the playing screen's vine test: touching while strictly inside a vine.
    void playFrame()
    {
        frame();
        if (Player* p = Player::existing()) {
            const b2Vec2 at = position();
            p->touchingVine = false;
            for (const AreaZone* v : Map::vines)
                if (std::fabs(at.x - v->cx) < v->width / 2 && std::fabs(at.y - v->cy) < v->height / 2)
                    p->touchingVine = true;
        }
        map.update(kDt);
    }

    // Puts her standing at tile column x on the floor whose top is tile row `row`.
    void standAt(float x, float row)
    {
        Player* p = Player::instance();
        Player::setPosition({x, -row + p->body->size.y / 2.0f + 0.02f});
        settle();
    }

    // Runs right, holding jump while her x is in one of the windows (a jump
    // starts at the first grounded frame inside a window); dashes once her x
    // passes `dashAt`. Stops at `goalX` or after `maxFrames`.
    bool runRight(float goalX, const std::vector<std::pair<float, float>>& jumpWindows, int maxFrames,
                  bool run = true, float dashAt = 1e9f, int jumpFrames = 45)
    {
        int groundedFrames = 0;
        hold(Key::D);
        if (run)
            hold(Key::LShift);
        bool dashed = false;
        int holdJump = 0;
        for (int i = 0; i < maxFrames; ++i) {
            if (!Player::existing())
                return false;
            const float x = position().x;
            if (x >= goalX)
                break;
            // A jump is held for its whole rise (letting go early cuts it); with
            // no windows given she jumps, as a player would, at each wall or
            // pit just ahead.
            const bool grounded = Player::existing()->isGrounded();
            groundedFrames = grounded ? groundedFrames + 1 : 0;
            for (const auto& w : jumpWindows)
                if (x >= w.first && x <= w.second && holdJump == 0)
                    holdJump = jumpFrames;
            if (jumpWindows.empty() && holdJump == 0 && groundedFrames > 3 && (wallAhead() || pitAhead()))
                holdJump = jumpFrames;
            if (holdJump > 0) {
                hold(Key::Space);
                --holdJump;
            } else {
                release(Key::Space);
            }
            if (!dashed && x >= dashAt) {
                hold(Key::LControl);
                dashed = true;
            } else {
                release(Key::LControl);
            }
            playFrame();
            if (!Player::existing() || Player::existing()->dead || Player::existing()->life <= 0)
                return false;
        }
        release(Key::D);
        release(Key::LShift);
        release(Key::Space);
        return position().x >= goalX;
    }

    // Terrain (or a prop) within `reach` of her along the ray from `from`.
    bool terrainAlong(b2Vec2 from, b2Vec2 ray) const
    {
        const b2RayResult hit = b2World_CastRayClosest(world, from, ray, b2DefaultQueryFilter());
        return hit.hit && (shapeHasTag(hit.shapeId, "collisionBox") || shapeHasTag(hit.shapeId, "collisionPolygon") ||
                           shapeHasTag(hit.shapeId, "props") || shapeHasTag(hit.shapeId, "life_dropper") ||
                           shapeHasTag(hit.shapeId, "enemy") || shapeHasTag(hit.shapeId, "staticEnemy"));
    }
    bool wallAhead() const { return terrainAlong(position(), {1.2f, 0.0f}); }
    bool pitAhead() const
    {
        const b2Vec2 p = position();
        const float feet = p.y - Player::existing()->body->size.y / 2.0f;
        // A drop of a few tiles is no pit; a pit is open to the bottom of the map.
        return !terrainAlong({p.x + 0.9f, feet + 0.3f}, {0.0f, -5.5f});
    }

    // Her feet, in tile rows (y down), when standing.
    float feetRow() const { return -(position().y - Player::existing()->body->size.y / 2.0f); }

    Map map;
};

} // namespace

TEST_F(LevelPlay, SheStandsAtTheSpawnPoint)
{
    settle(180);
    EXPECT_TRUE(Player::existing()->isGrounded());
    EXPECT_NEAR(position().x, 8.5f, 0.3f);
    EXPECT_NEAR(feetRow(), 22.0f, 0.1f);
}

TEST_F(LevelPlay, TheStepsThePitTheSlopeAndTheHallWallArePassedRunning)
{
    settle(180);
    // On the way: a 2-tile step at x 14, a 4-tile one at 20, the pit at 34-38,
    // the slope, the barrel on the plateau at 47.5 and the hall's wall at 54.
    ASSERT_TRUE(runRight(57.0f, {}, 900))
        << "stopped at x " << position().x << ", y " << position().y;
    settle(120);
    EXPECT_NEAR(feetRow(), 22.0f, 0.1f);
}

TEST_F(LevelPlay, TheFirstPitIsPassedWalkingToo)
{
    standAt(31.0f, 22.0f);
    ASSERT_TRUE(runRight(39.5f, {}, 600, false)) << "stopped at x " << position().x;
}

TEST_F(LevelPlay, TheVineLeadsUpTheCliffToTheHighLedge)
{
    standAt(88.0f, 22.0f);
    hold(Key::D);
    for (int i = 0; i < 20; ++i)
        playFrame();
    // Against the cliff, in the vine: climb, then step onto the ledge.
    hold(Key::W);
    for (int i = 0; i < 240 && feetRow() > 12.05f; ++i)
        playFrame();
    for (int i = 0; i < 60; ++i)
        playFrame();
    release(Key::W);
    release(Key::D);
    settle(120);
    EXPECT_GT(position().x, 90.0f);
    EXPECT_NEAR(feetRow(), 12.0f, 0.1f);
}

TEST_F(LevelPlay, TheBumperThrowsHerUpToTheShrine)
{
    // G starts at column 148: floor row 22, bumper at 152, the shrine wall at 154.
    standAt(149.0f, 22.0f);
    // A short hop onto the bumper: she must arrive jumping.
    ASSERT_TRUE(runRight(156.0f, {{150.0f, 150.4f}}, 400, false, 1e9f, 8)) << "stopped at x " << position().x;
    settle(180);
    EXPECT_NEAR(feetRow(), 14.0f, 0.1f);
}

TEST_F(LevelPlay, TheGapBeyondTheShrineNeedsADash)
{
    // The gap runs from column 160 to 171 at the shrine's height (row 14).
    standAt(155.0f, 14.0f);
    EXPECT_FALSE(runRight(172.0f, {{159.0f, 159.6f}}, 240)) << "a running jump alone crossed the dash gap";
    EXPECT_GT(feetRow(), 14.5f);
}

TEST_F(LevelPlay, TheGapBeyondTheShrineIsCrossedWithADash)
{
    standAt(155.0f, 14.0f);
    ASSERT_TRUE(runRight(172.5f, {{159.0f, 159.6f}}, 300, true, 162.5f)) << "stopped at x " << position().x;
    settle(120);
    EXPECT_NEAR(feetRow(), 14.0f, 0.1f);
}

namespace {

class SecondLevelPlay : public LevelPlay {
public:
    const char* levelPath() const override { return "assets/map/airLVL.json"; }
};

} // namespace

TEST_F(SecondLevelPlay, SheStandsAtTheSpawnPoint)
{
    settle(180);
    EXPECT_TRUE(Player::existing()->isGrounded());
    EXPECT_NEAR(feetRow(), 20.0f, 0.1f);
}

TEST_F(SecondLevelPlay, TheIslandsUpToTheLiftArePassedWalking)
{
    settle(180);
    // The jar in the hollow tree at 11.5, the gap at 18-22, the lawn's walls at 26 and 46.
    ASSERT_TRUE(runRight(58.0f, {}, 1200, false)) << "stopped at x " << position().x << ", y " << position().y;
}

TEST_F(SecondLevelPlay, TheBumperOnTheLawnReachesTheCloud)
{
    // Bumper at 50, the cloud over 42-48 with its top at row 12. A short hop
    // onto the bumper from its right, up past the cloud, then left onto it
    // (A, also Interact: without a teleporter only its first frame is lost).
    standAt(51.6f, 20.0f);
    for (int i = 0; i < 300; ++i) {
        if (i < 8)
            hold(Key::Space);
        else
            release(Key::Space);
        // Straight up past the cloud's edge, then over it.
        if (i < 14 || (feetRow() < 11.5f && position().x > 45.5f))
            hold(Key::A);
        else
            release(Key::A);
        playFrame();
    }
    release(Key::A);
    settle(120);
    EXPECT_NEAR(feetRow(), 12.0f, 0.1f) << "x " << position().x;
    EXPECT_LT(position().x, 48.0f);
}

TEST_F(SecondLevelPlay, TheOwlsBumperThrowsHerOntoTheLastLedge)
{
    // The bumper the owl leaves at its death; the ledge spans 115-126 with its
    // top at row 11 (the end zones stand on it).
    Map::spawnBumper({112.5f, -21.6f});
    standAt(111.0f, 22.0f);
    for (int i = 0; i < 360; ++i) {
        // A short hop onto the bumper, straight up past the ledge, then onto it.
        if (i < 8)
            hold(Key::Space);
        else
            release(Key::Space);
        if (i < 14 || (feetRow() < 10.5f && position().x < 119.0f))
            hold(Key::D);
        else
            release(Key::D);
        playFrame();
    }
    release(Key::D);
    settle(180);
    EXPECT_NEAR(feetRow(), 11.0f, 0.1f) << "x " << position().x;
    EXPECT_GT(position().x, 115.0f);
}

// A is both "left" and Interact, and the entrance's glyph pulls her in from
// 5 m around it: a jump on the way on, from the floor or the first steps,
// never comes that near; a full jump from the block behind the spawn does,
// and the glyph lifts her onto the ledge above (its top at row 9).
TEST_F(LevelPlay, TheEntrancesGlyphPullsOnlyAJumpFromTheBlockBehindTheSpawn)
{
    const struct {
        const char* where;
        float x, row;
        bool pulled;
    } cases[] = {
        {"the floor beside the block", 6.0f, 22.0f, false},
        {"the spawn", 8.5f, 22.0f, false},
        {"before the steps", 12.5f, 22.0f, false},
        {"the first step", 15.0f, 20.0f, false},
        {"the block", 3.5f, 18.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        standAt(c.x, c.row);
        // A held jump, and A pressed and held from near its top on.
        float highest = feetRow();
        for (int i = 0; i < 150; ++i) {
            if (i < 45)
                hold(Key::Space);
            else
                release(Key::Space);
            if (i >= 36 && i < 60)
                hold(Key::A);
            else
                release(Key::A);
            playFrame();
            highest = std::min(highest, feetRow());
        }
        settle(120);
        if (c.pulled) {
            EXPECT_NEAR(feetRow(), 9.0f, 0.1f) << "x " << position().x;
        } else {
            // No higher than her own jump (about 5 m), and back down.
            EXPECT_GT(highest, c.row - 5.2f);
            EXPECT_GT(feetRow(), 17.5f) << "x " << position().x;
        }
    }
}
