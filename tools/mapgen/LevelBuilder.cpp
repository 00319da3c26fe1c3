/*
 * Builds a tile map from rows of characters and writes it as a Tiled JSON file. Sections are
 * joined left to right into one grid, marks and objects are added on top, and write() then turns
 * each character into tiles, derives the collision shapes and prints the layers. Everything reads
 * the same grid, so sections have to come first: the light and floor passes see just the columns
 * present when they run. A malformed section sets broken_, and write() then refuses to produce a
 * file. Random-looking choices depend on the cell position alone, so the same input gives the same
 * map.
 */
#include "tools/mapgen/LevelBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "tools/mapgen/TileArt.h"

namespace mapgen {

namespace {

// Pixels per tile side. Objects are given in tiles and stored in pixels through this factor; the
// tile sizes printed in write() are literal 64s and have to agree with it.
constexpr int kTile = 64;
// Global tile ids: 0 means an empty cell, so terrain starts at 1 and decor follows directly after
// the last terrain tile. write() prints the same two numbers as each tileset's firstgid; if they
// differed, cells would show the wrong tiles.
constexpr int kTerrainFirst = 1;
constexpr int kDecorFirst = 1 + tileart::kColumns * tileart::kRows;

int terrain(int local) { return kTerrainFirst + local; }
int decor(int local) { return kDecorFirst + local; }

// Mixes position and salt into a repeatable value. The arithmetic is unsigned, so overflow simply
// wraps.
std::uint32_t cellHash(int x, int y, int salt)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Gives a value from 0 up to 0.9999 in steps of 1/10000. Each kind of decision passes its own
// salt, so that, for example, pebbles and tufts do not follow the same pattern.
double chance(int x, int y, int salt) { return (cellHash(x, y, salt) % 10000) / 10000.0; }

// Each flag means that the canopy ends on that side. Top is tested before bottom and left before
// right, so a lone cell gets the top left corner.
int canopyTile(bool top, bool bottom, bool left, bool right)
{
    if (top)
        return left ? tileart::CanopyTopLeft : right ? tileart::CanopyTopRight : tileart::CanopyTop;
    if (bottom)
        return left ? tileart::CanopyBottomLeft : right ? tileart::CanopyBottomRight : tileart::CanopyBottom;
    return left ? tileart::CanopyLeft : right ? tileart::CanopyRight : tileart::Canopy;
}

// Wraps text as a JSON string. Quotes and backslashes are escaped; other characters pass through
// unchanged.
std::string quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// %.10g drops needless zeros: 64.0 is written as 64 and 358.4 stays 358.4.
std::string num(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

// Solid characters hold her up and hide edges; block characters are the same set without the two
// slopes. Slopes get polygons in write(), so listing them as blocks would put a full square over
// the ramp.
bool isSolidChar(char c) { return c == '#' || c == 'S' || c == 'B' || c == '=' || c == 'C' || c == '/' || c == '\\'; }
bool isBlockChar(char c) { return c == '#' || c == 'S' || c == 'B' || c == '=' || c == 'C'; }

// Which terrain tiles cover their whole cell: behind the others (grass
// tufts, cloud puffs, worn edges) the background must show, not the black
// the view is cleared to.
bool terrainIsOpaque(int local)
{
    // Painted and scanned once, on the first call, then kept. The scan takes the sheet to be
    // kColumns by kRows tiles of kTile pixels.
    static const std::vector<bool> opaque = [] {
        const sf::Image image = tileart::paintTerrain();
        std::vector<bool> flags(static_cast<std::size_t>(tileart::kColumns * tileart::kRows), true);
        for (int t = 0; t < tileart::kColumns * tileart::kRows; ++t) {
            const unsigned u = static_cast<unsigned>((t % tileart::kColumns) * kTile);
            const unsigned v = static_cast<unsigned>((t / tileart::kColumns) * kTile);
            // The inner break leaves one pixel row only; the flag in this condition stops the
            // remaining rows of the tile.
            for (unsigned y = 0; y < kTile && flags[static_cast<std::size_t>(t)]; ++y)
                for (unsigned x = 0; x < kTile; ++x)
                    if (image.getPixel(u + x, v + y).a != 255) {
                        flags[static_cast<std::size_t>(t)] = false;
                        break;
                    }
        }
        return flags;
    }();
    // An id outside the sheet counts as not opaque, so the background is drawn behind it.
    return local >= 0 && local < static_cast<int>(opaque.size()) && opaque[static_cast<std::size_t>(local)];
}

// Names and enum share one order, because write() uses the enum value as index into both the names
// and the cell data. The order is also the drawing order, from the rearmost layer to the front, so
// a new layer has to be inserted at the same place in both lists.
const char* const kTileLayers[] = {"back", "behindMain", "branches", "plateformes", "main", "Arbre2", "Arbre", "front"};
enum { LBack, LBehind, LBranches, LPlateformes, LMain, LArbre2, LArbre, LFront, LCount };

} // namespace

// A property's value is held as finished JSON text: strings and colours are quoted here, numbers
// and booleans stay bare. write() copies it out as it is.
Property text(const std::string& name, const std::string& value) { return {name, "string", quote(value)}; }
Property number(const std::string& name, double value) { return {name, "float", num(value)}; }
Property integer(const std::string& name, int value) { return {name, "int", std::to_string(value)}; }
Property flag(const std::string& name, bool value) { return {name, "bool", value ? "true" : "false"}; }
Property color(const std::string& name, const std::string& argb) { return {name, "color", quote(argb)}; }

Level::Level(std::string music, Theme theme, int rows) : music_(std::move(music)), theme_(theme), rows_(rows), grid_(rows) {}

// Appends a block of columns on the right and returns its first column, so callers can place
// objects relative to it. Sections 40 and 30 wide return 0 and 40 and leave the map 70 wide. With
// a wrong number of rows nothing is appended, and the column returned is the current width.
int Level::section(const std::vector<std::string>& rows)
{
    const int first = width_;
    if (static_cast<int>(rows.size()) != rows_) {
        std::cerr << "mapgen: the section at column " << first << " has " << rows.size() << " rows, not " << rows_
                  << std::endl;
        broken_ = true;
        return first;
    }
    // The first row sets the width the others are measured against.
    const std::size_t w = rows[0].size();
    for (int y = 0; y < rows_; ++y) {
        if (rows[y].size() != w) {
            std::cerr << "mapgen: the section at column " << first << ": row " << y << " is " << rows[y].size()
                      << " wide, not " << w << std::endl;
            broken_ = true;
        }
        // Even a row of the wrong length is padded or cut to w, which keeps the grid rectangular
        // so that at() can index any cell below width_. Carrying on also lets one run report
        // several bad rows.
        std::string row = rows[y];
        row.resize(w, '.');
        grid_[y] += row;
    }
    width_ += static_cast<int>(w);
    return first;
}

// Takes tile coordinates, fractions included, and returns the stored object so the caller can
// still set its properties.
Object& Level::point(const std::string& type, double tx, double ty, const std::string& name)
{
    Object o;
    o.type = type;
    o.name = name;
    o.x = tx * kTile;
    o.y = ty * kTile;
    o.point = true;
    return add(o);
}

Object& Level::area(const std::string& type, double tx, double ty, double tw, double th, const std::string& name)
{
    Object o;
    o.type = type;
    o.name = name;
    o.x = tx * kTile;
    o.y = ty * kTile;
    o.width = tw * kTile;
    o.height = th * kTile;
    return add(o);
}

Object& Level::add(const Object& object)
{
    objects_.push_back(object);
    return objects_.back();
}

// Looks at the grid as it is now, so the marks have to be placed first, including those from
// markAlongFloors(). The light sits in the middle of the cell and a little below its centre: a
// mark at (3, 5) gives pixel (224, 358.4).
void Level::lightAtEvery(char mark, double range, double intensity, const std::string& argb)
{
    for (int y = 0; y < rows_; ++y)
        for (int x = 0; x < width_; ++x)
            if (grid_[y][x] == mark) {
                Object& o = point("light", x + 0.5, y + 0.6, "lamp");
                o.properties = {color("Color", argb), number("Intensity", intensity), number("Range", range),
                                integer("Samples", 64)};
            }
}

// Spreads marks evenly over each unbroken stretch of floor, about one per spacing cells. spacing
// must be above zero, as it is a divisor.
void Level::markAlongFloors(char mark, int spacing)
{
    // Floor cells: open cells right above solid ground, the place she stands;
    // the mark goes into the open cell above, at her shoulders.
    auto floorCell = [&](int x, int y) {
        return y >= 1 && !isSolidChar(at(x, y)) && isSolidChar(at(x, y + 1)) && y + 1 < rows_;
    };
    // Row 0 is left out because the mark goes one row higher than the floor cell.
    for (int y = 1; y < rows_; ++y) {
        for (int x = 0; x < width_;) {
            if (!floorCell(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < width_ && floorCell(end + 1, y))
                ++end;
            const int length = end - x + 1;
            // Rounds length / spacing to the nearest whole number, but gives even a short stretch
            // one mark. Length 10 with spacing 4 gives (10 + 2) / 4 = 3.
            const int count = std::max(1, (length + spacing / 2) / spacing);
            // Each mark aims at the middle of its share. For length 10 and three marks the offsets
            // from x are 1, 5 and 8.
            for (int k = 0; k < count; ++k) {
                // The nearest free cell to the stretch's share of the floor.
                const int centre = x + (2 * k + 1) * length / (2 * count);
                // Steps 0, 1 and 2 try the centre, one cell left and one cell right. Both the cell
                // to mark and the floor cell under it must be empty, so no decoration is
                // overwritten; if all three places are taken, this share goes without a mark.
                for (int step = 0; step <= 2; ++step) {
                    const int cx = centre + (step % 2 ? -(step + 1) / 2 : step / 2);
                    if (cx < x || cx > end || at(cx, y - 1) != '.' || at(cx, y) != '.')
                        continue;
                    grid_[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(cx)] = mark;
                    break;
                }
            }
            x = end + 1;
        }
    }
}

// Outside the map reads as empty, so neighbour tests that use at() see a run end at the map
// border, while solid() treats the sides and top as filled.
char Level::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= rows_)
        return '.';
    return grid_[y][x];
}

bool Level::solid(int x, int y) const
{
    // Outside the map counts as solid sideways and above, so edges get no caps.
    if (x < 0 || x >= width_ || y < 0)
        return true;
    // Below the last row at() answers '.', so that side counts as open.
    return isSolidChar(at(x, y));
}

// Works in passes: tiles cell by cell, distant clouds, collision shapes, then the JSON text.
// Returns false if a section was malformed or the file could not be written.
bool Level::write(const std::string& path) const
{
    if (broken_)
        return false;
    const int W = width_, H = rows_;
    // One row-major array of W * H ids per layer, all empty at first. A later put() on the same
    // layer and cell replaces the earlier one.
    std::vector<std::vector<int>> layers(LCount, std::vector<int>(static_cast<std::size_t>(W * H), 0));
    auto put = [&](int layer, int x, int y, int gid) { layers[layer][static_cast<std::size_t>(y * W + x)] = gid; };

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const char c = at(x, y);
            const bool airAbove = !solid(x, y - 1);
            // ---- terrain
            if (c == '#') {
                // Counts the '#' cells directly above, up to 4, to choose between shallow and deep
                // earth. Other solid characters end the count, so earth under stone starts again
                // at 0.
                int depth = 0;
                while (depth < 4 && y - depth - 1 >= 0 && at(x, y - depth - 1) == '#')
                    ++depth;
                // An open top wins over open sides, and sides win over depth. Slopes count as
                // solid here, so ground that meets a ramp gets no edge on that side.
                if (airAbove) {
                    const bool openLeft = !solid(x - 1, y);
                    const bool openRight = !solid(x + 1, y);
                    int t = openLeft && openRight ? tileart::GrassSingle
                            : openLeft            ? tileart::GrassLeft
                            : openRight           ? tileart::GrassRight
                                                  : tileart::GrassMid;
                    put(LPlateformes, x, y, terrain(t));
                } else if (!solid(x - 1, y)) {
                    put(LPlateformes, x, y, terrain(tileart::EarthEdgeLeft));
                } else if (!solid(x + 1, y)) {
                    put(LPlateformes, x, y, terrain(tileart::EarthEdgeRight));
                } else if (depth >= 3) {
                    put(LPlateformes, x, y, terrain(chance(x, y, 1) < 0.15 ? tileart::EarthPebbles : tileart::EarthDeep));
                } else {
                    // One draw serves both tests: the cell just under the surface has roots at 30%
                    // and no pebbles, since any value below 0.12 is already taken by roots; other
                    // shallow cells have pebbles at 12%.
                    const double r = chance(x, y, 2);
                    put(LPlateformes, x, y,
                        terrain(depth == 1 && r < 0.3 ? tileart::EarthRoots
                                : r < 0.12            ? tileart::EarthPebbles
                                                      : tileart::Earth));
                }
            } else if (c == 'S') {
                if (airAbove && y > 0) {
                    const bool l = !solid(x - 1, y), r = !solid(x + 1, y);
                    put(LPlateformes, x, y,
                        terrain(l && r ? tileart::StoneMossSingle
                                : l    ? tileart::StoneMossLeft
                                : r    ? tileart::StoneMossRight
                                       : tileart::StoneMoss));
                } else {
                    put(LPlateformes, x, y, terrain(chance(x, y, 3) < 0.25 ? tileart::StoneDark : tileart::Stone));
                }
            } else if (c == 'B') {
                put(LPlateformes, x, y, terrain(chance(x, y, 4) < 0.3 ? tileart::BrickDark : tileart::Brick));
            } else if (c == '=') {
                // Planks and clouds join only their own kind, so a plank ending against stone
                // still gets its end piece, unlike grass and stone, which ask solid().
                const bool l = at(x - 1, y) != '=', r = at(x + 1, y) != '=';
                put(LPlateformes, x, y,
                    terrain(l && r ? tileart::PlankSingle : l ? tileart::PlankLeft : r ? tileart::PlankRight : tileart::PlankMid));
            } else if (c == 'C') {
                const bool l = at(x - 1, y) != 'C', r = at(x + 1, y) != 'C';
                put(LPlateformes, x, y,
                    terrain(l && r ? tileart::CloudSingle : l ? tileart::CloudLeft : r ? tileart::CloudRight : tileart::CloudMid));
            } else if (c == '/') {
                put(LPlateformes, x, y, terrain(tileart::SlopeUpRight));
            } else if (c == '\\') {
                put(LPlateformes, x, y, terrain(tileart::SlopeUpLeft));
            }

            // ---- background behind everything that does not hide it
            const int terrainId = layers[LPlateformes][static_cast<std::size_t>(y * W + x)];
            if (terrainId == 0 || !terrainIsOpaque(terrainId - kTerrainFirst)) {
                if (theme_ == Theme::Cave) {
                    // Shares are 40% A, 35% B, 20% C and 5% moss, before the bottom three rows are
                    // all replaced by the deep tile.
                    const double r = chance(x, y, 5);
                    int t = r < 0.4 ? tileart::CaveA : r < 0.75 ? tileart::CaveB : r < 0.95 ? tileart::CaveC : tileart::CaveMoss;
                    if (y >= H - 3)
                        t = tileart::CaveDeep;
                    put(LBack, x, y, decor(t));
                } else {
                    int t;
                    // The lowest eight rows are hill, the row above them is its crest, and the
                    // rest is split into four sky bands, which need four consecutive tile ids from
                    // SkyHigh. With H = 25, rows 0-3 take the first band, 12-15 the last, row 16
                    // the crest and 17-24 the fill.
                    if (y >= H - 8)
                        t = tileart::HillFill;
                    else if (y == H - 9)
                        t = tileart::HillTop;
                    else
                        t = tileart::SkyHigh + std::min(3, y * 4 / std::max(1, H - 9));
                    put(LBack, x, y, decor(t));
                }
            }

            // ---- explicit decoration
            switch (c) {
            case 'v': {
                // The top is tested first, so a vine one cell long shows the top piece.
                const bool top = at(x, y - 1) != 'v', bottom = at(x, y + 1) != 'v';
                put(LBranches, x, y, decor(top ? tileart::VineTop : bottom ? tileart::VineBottom : tileart::VineMid));
                break;
            }
            case 'l': put(LBehind, x, y, decor(tileart::Lantern)); break;
            // Both marks draw the same torch but remain different characters, so lightAtEvery()
            // can light one kind and leave the other.
            case 't':
            case 'L': put(LBehind, x, y, decor(tileart::Torch)); break;
            case 'c': put(LBehind, x, y, decor(tileart::Crystal)); break;
            case 'b': put(LBehind, x, y, decor(tileart::Banner)); break;
            case 'k': put(LBehind, x, y, decor(chance(x, y, 7) < 0.5 ? tileart::Skull : tileart::Bones)); break;
            case 'r': put(LBehind, x, y, decor(tileart::Rune)); break;
            case 'p': {
                const bool top = at(x, y - 1) != 'p', base = at(x, y + 1) != 'p';
                put(LBehind, x, y, decor(top ? tileart::PillarTop : base ? tileart::PillarBase : tileart::PillarMid));
                break;
            }
            case 'T': {
                // A trunk that continues into the hollow tree below gets no base; the base belongs
                // where the trunk really ends.
                const bool base = at(x, y + 1) != 'T' && at(x, y + 1) != 'h';
                put(LBehind, x, y, decor(base ? tileart::TrunkBase : chance(x, y, 8) < 0.3 ? tileart::TrunkKnot : tileart::Trunk));
                break;
            }
            case '*': {
                put(LArbre, x, y, decor(canopyTile(at(x, y - 1) != '*', at(x, y + 1) != '*', at(x - 1, y) != '*',
                                                   at(x + 1, y) != '*')));
                break;
            }
            case 'h': {
                // The hollow tree's leafy outside, over the dark inside; its foot stands on the ground.
                put(LMain, x, y, decor(canopyTile(at(x, y - 1) != 'h', false, at(x - 1, y) != 'h', at(x + 1, y) != 'h')));
                put(LBehind, x, y, decor(tileart::HollowBark));
                break;
            }
            // Drawn in the front layer, with no collision rectangle, since isBlockChar() does not
            // list '^'.
            case '^': put(LFront, x, y, decor(tileart::Spikes)); break;
            default: break;
            }

            // ---- automatic dressing of surfaces and ceilings
            if (c == '.') {
                // Dressing goes only into cells still '.', so it cannot replace the decoration
                // chosen by the switch, and cells marked for lamps stay free of plants.
                const bool onGrass = y + 1 < H && at(x, y + 1) == '#';
                const bool underRock = y > 0 && (at(x, y - 1) == 'S' || at(x, y - 1) == '#');
                if (onGrass) {
                    // The limits are cumulative: 12% and 10% tufts, 6% flowers or mushrooms by
                    // theme, 5% red flowers, 3% pebbles, 6% ferns, and the remaining 58% stay
                    // bare.
                    const double r = chance(x, y, 9);
                    if (r < 0.12)
                        put(LBehind, x, y, decor(tileart::TuftA));
                    else if (r < 0.22)
                        put(LBehind, x, y, decor(tileart::TuftB));
                    else if (r < 0.28)
                        put(LBehind, x, y, decor(theme_ == Theme::Sky ? tileart::FlowersBlue : tileart::Mushrooms));
                    else if (r < 0.33)
                        put(LBehind, x, y, decor(tileart::FlowersRed));
                    else if (r < 0.36)
                        put(LBehind, x, y, decor(tileart::Pebbles));
                    else if (r < 0.42)
                        put(LBehind, x, y, decor(tileart::Fern)); // behind her: she walks through ferns
                } else if (underRock && theme_ == Theme::Cave) {
                    // Reached only when there is no grass below, so a one-cell gap between rock
                    // and ground grows plants rather than stalactites.
                    const double r = chance(x, y, 10);
                    if (r < 0.18)
                        put(LBehind, x, y, decor(tileart::Stalactite));
                    else if (r < 0.28)
                        put(LBehind, x, y, decor(tileart::Roots));
                    else if (r < 0.36)
                        put(LBehind, x, y, decor(tileart::Moss));
                }
            }
        }
    }

    // Distant clouds float in the open sky, on the layer the sky level leaves free.
    if (theme_ == Theme::Sky) {
        // Stops twelve rows above the bottom: with H = 25 clouds end at row 12, clear of the hill
        // crest at row 16.
        for (int y = 0; y < H - 12; ++y)
            for (int x = 0; x + 1 < W; ++x) {
                // A cloud is two tiles wide, so both cells must be empty, which also protects
                // vines on this layer. The extra ++x below keeps the next cloud from starting on
                // this one's right half.
                if (at(x, y) != '.' || at(x + 1, y) != '.' || chance(x, y, 6) >= 0.025)
                    continue;
                put(LBranches, x, y, decor(tileart::FarCloudLeft));
                put(LBranches, x + 1, y, decor(tileart::FarCloudRight));
                ++x;
            }
    }

    // ---- collision: few large rectangles, one polygon per slope
    std::vector<Object> collision;
    // Greedy merge: from the first unclaimed block, grow right as far as possible, then down while
    // the full width is free, and claim the result. Ground 5 wide and 3 high becomes one rectangle
    // instead of 15, and no cell is covered by two rectangles.
    std::vector<char> claimed(static_cast<std::size_t>(W * H), 0);
    // at() is asked first and gives '.' outside the map, so claimed is not indexed out of range.
    auto free = [&](int x, int y) { return isBlockChar(at(x, y)) && !claimed[static_cast<std::size_t>(y * W + x)]; };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!free(x, y))
                continue;
            int x1 = x;
            while (x1 + 1 < W && free(x1 + 1, y))
                ++x1;
            int y1 = y;
            for (;;) {
                if (y1 + 1 >= H)
                    break;
                bool all = true;
                // A single missing or claimed cell in the next row stops the growth, or the
                // rectangle would cover air or overlap another.
                for (int k = x; k <= x1 && all; ++k)
                    all = free(k, y1 + 1);
                if (!all)
                    break;
                ++y1;
            }
            for (int j = y; j <= y1; ++j)
                for (int i = x; i <= x1; ++i)
                    claimed[static_cast<std::size_t>(j * W + i)] = 1;
            Object o;
            o.type = "rectangle";
            o.x = x * kTile;
            o.y = y * kTile;
            o.width = (x1 - x + 1) * kTile;
            o.height = (y1 - y + 1) * kTile;
            o.layer = "collision";
            collision.push_back(o);
            // Continues after the rectangle's right edge; its lower rows are skipped later through
            // claimed.
            x = x1;
        }
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Starts at the lowest cell of a rising slope, the one with no '/' diagonally below it
            // on the left, and follows it up to the right, so a long ramp is one polygon without
            // seams.
            if (at(x, y) == '/' && at(x - 1, y + 1) != '/') {
                int n = 1;
                while (at(x + n, y - n) == '/')
                    ++n;
                Object o;
                o.type = "polygon";
                o.x = x * kTile;
                o.y = (y + 1) * kTile;
                // Points are relative to the object's position, here the ramp's bottom left
                // corner, with y growing downward. Three cells give (0, 0), (192, -192) and (192,
                // 0).
                o.polygon = {{0, 0}, {n * kTile, -n * kTile}, {n * kTile, 0}};
                o.layer = "collision";
                collision.push_back(o);
            } else if (at(x, y) == '\\' && at(x - 1, y - 1) != '\\') {
                // A falling slope is followed from its top left cell instead, so the origin is the
                // upper corner. Two cells give (0, 0), (128, 128) and (0, 128).
                int n = 1;
                while (at(x + n, y + n) == '\\')
                    ++n;
                Object o;
                o.type = "polygon";
                o.x = x * kTile;
                o.y = y * kTile;
                o.polygon = {{0, 0}, {n * kTile, n * kTile}, {0, n * kTile}};
                o.layer = "collision";
                collision.push_back(o);
            }
        }
    }

    // ---- the file, laid out as Tiled writes it
    std::vector<Object> all = collision;
    all.insert(all.end(), objects_.begin(), objects_.end());
    std::vector<std::string> objectLayers;
    for (const Object& o : all) {
        bool known = false;
        for (const std::string& n : objectLayers)
            known = known || n == o.layer;
        if (!known)
            objectLayers.push_back(o.layer);
    }

    std::ostringstream out;
    int nextObjectId = 1;
    // Tile layers and object layers share one run of ids starting at 1. Eight tile layers and two
    // object layers use 1 to 10, and nextlayerid becomes 11.
    const int layerCount = LCount + static_cast<int>(objectLayers.size());
    out << "{ \"compressionlevel\":-1,\n \"height\":" << H << ",\n \"infinite\":false,\n \"layers\":[\n";
    int layerId = 1;
    for (int l = 0; l < LCount; ++l, ++layerId) {
        out << "        {\n         \"data\":[";
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                out << layers[l][static_cast<std::size_t>(y * W + x)];
                if (y != H - 1 || x != W - 1)
                    out << ",";
            }
            if (y != H - 1)
                out << "\n            ";
        }
        out << "],\n         \"height\":" << H << ",\n         \"id\":" << layerId << ",\n         \"name\":"
            << quote(kTileLayers[l]) << ",\n         \"opacity\":1,\n         \"type\":\"tilelayer\",\n"
            << "         \"visible\":true,\n         \"width\":" << W << ",\n         \"x\":0,\n         \"y\":0\n"
            << "        },\n";
    }
    for (std::size_t li = 0; li < objectLayers.size(); ++li, ++layerId) {
        out << "        {\n         \"draworder\":\"topdown\",\n         \"id\":" << layerId
            << ",\n         \"name\":" << quote(objectLayers[li]) << ",\n         \"objects\":[";
        bool first = true;
        // Goes through the whole list for each layer and picks out its members. nextObjectId keeps
        // counting across layers, so ids are unique in the map.
        for (const Object& o : all) {
            if (o.layer != objectLayers[li])
                continue;
            out << (first ? "\n" : ",\n");
            first = false;
            out << "                {\n                 \"height\":" << num(o.height) << ",\n                 \"id\":"
                << nextObjectId++ << ",\n                 \"name\":" << quote(o.name) << ",\n";
            // The point and polygon keys tell Tiled the shape; an object with neither is read as a
            // rectangle.
            if (o.point)
                out << "                 \"point\":true,\n";
            if (!o.polygon.empty()) {
                out << "                 \"polygon\":[";
                for (std::size_t p = 0; p < o.polygon.size(); ++p)
                    out << (p ? ",\n" : "\n") << "                        {\n                         \"x\":"
                        << num(o.polygon[p].first) << ",\n                         \"y\":" << num(o.polygon[p].second)
                        << "\n                        }";
                out << "],\n";
            }
            if (!o.properties.empty()) {
                out << "                 \"properties\":[";
                for (std::size_t p = 0; p < o.properties.size(); ++p)
                    out << (p ? ",\n" : "\n") << "                        {\n                         \"name\":"
                        << quote(o.properties[p].name) << ",\n                         \"type\":"
                        << quote(o.properties[p].type) << ",\n                         \"value\":"
                        << o.properties[p].value << "\n                        }";
                out << "],\n";
            }
            out << "                 \"rotation\":0,\n                 \"type\":" << quote(o.type)
                << ",\n                 \"visible\":true,\n                 \"width\":" << num(o.width)
                << ",\n                 \"x\":" << num(o.x) << ",\n                 \"y\":" << num(o.y)
                << "\n                }";
        }
        out << "],\n         \"opacity\":1,\n         \"type\":\"objectgroup\",\n         \"visible\":true,\n"
            << "         \"x\":0,\n         \"y\":0\n        }" << (li + 1 < objectLayers.size() ? ",\n" : "\n");
    }
    // nextObjectId has already moved past the last id used, which is the value Tiled expects here.
    out << "],\n \"nextlayerid\":" << layerCount + 1 << ",\n \"nextobjectid\":" << nextObjectId
        << ",\n \"orientation\":\"orthogonal\",\n \"properties\":[\n        {\n         \"name\":\"music\",\n"
        << "         \"type\":\"string\",\n         \"value\":" << quote(music_) << "\n        }],\n"
        << " \"renderorder\":\"right-down\",\n \"tiledversion\":\"1.8.2\",\n \"tileheight\":64,\n \"tilesets\":[\n";
    // Must stay in the order of firsts below. The image paths are relative to the map file, so a
    // tilesets folder has to sit beside it.
    const char* const names[2] = {"terrain", "decor"};
    const int firsts[2] = {kTerrainFirst, kDecorFirst};
    for (int t = 0; t < 2; ++t) {
        out << "        {\n         \"columns\":" << tileart::kColumns << ",\n         \"firstgid\":" << firsts[t]
            << ",\n         \"image\":\"tilesets/" << names[t] << ".png\",\n         \"imageheight\":"
            << tileart::kRows * kTile << ",\n         \"imagewidth\":" << tileart::kColumns * kTile
            << ",\n         \"margin\":0,\n         \"name\":\"" << names[t] << "\",\n         \"spacing\":0,\n"
            << "         \"tilecount\":" << tileart::kColumns * tileart::kRows
            << ",\n         \"tileheight\":64,\n         \"tilewidth\":64\n        }" << (t == 0 ? ",\n" : "]");
    }
    out << ",\n \"tilewidth\":64,\n \"type\":\"map\",\n \"version\":\"1.8\",\n \"width\":" << W << "\n}\n";

    // The text is complete before the file is opened. Binary mode keeps the line ends the same on
    // every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    // Tested after close(), because buffered data may reach the disk only then; a failed open or
    // write shows up here as well.
    if (!file) {
        std::cerr << "mapgen: cannot write " << path << std::endl;
        return false;
    }
    return true;
}

} // namespace mapgen
