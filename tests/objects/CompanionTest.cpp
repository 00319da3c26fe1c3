/*
 * Runs the companion against a test world and checks its following, its trips to hint zones, the
 * dialog it opens there, its trail and its lifetime. Zones go into Map::rects before the companion
 * is created, because it collects them then; moving the heroine and updating afterwards starts or
 * ends a trip. Position is read from the physics body in metres, while zones and lights use pixels
 * with y pointing down. Two tests leave the fixture's direct driving aside and go through a loaded
 * level's drawing and a whole Game.
 */
#include "objects/Companion.h"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/DebugOutput.h"
#include "app/InputManager.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "level/Dialog.h"
#include "level/Game.h"
#include "level/Light.h"
#include "level/Map.h"
#include "level/MapTransition.h"
#include "objects/Entities.h"
#include "objects/Player.h"
#include "objects/TreeTriggerLV2.h"
#include "tests/TestSupport.h"
#include "tests/app/AudioFixtures.h"
#include "tests/app/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A companion zone as the map loader records it: a point (pixels, y down)
// with a range.
MapRect zone(float xMetres, float yMetres, float rangeMetres, const std::string& text,
             const std::string& type = "CompagnionPoint")
{
    MapRect r;
    r.name = "CompagnionPoint";
    r.type = type;
    // 64 pixels make a metre and y is negated, so zone(20, 0, 3) gives x 1280, y 0 and range 192.
    r.x = xMetres * 64.0f;
    r.y = -yMetres * 64.0f;
    r.range = rangeMetres * 64.0f;
    r.text = text;
    return r;
}

// Supplies what the companion reaches through globals: a world, silent input, materials, a loaded
// map and a current dialog. The map and dialog are members, so the global pointers are valid only
// between SetUp and TearDown.
class CompanionFixture : public testing::Test {
public:
    void SetUp() override
    {
        makeTestWorld();
        // Input reads as nothing held, so a real keyboard or gamepad cannot influence a test.
        setKeyStateSource([](int) { return false; });
        setPadStateSource([] { return PadState(); });
        setDebugOutputSink([](std::string_view) {});
        MaterialManager::loadAll();
        Map::loaded = &map;
        dialog.init();
        Dialog::current = &dialog;
    }
    void TearDown() override
    {
        // Cleared before the members are destroyed, so neither global is left pointing at a dead
        // object.
        Dialog::current = nullptr;
        Map::loaded = nullptr;
        setDebugOutputSink(nullptr);
    }

    void putPlayer(float x, float y) { Player::setPosition({x, y}); }
    b2Vec2 companionPosition() { return b2Body_GetPosition(Companion::instance()->sprite->body->bodyId); }
    // Runs n updates and appends what they print to printed. GoogleTest allows one stdout capture
    // at a time, so a test must not hold its own capture while calling this.
    void updates(int n, float dt = kDt)
    {
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i)
            Companion::instance()->update(dt);
        printed += testing::internal::GetCapturedStdout();
    }

    ScratchDir dir;
    Map map;
    Dialog dialog;
    // Grows over all calls of updates in a test, so comparing it whole also proves that earlier
    // updates printed nothing.
    std::string printed;
};

} // namespace

TEST_F(CompanionFixture, IsASingletonWithItsSpriteBodyAndLights)
{
    EXPECT_EQ(Companion::existing(), nullptr);
    Player::instance();
    // Counted once the heroine exists, so the difference of three below belongs to the companion
    // alone.
    const std::size_t lightsBefore = Light::instances.size();
    putPlayer(3.0f, 4.0f);
    Companion* c = Companion::instance();
    EXPECT_EQ(Companion::existing(), c);
    EXPECT_EQ(Companion::instance(), c);

    // Five frames side by side in one strip, one frame shown.
    ASSERT_NE(c->sprite, nullptr);
    const sf::Vector2u strip = c->sprite->texture.getSize();
    EXPECT_EQ(c->sprite->animation.frameCount, 5);
    // Five frame widths must fill the strip exactly; a remainder would mean the frames are cut at
    // the wrong places.
    EXPECT_EQ(static_cast<unsigned>(c->sprite->animation.frameRect.width) * 5, strip.x);
    EXPECT_EQ(c->sprite->sprite.getScale(), sf::Vector2f(0.5f, 0.5f));

    PhysicsBody* body = c->sprite->body;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(b2Body_GetType(body->bodyId), b2_kinematicBody);
    EXPECT_TRUE(b2Shape_IsSensor(body->shapeId));
    ASSERT_NE(getShapeTag(body->shapeId), nullptr);
    EXPECT_EQ(*getShapeTag(body->shapeId), "companion");
    // It starts at the heroine's x, which is why she is placed before the first call to
    // instance().
    EXPECT_FLOAT_EQ(b2Body_GetPosition(body->bodyId).x, 3.0f);

    ASSERT_EQ(Light::instances.size(), lightsBefore + 3);
    EXPECT_EQ(c->glowLight->color, sf::Color(64, 224, 208));
    EXPECT_EQ(c->glowLight->radius, 120.0f);
    EXPECT_EQ(c->leftEyeLight->color, sf::Color(148, 0, 211));
    EXPECT_EQ(c->rightEyeLight->radius, 18.0f);
    // Foreground trees never hide it.
    auto* tree = new TreeTriggerLV2({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, nullptr);
    // A function pointer, so it is checked before the calls below go through it.
    ASSERT_NE(AnimatedSprite::neverHiddenByTrees, nullptr);
    EXPECT_TRUE(AnimatedSprite::neverHiddenByTrees(c->sprite));
    EXPECT_FALSE(AnimatedSprite::neverHiddenByTrees(nullptr));
    delete tree;

    const std::size_t sprites = AnimatedSprite::instances.size();
    delete c;
    EXPECT_EQ(Companion::existing(), nullptr);
    EXPECT_EQ(Light::instances.size(), lightsBefore);
    EXPECT_EQ(AnimatedSprite::instances.size(), sprites - 1);
    // The body is left to the level teardown.
    EXPECT_TRUE(PhysicsBody::isListed(body));
}

TEST_F(CompanionFixture, FollowsBehindAndAboveTheHeroineWithLightsAndTrail)
{
    Player::instance();
    putPlayer(10.0f, 5.0f);
    Companion* c = Companion::instance();
    // Four seconds of following: by then the starting gap has faded and only the bob separates it
    // from the rest point.
    updates(240);
    const b2Vec2 p = companionPosition();
    // Rest point (-1, 2) from her, bobbing by at most 0.2 m.
    EXPECT_NEAR(p.x, 9.0f, 0.35f);
    EXPECT_NEAR(p.y, 7.0f, 0.35f);

    // The same point in light coordinates: (9, 7) metres would be (576, -448) pixels.
    const sf::Vector2f P(p.x * 64.0f, -p.y * 64.0f);
    EXPECT_EQ(c->glowLight->position, P);
    EXPECT_LT(c->leftEyeLight->position.x, P.x);
    EXPECT_GT(c->rightEyeLight->position.x, P.x);
    EXPECT_FLOAT_EQ(c->leftEyeLight->position.y, c->rightEyeLight->position.y);
    // The two x values add up to twice the centre only if the eyes sit equally far to either side
    // of it.
    EXPECT_FLOAT_EQ(c->leftEyeLight->position.x + c->rightEyeLight->position.x, 2.0f * P.x);
    EXPECT_FALSE(c->particles.particles.empty());

    // A frame time of 0 neither moves it nor advances the bob clock.
    const float clock = Companion::bobClock;
    const std::size_t trail = c->particles.particles.size();
    updates(1, 0.0f);
    EXPECT_EQ(companionPosition().x, p.x);
    EXPECT_EQ(companionPosition().y, p.y);
    EXPECT_EQ(Companion::bobClock, clock);
    EXPECT_GT(c->particles.particles.size(), trail); // the trail still grows
}

TEST_F(CompanionFixture, FliesToTheZoneShowsItsHintAndComesBack)
{
    // The hint text names the action, and the dialog shows the key bound to it. Binding and
    // gamepad state are fixed here so that the page reads "Space".
    actionKeys[static_cast<int>(InputAction::Jump)] = sf::Keyboard::Space;
    gamepadInUse = 0;
    Map::rects = {zone(20.0f, 0.0f, 3.0f, "Press \\xA7jump\\xA7 to jump")};
    Player::instance();
    putPlayer(0.0f, 0.0f);
    Companion* c = Companion::instance();
    updates(10);
    EXPECT_FALSE(c->travelling);
    EXPECT_FALSE(dialog.open);

    putPlayer(18.0f, 0.0f); // 2 m from the point: inside its 3 m range
    // One update is enough: the trip, the zone index and the dialog all start in the same call.
    updates(1);
    EXPECT_TRUE(c->travelling);
    EXPECT_EQ(c->currentZone, 0);
    ASSERT_TRUE(dialog.open);
    ASSERT_EQ(dialog.pages.size(), 1u);
    EXPECT_EQ(dialog.pages[0], "Press Space to jump");
    // The only output of the eleven updates so far, so the ten outside the zone were silent.
    EXPECT_EQ(printed, "672x162\n");

    // 13.5 m/s: about 18 m in well under two seconds, then it snaps onto the point.
    updates(120);
    // Compared as equal floats, not within a tolerance: easing alone would only come near the
    // point, while the snap lands on it.
    EXPECT_FLOAT_EQ(companionPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(companionPosition().y, 0.0f);

    // Enter twice closes the box; still in the zone, it does not reopen.
    sf::Event::KeyEvent enter{};
    enter.code = sf::Keyboard::Enter;
    dialog.keyPressed(enter);
    dialog.keyPressed(enter);
    EXPECT_FALSE(dialog.open);
    updates(30);
    EXPECT_FALSE(dialog.open);

    // Leaving every zone ends the trip; coming back opens it again.
    putPlayer(0.0f, 0.0f);
    updates(1);
    EXPECT_FALSE(c->travelling);
    // -1 stands for no zone, as 0 is already the first one.
    EXPECT_EQ(c->currentZone, -1);
    putPlayer(19.0f, 0.0f);
    updates(1);
    EXPECT_TRUE(dialog.open);

    // Leaving while the box is open closes it.
    putPlayer(0.0f, 0.0f);
    updates(1);
    EXPECT_FALSE(dialog.open);
    // Closing by leaving also drops the pages, so the old hint is not kept for the next opening.
    EXPECT_TRUE(dialog.pages.empty());
    Map::rects.clear();
}

TEST_F(CompanionFixture, OverlappingZonesKeepTheFirstTripAndText)
{
    // On the x axis the zones cover 7 to 13 and 11 to 17 metres. The stops at 9, 12.5 and 15 are
    // therefore in the first, in both, and in the second only.
    Map::rects = {zone(10.0f, 0.0f, 3.0f, "first"), zone(14.0f, 0.0f, 3.0f, "second")};
    Player::instance();
    putPlayer(9.0f, 0.0f);
    Companion* c = Companion::instance();
    updates(1);
    EXPECT_EQ(dialog.pages.at(0), "first");
    putPlayer(12.5f, 0.0f); // inside both
    updates(1);
    putPlayer(15.0f, 0.0f); // inside the second only
    // Two seconds leave time to fly on to the second zone, so staying at x = 10 shows that the
    // trip was not retargeted.
    updates(120);
    EXPECT_EQ(dialog.pages.at(0), "first");
    EXPECT_EQ(c->currentZone, 0);
    EXPECT_FLOAT_EQ(companionPosition().x, 10.0f);
    Map::rects.clear();
}

TEST_F(CompanionFixture, ZoneLookUpByTypeAndShape)
{
    MapRect box;
    box.type = "CompanionPoint";
    // 640 / 64 gives the left edge at 10 m; y -320 is the top edge at 5 m, and the 128 pixels of
    // height reach down to 3 m.
    box.x = 640.0f;
    box.y = -320.0f; // metres x 10..12, y 3..5
    box.width = 128.0f;
    box.height = 128.0f;
    Map::rects = {zone(0.0f, 0.0f, 1.0f, "typo", "CompanigonPoint"), box, zone(30.0f, 0.0f, 0.0f, "no range")};
    Player::instance();
    putPlayer(0.0f, 0.0f);
    Companion* c = Companion::instance();
    // "CompanigonPoint" records are never reached.
    ASSERT_EQ(c->zones.size(), 2u);
    EXPECT_EQ(c->zones[0].type, "CompagnionPoint");
    EXPECT_EQ(c->zones[1].type, "CompanionPoint");
    EXPECT_FALSE(c->isPlayerInZone(c->zones[0])); // a point without range holds only itself
    putPlayer(30.0f, 0.0f);
    // At distance 0 with range 0 she counts as inside, so the comparison includes the limit.
    EXPECT_TRUE(c->isPlayerInZone(c->zones[0]));

    struct Case { float x, y; bool inside; };
    // The corners (10, 3) and (12, 5) belong to the box; one hundredth of a metre beyond an edge
    // does not.
    for (const Case& k : {Case{10.0f, 3.0f, true}, Case{12.0f, 5.0f, true}, Case{11.0f, 4.0f, true},
                          Case{12.01f, 4.0f, false}, Case{11.0f, 2.99f, false}}) {
        putPlayer(k.x, k.y);
        EXPECT_EQ(c->isPlayerInZone(c->zones[1]), k.inside) << k.x << ", " << k.y;
    }

    // An empty text draws the companion to the zone but opens no box.
    putPlayer(11.0f, 4.0f);
    updates(1);
    EXPECT_TRUE(c->travelling);
    EXPECT_FALSE(dialog.open);
    Map::rects.clear();
}

TEST_F(CompanionFixture, EverySectionSignSpellingBecomesAToken)
{
    actionKeys[static_cast<int>(InputAction::Jump)] = sf::Keyboard::Space;
    gamepadInUse = 0;
    Player::instance();
    // Covers the escape written out as text, with and without its backslash and in both letter
    // cases, the short form, and last the single raw byte.
    for (const char* spelling : {"\\u00A7", "\\u00a7", "u00A7", "u00a7", "\\xA7", "\xA7"}) {
        Map::rects = {zone(0.0f, 0.0f, 2.0f, std::string("[") + spelling + "jump" + spelling + "]")};
        // Going far away first ends the previous round's trip and closes its box, so the box seen
        // later was opened by this round's text.
        putPlayer(50.0f, 0.0f);
        Companion* c = Companion::instance();
        // The companion lives on between rounds and read its zones when it was created, so the
        // replaced rectangles must be loaded again.
        c->loadZones();
        updates(1);
        putPlayer(0.0f, 0.0f);
        updates(1);
        ASSERT_TRUE(dialog.open) << spelling;
        // The brackets survive, which shows that just the marks and the word between them are
        // replaced.
        EXPECT_EQ(dialog.pages.at(0), "[Space]") << spelling;
    }
    Map::rects.clear();
}

TEST_F(CompanionFixture, MissingImagesFallBackToTheLifePickup)
{
    useOwnAssetsFolder();
    // The separate assets folder gets only the pickup image, so loading the companion's own frames
    // has to fail.
    std::filesystem::copy_file(sourcePath("assets/lifeDrop.png"), "assets/lifeDrop.png");
    testing::internal::CaptureStderr();
    Companion* c = Companion::instance();
    const std::string errors = testing::internal::GetCapturedStderr();
    // Searched for inside the output, so other messages may surround it. The accented letter is
    // the single byte E0, not a two-byte UTF-8 sequence.
    EXPECT_NE(errors.find("[Companion] Impossible de charger : assets/Compagnion/0.png (fallback \xE0 lifeDrop)\n"),
              std::string::npos);
    ASSERT_NE(c->sprite, nullptr);
    sf::Texture pickup;
    ASSERT_TRUE(pickup.loadFromFile("assets/lifeDrop.png"));
    EXPECT_EQ(c->sprite->texture.getSize(), pickup.getSize());
    EXPECT_NE(c->sprite->body, nullptr);
}

TEST_F(CompanionFixture, LevelDrawingShowsTheTrailButNeverMakesACompanion)
{
    dir.write("level.json", R"({"width":2,"height":2,"tilewidth":16,"tileheight":16,"tilesets":[],"layers":[]})");
    Map level;
    ASSERT_TRUE(level.load("level.json"));
    sf::RenderTexture target;
    target.create(64, 64);
    level.drawLayers(target, {0.0f, 0.0f}, {});
    // The level has just been drawn with no companion around: drawing may look for one but must
    // not create it through instance().
    EXPECT_EQ(Companion::existing(), nullptr);

    Player::instance();
    Companion* c = Companion::instance();
    c->sprite->setColor(sf::Color::Transparent); // only the trail shows
    // Existing trail particles go too, leaving the hand-made red dot as the one thing that can
    // colour the tested pixel.
    c->particles.particles.clear();
    Particle dot;
    dot.position = {32.0f, 32.0f};
    dot.lifetime = dot.maxLifetime = 1.0f;
    dot.color = sf::Color::Red;
    dot.size = 8.0f;
    c->particles.particles.push_back(dot);
    // A step of zero seconds runs the particle update without using up any of the dot's one second
    // of life.
    c->particles.update(sf::seconds(0.0f));
    // Drifting dust is random: none may cross the pixel under test.
    level.ambientEffect.particles.clear();
    target.clear(sf::Color::Black);
    level.drawLayers(target, {0.0f, 0.0f}, {});
    // SFML needs display() before the texture holds what was drawn; only then is the pixel read
    // back.
    target.display();
    EXPECT_EQ(target.getTexture().copyToImage().getPixel(32, 32), sf::Color::Red);
    level.unload();
}

namespace {

// A small level whose spawn point lies inside a companion zone.
const char* const kZoneLevel = R"({
  "width":20, "height":10, "tilewidth":64, "tileheight":64, "tilesets":[],
  "layers":[{"name":"objects","type":"objectgroup","visible":true,"objects":[
    {"name":"floor","type":"rectangle","x":0,"y":512,"width":1280,"height":128,"rotation":0,"visible":true},
    {"name":"","type":"PlayerSpawn","x":640,"y":448,"width":0,"height":0,"rotation":0,"visible":true},
    {"name":"","type":"CompagnionPoint","x":700,"y":300,"width":0,"height":0,"rotation":0,"visible":true,
     "properties":[{"name":"Range","type":"float","value":400},{"name":"Texte","type":"string","value":"Hello"}]}
  ]}]})";

} // namespace

TEST(CompanionInPlay, TheGameScreenMakesDrivesAndDeletesIt)
{
    ScratchDir dir;
    makeTestWorld();
    appContext->view.setSize(1920.f, 1080.f);
    setKeyStateSource([](int) { return false; });
    setPadStateSource([] { return PadState(); });
    setDebugOutputSink([](std::string_view) {});
    dir.useOwnMaps();
    // Spawn (640, 448) and zone point (700, 300) are about 160 pixels apart, well inside the range
    // of 400, so a trip starts without moving her.
    dir.write("assets/map/zone.json", kZoneLevel);
    // Set before Game is constructed, so that the screen starts in this level.
    MapTransition::instance().path = "assets/map/zone.json";

    testing::internal::CaptureStdout();
    Game* game = new Game();
    // Already there before the first update: building the screen is what creates it.
    ASSERT_NE(Companion::existing(), nullptr);
    for (int i = 0; i < 5; ++i)
        game->update(1.0f / 60.0f);
    // Ends the capture and drops the text; here it only keeps the test output quiet.
    testing::internal::GetCapturedStdout();
    Companion* c = Companion::existing();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->zones.size(), 1u);
    EXPECT_TRUE(c->travelling);
    EXPECT_TRUE(game->dialog.open);
    // The text came from the level file's property, through the zone record, into the dialog owned
    // by the game.
    EXPECT_EQ(game->dialog.pages.at(0), "Hello");

    delete game;
    // From here c points to a deleted object. The empty lists below show that the game's teardown
    // also removed the lights, bodies and sprites, including the body the companion itself leaves
    // behind.
    EXPECT_EQ(Companion::existing(), nullptr);
    EXPECT_TRUE(Light::instances.empty());
    EXPECT_TRUE(PhysicsBody::instances.empty());
    EXPECT_TRUE(AnimatedSprite::instances.empty());
    setDebugOutputSink(nullptr);
}

// Where she sees it, update after update: it eases towards a rest point 1 m
// behind and 2 m above her that bobs by 0.2 m (twice as fast up and down as
// sideways), closing 1 - e^(-6 dt) of the gap per update.
TEST_F(CompanionFixture, ItsPathEasesTowardsTheBobbingRestPoint)
{
    Player::instance();
    putPlayer(10.0f, 5.0f);
    Companion::instance();
    // The model starts from the real position and the real clock; the clock is static, so it need
    // not be at zero.
    b2Vec2 expected = companionPosition();
    float clock = Companion::bobClock;
    // With 1/60 s this is 1 - e^(-0.1), about 0.095: a gap of 1 m shrinks to roughly 0.905 m in
    // one update.
    const float k = 1.0f - std::exp(-6.0f * kDt);
    for (int i = 1; i <= 240; ++i) {
        updates(1);
        // The clock moves on before the rest point is computed; the other order would make the
        // model lag one update behind.
        clock += kDt;
        const b2Vec2 rest = {10.0f - 1.0f + 0.2f * std::sin(2.0f * clock), 5.0f + 2.0f + 0.2f * std::sin(4.0f * clock)};
        expected = {expected.x + (rest.x - expected.x) * k, expected.y + (rest.y - expected.y) * k};
        // The model advances in each pass, but is compared only in every twentieth. The tolerance
        // of half a pixel is about 0.008 m, so a small error that builds up would show.
        if (i % 20 == 0) {
            EXPECT_NEAR(companionPosition().x * 64.0f, expected.x * 64.0f, 0.5f) << i;
            EXPECT_NEAR(companionPosition().y * 64.0f, expected.y * 64.0f, 0.5f) << i;
        }
    }
}
