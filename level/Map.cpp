/*
 * Turns a Tiled map into a playable level, keeps it running and paints it. A load parses the map,
 * copies the tileset textures, builds the objects in two walks over the object layers and then
 * lays the saved state on top. The results go partly into static lists that the rest of the game
 * reads, and partly into game objects that are reached through their own class lists. Map files
 * count in pixels with y down while the physics and the camera count in metres with y up, so most
 * methods here convert between the two at 64 pixels to the metre. After the load, update steps
 * bosses, bumpers and shader clocks, and draw paints tile layers and sprites in a fixed order,
 * then the shader surfaces over them.
 */
#include "level/Map.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/FrameProbe.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "app/TextureManager.h"
#include "level/Achievement.h"
#include "level/GameTimer.h"
#include "level/Light.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"
#include "level/ShaderSurface.h"
#include "objects/BossTransition.h"
#include "objects/Boss_Owl.h"
#include "objects/Boss_Rat.h"
#include "objects/Bumper.h"
#include "objects/Companion.h"
#include "objects/Enemy.h"
#include "objects/Entities.h"
#include "objects/Launcher.h"
#include "objects/LifeDropper.h"
#include "objects/MovingPlateform.h"
#include "objects/Player.h"
#include "objects/StaticEnemy.h"
#include "objects/TreeTriggerLV2.h"


Map* Map::current = nullptr;
Map* Map::loaded = nullptr;
std::string Map::music;
// The object layer that createObjects is walking in its first pass; collision shapes without a
// name of their own take it as theirs.
std::string Map::currentLayerName;
// Kept in map order, which the restore depends on: the saved flags are matched to these zones by
// position in the list, not by an index stored in the entry.
std::vector<CheckpointZone*> Map::checkpoints;
std::vector<EndZone*> Map::endZones;
std::vector<AreaZone*> Map::vines;
std::vector<AreaZone*> Map::deathZones;
std::vector<Teleporter*> Map::teleporters;
MapSwapper* Map::mapSwapper = nullptr;
// Filled in the first walk over the map's objects and searched in the second, when the enemies and
// bosses look up the zone around them. Rectangles stay in map pixels.
std::vector<EnemyZone> Map::enemyZones;
std::vector<MapPolygon> Map::polygons;
std::vector<MapRect> Map::rects;
std::vector<ShaderSurfaceRect> Map::shaderSurfaceRects;
std::vector<AnimatedSprite*> Map::props;

namespace {

// A whole tile index from a position counted in tiles, held to [-1, count]
// before it becomes an int: a view or a surface may sit anywhere a float
// reaches (or at infinity), far beyond what an int holds. Not a number gives
// -1, before every tile.
int tileIndex(double tiles, int count)
{
    // Written as a negation because not-a-number fails every comparison: a plain "tiles <= -1.0"
    // would let it through to the cast below, whose result would be undefined.
    if (!(tiles > -1.0))
        return -1;
    if (tiles > count)
        return count;
    // The cast cuts towards zero, so 3.9 gives 3 and -0.5 gives 0. Callers still have to clamp the
    // result to 0 and count - 1, since both ends of the range name no tile.
    return static_cast<int>(tiles);
}

// Whether each tile of a tileset picture (row by row, as tile ids count) has
// every pixel opaque.
std::vector<bool> findOpaqueTiles(const sf::Texture& texture, int tileWidth, int tileHeight)
{
    // An empty list means that nothing is known to be opaque; drawTileLayer then blends all tiles
    // of that tileset, which gives the right picture at a higher cost.
    std::vector<bool> opaque;
    const sf::Vector2u size = texture.getSize();
    if (tileWidth <= 0 || tileHeight <= 0 || size.x < static_cast<unsigned>(tileWidth))
        return opaque;
    // Reads the whole picture back from the graphics card, which is slow; it is done once per
    // tileset during the load and the answers are kept.
    const sf::Image image = texture.copyToImage();
    const unsigned columns = size.x / static_cast<unsigned>(tileWidth);
    const unsigned rows = size.y / static_cast<unsigned>(tileHeight);
    const sf::Uint8* pixels = image.getPixelsPtr();
    // Each tile counts as opaque until one of its pixels proves otherwise.
    opaque.assign(static_cast<std::size_t>(columns) * rows, true);
    // Both loops stop at the last whole tile, so a leftover strip at the right or bottom is
    // ignored and the index below stays in range. A picture 100 pixels wide with 32-pixel tiles
    // has 3 columns, and x ends at 95.
    for (unsigned y = 0; y < rows * static_cast<unsigned>(tileHeight); ++y) {
        const unsigned row = y / static_cast<unsigned>(tileHeight);
        for (unsigned x = 0; x < columns * static_cast<unsigned>(tileWidth); ++x) {
            // Pixels are four bytes in the order red, green, blue, alpha, so + 3 picks the alpha.
            // A row is size.x pixels long, including the leftover strip that the loop does not
            // visit.
            if (pixels[4 * (static_cast<std::size_t>(y) * size.x + x) + 3] != 255)
                opaque[row * columns + x / static_cast<unsigned>(tileWidth)] = false;
        }
    }
    return opaque;
}

constexpr float kPixelsPerMeter = 64.0f;

// From map pixels (y down) to metres (y up): (128, 320) becomes (2, -5). The origin stays at the
// map's top-left corner, so places inside the map have a y of zero or less.
sf::Vector2f toMeters(double x, double y)
{
    return {static_cast<float>(x) / kPixelsPerMeter, -static_cast<float>(y) / kPixelsPerMeter};
}

// The conversion of toMeters, as a Box2D vector. For a lone offset, such as a polygon corner, it
// works as well, because it scales and flips without shifting.
b2Vec2 P(double x, double y)
{
    return {static_cast<float>(x) / kPixelsPerMeter, -static_cast<float>(y) / kPixelsPerMeter};
}

// The draw slots of the named tile layers.
enum LayerSlot { Back, BehindMain, Branches, Plateformes, Main, Arbre2, Arbre, Front, SlotCount };
// Must stay in the order of LayerSlot, since drawLayers uses the position of the matching name as
// the slot number. Names are compared exactly, upper and lower case included.
const char* const kSlotNames[SlotCount] = {"back", "behindMain", "branches", "plateformes",
                                           "main", "Arbre2",     "Arbre",    "front"};

// The saved array entities.<key>, or null when it is absent (which reads as
// empty). A member that is not an array is reported and read as absent.
const Json::Value* savedArray(const std::string& fileName, const Json::Value& entities, const char* key)
{
    // The object test comes first because jsoncpp accepts a lookup by name on an object or a null,
    // and fails on other kinds of value.
    if (!entities.isObject() || !entities.isMember(key))
        return nullptr;
    const Json::Value& array = entities[key];
    if (!array.isArray()) {
        std::cerr << fileName << ": member \"entities." << key << "\" is not an array; it reads as empty." << std::endl;
        return nullptr;
    }
    // Points into entities itself, so it may be used only as long as the saved game it came from
    // is kept.
    return &array;
}

// Says, once per problem, which entries of a saved list the restore cannot
// use: one that is not an object or lacks a whole-number "index" names
// nothing and is skipped; an "alive" that is not true or false (when the list
// has one) keeps nothing alive. Null slots are the writer's own gaps.
void reportUnusableEntries(const std::string& fileName, const Json::Value* array, const char* key, bool hasAlive)
{
    if (!array)
        return;
    for (Json::ArrayIndex i = 0; i < array->size(); ++i) {
        const Json::Value& entry = (*array)[i];
        const std::string at = "entities." + std::string(key) + "[" + std::to_string(i) + "]";
        if (entry.isNull())
            continue;
        // The tests below go from the outside in, as looking up "index" needs an object. The first
        // that fails names the problem, so an entry gives one message at most.
        std::string problem;
        if (!entry.isObject())
            problem = "member \"" + at + "\" is not an object";
        else if (!entry.isMember("index"))
            problem = "member \"" + at + ".index\" is missing";
        else if (!entry["index"].isInt())
            problem = "member \"" + at + ".index\" is not an integer";
        if (!problem.empty()) {
            reportFileProblem(fileName, problem, "the entry is skipped");
            markJsonFileDamaged(fileName);
            continue;
        }
        // Looking up an absent name in a const value gives null and adds nothing, so an entry
        // without "alive" fails isBool and is told apart from one of the wrong kind just below.
        if (!hasAlive || entry["alive"].isBool())
            continue;
        problem = "member \"" + at + ".alive\" " + (entry.isMember("alive") ? "is not a boolean" : "is missing");
        reportFileProblem(fileName, problem, "the entry keeps nothing alive");
        markJsonFileDamaged(fileName);
    }
}

// The first entry of the array naming index tells whether it lives. Null gaps
// and malformed slots are no entry at all.
bool listedAlive(const Json::Value* array, int index)
{
    if (!array)
        return false;
    for (const Json::Value& entry : *array) {
        // Unusable entries are passed over silently here: reportUnusableEntries has named them
        // already, and this search runs once per enemy, which would repeat the message.
        if (!entry.isObject() || !entry["index"].isInt() || entry["index"].asInt() != index)
            continue;
        // The search ends at the first match, whatever it says. With {index 2, alive false}
        // followed by {index 2, alive true}, enemy 2 is dead. A number such as 1 is not a boolean
        // and counts as dead too.
        return entry["alive"].isBool() && entry["alive"].asBool();
    }
    return false;
}
// The sprite-and-body scheme of the game-object handlers: a sprite of texture
// (repeated, no material yet) on a new body that is then sized to the sprite,
// its events flag, and a private copy of material (none when empty).
AnimatedSprite* spriteOnBody(const std::string& texture, b2BodyType type, ShapeKind kind, b2Vec2 position,
                             bool sensor, bool eventsOn, const std::string& material)
{
    auto* sprite = new AnimatedSprite(texture, true, "");
    auto* body = new PhysicsBody(type, position, kind, {1.0f, 1.0f}, sensor);
    sprite->body = body;
    sprite->setScale({1.0f, 1.0f});
    // The flag is only ever switched on here; with eventsOn false the body keeps what its
    // constructor gave it.
    if (eventsOn)
        body->eventsEnabled = true;
    if (!material.empty())
        sprite->setMaterial(material, true);
    // The caller takes the pointer; in this code it goes straight to the constructor of the game
    // object that will use it.
    return sprite;
}

constexpr float kSpawnedBumperBounce = 30.0f; // m/s
constexpr double kDefaultLauncherSide = 128.0; // pixels

// The game view's size; the usual 1920 x 1080 before the application has one.
sf::Vector2f gameViewSize()
{
    return appContext ? appContext->view.getSize() : sf::Vector2f(1920.0f, 1080.0f);
}

} // namespace

Map::Map() = default;

Map::~Map()
{
    // isLoaded becomes true at the very end of a load, so the parsed map is tested as well: it
    // tells of a load that began and did not finish.
    if (isLoaded || tiledMap)
        unload();
}

// Returns false, with isLoaded untouched, when the map cannot be read. Otherwise textures come
// first, then objects and saved state, and isLoaded last, so that drawLayers paints nothing while
// the level is half built.
bool Map::load(const std::string& path)
{
    SoundManager::stop("LV1", "");
    SoundManager::stop("LV2", "");

    FrameProbe::enter(FrameProbe::Stage::MapParsing);
    tiledMap = TiledMap::load(path);
    if (!tiledMap) {
        std::cerr << "Erreur: Impossible de charger la carte " << path << std::endl;
        SaveManager::instance().forgetReadSaves();
        return false;
    }

    // The level's music is the first property of the map if that is a string, whatever the
    // property is called, so the order of the properties in the map file counts. The name is kept
    // because unload needs it to stop the sound.
    if (!tiledMap->properties.empty() && tiledMap->properties.front().kind == TiledPropertyKind::String) {
        music = tiledMap->properties.front().stringValue;
        SoundManager::play(music, "", false);
    }

    // Keeps the slash: "assets/map/map4.json" gives "assets/map/". Tileset image names are
    // appended to it, so they are read relative to the map file.
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos)
        directory = path.substr(0, slash + 1);

    width = tiledMap->width;
    height = tiledMap->height;
    tileWidth = tiledMap->tileWidth;
    tileHeight = tiledMap->tileHeight;

    FrameProbe::enter(FrameProbe::Stage::Textures);
    std::vector<std::string> tilesetImages;
    for (const TiledTileset& tileset : tiledMap->tilesets) {
        if (!tileset.image.empty())
            tilesetImages.push_back(directory + tileset.image);
    }
    const std::vector<sf::Texture*> images = TextureManager::instance()->getAll(tilesetImages);
    // Counts only the tilesets that name an image, since only those were asked for. If the second
    // of three has none, images holds two entries and the third tileset takes images[1].
    std::size_t next = 0;
    for (const TiledTileset& tileset : tiledMap->tilesets) {
        // A tileset whose image fails keeps its place with an empty texture.
        sf::Texture* shared = tileset.image.empty() ? nullptr : images[next++];
        // One entry is added per tileset, even for a failed image, so that tilesetTextures,
        // opaqueTiles and the map's tileset list share one index; drawTileLayer relies on that.
        // The texture is copied, so the level does not depend on the shared one afterwards.
        tilesetTextures.push_back(shared ? *shared : sf::Texture());
        opaqueTiles.push_back(shared ? findOpaqueTiles(*shared, tileWidth, tileHeight) : std::vector<bool>());
    }

    // Also applies the save and the backup to the new objects, so it has to run before the backup
    // file is deleted and the read saves are forgotten below.
    createObjects();
    FrameProbe::enter(FrameProbe::Stage::Objects);

    // A backup is applied by one load only.
    if (SaveManager::instance().hasBackup())
        SaveManager::instance().deleteSave("backupFile.json");
    // The next load reads the files afresh.
    SaveManager::instance().forgetReadSaves();
    ambientEffect.loadForLevel(gameViewSize());

    isLoaded = true;
    loaded = this;
    FrameProbe::enter(FrameProbe::Stage::LoadRest);
    return true;
}

// Frees the parsed map and the shader surfaces and empties the lists that describe them. Lights,
// checkpoints and the game objects that createObjects made are not deleted by this method.
void Map::unload()
{
    // The sound is stopped by name, so this has to come before the name is cleared.
    SoundManager::stop(music, "");
    music.clear();
    Achievement::readFile();

    delete tiledMap;
    tiledMap = nullptr;
    tilesetTextures.clear();
    opaqueTiles.clear();
    rects.clear();
    polygons.clear();
    // Walks a copy of the list, which keeps the loop valid if a surface takes itself out of
    // instances when it is deleted.
    for (ShaderSurface* surface : std::vector<ShaderSurface*>(ShaderSurface::instances))
        delete surface;
    enemyZones.clear();
    // These records point at the surfaces deleted just above, and update and draw follow those
    // pointers, so the list must not outlive them.
    shaderSurfaceRects.clear();
    props.clear();
    isLoaded = false;
}

// Builds the level in two walks. Enemies and bosses wait for the second because they look up their
// enemy zone, which may stand later in the file than they do. Saved state comes last, as it needs
// the finished lists of enemies, checkpoints and life droppers.
void Map::createObjects()
{
    if (!tiledMap)
        return;

    // Droppers are numbered in map order, and the save names them by that number. Adding or
    // reordering them in the map therefore changes which saved entry belongs to which dropper.
    int lifeDropperIndex = 0;
    for (const TiledLayer& layer : tiledMap->layers) {
        if (layer.type != "objectgroup")
            continue;
        // Unnamed polygons and rectangles take this name, so a layer called "lightcollision" makes
        // all its unnamed shapes cast shadows without stopping anything.
        currentLayerName = layer.name;
        for (const TiledObject& o : layer.objects) {
            const std::string& t = o.type;
            FrameProbe::enter(t == "polygon" || t == "rectangle" ? FrameProbe::Stage::Bodies
                                                                 : FrameProbe::Stage::Objects);
            // Types are compared exactly. Enemies and bosses match nothing in this chain and end
            // in createGenericObject, which does nothing with them unless their name is one that
            // it looks for.
            if (t == "polygon")
                createCollisionPolygon(o);
            else if (t == "rectangle")
                createCollisionBox(o);
            else if (t == "shaderSurface")
                createShaderSurface(o);
            else if (t == "PlayerSpawn")
                placePlayer(o);
            else if (t == "EnemyZone")
                createEnemyZone(o);
            else if (t == "Checkpoint")
                createCheckpoint(o);
            else if (t == "EndZone")
                createEndZone(o);
            else if (t == "LifeDropper")
                createLifeDropper(o, lifeDropperIndex++);
            else if (t == "movingPlateform")
                createMovingPlateform(o);
            else if (t == "TreeTriggerLV2")
                createTreeTrigger(o);
            else if (t == "bumper")
                createBumper(o);
            else if (t == "Vine")
                createVine(o);
            else if (t == "Teleporter")
                createTeleporter(o);
            else if (t == "deathZone")
                createDeathZone(o);
            else if (t == "MapSwapper")
                createMapSwapper(o);
            else if (t == "BossTransition")
                createBossTransition(o);
            else if (t == "Lanceur" || t == "Launcher")
                createLauncher(o);
            else
                createGenericObject(o);
        }
    }
    currentLayerName.clear();

    // Two counters, because the save keeps enemies and static enemies in separate lists, each with
    // its own numbering from 0.
    int enemyIndex = 0;
    int staticEnemyIndex = 0;
    for (const TiledLayer& layer : tiledMap->layers) {
        if (layer.type != "objectgroup")
            continue;
        for (const TiledObject& o : layer.objects) {
            if (o.type == "Enemy")
                createEnemy(o, enemyIndex++);
            else if (o.type == "EnemyStatic")
                createStaticEnemy(o, staticEnemyIndex++);
            else if (o.type == "BossRat")
                createBossRat(o);
            else if (o.type == "BossOwl")
                createBossOwl(o);
        }
    }

    SaveManager& saves = SaveManager::instance();
    if (saves.saveExists)
        restoreObjects("saveFile.json");
    // Applied after the save, on the same objects. The effects differ by kind: a checkpoint's flag
    // is overwritten, so the backup has the last word, while enemies are only ever killed and
    // droppers only ever broken, so one that either file rules out stays gone.
    if (saves.hasBackup())
        restoreObjects("backupFile.json");
}

// Settles the start position in order of rising priority: spawn point, save, backup. It runs
// during the first walk, when the map's "PlayerSpawn" object is reached.
void Map::placePlayer(const TiledObject& spawn)
{
    SaveManager& saves = SaveManager::instance();
    // Whenever the save's place is not taken, she starts at the spawn point.
    const bool fromSave = saves.saveExists && !Player::instance()->exitReached;
    // The save is tried only when it applies, and the spawn point is used if that attempt fails. A
    // spawn at pixel (640, 960) puts her at (10, -15) metres.
    if (!fromSave || !restorePlayerFromSave())
        Player::setPosition(b2Vec2{static_cast<float>(spawn.x) / 64.0f, -static_cast<float>(spawn.y) / 64.0f});
    // A backup with a usable position replaces the place chosen above; one without leaves it as it
    // is, so the result needs no check.
    if (saves.hasBackup())
        restorePlayerFromBackup();
}

// Moves the heroine only when the file holds a position inside this map. In all other cases it
// returns false and has not touched her, so the caller's fallback still applies.
bool Map::restorePlayerPosition(const std::string& fileName)
{
    const SavedGame* saved = SaveManager::instance().readSave(fileName);
    if (!saved || !saved->hasPosition)
        return false;
    // Inside the map's rectangle (metres, y up from its top edge at 0).
    const float right = static_cast<float>(width) * static_cast<float>(tileWidth) / kPixelsPerMeter;
    // A map of 100 by 30 tiles of 32 pixels reaches from x = 0 to 50 and from y = 0 down to -15.
    // The factors become floats before they are multiplied, so a huge map cannot overflow an int.
    // Positions exactly on an edge are accepted.
    const float bottom = -static_cast<float>(height) * static_cast<float>(tileHeight) / kPixelsPerMeter;
    const b2Vec2 p = saved->position;
    if (p.x < 0.0f || p.x > right || p.y > 0.0f || p.y < bottom) {
        std::cerr << fileName << ": entities.player.pos (" << p.x << ", " << p.y
                  << ") is outside the map; the heroine's place is not restored from it." << std::endl;
        markJsonFileDamaged(fileName);
        return false;
    }
    Player::setPosition(p);
    return true;
}

// The height, in metres with y up, of a line one tile width below the map's bottom edge. With 30
// rows of 32-pixel square tiles it is -(960 + 32) / 64 = -15.5.
float Map::fallOutLineY() const
{
    return -(static_cast<float>(height) * static_cast<float>(tileHeight) + static_cast<float>(tileWidth)) /
           kPixelsPerMeter;
}

bool Map::restorePlayerFromSave()
{
    return restorePlayerPosition("saveFile.json");
}

bool Map::restorePlayerFromBackup()
{
    return restorePlayerPosition("backupFile.json");
}

// Works by elimination: the objects have just been created whole, and whatever the file does not
// list as alive or unbroken is taken away. It must therefore run after all of them exist. An
// unreadable file changes nothing, but a readable one without a list counts as an empty list.
void Map::restoreObjects(const std::string& fileName)
{
    // A file that cannot be read or is damaged restores nothing.
    const SavedGame* saved = SaveManager::instance().readSave(fileName);
    if (!saved)
        return;
    const Json::Value& entities = saved->entities;

    // An enemy without a living entry of its index dies in its next update.
    const Json::Value* enemies = savedArray(fileName, entities, "enemies");
    reportUnusableEntries(fileName, enemies, "enemies", true);
    // Without an "enemies" list no enemy is listed as alive, so all of them die. Life is set to 0
    // rather than deleting the enemy here, which leaves the removal to its own update.
    for (Enemy* enemy : Enemy::getAll())
        if (!listedAlive(enemies, enemy->index))
            enemy->life = 0;
    const Json::Value* staticEnemies = savedArray(fileName, entities, "staticEnemies");
    reportUnusableEntries(fileName, staticEnemies, "staticEnemies", true);
    for (StaticEnemy* enemy : std::vector<StaticEnemy*>(StaticEnemy::instances))
        if (!listedAlive(staticEnemies, enemy->index))
            enemy->life = 0;

    // Stays null when the list is absent or is not an array, and then the loop below sets every
    // checkpoint to unused.
    const Json::Value* usedFlags = entities.isObject() && entities["checkpoints"].isArray() ? &entities["checkpoints"] : nullptr;
    if (entities.isObject() && entities.isMember("checkpoints") && !usedFlags)
        std::cerr << fileName << ": member \"entities.checkpoints\" is not an array; no checkpoint is used." << std::endl;
    // Entry i belongs to checkpoint i. With three checkpoints in the map and two entries in the
    // file, the third is reported and stays unused.
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        bool used = false;
        if (usedFlags) {
            // The save lists every checkpoint of its map: a shorter list lost some.
            const std::string at = "member \"entities.checkpoints[" + std::to_string(i) + "]";
            // Past the list's end the entry reads as null.
            const Json::Value& entry = (*usedFlags)[static_cast<Json::ArrayIndex>(i)];
            std::string problem;
            // The length is tested first, because an entry past the end reads as null and would
            // otherwise be reported as "not an object" instead of "missing".
            if (i >= usedFlags->size())
                problem = at + "\" is missing";
            else if (!entry.isObject())
                problem = at + "\" is not an object";
            else if (!entry.isMember("used"))
                problem = at + ".used\" is missing";
            else if (!entry["used"].isBool())
                problem = at + ".used\" is not a boolean";
            else
                used = entry["used"].asBool();
            if (!problem.empty()) {
                reportFileProblem(fileName, problem, "that checkpoint is not used");
                markJsonFileDamaged(fileName);
            }
        }
        // Written in every case, also after a problem, so no flag is left over from a file that
        // was applied earlier.
        checkpoints[i]->used = used;
    }

    // A dropper whose index no entry names was broken before the save.
    const Json::Value* droppers = savedArray(fileName, entities, "lifeDroppers");
    // Entries of droppers carry no "alive": being listed at all is what keeps a dropper whole,
    // hence the false.
    reportUnusableEntries(fileName, droppers, "lifeDroppers", false);
    for (LifeDropper* dropper : std::vector<LifeDropper*>(LifeDropper::instances)) {
        bool listed = false;
        if (droppers)
            for (const Json::Value& entry : *droppers)
                if (entry.isObject() && entry["index"].isInt() && entry["index"].asInt() == dropper->index) {
                    listed = true;
                    break;
                }
        if (!listed)
            dropper->broken = true;
    }
}

// Produces two things from one object: a record in map pixels, which is kept in all cases, and a
// physics body in metres, which light-only or oversized shapes do not get.
void Map::createCollisionPolygon(const TiledObject& o)
{
    MapPolygon record;
    record.name = o.name.empty() ? currentLayerName : o.name;
    record.type = o.type;
    record.x = static_cast<float>(o.x);
    record.y = static_cast<float>(o.y);
    // The record holds absolute corners while the hull below holds corners relative to the
    // object's point. For an object at (640, 320) with a corner at (64, -32), the record gets
    // (704, 288), the hull gets (1, 0.5), and the body stands at (10, -5).
    for (const TiledPoint& p : o.polygon)
        record.points.push_back({static_cast<float>(o.x + p.x), static_cast<float>(o.y + p.y)});
    record.rotation = static_cast<float>(o.rotation);
    record.visible = o.visible;
    polygons.push_back(record);
    // Light-only geometry casts shadows and stops nothing.
    if (record.name == "lightcollision")
        return;
    // The place and each corner are tested separately, in the same relative form in which they are
    // handed to the physics.
    bool held = physicsLayerHolds(P(o.x, o.y));
    for (const TiledPoint& p : o.polygon)
        held = held && physicsLayerHolds(P(p.x, p.y));
    if (!held) {
        std::cerr << "Map: polygon \"" << record.name << "\" at (" << o.x << ", " << o.y
                  << ") reaches beyond what the physics can hold; it has no collision." << std::endl;
        return;
    }
    // Only a warning, and the body is still made below. Box2D polygons have 3 to 8 corners, so
    // other counts cannot be kept as drawn.
    if (o.polygon.size() < 3 || o.polygon.size() > 8)
        std::cerr << "Map: polygon \"" << record.name << "\" at (" << o.x << ", " << o.y << ") has "
                  << o.polygon.size() << " points; its collision falls back to a small square." << std::endl;
    std::vector<b2Vec2> hull;
    for (const TiledPoint& p : o.polygon)
        hull.push_back({static_cast<float>(p.x) / kPixelsPerMeter, -static_cast<float>(p.y) / kPixelsPerMeter});
    auto* body = new PhysicsBody(b2_kinematicBody, P(o.x, o.y), ShapeKind::Hull, {1.0f, 1.0f}, false, hull);
    setShapeTag(body->shapeId, ShapeTags::CollisionPolygon);
    body->eventsEnabled = true;
}

void Map::createCollisionBox(const TiledObject& o)
{
    MapRect record;
    record.name = o.name.empty() ? currentLayerName : o.name;
    record.type = o.type;
    record.x = static_cast<float>(o.x);
    record.y = static_cast<float>(o.y);
    record.width = static_cast<float>(o.width);
    record.height = static_cast<float>(o.height);
    record.rotation = static_cast<float>(o.rotation);
    record.visible = o.visible;
    // Recorded before any of the checks, so a rectangle that ends up without a body is still found
    // in the list.
    rects.push_back(record);
    if (record.name == "lightcollision")
        return;
    // Tiled gives the top-left corner, whereas the body is placed by its centre. A 64 x 32
    // rectangle at (128, 64) has its centre at pixel (160, 80), which is (2.5, -1.25) metres, and
    // a size of 1 by 0.5.
    b2Vec2 centre = P(o.x + o.width / 2, o.y + o.height / 2);
    b2Vec2 size = {static_cast<float>(o.width) / kPixelsPerMeter, static_cast<float>(o.height) / kPixelsPerMeter};
    if (!physicsLayerHolds(centre) || !physicsLayerHolds(size)) {
        std::cerr << "Map: rectangle \"" << record.name << "\" at (" << o.x << ", " << o.y << ") of " << o.width << " x "
                  << o.height << " px reaches beyond what the physics can hold; it has no collision." << std::endl;
        return;
    }
    auto* body = new PhysicsBody(b2_kinematicBody, centre, ShapeKind::Box, size, false);
    setShapeTag(body->shapeId, ShapeTags::CollisionBox);
    body->eventsEnabled = true;
}

// Takes what the type chain did not know and also accepts the wanted word in the object's name.
// The order decides conflicts: an object of type "light" named "props" becomes a prop. Anything
// else is ignored without a message.
void Map::createGenericObject(const TiledObject& o)
{
    if (o.name == "CompagnionPoint" || o.type == "CompagnionPoint" || o.name == "CompanigonPoint" ||
        o.type == "CompanigonPoint") {
        // Stored among the rectangles as a point, with its width and height left at their
        // defaults. Without a "Range" property the range is 0, and the debug drawing then shows no
        // circle.
        MapRect record;
        record.name = o.name;
        record.type = o.type;
        record.x = static_cast<float>(o.x);
        record.y = static_cast<float>(o.y);
        record.rotation = static_cast<float>(o.rotation);
        record.visible = o.visible;
        record.range = tiledFloat(o, "Range", 0.0f);
        record.text = tiledString(o, "Texte", "");
        rects.push_back(record);
        return;
    }
    if (o.type == "props" || o.name == "props") {
        createProp(o);
        return;
    }
    if (o.type == "light" || o.name == "light") {
        createLight(o);
        return;
    }
}

void Map::createLight(const TiledObject& o)
{
    // Owned by Light::instances until the level teardown deletes it.
    auto* light = new Light();
    light->setPosition(static_cast<float>(o.x), static_cast<float>(o.y));
    // "#AARRGGBB"; 0 keeps the light white.
    const std::uint32_t argb = tiledColor(o, "Color", 0xFFFFFFFFu);
    // Each shift moves one byte to the bottom and the cast drops the rest. 0x80FF0000 gives red
    // 255, green 0, blue 0 and alpha 128.
    if (argb != 0)
        light->setColor(sf::Color(static_cast<sf::Uint8>(argb >> 16), static_cast<sf::Uint8>(argb >> 8),
                                  static_cast<sf::Uint8>(argb), static_cast<sf::Uint8>(argb >> 24)));
    // An absent property gives 0 here, not the default of the Light class. A light object without
    // "Intensity" therefore draws nothing, and one without "Range" has no reach.
    light->setRadius(tiledFloat(o, "Range", 0.0f));
    light->setIntensity(tiledFloat(o, "Intensity", 0.0f));
    // At least 8 rays, and 64 when the map says nothing.
    light->setRayCount(std::max(tiledInt(o, "Samples", 64), 8));
}

void Map::createProp(const TiledObject& o)
{
    const float framerate = tiledFloat(o, "framerate", 0.0f);
    const std::int16_t frames = static_cast<std::int16_t>(tiledInt(o, "frames", 0));
    // The property names, spelling included, must match those in the map files; a name that is not
    // found silently gives the default.
    const bool repeating = tiledBool(o, "reapeting", false);
    const bool physic = tiledBool(o, "physic", false);
    const bool bottomOrigin = tiledBool(o, "bottomOrigin", false);
    const bool trigger = tiledBool(o, "trigger", false);
    const std::string userdata = tiledString(o, "userdata", "");

    auto* sprite = new AnimatedSprite("assets/" + (o.name.empty() ? std::string("default") : o.name) + ".png", true, "");
    // Both values must be positive. This also protects the two divisions below, by the frame count
    // and by the frame rate.
    if (framerate > 0.0f && frames > 0) {
        const sf::Vector2u size = sprite->texture.getSize();
        Animation& a = sprite->animation;
        // The frames lie side by side in a single row, so a picture 512 pixels wide with 8 frames
        // gives frames of 64 pixels at full height.
        a.frameRect = {0, 0, static_cast<int>(size.x) / frames, static_cast<int>(size.y)};
        a.elapsed = 0.0f;
        a.frameDuration = 1.0f / framerate;
        a.frameCount = frames;
        a.currentFrame = 0;
        a.loop = repeating;
        a.finished = false;
        a.active = true;
        a.paused = false;
        // Has to happen before the bounds are read: the body takes its size from them and would
        // otherwise be as wide as the whole strip of frames.
        sprite->sprite.setTextureRect(a.frameRect);
        sprite->originDirty = true;
    }
    const sf::FloatRect bounds = sprite->sprite.getGlobalBounds();
    // Raises the centre by half the height, so that the object's point marks the bottom edge. A
    // prop 128 pixels tall at y = 640 gets its centre at -10 + 1 = -9 metres, pixel 576, and its
    // foot at 640.
    const float lift = bottomOrigin ? bounds.height / 2.0f / kPixelsPerMeter : 0.0f;
    const b2Vec2 position = {static_cast<float>(o.x) / kPixelsPerMeter, -static_cast<float>(o.y) / kPixelsPerMeter + lift};
    // Only a prop with "physic" and without "trigger" falls and collides. All others become
    // kinematic sensors, which notice overlaps but block nothing.
    const bool solidBody = physic && !trigger;
    auto* body = new PhysicsBody(solidBody ? b2_dynamicBody : b2_kinematicBody, position, ShapeKind::Box,
                                 {bounds.width / kPixelsPerMeter, bounds.height / kPixelsPerMeter}, !solidBody);
    sprite->body = body;
    sprite->setMaterial("default", true);
    setShapeTag(body->shapeId, userdata.empty() ? std::string(ShapeTags::Props) : userdata);
    props.push_back(sprite);
}

void Map::createShaderSurface(const TiledObject& o)
{
    ShaderSurfaceRect record;
    record.name = o.name.empty() ? "default" : o.name;
    record.type = o.type;

    sf::BlendMode blend = sf::BlendAlpha;
    // Goes through the whole list, so the last "blendMode" wins. A value that is not a string is
    // turned into an empty one, and ends in the warning with alpha blending.
    for (const TiledProperty& property : o.properties) {
        if (property.name != "blendMode")
            continue;
        const std::string value = property.kind == TiledPropertyKind::String ? property.stringValue : "";
        if (value == "Additive") {
            blend = sf::BlendAdd;
        } else if (value == "Multiply") {
            blend = sf::BlendMultiply;
        } else if (value == "BlendAlpha") {
            blend = sf::BlendAlpha;
        } else {
            std::cerr << "Warning: Unknown blend mode '" << value << "' for shader surface '" << record.name
                      << "'. Using default (Alpha)." << std::endl;
            blend = sf::BlendAlpha;
        }
    }

    // The surface's name is also the name of its material. It gets a clone because update writes
    // the time into the material, and this keeps the shared one unchanged. An unknown name leaves
    // the surface without a material.
    Material* shared = MaterialManager::get(record.name);
    Material* material = shared ? shared->clone() : nullptr;

    // A size the GPU cannot hold (or none) would make a giant or broken
    // texture: such a surface is left out.
    const double maxSize = static_cast<double>(sf::Texture::getMaximumSize());
    // Below 1 is tested rather than 0, because the cast to unsigned further down would turn a side
    // of 0.5 into 0.
    if (o.width < 1.0 || o.height < 1.0 || o.width > maxSize || o.height > maxSize) {
        std::cerr << "Warning: shader surface '" << record.name << "' has an unusable size " << o.width << "x"
                  << o.height << "; it is left out." << std::endl;
        // No surface is made to take the clone, so it has to be freed here.
        delete material;
    } else {
        const sf::Vector2u size(static_cast<unsigned>(o.width), static_cast<unsigned>(o.height));
        record.surface = new ShaderSurface(size, material, blend, sf::RenderStates::Default);
    }

    record.x = static_cast<float>(o.x);
    record.y = static_cast<float>(o.y);
    record.width = static_cast<float>(o.width);
    record.height = static_cast<float>(o.height);
    record.rotation = static_cast<float>(o.rotation);
    record.visible = o.visible;
    // The record is added even without a surface, which is why update and draw test the pointer
    // before they use it.
    shaderSurfaceRects.push_back(record);
}

void Map::createEnemyZone(const TiledObject& o)
{
    // The rectangle is copied as the map gives it, in pixels; findEnemyZone copes with sides that
    // run backwards.
    EnemyZone zone;
    zone.name = o.name.empty() ? "default" : o.name;
    zone.type = o.type;
    zone.x = static_cast<float>(o.x);
    zone.y = static_cast<float>(o.y);
    zone.width = static_cast<float>(o.width);
    zone.height = static_cast<float>(o.height);
    zone.rotation = static_cast<float>(o.rotation);
    zone.visible = o.visible;
    enemyZones.push_back(zone);
}

void Map::createCheckpoint(const TiledObject& o)
{
    // Uses only the object's point, not its size. New zones must go to the end of the list, since
    // the save refers to them by their place in it.
    auto* zone = new CheckpointZone;
    const sf::Vector2f c = toMeters(o.x, o.y);
    zone->cx = c.x;
    zone->cy = c.y;
    checkpoints.push_back(zone);
}

void Map::createEndZone(const TiledObject& o)
{
    auto* zone = new EndZone;
    const sf::Vector2f c = toMeters(o.x, o.y);
    zone->cx = c.x;
    zone->cy = c.y;
    endZones.push_back(zone);
}

void Map::createVine(const TiledObject& o)
{
    vines.push_back(new AreaZone(makeAreaZone(static_cast<float>(o.x), static_cast<float>(o.y),
                                              static_cast<float>(o.width), static_cast<float>(o.height))));
}

void Map::createTeleporter(const TiledObject& o)
{
    auto* t = new Teleporter;
    // Assigns just the AreaZone part, so the members that Teleporter adds keep the values of its
    // constructor.
    static_cast<AreaZone&>(*t) = makeAreaZone(static_cast<float>(o.x), static_cast<float>(o.y),
                                              static_cast<float>(o.width), static_cast<float>(o.height));
    teleporters.push_back(t);
}

void Map::createDeathZone(const TiledObject& o)
{
    deathZones.push_back(new AreaZone(makeAreaZone(static_cast<float>(o.x), static_cast<float>(o.y),
                                                   static_cast<float>(o.width), static_cast<float>(o.height))));
}

void Map::createMapSwapper(const TiledObject& o)
{
    const AreaZone a = makeAreaZone(static_cast<float>(o.x), static_cast<float>(o.y), static_cast<float>(o.width),
                                    static_cast<float>(o.height));
    // A later swapper replaces the earlier one; the old record is freed.
    delete mapSwapper;
    // A single swapper is kept, so when a map holds several, the last one in the file counts. Its
    // position is the left and top edge of the area.
    mapSwapper = new MapSwapper;
    mapSwapper->x = a.left;
    mapSwapper->y = a.top;
    mapSwapper->left = a.left;
    mapSwapper->right = a.right;
    mapSwapper->top = a.top;
    mapSwapper->edge2 = a.edge2;
}

void Map::createLifeDropper(const TiledObject& o, int index)
{
    // The picture depends on which map is being entered, not on the object. A path other than
    // these two leaves the texture name empty.
    const std::string& path = MapTransition::instance().path;
    std::string texture;
    if (path == "assets/map/map4.json")
        texture = "assets/Tonneau.png";
    else if (path == "assets/map/airLVL.json")
        texture = "assets/Jarre.png";
    auto* sprite = new AnimatedSprite(texture, true, "");
    auto* body = new PhysicsBody(b2_staticBody, P(o.x, o.y), ShapeKind::Box, {1.0f, 1.0f}, false);
    sprite->body = body;
    sprite->setScale({1.0f, 1.0f});
    body->eventsEnabled = true;
    sprite->setMaterial(tiledString(o, "shader", "default"), true);
    // The pointer is not kept here; restoreObjects finds the droppers through
    // LifeDropper::instances and recognises them by this index.
    new LifeDropper(sprite, P(o.x, o.y), index);
}

void Map::createMovingPlateform(const TiledObject& o)
{
    const float pointA = tiledFloat(o, "pointA", 0.0f);
    const float pointB = tiledFloat(o, "pointB", 0.0f);
    const bool horizontal = tiledBool(o, "horizontal", true);
    const b2Vec2 position = P(o.x, o.y);
    AnimatedSprite* sprite =
        spriteOnBody(horizontal ? "assets/Platform_Horizontal.png" : "assets/Platform_Vertical.png", b2_staticBody,
                     ShapeKind::Box, position, false, true, tiledString(o, "shader", "default"));
    // The two end points are only scaled, not flipped: a pointA of -128 becomes -2 metres for a
    // vertical platform just as for a horizontal one.
    new MovingPlateform(sprite, position, pointA / kPixelsPerMeter, pointB / kPixelsPerMeter, horizontal);
}

void Map::createTreeTrigger(const TiledObject& o)
{
    const float w = static_cast<float>(o.width) / kPixelsPerMeter;
    const float h = static_cast<float>(o.height) / kPixelsPerMeter;
    const b2Vec2 c = P(o.x + o.width / 2, o.y + o.height / 2);
    // A sensor: it reports who is inside without stopping anyone. The body is made around the
    // centre, since the map gives the top-left corner.
    auto* body = new PhysicsBody(b2_staticBody, c, ShapeKind::Box, {w, h}, true);
    // The ranges run one width right of and one height above the centre, as
    // computed here; the trigger keeps them and reads neither.
    new TreeTriggerLV2(c, {w, h}, {c.x, c.x + w}, {c.y, c.y + h}, body);
}

// Because the bounce is taken by place, adding a property after it in the map makes that one the
// bounce instead. The "shader" property, by contrast, is looked up by name.
void Map::createBumper(const TiledObject& o)
{
    // The bounce is the last property, read as a number whatever its name.
    const float bounce = o.properties.empty() ? 0.0f : tiledPropertyAsFloat(o, o.properties.back(), 0.0f);
    const b2Vec2 position = P(o.x, o.y);
    AnimatedSprite* sprite = spriteOnBody("assets/Bumper.png", b2_staticBody, ShapeKind::Box, position, false, false,
                                          tiledString(o, "shader", "default"));
    new Bumper(sprite, position, bounce);
}

void Map::createBossTransition(const TiledObject& o)
{
    AnimatedSprite* sprite = spriteOnBody("assets/Gate.png", b2_staticBody, ShapeKind::Box, P(o.x, o.y), false, true,
                                          tiledString(o, "shader", "default"));
    new BossTransition(sprite);
}

void Map::createLauncher(const TiledObject& o)
{
    const std::string name = o.name.empty() ? std::string(ShapeTags::LanceurInconnu) : o.name;
    std::string texture;
    // Only the two known names give a picture and a side, 1 or -1. Any other name leaves the
    // texture empty and the direction at 0.
    int direction = 0;
    if (name == ShapeTags::Lanceur1) {
        texture = "assets/Launcher/0R.png";
        direction = 1;
    } else if (name == ShapeTags::Lanceur2) {
        texture = "assets/Launcher/0.png";
        direction = -1;
    }
    // Objects placed as a point have no size and get the default side. One at (640, 960) without a
    // size has its centre at pixel (704, 896), which is (11, -14) metres: half a side to the right
    // and half a side up.
    const double w = o.width > 0 ? o.width : kDefaultLauncherSide;
    const double h = o.height > 0 ? o.height : kDefaultLauncherSide;
    // The object's point is the bottom-left corner of the image.
    const b2Vec2 centre = {static_cast<float>((o.x + w / 2) / kPixelsPerMeter),
                           static_cast<float>(-(o.y - h / 2) / kPixelsPerMeter)};
    const b2Vec2 size = {static_cast<float>(w / kPixelsPerMeter), static_cast<float>(h / kPixelsPerMeter)};
    // The sprite's own body starts one metre left of and one metre below the centre, as a sensor
    // without events; the launcher is given the real centre and size separately.
    AnimatedSprite* sprite = spriteOnBody(texture, b2_staticBody, ShapeKind::Box,
                                          {centre.x - 1.0f, centre.y - 1.0f}, true, false, "default");
    new Launcher(sprite, centre, size, name, direction);
}

void Map::createEnemy(const TiledObject& o, int index)
{
    const float speed = tiledFloat(o, "speed", 1.0f);
    // Read as a number and cut to a whole one, so 2.9 becomes 2. A map may store the life as
    // either kind.
    const int life = static_cast<int>(tiledFloat(o, "life", 3.0f));
    const float range = tiledFloat(o, "range", 2.0f);
    const bool fly = tiledBool(o, "fly", false);
    const bool isStatic = tiledBool(o, "static", false);
    const std::int16_t type = static_cast<std::int16_t>(tiledInt(o, "type", 0));
    const sf::FloatRect zone = findEnemyZone(static_cast<float>(o.x), static_cast<float>(o.y));
    const float zoneX[2] = {zone.left / kPixelsPerMeter, (zone.left + zone.width) / kPixelsPerMeter};
    // With y up the first value is the larger one: a zone with top 320 and height 128 gives -5 and
    // -7. An enemy outside all zones gets 0 for all four limits.
    const float zoneY[2] = {-zone.top / kPixelsPerMeter, -(zone.top + zone.height) / kPixelsPerMeter};

    auto* sprite = new AnimatedSprite("assets/Enemies/" + std::to_string(type) + "/IDLE.png", true, "");
    auto* body = new PhysicsBody(isStatic ? b2_staticBody : b2_dynamicBody, P(o.x, o.y), ShapeKind::Capsule,
                                 {1.0f, 1.0f}, false);
    sprite->body = body;
    sprite->setScale({1.0f, 1.0f});
    body->eventsEnabled = true;
    sprite->setMaterial(tiledString(o, "shader", "default"), true);
    // The index is what the restore compares with the saved entries, so it must be the enemy's
    // number in map order, as createObjects counts it.
    new Enemy(sprite, life, fly, isStatic, speed, range, zoneX, zoneY, static_cast<std::uint16_t>(type), index);
}

void Map::createStaticEnemy(const TiledObject& o, int index)
{
    const int life = static_cast<int>(tiledFloat(o, "life", 3.0f));
    const std::int16_t type = static_cast<std::int16_t>(tiledInt(o, "type", 0));
    auto* sprite = new AnimatedSprite("assets/Static_Enemies/" + std::to_string(type) + "/SLEEP.png", true, "");
    auto* body = new PhysicsBody(b2_kinematicBody, P(o.x, o.y), ShapeKind::Capsule, {1.0f, 1.0f}, false);
    sprite->body = body;
    sprite->setScale({1.0f, 1.0f});
    body->eventsEnabled = true;
    sprite->setMaterial(tiledString(o, "shader", "default"), true);
    new StaticEnemy(sprite, life, type, 100.0f, index);
}

// A rat built as the "BossRat" object builds one, at spawn (map pixels).
static Boss_Rat* buildBossRat(sf::Vector2f spawn, int life)
{
    // The zone is looked up afresh, also for a rat that returns in the middle of a level, so the
    // enemy zones have to be still in the list then.
    const sf::FloatRect zone = Map::findEnemyZone(spawn.x, spawn.y);
    const float arenaX[2] = {zone.left / kPixelsPerMeter, (zone.left + zone.width) / kPixelsPerMeter};
    const float arenaY[2] = {-zone.top / kPixelsPerMeter, -(zone.top + zone.height) / kPixelsPerMeter};
    AnimatedSprite* sprite =
        spriteOnBody("assets/0.png", b2_dynamicBody, ShapeKind::Capsule, P(spawn.x, spawn.y), false, true, "default");
    auto* rat = new Boss_Rat(sprite, life, 2.5f, 2.0f, arenaX, arenaY);
    // Set again after the constructor, so that the rat stands upright at the spawn whatever the
    // constructor did with the body.
    if (rat->body)
        b2Body_SetTransform(rat->body->bodyId, P(spawn.x, spawn.y), b2Rot_identity);
    return rat;
}

void Map::createBossRat(const TiledObject& o)
{
    // Remembered for respawnBossRat, which has no map object to read. There is one such place per
    // map, so the last boss object in the file sets it.
    bossSpawn = {static_cast<float>(o.x), static_cast<float>(o.y)};
    Boss_Rat* rat = buildBossRat(bossSpawn, 20);
    rat->setDifficulty(1.0f);
}

void Map::createBossOwl(const TiledObject& o)
{
    bossSpawn = {static_cast<float>(o.x), static_cast<float>(o.y)};
    const sf::FloatRect zone = findEnemyZone(static_cast<float>(o.x), static_cast<float>(o.y));
    const float arenaX[2] = {zone.left / kPixelsPerMeter, (zone.left + zone.width) / kPixelsPerMeter};
    const float arenaY[2] = {-zone.top / kPixelsPerMeter, -(zone.top + zone.height) / kPixelsPerMeter};
    AnimatedSprite* sprite =
        spriteOnBody("assets/1.png", b2_dynamicBody, ShapeKind::Capsule, P(o.x, o.y), false, true, "default");
    auto* owl = new Boss_Owl(sprite, 2.0f, 3.0f, 2.0f, arenaX, arenaY);
    if (owl->body)
        b2Body_SetTransform(owl->body->bodyId, P(o.x, o.y), b2MakeRot(0.0f));
}

// Returns the first zone in map order that holds the point, in map pixels, or an all-zero
// rectangle when there is none. Where zones overlap, the earlier one in the file wins.
sf::FloatRect Map::findEnemyZone(float x, float y)
{
    for (const EnemyZone& z : enemyZones) {
        // Sorting the ends allows for negative sizes. The left and top edges belong to the zone,
        // the right and bottom ones do not: with x = 100 and width 50, 100 is inside and 150 is
        // outside, so a point on a shared border falls into one zone only.
        const float x0 = std::min(z.x, z.x + z.width), x1 = std::max(z.x, z.x + z.width);
        const float y0 = std::min(z.y, z.y + z.height), y1 = std::max(z.y, z.y + z.height);
        if (x >= x0 && x < x1 && y >= y0 && y < y1)
            return {z.x, z.y, z.width, z.height};
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// Returns copies, so changing them does not change the map's own records.
std::vector<MapRect> Map::getRectsByType(const std::string& type)
{
    std::vector<MapRect> result;
    for (const MapRect& r : rects)
        if (r.type == type)
            result.push_back(r);
    return result;
}

// Brings the rat back at full health. One that still exists is moved to its spawn and keeps its
// other state, while one that is gone is built anew, with 30 life instead of the 20 that the map
// object gives.
void Map::respawnBossRat()
{
    if (!current)
        return;
    const sf::Vector2f spawn = current->bossSpawn;
    Boss_Rat* rat = Boss_Rat::current;
    if (rat) {
        if (rat->body)
            b2Body_SetTransform(rat->body->bodyId, P(spawn.x, spawn.y), b2Rot_identity);
    } else {
        rat = buildBossRat(spawn, 30);
    }
    rat->life = rat->maxLife;
    // The bar is shown again only if the rat had already noticed the heroine. It is set to full,
    // as value and maximum are both the refilled life.
    rat->barVisible = rat->playerDetected && rat->life > 0;
    rat->healthBar.setValue(rat->life, rat->life);
}

void Map::spawnBumper(sf::Vector2f position)
{
    // Unlike the map objects, the position comes in metres with y up and is passed on unconverted.
    // The empty material name below leaves the sprite without a material of its own.
    const b2Vec2 p = {position.x, position.y};
    AnimatedSprite* sprite = spriteOnBody("assets/Bumper.png", b2_staticBody, ShapeKind::Box, p, false, false, "");
    new Bumper(sprite, p, kSpawnedBumperBounce);
}

void Map::update(float dt)
{
    // Each boss may delete itself (the rat also the gate): nothing touches
    // it after its update.
    {
        const FrameProbe::Scope bosses(FrameProbe::Stage::EnemiesAndBosses);
        const MapTransition& transition = MapTransition::instance();
        // A boss is stepped only on its own map, and the pointer is read anew for each call
        // because an update may have ended the boss. The owl also stands still once a map change
        // has been requested.
        if (Boss_Rat::current && transition.path == "assets/map/map4.json")
            Boss_Rat::current->update(dt, Player::instance());
        if (Boss_Owl::current && transition.path == "assets/map/airLVL.json" && !transition.requested)
            Boss_Owl::current->update(dt, Player::instance());
    }
    // A bumper's step deletes nothing, so the list is walked as it is.
    for (Bumper* bumper : Bumper::instances)
        bumper->updateFrame();
    {
        const b2Vec2 camera = appContext ? appContext->cameraOffset : b2Vec2{0.0f, 0.0f};
        ambientEffect.update(dt, gameViewSize(), {camera.x, camera.y});
    }
    // Gives the shaders their running time. It comes from the game timer rather than from adding
    // up dt, so all surfaces share one clock. Hidden surfaces and those without a material are
    // passed over.
    for (const ShaderSurfaceRect& s : shaderSurfaceRects)
        if (s.visible && s.surface && s.surface->material)
            s.surface->material->floats["u_time"] = GameTimer::instance().seconds;
}

void Map::draw(sf::RenderTarget& target, sf::Vector2f camera)
{
    // The rectangles, in map pixels, that visible surfaces will cover. The main pass leaves the
    // level out there, because each surface paints that part itself.
    std::vector<sf::FloatRect> exclusions;
    for (const ShaderSurfaceRect& s : shaderSurfaceRects)
        if (s.visible && s.surface)
            exclusions.push_back({s.x, s.y, s.width, s.height});
    drawLayers(target, camera, exclusions);
    // Each surface shows the level as seen from its own top-left corner.
    FrameProbe::enter(FrameProbe::Stage::ShaderSurfaces);
    {
        const FrameProbe::Hold surfacePasses;
        for (const ShaderSurfaceRect& s : shaderSurfaceRects) {
            if (!s.visible || !s.surface)
                continue;
            sf::RenderTexture& layer = *s.surface->renderTexture;
            layer.clear(sf::Color::Transparent);
            // The surface's corner becomes the camera, in metres with y up: (640, 320) gives (10,
            // -5). The exclusions are empty, since this pass has to paint exactly what the main
            // pass left out.
            drawLayers(layer, {s.x / kPixelsPerMeter, -s.y / kPixelsPerMeter}, {});
            // SFML requires display before the texture is used, so this must stay ahead of the
            // draw below.
            layer.display();
            // From map to screen pixels; y is added because the camera's y points up. With the
            // camera at (5, -2.5), a surface at (640, 320) goes to (320, 160).
            s.surface->sprite.setPosition(s.x - camera.x * kPixelsPerMeter, s.y + camera.y * kPixelsPerMeter);
            s.surface->draw(target);
        }
    }
    if (DebugToggles::debugMode) {
        for (const MapRect& point : getRectsByType("CompagnionPoint"))
            drawCompanionPoint(target, camera, point);
        for (const MapRect& point : getRectsByType("CompanionPoint"))
            drawCompanionPoint(target, camera, point);
    }
}

// Paints the whole level once, for the main target and again for each visible shader surface. The
// order of the named layers is fixed here: moving "front" in the map file does not put it behind
// the sprites.
void Map::drawLayers(sf::RenderTarget& target, sf::Vector2f camera, const std::vector<sf::FloatRect>& exclusions)
{
    if (!isLoaded || !tiledMap)
        return;

    // A slot stays null when the map has no visible layer of that name, and drawSlot then does
    // nothing.
    const TiledLayer* slots[SlotCount] = {};
    std::vector<const TiledLayer*> others;
    for (const TiledLayer& layer : tiledMap->layers) {
        if (!layer.visible)
            continue;
        bool reserved = false;
        for (int s = 0; s < SlotCount; ++s) {
            if (layer.name == kSlotNames[s]) {
                slots[s] = &layer; // the later of two namesakes wins
                reserved = true;
                break;
            }
        }
        if (!reserved)
            others.push_back(&layer);
    }

    auto drawSlot = [&](int s) {
        if (slots[s])
            drawTileLayer(target, camera, *slots[s], exclusions);
    };
    FrameProbe::enter(FrameProbe::Stage::TileLayers);
    drawSlot(Back);
    drawSlot(BehindMain);
    drawSlot(Branches);
    drawSlot(Plateformes);
    // The tree stands in "main": the heroine inside it sees through.
    if (!TreeTriggerLV2::playerInsideAny())
        drawSlot(Main);
    FrameProbe::enter(FrameProbe::Stage::SpritesAndParticles);
    ambientEffect.draw(target, camera);
    // The AppContext camera, whatever camera was passed (shader surfaces too).
    // Drawing may run outside play, so no companion is made here.
    if (Companion* companion = Companion::existing()) {
        const b2Vec2 cam = appContext ? appContext->cameraOffset : b2Vec2{0.0f, 0.0f};
        sf::RenderStates states;
        // Moves the particles from world pixels to the screen; the y offset has the opposite sign
        // because the camera's y points up.
        states.transform.translate(-kPixelsPerMeter * cam.x, kPixelsPerMeter * cam.y);
        target.draw(companion->particles, states);
    }
    // Sprites come after "main" and before the "Arbre" layers, so the characters walk in front of
    // the former and behind the latter.
    AnimatedSprite::drawAll(target, {camera.x, camera.y}, exclusions);
    FrameProbe::enter(FrameProbe::Stage::TileLayers);
    drawSlot(Arbre2);
    drawSlot(Arbre);
    drawSlot(Front);
    // Layers with other names go on top of everything, in file order. Object layers land here as
    // well; a layer without tile data ends early in drawTileLayer.
    for (const TiledLayer* layer : others)
        drawTileLayer(target, camera, *layer, exclusions);
}

// Narrows the layer to the tiles that can be seen, sorts them into groups by tileset and opacity,
// and draws each group in one call. The camera is in metres with y up, the exclusions in map
// pixels.
void Map::drawTileLayer(sf::RenderTarget& target, sf::Vector2f camera, const TiledLayer& layer,
                        const std::vector<sf::FloatRect>& exclusions)
{
    if (!tiledMap)
        return;
    const int W = width;
    const int tw = tileWidth;
    const int th = tileHeight;
    // A map with no tile size or no width has no tiles to draw.
    if (W <= 0 || tw <= 0 || th <= 0)
        return;
    const int count = static_cast<int>(layer.data.size());
    // Counts whole rows of the map's width: 105 tiles at a width of 10 give 10 rows, and the 5
    // left over are not drawn.
    const int R = count / W;
    if (R == 0)
        return;

    const double sw = target.getSize().x;
    const double sh = target.getSize().y;
    // Tiles go to whole pixels: at a fractional corner a pixel centre can fall
    // on a tile's edge, and its texture coordinate then reads the next tile of
    // the tileset, a seam across the view.
    const float ox = std::round(camera.x * kPixelsPerMeter);
    // The sign flips because the camera's y points up. A camera at (10.01, -5) gives 640.64,
    // rounded to 641, and 320.
    const float oy = std::round(-camera.y * kPixelsPerMeter);

    // A generous first range, one target size to either side of the camera. At pixel 640 with a
    // target 1920 wide, 32-pixel tiles and a map 100 tiles wide, it runs from -40, held to 0, up
    // to 80.
    int i0 = std::max(0, tileIndex(std::trunc((ox - sw) / tw), W));
    int i1 = std::min(tileIndex(std::trunc((ox + sw) / tw), W), W - 1);
    int j0 = std::max(0, tileIndex(std::trunc((oy - sh) / th), R));
    int j1 = std::min(tileIndex(std::trunc((oy + sh) / th), R), R - 1);
    // Of that range only the tiles that meet the target's view can show: the
    // others would all be clipped away.
    const sf::View& view = target.getView();
    // With a turned view, left and right edges computed this way would not bound what is seen, so
    // the generous range is kept then.
    if (view.getRotation() == 0.0f) {
        const double left = view.getCenter().x - view.getSize().x / 2.0 + ox;
        const double top = view.getCenter().y - view.getSize().y / 2.0 + oy;
        i0 = std::max(i0, tileIndex(std::floor(left / tw), W));
        // The last tile is the one that begins before the right edge. With left at 640 and a view
        // 1920 wide, the edge is 2560, 2560 / 32 = 80, and minus 1 gives 79; tile 80 starts
        // exactly on the edge and shows nothing.
        i1 = std::min(i1, tileIndex(std::ceil((left + view.getSize().x) / tw) - 1.0, W));
        j0 = std::max(j0, tileIndex(std::floor(top / th), R));
        j1 = std::min(j1, tileIndex(std::ceil((top + view.getSize().y) / th) - 1.0, R));
    }
    // Catches a view that lies wholly beside the map: to the left or above the last index is -1,
    // to the right or below the first one is past the last.
    if (i1 < 0 || j1 < 0 || i1 < i0 || j1 < j0)
        return;

    const std::vector<TiledTileset>& tilesets = tiledMap->tilesets;
    if (tilesets.empty())
        return;
    // Tiles of one layer never overlap, so each tileset's tiles go out in one
    // batch: the same picture as one sprite per tile, in a few draw calls.
    // Opaque tiles go in a batch of their own, written without blending: an
    // opaque pixel blended over anything gives itself.
    static std::vector<sf::VertexArray> batches;
    // The list is kept between calls so that the vertex memory is reused, and has to be emptied
    // each time. Tileset t owns two batches: 2t for blended tiles and 2t + 1 for opaque ones.
    batches.resize(2 * tilesetTextures.size());
    for (sf::VertexArray& batch : batches) {
        batch.setPrimitiveType(sf::Quads);
        batch.clear();
    }
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const int index = j * W + i;
            if (index >= count)
                continue;
            const std::uint32_t id = layer.data[static_cast<std::size_t>(index)];
            // In Tiled data 0 marks a cell without a tile.
            if (id == 0)
                continue;
            const float tx = static_cast<float>(i) * tw, ty = static_cast<float>(j) * th;
            bool excluded = false;
            for (const sf::FloatRect& e : exclusions) {
                // A tile that overlaps a rectangle even partly is left out whole, while one that
                // only touches its edge stays: a tile from 0 to 32 beside a rectangle starting at
                // 32 fails the first test and is drawn.
                if (tx + tw > e.left && tx < e.left + e.width && ty + th > e.top && ty < e.top + e.height) {
                    excluded = true;
                    break;
                }
            }
            if (excluded)
                continue;

            std::size_t t = 0;
            // Finds the last tileset whose first id is not above this one, which needs the
            // tilesets in rising order of first id. With first ids 1, 101 and 201, id 150 stops at
            // t = 1. The max keeps a negative first id from turning into a huge unsigned number.
            while (t + 1 < tilesets.size() && id >= static_cast<std::uint32_t>(std::max(0, tilesets[t + 1].firstGid)))
                ++t;
            // An empty texture would draw as a white square: its tiles draw nothing.
            if (t >= tilesetTextures.size() || tilesetTextures[t].getSize().x == 0)
                continue;
            const TiledTileset& tileset = tilesets[t];
            // An id below its tileset's first id, or a tileset narrower than a
            // tile, has nothing to draw.
            if (static_cast<std::int64_t>(id) < tileset.firstGid)
                continue;
            const int columns = tileset.imageWidth / tw;
            if (columns <= 0)
                continue;
            // The tile's number within its tileset, counted row by row. Id 150 with first id 101
            // is number 49; at 10 columns of 32-pixel tiles that is column 9, row 4, so the
            // picture starts at (288, 128).
            const std::int64_t local = static_cast<std::int64_t>(id) - tileset.firstGid;
            const float u = static_cast<float>(tw * (local % columns));
            const float v = static_cast<float>(th * (local / columns));
            const float px = tx - ox, py = ty - oy;
            // A number beyond the list, or an empty list, counts as not opaque and is blended.
            // findOpaqueTiles counts columns from the texture's width and this method from the
            // map's imageWidth, so the numbers name the same tile when both widths agree.
            const bool covers = t < opaqueTiles.size()
                && local < static_cast<std::int64_t>(opaqueTiles[t].size())
                && opaqueTiles[t][static_cast<std::size_t>(local)];
            sf::VertexArray& batch = batches[2 * t + (covers ? 1 : 0)];
            // Four corners in turn around the tile, as sf::Quads expects; breaking the order or
            // leaving one out would distort the tiles that follow in the batch. Texture
            // coordinates are in pixels.
            batch.append(sf::Vertex({px, py}, {u, v}));
            batch.append(sf::Vertex({px + tw, py}, {u + tw, v}));
            batch.append(sf::Vertex({px + tw, py + th}, {u + tw, v + th}));
            batch.append(sf::Vertex({px, py + th}, {u, v + th}));
        }
    }
    for (std::size_t b = 0; b < batches.size(); ++b) {
        if (batches[b].getVertexCount() == 0)
            continue;
        // Undoes the numbering used while filling: batch 5 holds the opaque tiles of tileset 2.
        sf::RenderStates states(b % 2 == 1 ? sf::BlendNone : sf::BlendAlpha);
        states.texture = &tilesetTextures[b / 2];
        target.draw(batches[b], states);
    }
}

void Map::drawCompanionPoint(sf::RenderTarget& target, sf::Vector2f camera, const MapRect& point)
{
    // The centre of the record on the screen. Companion points are stored without a size, so for
    // them it is the point itself.
    const sf::Vector2f c(point.x + point.width / 2.0f - camera.x * kPixelsPerMeter,
                         point.y + point.height / 2.0f + camera.y * kPixelsPerMeter);
    sf::RectangleShape bar({12.0f, 1.0f});
    bar.setFillColor(sf::Color(0, 255, 0, 220));
    bar.setOrigin(6.0f, 0.5f);
    bar.setPosition(c);
    target.draw(bar);
    // The same bar is turned about its own middle and drawn again, which makes a cross.
    bar.setRotation(90.0f);
    target.draw(bar);
    if (point.range > 0.0f) {
        sf::CircleShape circle(point.range, 30);
        circle.setOrigin(point.range, point.range);
        circle.setPosition(c);
        circle.setFillColor(sf::Color::Transparent);
        circle.setOutlineColor(sf::Color(0, 255, 0, 120));
        circle.setOutlineThickness(2.0f);
        target.draw(circle);
    }
}

// Returns null when the level has no teleporter. Between two at the same distance the earlier one
// in the list wins, because only a strictly smaller distance replaces the best so far.
Teleporter* findNearestTeleporter()
{
    // The heroine's body position; (0, 0) until she exists.
    sf::Vector2f p(0.0f, 0.0f);
    const Player* player = Player::existing();
    // The body handle is checked as well as the pointer, since Box2D may not be asked for the
    // position of a body that has been destroyed.
    if (player && player->body && b2Body_IsValid(player->body->bodyId)) {
        const b2Vec2 at = b2Body_GetPosition(player->body->bodyId);
        p = sf::Vector2f(at.x, at.y);
    }
    Teleporter* best = nullptr;
    float bestDistance = FLT_MAX;
    for (Teleporter* t : Map::teleporters) {
        const float d = std::hypot(t->cx - p.x, t->cy - p.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}
