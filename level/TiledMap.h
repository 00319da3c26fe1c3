#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's own reader of Tiled JSON maps: it keeps exactly what the level
// uses (sizes, the custom properties in file order, top-level layers with their
// objects and CSV tile data, embedded tilesets) and nothing else. Every field is
// type-checked; a bad field prints one line naming it and takes a default, so a
// damaged map never crashes the game.

// The kind a custom property declares in the file ("type" of the property).
enum class TiledPropertyKind { String, Int, Float, Bool, Color, File, Object, Other };

struct TiledProperty {
    std::string name;
    TiledPropertyKind kind = TiledPropertyKind::String;
    std::string kindName = "string"; // the declared kind as written in the file
    std::string stringValue;         // String, File and Color (the "#AARRGGBB" text)
    std::int64_t intValue = 0;       // Int, Object; Float truncated
    double floatValue = 0.0;         // Float, Int
    bool boolValue = false;
    std::uint32_t colorValue = 0;    // Color: alpha in the highest byte, then red, green, blue
};

struct TiledPoint {
    double x = 0.0;
    double y = 0.0;
};

struct TiledObject {
    std::string name;
    std::string type; // "type", or "class" when "type" is absent (Tiled 1.9)
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0; // degrees
    bool visible = true;
    std::vector<TiledProperty> properties; // file order
    std::vector<TiledPoint> polygon;       // relative to (x, y)

    // The last property of that exact name (a later one wins), or null.
    const TiledProperty* findProperty(const std::string& propertyName) const;
};

struct TiledLayer {
    std::string type; // "tilelayer", "objectgroup", "group", "imagelayer", ...
    std::string name;
    bool visible = true;
    std::vector<std::uint32_t> data; // tile ids, flip flags cleared
    std::vector<TiledObject> objects;
};

struct TiledTileset {
    std::string image; // relative to the map file
    int firstGid = 1;
    int imageWidth = 0;
};

struct TiledMap {
    int width = 0;      // tiles
    int height = 0;     // tiles
    int tileWidth = 0;  // pixels
    int tileHeight = 0; // pixels
    std::vector<TiledProperty> properties; // file order
    std::vector<TiledLayer> layers;        // top level only
    std::vector<TiledTileset> tilesets;    // file order

    // Reads and parses a map file. Returns null (after a console line saying
    // why) when the file is missing, is not JSON, or lacks the map's sizes.
    // The caller owns the result and frees it with `delete`.
    static TiledMap* load(const std::string& path);
    // Parses map JSON text; `path` only names the map in console lines.
    static TiledMap* parse(const std::string& text, const std::string& path);
};

// Typed property reads for the object handlers: the property of that name
// (the last one), read as the kind asked for. A number of another numeric kind
// is converted; any other declared kind prints one line naming the object, the
// property and both kinds, and gives the default.
std::string tiledString(const TiledObject& object, const std::string& name, const std::string& def);
float tiledFloat(const TiledObject& object, const std::string& name, float def);
int tiledInt(const TiledObject& object, const std::string& name, int def);
bool tiledBool(const TiledObject& object, const std::string& name, bool def);
std::uint32_t tiledColor(const TiledObject& object, const std::string& name, std::uint32_t def);
// A property's value as a float whatever its name (the bumper reads its last
// property this way); a value that is not a number prints a line and gives `def`.
float tiledPropertyAsFloat(const TiledObject& object, const TiledProperty& property, float def);
