// The two shipped levels: they open in the Tiled editor unchanged, the
// generator reproduces them byte for byte, and each holds what its level needs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include "level/TiledMap.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* const kLevels[] = {"map4", "airLVL"};

std::unique_ptr<TiledMap> readLevel(const std::string& name)
{
    return std::unique_ptr<TiledMap>(TiledMap::load(sourcePath("assets/map/" + name + ".json")));
}

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<const TiledObject*> objectsOfType(const TiledMap& map, const std::string& type)
{
    std::vector<const TiledObject*> result;
    for (const TiledLayer& layer : map.layers)
        for (const TiledObject& o : layer.objects)
            if (o.type == type)
                result.push_back(&o);
    return result;
}

bool inside(const TiledObject& zone, double x, double y)
{
    return x >= zone.x && x < zone.x + zone.width && y >= zone.y && y < zone.y + zone.height;
}

bool insideAnyOfType(const TiledMap& map, const std::string& type, double x, double y)
{
    for (const TiledObject* zone : objectsOfType(map, type))
        if (inside(*zone, x, y))
            return true;
    return false;
}

// The collision shapes overlapping a rectangle with positive area.
int collisionOverlapping(const TiledMap& map, double x, double y, double w, double h)
{
    int count = 0;
    for (const TiledObject* r : objectsOfType(map, "rectangle"))
        if (r->x < x + w && r->x + r->width > x && r->y < y + h && r->y + r->height > y)
            ++count;
    for (const TiledObject* p : objectsOfType(map, "polygon")) {
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const TiledPoint& q : p->polygon) {
            x0 = std::min(x0, p->x + q.x), x1 = std::max(x1, p->x + q.x);
            y0 = std::min(y0, p->y + q.y), y1 = std::max(y1, p->y + q.y);
        }
        if (x0 < x + w && x1 > x && y0 < y + h && y1 > y)
            ++count;
    }
    return count;
}

// The map's cells that a collision rectangle stops, row by row (shapes that
// only cast shadows, named "lightcollision", stop nothing).
std::vector<char> solidCells(const TiledMap& map)
{
    const int W = map.width, H = map.height;
    std::vector<char> solid(static_cast<std::size_t>(W * H), 0);
    for (const TiledLayer& layer : map.layers)
        for (const TiledObject& o : layer.objects) {
            const std::string record = o.name.empty() ? layer.name : o.name;
            if (o.type != "rectangle" || record == "lightcollision")
                continue;
            const int y0 = std::max(0, static_cast<int>(o.y / 64));
            const int y1 = std::min(H, static_cast<int>(std::ceil((o.y + o.height) / 64)));
            const int x0 = std::max(0, static_cast<int>(o.x / 64));
            const int x1 = std::min(W, static_cast<int>(std::ceil((o.x + o.width) / 64)));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    solid[static_cast<std::size_t>(y * W + x)] = 1;
        }
    return solid;
}

} // namespace

TEST(LevelMapsTest, BothLevelsRoundTripThroughTheTiledEditor)
{
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the Tiled editor is not installed";
    ScratchDir dir;
    for (const char* name : kLevels) {
        const std::string source = sourcePath(std::string("assets/map/") + name + ".json");
        const std::string exported = dir.path() + "/" + name + ".json";
        const std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map json '" + source + "' '" + exported +
                                    "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << name;

        std::unique_ptr<TiledMap> ours(TiledMap::load(source));
        std::unique_ptr<TiledMap> theirs(TiledMap::load(exported));
        ASSERT_TRUE(ours && theirs) << name;
        EXPECT_EQ(ours->width, theirs->width);
        EXPECT_EQ(ours->height, theirs->height);
        EXPECT_EQ(ours->tileWidth, theirs->tileWidth);
        ASSERT_EQ(theirs->properties.size(), 1u);
        EXPECT_EQ(theirs->properties[0].stringValue, ours->properties[0].stringValue);
        ASSERT_EQ(ours->tilesets.size(), theirs->tilesets.size());
        for (std::size_t t = 0; t < ours->tilesets.size(); ++t) {
            EXPECT_EQ(ours->tilesets[t].firstGid, theirs->tilesets[t].firstGid);
            EXPECT_EQ(ours->tilesets[t].imageWidth, theirs->tilesets[t].imageWidth);
            // The editor rewrites the image path relative to where it exported; both name one file.
            EXPECT_EQ(fs::weakly_canonical(fs::path(sourcePath("assets/map")) / ours->tilesets[t].image),
                      fs::weakly_canonical(fs::path(dir.path()) / theirs->tilesets[t].image));
        }
        ASSERT_EQ(ours->layers.size(), theirs->layers.size());
        for (std::size_t l = 0; l < ours->layers.size(); ++l) {
            const TiledLayer& a = ours->layers[l];
            const TiledLayer& b = theirs->layers[l];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.visible, b.visible);
            EXPECT_EQ(a.data, b.data) << a.name;
            ASSERT_EQ(a.objects.size(), b.objects.size()) << a.name;
            for (std::size_t o = 0; o < a.objects.size(); ++o) {
                const TiledObject& x = a.objects[o];
                const TiledObject& y = b.objects[o];
                EXPECT_EQ(x.name, y.name);
                EXPECT_EQ(x.type, y.type);
                EXPECT_DOUBLE_EQ(x.x, y.x);
                EXPECT_DOUBLE_EQ(x.y, y.y);
                EXPECT_DOUBLE_EQ(x.width, y.width);
                EXPECT_DOUBLE_EQ(x.height, y.height);
                ASSERT_EQ(x.polygon.size(), y.polygon.size());
                ASSERT_EQ(x.properties.size(), y.properties.size()) << x.type;
                for (const TiledProperty& p : x.properties) {
                    const TiledProperty* q = y.findProperty(p.name);
                    ASSERT_TRUE(q) << p.name;
                    EXPECT_EQ(p.kind, q->kind);
                    EXPECT_EQ(p.stringValue, q->stringValue);
                    EXPECT_DOUBLE_EQ(p.floatValue, q->floatValue);
                    EXPECT_EQ(p.boolValue, q->boolValue);
                    EXPECT_EQ(p.colorValue, q->colorValue);
                }
            }
        }
    }
}

TEST(LevelMapsTest, TheGeneratorReproducesTheCommittedFiles)
{
    const fs::path tool = fs::path(GAME_BINARY_DIR) / "mapgen";
    if (!fs::exists(tool))
        GTEST_SKIP() << "mapgen is not built";
    ScratchDir dir;
    const std::string out = dir.path() + "/out";
    ASSERT_EQ(std::system(("'" + tool.string() + "' '" + out + "' >/dev/null").c_str()), 0);
    for (const char* file : {"map4.json", "airLVL.json", "tilesets/terrain.png", "tilesets/decor.png"})
        EXPECT_TRUE(slurp(fs::path(out) / "assets/map" / file) == slurp(sourcePath(std::string("assets/map/") + file)))
            << file << " differs from a fresh run of mapgen";
}

TEST(LevelMapsTest, TheFilesKeepToWhatTheLoaderDraws)
{
    for (const char* name : kLevels) {
        std::unique_ptr<TiledMap> map = readLevel(name);
        ASSERT_TRUE(map) << name;
        EXPECT_EQ(map->tileWidth, 64);
        EXPECT_EQ(map->tileHeight, 64);
        // The camera needs at least one view of map.
        EXPECT_GE(map->width * 64, 1920);
        EXPECT_GE(map->height * 64, 1080);
        for (const TiledTileset& t : map->tilesets) {
            sf::Image image;
            ASSERT_TRUE(image.loadFromFile(sourcePath("assets/map/" + t.image))) << t.image;
            EXPECT_EQ(static_cast<int>(image.getSize().x), t.imageWidth) << t.image;
        }
        const std::uint32_t lastId = static_cast<std::uint32_t>(map->tilesets.back().firstGid + 63);
        for (const TiledLayer& layer : map->layers) {
            if (layer.type != "tilelayer")
                continue;
            const std::string& n = layer.name;
            EXPECT_TRUE(n == "back" || n == "behindMain" || n == "branches" || n == "plateformes" || n == "main" ||
                        n == "Arbre2" || n == "Arbre" || n == "front")
                << n << " has no draw slot";
            EXPECT_EQ(layer.data.size(), static_cast<std::size_t>(map->width * map->height)) << n;
            for (std::uint32_t id : layer.data)
                ASSERT_LE(id, lastId) << n;
        }
        for (const TiledObject* p : objectsOfType(*map, "polygon")) {
            EXPECT_GE(p->polygon.size(), 3u);
            EXPECT_LE(p->polygon.size(), 8u);
        }
        // Collision stays a few large shapes (it also feeds the light's shadow rays).
        EXPECT_LT(objectsOfType(*map, "rectangle").size(), 90u) << name;
        EXPECT_EQ(objectsOfType(*map, "PlayerSpawn").size(), 1u) << name;
        for (const TiledObject* e : objectsOfType(*map, "Enemy"))
            EXPECT_TRUE(insideAnyOfType(*map, "EnemyZone", e->x, e->y)) << name << " enemy at " << e->x;
        for (const TiledObject* c : objectsOfType(*map, "Checkpoint"))
            EXPECT_EQ(collisionOverlapping(*map, c->x - 9, c->y - 48, 18, 96), 0) << name << " checkpoint at " << c->x;
        for (const TiledObject* h : objectsOfType(*map, "CompagnionPoint")) {
            EXPECT_GT(tiledFloat(*h, "Range", 0), 0.0f);
            EXPECT_LE(tiledString(*h, "Texte", "").size(), 110u);
        }
        for (const TiledObject* b : objectsOfType(*map, "bumper"))
            EXPECT_EQ(b->properties.size(), 1u) << "a bumper's bounce is its last property";
    }
}

TEST(LevelMapsTest, TheFirstLevelHoldsTheRatsDenAndTheWayOut)
{
    std::unique_ptr<TiledMap> map = readLevel("map4");
    ASSERT_TRUE(map);
    ASSERT_FALSE(map->properties.empty());
    EXPECT_EQ(map->properties[0].kind, TiledPropertyKind::String);
    EXPECT_EQ(map->properties[0].stringValue, "LV1");
    EXPECT_TRUE(objectsOfType(*map, "EndZone").empty());

    const auto rats = objectsOfType(*map, "BossRat");
    const auto gates = objectsOfType(*map, "BossTransition");
    const auto swappers = objectsOfType(*map, "MapSwapper");
    ASSERT_EQ(rats.size(), 1u);
    ASSERT_EQ(gates.size(), 1u);
    ASSERT_EQ(swappers.size(), 1u);
    EXPECT_TRUE(insideAnyOfType(*map, "EnemyZone", rats[0]->x, rats[0]->y));
    // The rat rests within reach of a floor: its ground rays reach 1.3 m down.
    EXPECT_GT(collisionOverlapping(*map, rats[0]->x - 32, rats[0]->y, 64, 83), 0);
    // Gate between the rat and the exit, exit at the far end and the full height.
    EXPECT_LT(rats[0]->x, gates[0]->x);
    EXPECT_LT(gates[0]->x, swappers[0]->x);
    EXPECT_GE(swappers[0]->x + swappers[0]->width, map->width * 64 - 3 * 64);
    EXPECT_EQ(swappers[0]->y, 0.0);
    EXPECT_EQ(swappers[0]->height, map->height * 64.0);

    const auto lights = objectsOfType(*map, "light");
    EXPECT_GE(lights.size(), 10u);
    for (const TiledObject* l : lights) {
        EXPECT_GT(tiledFloat(*l, "Intensity", 0), 0.0f);
        EXPECT_GT(tiledFloat(*l, "Range", 0), 0.0f);
    }
    for (const char* kind : {"polygon", "rectangle", "shaderSurface", "EnemyZone", "Checkpoint", "LifeDropper",
                             "movingPlateform", "bumper", "Vine", "Teleporter", "deathZone", "Enemy", "EnemyStatic",
                             "props", "CompagnionPoint"})
        EXPECT_FALSE(objectsOfType(*map, kind).empty()) << kind;
}

TEST(LevelMapsTest, TheSecondLevelHoldsTheOwlsGladeAndTheEnd)
{
    std::unique_ptr<TiledMap> map = readLevel("airLVL");
    ASSERT_TRUE(map);
    ASSERT_FALSE(map->properties.empty());
    EXPECT_EQ(map->properties[0].stringValue, "LV2");
    EXPECT_TRUE(objectsOfType(*map, "MapSwapper").empty());
    EXPECT_FALSE(objectsOfType(*map, "EndZone").empty());

    const auto owls = objectsOfType(*map, "BossOwl");
    ASSERT_EQ(owls.size(), 1u);
    const TiledObject* arena = nullptr;
    for (const TiledObject* z : objectsOfType(*map, "EnemyZone"))
        if (inside(*z, owls[0]->x, owls[0]->y))
            arena = z;
    ASSERT_TRUE(arena);
    // The owl flies through its arena and 2 tiles above it.
    EXPECT_EQ(collisionOverlapping(*map, arena->x, arena->y - 128, arena->width, arena->height + 128), 0);

    std::vector<std::string> launchers;
    for (const char* type : {"Lanceur", "Launcher"})
        for (const TiledObject* l : objectsOfType(*map, type)) {
            launchers.push_back(l->name);
            // Its trigger, 2 m square, is centred on the point. The arena
            // ends on the floor: the trigger's top rises a quarter tile or
            // more into it, deep enough for a rock rolling on the floor.
            EXPECT_TRUE(inside(*arena, l->x, l->y - 64 + 16)) << l->name;
        }
    EXPECT_EQ(launchers, (std::vector<std::string>{"Lanceur1", "Lanceur2"}));

    // The owl leaves its bumper at (7200, 1382.4) px: floor right below, open sky above.
    EXPECT_GT(collisionOverlapping(*map, 7136, 1400, 128, 16), 0);
    EXPECT_EQ(collisionOverlapping(*map, 7136, 128, 128, 1250), 0);
    // The end zones sit on a ledge that no jump from the floor reaches.
    for (const TiledObject* end : objectsOfType(*map, "EndZone")) {
        EXPECT_GT(collisionOverlapping(*map, end->x - 32, end->y, 64, 96), 0);
        EXPECT_LT(end->y, 1408 - 6 * 64);
    }
    for (const char* kind : {"polygon", "TreeTriggerLV2", "movingPlateform", "bumper", "LifeDropper", "Enemy",
                             "EnemyStatic", "Checkpoint", "props", "CompagnionPoint"})
        EXPECT_FALSE(objectsOfType(*map, kind).empty()) << kind;
}

// The view is cleared to black behind the tiles: every pixel of every cell
// must be painted opaque by one of the layers drawn there, or it shows a black
// hole (a cloud in a black box, a ledge cut out of the cave wall).
TEST(LevelMapsTest, NoCellLetsTheBlackBehindTheTilesShowThrough)
{
    for (const char* name : kLevels) {
        std::unique_ptr<TiledMap> map = readLevel(name);
        ASSERT_TRUE(map) << name;
        std::vector<sf::Image> images(map->tilesets.size());
        for (std::size_t t = 0; t < images.size(); ++t)
            ASSERT_TRUE(images[t].loadFromFile(sourcePath("assets/map/" + map->tilesets[t].image)));
        const int tw = map->tileWidth, th = map->tileHeight;
        int holes = 0;
        for (int cy = 0; cy < map->height; ++cy)
            for (int cx = 0; cx < map->width; ++cx) {
                std::vector<bool> painted(static_cast<std::size_t>(tw * th), false);
                for (const TiledLayer& layer : map->layers) {
                    if (layer.type != "tilelayer" || !layer.visible)
                        continue;
                    const std::uint32_t id = layer.data[static_cast<std::size_t>(cy * map->width + cx)];
                    if (id == 0)
                        continue;
                    std::size_t t = 0;
                    while (t + 1 < map->tilesets.size() && id >= static_cast<std::uint32_t>(map->tilesets[t + 1].firstGid))
                        ++t;
                    const int local = static_cast<int>(id) - map->tilesets[t].firstGid;
                    const int columns = map->tilesets[t].imageWidth / tw;
                    const int u = tw * (local % columns), v = th * (local / columns);
                    for (int y = 0; y < th; ++y)
                        for (int x = 0; x < tw; ++x)
                            if (images[t].getPixel(static_cast<unsigned>(u + x), static_cast<unsigned>(v + y)).a == 255)
                                painted[static_cast<std::size_t>(y * tw + x)] = true;
                }
                if (std::find(painted.begin(), painted.end(), false) != painted.end() && holes++ < 10)
                    ADD_FAILURE() << name << ": the cell (" << cx << ", " << cy << ") shows black through its tiles";
            }
        EXPECT_EQ(holes, 0) << name;
    }
}

// The heroine is drawn before every other sprite and before the layers of
// the foreground. Where she walks (the two tiles above any floor) nothing of
// those may stand: no foreground tile (bar the spikes of a death pit), no
// launcher picture and no prop she can walk through.
TEST(LevelMapsTest, NothingDrawnOverTheHeroineStandsWhereSheWalks)
{
    for (const char* name : kLevels) {
        std::unique_ptr<TiledMap> map = readLevel(name);
        ASSERT_TRUE(map) << name;
        const int W = map->width, H = map->height;
        const std::vector<char> solid = solidCells(*map);
        auto isSolid = [&](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H && solid[static_cast<std::size_t>(y * W + x)]; };
        auto walked = [&](int x, int y) { return !isSolid(x, y) && (isSolid(x, y + 1) || isSolid(x, y + 2)); };
        // Cells a picture covers, its rectangle in pixels shrunk by a pixel so
        // that touching a cell's edge does not count.
        auto coversWalk = [&](double left, double top, double w, double h) {
            for (int y = static_cast<int>((top + 1) / 64); y <= static_cast<int>((top + h - 1) / 64); ++y)
                for (int x = static_cast<int>((left + 1) / 64); x <= static_cast<int>((left + w - 1) / 64); ++x)
                    if (walked(x, y))
                        return true;
            return false;
        };
        for (const TiledLayer& layer : map->layers) {
            if (layer.type != "tilelayer" || (layer.name != "Arbre2" && layer.name != "Arbre" && layer.name != "front"))
                continue;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if (layer.data[static_cast<std::size_t>(y * W + x)] == 0 || !walked(x, y))
                        continue;
                    // A death zone kills in the band one height above its rectangle.
                    bool deadly = false;
                    for (const TiledObject* z : objectsOfType(*map, "deathZone"))
                        deadly = deadly || (x * 64 + 32 >= z->x && x * 64 + 32 < z->x + z->width &&
                                            y * 64 + 32 >= z->y - z->height && y * 64 + 32 < z->y);
                    EXPECT_TRUE(deadly)
                        << name << ": a \"" << layer.name << "\" tile at cell (" << x << ", " << y << ") covers her path";
                }
        }
        for (const char* type : {"Lanceur", "Launcher"})
            for (const TiledObject* l : objectsOfType(*map, type)) {
                // Its idle picture and each frame of its 6-frame firing strip.
                const bool right = l->name == "Lanceur1";
                const struct {
                    const char* file;
                    unsigned frames;
                } looks[] = {{right ? "assets/Launcher/0R.png" : "assets/Launcher/0.png", 1},
                             {right ? "assets/Launcher/LauncherR_Sheet.png" : "assets/Launcher/LauncherL_Sheet.png", 6}};
                for (const auto& look : looks) {
                    sf::Image picture;
                    ASSERT_TRUE(picture.loadFromFile(sourcePath(look.file))) << look.file;
                    const double w = picture.getSize().x / look.frames, h = picture.getSize().y;
                    // The picture is centred on the object's point.
                    EXPECT_FALSE(coversWalk(l->x - w / 2, l->y - h / 2, w, h))
                        << name << ": " << l->name << " (" << look.file << ") covers her path";
                }
            }
        for (const TiledObject* p : objectsOfType(*map, "props")) {
            if (tiledBool(*p, "physic", false) && !tiledBool(*p, "trigger", false))
                continue; // solid: she pushes it, she never stands inside it
            sf::Image picture;
            ASSERT_TRUE(picture.loadFromFile(sourcePath("assets/" + p->name + ".png"))) << p->name;
            const double w = picture.getSize().x, h = picture.getSize().y;
            const double top = tiledBool(*p, "bottomOrigin", false) ? p->y - h : p->y - h / 2;
            EXPECT_FALSE(coversWalk(p->x - w / 2, top, w, h)) << name << ": the prop " << p->name << " covers her path";
        }
    }
}

// Where the heroine starts (the spawn, each checkpoint) the camera keeps her
// at 48 % of the 1920 x 1080 view from its left and top edges, held inside
// the map. There, nothing she deals with lies under the life bar, whose frame
// is centred at (384, 135) on the view.
TEST(LevelMapsTest, NothingSheDealsWithStartsUnderTheLifeBar)
{
    sf::Image frame;
    ASSERT_TRUE(frame.loadFromFile(sourcePath("assets/Player_Life_Bar.png")));
    const double fw = frame.getSize().x, fh = frame.getSize().y;
    // The frame grown by half a tile: an object's point is its centre.
    const double left = 384 - fw / 2 - 32, right = 384 + fw / 2 + 32;
    const double top = 135 - fh / 2 - 32, bottom = 135 + fh / 2 + 32;
    for (const char* name : kLevels) {
        std::unique_ptr<TiledMap> map = readLevel(name);
        ASSERT_TRUE(map) << name;
        std::vector<const TiledObject*> starts = objectsOfType(*map, "PlayerSpawn");
        for (const TiledObject* c : objectsOfType(*map, "Checkpoint"))
            starts.push_back(c);
        for (const TiledObject* start : starts) {
            const double cx = std::clamp(start->x - 0.48 * 1920, 0.0, map->width * 64.0 - 1920);
            const double cy = std::clamp(start->y - 0.48 * 1080, 0.0, map->height * 64.0 - 1080);
            for (const char* type : {"LifeDropper", "Enemy", "EnemyStatic", "props", "bumper", "movingPlateform"})
                for (const TiledObject* o : objectsOfType(*map, type)) {
                    const double sx = o->x - cx, sy = o->y - cy;
                    EXPECT_FALSE(sx > left && sx < right && sy > top && sy < bottom)
                        << name << ": the " << type << " at (" << o->x << ", " << o->y
                        << ") lies under the life bar seen from the start at (" << start->x << ", " << start->y << ")";
                }
        }
    }
}

namespace {

struct Segment {
    double x0, y0, x1, y1;
};

// True when the open segments a and b cross.
bool crosses(const Segment& a, const Segment& b)
{
    auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const double d1 = side(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0), d2 = side(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
    const double d3 = side(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0), d4 = side(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// The edges that block a light's rays: every collision rectangle and polygon
// but the rectangles typed "Platform_NoShadow" and the shapes named "Stair".
std::vector<Segment> shadowEdges(const TiledMap& map)
{
    std::vector<Segment> edges;
    for (const TiledLayer& layer : map.layers)
        for (const TiledObject& o : layer.objects) {
            const std::string record = o.name.empty() ? layer.name : o.name;
            if (record == "Stair")
                continue;
            if (o.type == "rectangle" && o.width > 0 && o.height > 0) {
                const double x0 = o.x, y0 = o.y, x1 = o.x + o.width, y1 = o.y + o.height;
                edges.insert(edges.end(), {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}});
            } else if (o.type == "polygon" && o.polygon.size() >= 2) {
                for (std::size_t i = 0; i < o.polygon.size(); ++i) {
                    const TiledPoint& a = o.polygon[i];
                    const TiledPoint& b = o.polygon[(i + 1) % o.polygon.size()];
                    edges.push_back({o.x + a.x, o.y + a.y, o.x + b.x, o.y + b.y});
                }
            }
        }
    return edges;
}

} // namespace

// The first level is dark (the ambient light is a tenth of full) and the
// heroine's own light reaches only part of the view. Its lanterns must light
// what she has to see coming: every floor she stands on, every enemy and every
// hazard. A light adds its colour times its intensity times (1 - distance /
// range) where its rays reach; the point must get at least a third of full
// brightness in its strongest channel from the lights it sees.
TEST(LevelMapsTest, TheFirstLevelsLightsReachEveryFloorEnemyAndHazard)
{
    constexpr double kVisible = 255.0 / 3.0;
    std::unique_ptr<TiledMap> map = readLevel("map4");
    ASSERT_TRUE(map);
    const std::vector<Segment> edges = shadowEdges(*map);
    struct Lamp {
        double x, y, range, r, g, b;
    };
    std::vector<Lamp> lamps;
    for (const TiledObject* l : objectsOfType(*map, "light")) {
        const std::uint32_t argb = tiledColor(*l, "Color", 0);
        const double k = std::clamp(static_cast<double>(tiledFloat(*l, "Intensity", 0)), 0.0, 1.0);
        const bool white = argb == 0;
        lamps.push_back({l->x, l->y, tiledFloat(*l, "Range", 0), k * (white ? 255 : (argb >> 16) & 0xff),
                         k * (white ? 255 : (argb >> 8) & 0xff), k * (white ? 255 : argb & 0xff)});
    }
    auto brightness = [&](double px, double py) {
        double r = 0, g = 0, b = 0;
        for (const Lamp& lamp : lamps) {
            const double d = std::hypot(px - lamp.x, py - lamp.y);
            if (d >= lamp.range)
                continue;
            const Segment ray{lamp.x, lamp.y, px, py};
            if (std::any_of(edges.begin(), edges.end(), [&](const Segment& e) { return crosses(ray, e); }))
                continue;
            const double fall = 1.0 - d / lamp.range;
            r += lamp.r * fall, g += lamp.g * fall, b += lamp.b * fall;
        }
        return std::min(255.0, std::max({r, g, b}));
    };

    struct Spot {
        std::string what;
        double x, y;
    };
    std::vector<Spot> spots;
    // Floors: her centre, 0.75 tile above every floor tile with room above it.
    const int W = map->width, H = map->height;
    const std::vector<char> solid = solidCells(*map);
    for (int y = 1; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (solid[static_cast<std::size_t>(y * W + x)] && !solid[static_cast<std::size_t>((y - 1) * W + x)] &&
                !(y >= 2 && solid[static_cast<std::size_t>((y - 2) * W + x)]))
                spots.push_back({"the floor at cell (" + std::to_string(x) + ", " + std::to_string(y) + ")", x * 64 + 32.0, y * 64 - 48.0});
    for (const char* type : {"Enemy", "EnemyStatic", "BossRat", "LifeDropper", "bumper", "BossTransition"})
        for (const TiledObject* o : objectsOfType(*map, type))
            spots.push_back({std::string("the ") + type + " at (" + std::to_string(o->x) + ", " + std::to_string(o->y) + ")", o->x, o->y});
    for (const TiledObject* z : objectsOfType(*map, "deathZone"))
        spots.push_back({"the death zone at x " + std::to_string(z->x), z->x + z->width / 2, z->y - z->height / 2});
    for (const TiledObject* p : objectsOfType(*map, "movingPlateform"))
        for (const char* end : {"pointA", "pointB"})
            spots.push_back({std::string("the platform's ") + end, tiledFloat(*p, end, 0), p->y});

    int dark = 0;
    for (const Spot& s : spots) {
        const double got = brightness(s.x, s.y);
        if (got < kVisible && dark++ < 40)
            ADD_FAILURE() << s.what << " gets " << got << " of 255";
    }
    EXPECT_EQ(dark, 0) << "dark places out of " << spots.size();
}
