// Every hint of both shipped levels stays inside the companion's box, on
// every way into the level: a new game, Continue, back from the pause menu's
// Settings, and the level change. Each hint is read twice: typed out letter
// by letter, and completed at once by an Enter while paused (the pause
// menu's Enter reaches the box too).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>
#include <json/json.h>

#include "app/FadeOverlay.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/State.h"
#include "level/Dialog.h"
#include "level/Game.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"
#include "objects/Enemy.h"
#include "objects/Player.h"
#include "objects/Projectil.h"
#include "screens/Settings.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* const kFirstLevel = "assets/map/map4.json";
const char* const kSecondLevel = "assets/map/airLVL.json";

enum class WayIn { NewGame, Continue, BackFromSettings, LevelChange };

struct Entry {
    const char* name;
    const char* map;
    WayIn way;
};

void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.name; }

const Entry kEntries[] = {
    {"FirstLevelNewGame", kFirstLevel, WayIn::NewGame},
    {"FirstLevelContinue", kFirstLevel, WayIn::Continue},
    {"FirstLevelBackFromSettings", kFirstLevel, WayIn::BackFromSettings},
    {"SecondLevelContinue", kSecondLevel, WayIn::Continue},
    {"SecondLevelBackFromSettings", kSecondLevel, WayIn::BackFromSettings},
    {"SecondLevelAfterTheLevelChange", kSecondLevel, WayIn::LevelChange},
};

struct Hint {
    b2Vec2 centre; // metres
    float range;   // metres
    std::string text;
};

// The companion points of a committed map file, as the companion serves them.
std::vector<Hint> hintsOf(const std::string& map)
{
    std::vector<Hint> hints;
    Json::Value root;
    EXPECT_TRUE(loadJsonFile(sourcePath(map), root) == JsonLoad::Ok) << map;
    for (const Json::Value& layer : root["layers"])
        for (const Json::Value& object : layer["objects"]) {
            if (object["type"].asString() != "CompagnionPoint")
                continue;
            Hint hint;
            hint.centre = {object["x"].asFloat() / 64.0f, -object["y"].asFloat() / 64.0f};
            for (const Json::Value& property : object["properties"]) {
                if (property["name"].asString() == "Range")
                    hint.range = property["value"].asFloat() / 64.0f;
                if (property["name"].asString() == "Texte")
                    hint.text = property["value"].asString();
            }
            hints.push_back(hint);
        }
    return hints;
}

void putHeroineAt(b2Vec2 at)
{
    Player* heroine = Player::instance();
    b2Body_SetTransform(heroine->body->bodyId, at, b2Rot_identity);
    b2Body_SetLinearVelocity(heroine->body->bodyId, {0.0f, 0.0f});
}

// Above the level, where no companion zone reaches and nothing stands.
b2Vec2 outsideEveryZone(const Hint& near) { return {near.centre.x, 10.0f}; }

void writeSave(const char* file, const char* map, b2Vec2 at)
{
    Json::Value root;
    root["map"]["name"] = map;
    root["gameTimer"]["timer"] = 30.0;
    root["entities"]["player"]["life"] = 5;
    root["entities"]["player"]["deathCount"] = 0;
    root["entities"]["player"]["pos"]["x"] = at.x;
    root["entities"]["player"]["pos"]["y"] = at.y;
    ASSERT_TRUE(writeJsonFile(file, root));
}

// A new game, with no save on disk.
Game* newGame()
{
    SaveManager::instance().saveExists = false;
    MapTransition::instance().path = kFirstLevel;
    return new Game();
}

// The menu's Continue with a save of the heroine standing at `at`.
Game* continueAt(const char* map, b2Vec2 at)
{
    writeSave("saveFile.json", map, at);
    SaveManager::instance().checkSaveFile();
    return new Game();
}

// Play at `at` with the hint already typing, then the pause menu's
// Settings, the settings hub, and its Quit back into play.
Game* backFromSettingsAt(const char* map, b2Vec2 at)
{
    Game* before = continueAt(map, at);
    for (int i = 0; i < 10; ++i)
        before->update(kDt);
    before->paused = true;
    before->onPauseSettings();
    delete before;
    screenChangePending = false;
    {
        Settings hub(0);
        for (int i = 0; i < 5; ++i)
            hub.update(kDt);
    }
    return new Game();
}

// A new game whose heroine reaches the first level's exit: the second level
// comes in behind the fade.
Game* throughTheLevelChange()
{
    Game* game = newGame();
    FadeOverlay& overlay = FadeOverlay::instance();
    MapTransition& transition = MapTransition::instance();
    transition.start();
    for (int i = 0; i < 120 && transition.requested; ++i) {
        overlay.step(kDt);
        transition.update();
        game->update(kDt);
    }
    EXPECT_FALSE(transition.requested);
    return game;
}

Game* enter(const Entry& entry, const Hint& hint)
{
    switch (entry.way) {
    case WayIn::NewGame:
        return newGame();
    case WayIn::Continue:
        return continueAt(entry.map, hint.centre);
    case WayIn::BackFromSettings:
        return backFromSettingsAt(entry.map, hint.centre);
    case WayIn::LevelChange:
        return throughTheLevelChange();
    }
    return nullptr;
}

// Updates with the heroine held at `at` until `done` holds after one;
// false when it never does within `limit` updates.
template <typename Done>
bool playAt(Game& game, b2Vec2 at, int limit, Done done)
{
    for (int i = 0; i < limit; ++i) {
        putHeroineAt(at);
        game.update(kDt);
        if (done())
            return true;
    }
    return false;
}

// The page the companion makes of a map's hint: the written section signs
// of the generator made bytes, the action tokens the bound keys' names.
std::string pageOf(const std::string& text)
{
    std::string unified = text;
    const std::string written = "\\xA7";
    for (std::size_t at = 0; (at = unified.find(written, at)) != std::string::npos; ++at)
        unified.replace(at, written.size(), 1, static_cast<char>(0xA7));
    return ResolveInputTokens(unified);
}

class HintBox : public ::testing::TestWithParam<Entry> {
protected:
    void SetUp() override
    {
        makePlayContext();
        DebugToggles::godMode = true; // the knights must not end the reading
        canvas.create(1920, 1080);
    }
    void TearDown() override { DebugToggles::godMode = false; }

    // Where the text's pixels lie, drawn alone as the play screen draws it.
    sf::IntRect inkOf(const sf::Text& text)
    {
        canvas.clear(sf::Color::Transparent);
        canvas.draw(text);
        canvas.display();
        const sf::Image image = canvas.getTexture().copyToImage();
        int left = 1920, top = 1080, right = -1, bottom = -1;
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x)
                if (image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).a > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? sf::IntRect() : sf::IntRect(left, top, right - left + 1, bottom - top + 1);
    }

    void expectInsideTheBox(const Dialog& dialog, const char* how)
    {
        SCOPED_TRACE(how);
        const sf::IntRect ink = inkOf(dialog.text);
        ASSERT_GT(ink.width, 0) << "the text shows";
        const sf::Vector2f at = dialog.box.getPosition();
        const sf::Vector2f size = dialog.box.getSize();
        EXPECT_GE(ink.left, at.x) << dialog.shownText;
        EXPECT_GE(ink.top, at.y) << dialog.shownText;
        EXPECT_LE(ink.left + ink.width, at.x + size.x) << dialog.shownText;
        EXPECT_LE(ink.top + ink.height, at.y + size.y) << dialog.shownText;
    }

    sf::RenderTexture canvas;
};

} // namespace

TEST_P(HintBox, EveryHintStaysInsideItsBox)
{
    const Entry entry = GetParam();
    const std::vector<Hint> hints = hintsOf(entry.map);
    ASSERT_FALSE(hints.empty());
    sf::RenderWindow window(sf::VideoMode(64, 64), "hints");
    for (const Hint& hint : hints) {
        SCOPED_TRACE(hint.text);
        ScratchDir dir;
        Game* game = enter(entry, hint);
        ASSERT_EQ(MapTransition::instance().path, entry.map);
        Dialog& dialog = game->dialog;
        const std::string page = pageOf(hint.text);
        const auto showsThisHint = [&] { return dialog.open && dialog.pages.size() == 1 && dialog.pages[0] == page; };
        const auto typedOut = [&] {
            return showsThisHint() && dialog.shownChars == static_cast<int>(page.size());
        };
        const b2Vec2 away = outsideEveryZone(hint);

        // Typed out letter by letter. A save or a backup puts her in the zone
        // and the hint comes at once; otherwise she walks in from outside.
        const bool putThere = entry.way == WayIn::Continue || entry.way == WayIn::BackFromSettings;
        const bool cameAtOnce = playAt(*game, hint.centre, 3, showsThisHint);
        EXPECT_TRUE(cameAtOnce || !putThere) << "the way in put her in the zone";
        if (!cameAtOnce) {
            ASSERT_TRUE(playAt(*game, away, 10, [&] { return !dialog.open; }));
            ASSERT_TRUE(playAt(*game, hint.centre, 10, showsThisHint)) << "the companion brings the hint";
        }
        ASSERT_TRUE(playAt(*game, hint.centre, 600, typedOut));
        expectInsideTheBox(dialog, "typed out");

        // Out of every zone and back: the hint starts again; a few letters
        // in, the game is paused and Enter chosen on the pause menu.
        ASSERT_TRUE(playAt(*game, away, 10, [&] { return !dialog.open; }));
        ASSERT_TRUE(playAt(*game, hint.centre, 10, showsThisHint));
        playAt(*game, hint.centre, 6, [] { return false; });
        ASSERT_FALSE(typedOut()) << "still typing";
        game->paused = true;
        sf::Event::KeyEvent enterKey{};
        enterKey.code = sf::Keyboard::Enter;
        game->keyPressed(enterKey, window);
        ASSERT_TRUE(typedOut());
        expectInsideTheBox(dialog, "completed by Enter");

        delete game;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, HintBox, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.name); });

// The knights' hint says the bow's arrows harm no one, and that drawing the
// bow holds her still, even in mid-air. In the shipped first level, with the
// knights' hall running as in play, both hold.
TEST(HintClaims, TheBowHarmsNoKnightAndHoldsHerStillInMidAir)
{
    // The claims this case plays are the ones the hint makes.
    const std::vector<Hint> hints = hintsOf(kFirstLevel);
    const auto knights =
        std::find_if(hints.begin(), hints.end(), [](const Hint& h) { return h.text.find("Knights") == 0; });
    ASSERT_NE(knights, hints.end()) << "the knights' hint";
    EXPECT_NE(knights->text.find("Arrows (K) harm no one"), std::string::npos) << knights->text;
    EXPECT_NE(knights->text.find("aiming holds you still"), std::string::npos) << knights->text;

    ScratchDir dir;
    makePlayContext();
    delete inputManager;
    inputManager = new InputManager(); // the default keys
    std::set<int> held;
    setKeyStateSource([&](int key) { return held.count(key) > 0; });
    setPadStateSource([] { return PadState(); });
    DebugToggles::godMode = true;
    {
        Game* game = newGame();
        Enemy* knight = nullptr;
        for (Enemy* enemy : Enemy::instances)
            if (!enemy->isStatic && enemy->type == 0)
                knight = enemy;
        ASSERT_NE(knight, nullptr) << "a walking knight guards the hall";
        const b2Vec2 guard = b2Body_GetPosition(knight->body->bodyId);
        const b2BodyId heroine = Player::instance()->body->bodyId;
        const auto play = [&](int updates) {
            for (int i = 0; i < updates; ++i)
                game->update(kDt);
        };

        // On the hall's floor four metres left of him, facing him.
        Player::setPosition({guard.x - 4.0f, guard.y});
        held = {sf::Keyboard::D};
        play(6);
        held.clear();
        play(40);

        // The bow drawn and let go: the arrow flies through the knight, who
        // loses nothing.
        const int life = knight->life;
        held = {sf::Keyboard::K};
        play(10);
        held.clear();
        bool touched = false;
        for (int i = 0; i < 60; ++i) {
            game->update(kDt);
            ASSERT_NE(std::find(Enemy::instances.begin(), Enemy::instances.end(), knight), Enemy::instances.end());
            const b2AABB him = b2Shape_GetAABB(knight->body->shapeId);
            for (const Projectil* arrow : Projectil::instances) {
                const b2AABB a = b2Shape_GetAABB(arrow->body->shapeId);
                touched = touched || (a.lowerBound.x < him.upperBound.x && him.lowerBound.x < a.upperBound.x &&
                                      a.lowerBound.y < him.upperBound.y && him.lowerBound.y < a.upperBound.y);
            }
        }
        EXPECT_TRUE(touched) << "the arrow reached him";
        EXPECT_EQ(knight->life, life);

        // A jump, and the bow drawn on the way up: she hangs where she is.
        held = {sf::Keyboard::Space};
        play(15);
        held = {sf::Keyboard::Space, sf::Keyboard::K};
        play(2);
        const b2Vec2 drawnAt = b2Body_GetPosition(heroine);
        play(60);
        EXPECT_NEAR(b2Body_GetPosition(heroine).y, drawnAt.y, 1e-4f) << "still, in mid-air";
        EXPECT_NEAR(b2Body_GetPosition(heroine).x, drawnAt.x, 1e-4f);
        EXPECT_GT(drawnAt.y, guard.y + 0.5f) << "well above the floor";
        delete game;
    }
    DebugToggles::godMode = false;
    setKeyStateSource({});
    setPadStateSource({});
}
