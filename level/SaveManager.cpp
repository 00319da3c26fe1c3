#include "level/SaveManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/JsonFile.h"
#include "level/GameTimer.h"
#include "level/Map.h"
#include "level/MapTransition.h"
#include "objects/Boss_Owl.h"
#include "objects/Boss_Rat.h"
#include "objects/Enemy.h"
#include "objects/LifeDropper.h"
#include "objects/Player.h"
#include "objects/StaticEnemy.h"

namespace {

const char* const kSaveFile = "saveFile.json";
const char* const kBackupFile = "backupFile.json";
const char* const kFirstLevel = "assets/map/map4.json";
const char* const kIconPath = "assets/saveIcon.png";
const sf::Vector2f kIconPosition(1824.f, 972.f);
const float kIconScale = 0.5f;
// Far beyond any play-through, and still a whole-second count the end screen
// can show.
const float kMaxPlayTime = 1.0e9f; // seconds

// A save or backup the game can read. One that is there but cannot be read
// (a folder, a pipe, no read permission) is not a save for the game; it is
// the player's, so it is said once and left as it is.
bool canOpen(const char* fileName, const char* outcome)
{
    std::string problem;
    const FileCheck check = checkReadableFile(fileName, problem);
    if (check != FileCheck::Ok && check != FileCheck::Missing)
        reportFileProblem(fileName, problem, outcome);
    return check == FileCheck::Ok;
}

const char* const kNotUsedAndKept = "it is not used and is left as it is";

// Writes a list of slots as objects {alive: true, index: i}; -1 slots stay null.
void writeLiving(Json::Value& entities, const char* key, const std::vector<int>& slots)
{
    for (size_t j = 0; j < slots.size(); ++j) {
        if (slots[j] < 0)
            continue;
        // Indexing past the end of a JSON array fills the gap with nulls, so slots 4, -1, 7 become
        // an object, null and an object. Trailing -1 slots are not written, and a list with no
        // living entry leaves the key out altogether.
        Json::Value& entry = entities[key][static_cast<Json::ArrayIndex>(j)];
        entry["alive"] = true;
        entry["index"] = slots[j];
    }
}

} // namespace

Json::Value SaveContents::toJson() const
{
    // Every number goes out as one the reader takes back: no infinity (which
    // the writer would print as 1e+9999), nothing outside its field's range.
    Json::Value root(Json::objectValue);
    // The finite test comes first because clamp hands a NaN back unchanged.
    root["gameTimer"]["timer"] = static_cast<double>(std::isfinite(timer) ? std::clamp(timer, 0.0f, kMaxPlayTime) : 0.0f);
    root["map"]["name"] = mapName;

    Json::Value& entities = root["entities"];
    // As the reader takes it back: no life at all would end the continued
    // game at once, so it reads as the full life.
    entities["player"]["life"] = life > 0 ? std::min(life, Player::fullLife) : Player::fullLife;
    entities["player"]["deathCount"] = std::max(deathCount, 0);
    // A position that is not a place is left out: the heroine then starts at
    // the spawn point.
    if (std::isfinite(posX) && std::isfinite(posY)) {
        entities["player"]["pos"]["x"] = static_cast<double>(posX);
        entities["player"]["pos"]["y"] = static_cast<double>(posY);
    }
    writeLiving(entities, "enemies", enemies);
    writeLiving(entities, "staticEnemies", staticEnemies);
    if (ratAlive)
        entities["boss"]["rat"]["alive"] = true;
    if (owlAlive)
        entities["boss"]["owl"]["alive"] = true;
    for (size_t k = 0; k < checkpoints.size(); ++k)
        entities["checkpoints"][static_cast<Json::ArrayIndex>(k)]["used"] = static_cast<bool>(checkpoints[k]);
    for (size_t j = 0; j < lifeDroppers.size(); ++j)
        entities["lifeDroppers"][static_cast<Json::ArrayIndex>(j)]["index"] = lifeDroppers[j];
    return root;
}

SaveManager& SaveManager::instance()
{
    // Never deleted: it holds a texture, and lives until the process ends.
    static SaveManager* manager = new SaveManager();
    return *manager;
}

// List order matters here: a dead enemy still adds its -1, so the entries after it keep their
// slot. A boss that is absent from the level counts as not alive.
SaveContents SaveManager::gather(b2Vec2 position) const
{
    SaveContents contents;
    contents.timer = GameTimer::instance().seconds;
    contents.mapName = MapTransition::instance().path;
    // Saves are written in play, where the heroine exists; none is made here.
    const Player* player = Player::existing();
    contents.life = player ? player->life : Player::fullLife;
    contents.deathCount = deathCount;
    contents.posX = position.x;
    contents.posY = position.y;
    for (const Enemy* enemy : Enemy::instances)
        contents.enemies.push_back(enemy->life > 0 ? enemy->index : -1);
    for (const StaticEnemy* enemy : StaticEnemy::instances)
        contents.staticEnemies.push_back(enemy->life > 0 ? enemy->index : -1);
    contents.owlAlive = Boss_Owl::current && Boss_Owl::current->life > 0;
    contents.ratAlive = Boss_Rat::current && Boss_Rat::current->life > 0;
    for (const CheckpointZone* checkpoint : Map::checkpoints)
        contents.checkpoints.push_back(checkpoint->used);
    for (const LifeDropper* dropper : LifeDropper::instances)
        contents.lifeDroppers.push_back(dropper->index);
    return contents;
}

bool SaveManager::save(b2Vec2 position, const std::string& fileName)
{
    // Dropped before the write, so the next readSave opens the file again whether or not the write
    // succeeds.
    readSaves.erase(fileName);
    if (!writeJsonFile(fileName, gather(position).toJson()))
        return false;
    // Restarts the fade from the beginning, even when the icon of an earlier save is still
    // showing.
    iconVisible = true;
    iconFadingIn = true;
    iconTimer = 0.0f;
    return true;
}

void SaveManager::checkSaveFile()
{
    saveExists = hasSave();
}

bool SaveManager::hasSave() const
{
    return canOpen(kSaveFile, kNotUsedAndKept);
}

bool SaveManager::hasBackup() const
{
    return canOpen(kBackupFile, kNotUsedAndKept);
}

void SaveManager::deleteSave(std::string fileName)
{
    // Only a file the game can read is its own to delete; a link goes, what
    // it points at stays.
    std::string problem;
    const FileCheck check = checkReadableFile(fileName, problem);
    if (check == FileCheck::Ok)
        std::remove(fileName.c_str());
    else if (check != FileCheck::Missing)
        reportFileProblem(fileName, problem, "it is not deleted and is left as it is");
    readSaves.erase(fileName);
    if (fileName == kSaveFile) {
        MapTransition::instance().path = kFirstLevel;
        saveExists = false;
    }
}

void SaveManager::prepareIcon()
{
    // A failed load keeps the image iconTexture already had, which matters because this runs again
    // for later screens.
    sf::Texture loaded;
    if (loaded.loadFromFile(kIconPath))
        iconTexture.swap(loaded);
    iconSprite.setTexture(iconTexture, true);
    const sf::Vector2u size = iconTexture.getSize();
    iconSprite.setOrigin(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2));
    iconSprite.setPosition(kIconPosition);
    iconSprite.setScale(kIconScale, kIconScale);
}

// Runs two phases on one timer, which is reset between them. With the default times the icon
// brightens for 1 second, holds until 3 seconds, then fades for 1 second and is hidden.
void SaveManager::updateIcon(float dt)
{
    if (!iconVisible)
        return;
    iconTimer += dt;
    const float a = iconTimer / iconFadeTime * 255.f;
    if (iconFadingIn) {
        // Limited before the cast because a is not bounded during the hold: at 2 seconds it is
        // 510, which does not fit the 8-bit alpha.
        const int alpha = static_cast<int>(std::min(a, 255.f));
        iconSprite.setColor(sf::Color(255, 255, 255, static_cast<sf::Uint8>(alpha)));
        if (iconTimer >= iconHoldTime + iconFadeTime) {
            iconFadingIn = false;
            iconTimer = 0.0f;
        }
    } else {
        const int alpha = static_cast<int>(std::max(255.f - a, 0.f));
        iconSprite.setColor(sf::Color(255, 255, 255, static_cast<sf::Uint8>(alpha)));
        if (iconTimer >= iconFadeTime)
            iconVisible = false;
    }
}

bool SaveManager::isSafeMapPath(const std::string& path)
{
    const std::string prefix = "assets/map/";
    const std::string suffix = ".json";
    // There must be a file name between prefix and suffix: the 16 characters of "assets/map/.json"
    // are refused.
    if (path.size() <= prefix.size() + suffix.size())
        return false;
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // File functions that take a C string stop at a null character, so the name opened would not
    // be the one whose ending was checked above.
    if (path.find('\0') != std::string::npos)
        return false;
    // No ".." component, whichever separator the file uses.
    size_t start = 0;
    // Compares whole components, so "assets/map/../a.json" is refused while "assets/map/a..b.json"
    // passes. The backslash counts as a separator on every platform.
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        const size_t stop = end == std::string::npos ? path.size() : end;
        if (path.compare(start, stop - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool SaveManager::readSaveFile(const std::string& fileName, Json::Value& root)
{
    // The level load deletes a backup whatever it holds; a save stays until
    // the next good save replaces it.
    const std::string fate = fileName == kBackupFile ? "the level load removes it" : "it is left as it is";
    // One the level load cannot delete either.
    if (!canOpen(fileName.c_str(), "nothing is restored from it and it is left as it is")) {
        root = Json::Value();
        return false;
    }
    const JsonLoad result = loadJsonFile(fileName, root, "nothing is restored from it and " + fate);
    if (result != JsonLoad::Ok) {
        root = Json::Value();
        return false;
    }
    const Json::Value& map = root["map"];
    if (!map.isObject() || !map["name"].isString() || !isSafeMapPath(map["name"].asString())) {
        reportFileProblem(fileName, "\"map.name\" is not a map file under assets/map/",
                          "nothing is restored from it and " + fate);
        markJsonFileDamaged(fileName);
        root = Json::Value();
        return false;
    }
    return true;
}

namespace {

// Lets lookups be chained through members that may be missing or of the wrong type. The shared
// null value is static because a reference to it is returned.
const Json::Value& memberOf(const Json::Value& value, const char* key)
{
    static const Json::Value none;
    return value.isObject() && value.isMember(key) ? value[key] : none;
}

SavedGame checkedSave(const std::string& fileName, const Json::Value& root)
{
    SavedGame game;
    game.mapName = root["map"]["name"].asString();
    game.entities = memberOf(root, "entities");
    const Json::Value& player = memberOf(game.entities, "player");

    const Json::Value& pos = memberOf(player, "pos");
    if (isJsonFloat(memberOf(pos, "x")) && isJsonFloat(memberOf(pos, "y"))) {
        game.hasPosition = true;
        game.position = {pos["x"].asFloat(), pos["y"].asFloat()};
    } else {
        reportFileProblem(fileName, "entities.player.pos is not two numbers", "the heroine's place is not restored from it");
        markJsonFileDamaged(fileName);
    }

    // A life of 0 or less would end every continued game at once.
    game.life = jsonIntIn(player, "life", 0, INT_MIN, Player::fullLife, fileName, "entities.player.life");
    if (game.life <= 0) {
        if (memberOf(player, "life").isNumeric())
            reportFileProblem(fileName, "\"entities.player.life\" is not a positive integer",
                              "the heroine keeps her full life");
        game.life = 0;
    }
    game.deathCount = jsonIntIn(player, "deathCount", -1, 0, INT_MAX, fileName, "entities.player.deathCount");

    const Json::Value& gameTimer = memberOf(root, "gameTimer");
    float timer = std::nanf("");
    if (!gameTimer.isObject() || !gameTimer.isMember("timer")) {
        reportFileProblem(fileName, "member \"gameTimer.timer\" is missing", "the play time is not restored from it");
    } else if (!isJsonFloat(gameTimer["timer"])) {
        reportFileProblem(fileName, "member \"gameTimer.timer\" is not a number", "the play time is not restored from it");
        markJsonFileDamaged(fileName);
    } else {
        timer = gameTimer["timer"].asFloat();
    }
    if (std::isnan(timer)) {
        game.timer = -1.0f;
    } else if (timer > kMaxPlayTime || timer < 0.0f) {
        std::ostringstream problem;
        problem << "member \"gameTimer.timer\" is " << timer << ", outside 0 to " << kMaxPlayTime << " seconds";
        std::ostringstream kept;
        kept << "using " << std::clamp(timer, 0.0f, kMaxPlayTime);
        reportFileProblem(fileName, problem.str(), kept.str());
        markJsonFileDamaged(fileName);
        game.timer = std::clamp(timer, 0.0f, kMaxPlayTime);
    } else {
        game.timer = timer;
    }
    return game;
}

} // namespace

const SavedGame* SaveManager::readSave(const std::string& fileName)
{
    auto found = readSaves.find(fileName);
    if (found == readSaves.end()) {
        // Each level load that uses the file says its problems again.
        forgetFileProblems(fileName);
        ReadSave read;
        Json::Value root;
        read.usable = readSaveFile(fileName, root);
        if (read.usable)
            read.game = checkedSave(fileName, root);
        found = readSaves.emplace(fileName, std::move(read)).first;
    }
    return found->second.usable ? &found->second.game : nullptr;
}

void SaveManager::forgetReadSaves()
{
    readSaves.clear();
}

void SaveManager::countDeath()
{
    // Going past the largest int would be undefined behaviour, so the count stays there.
    if (deathCount < INT_MAX)
        deathCount += 1;
}
