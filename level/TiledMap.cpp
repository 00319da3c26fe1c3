/*
 * Turns the text of a Tiled JSON map into a TiledMap and gives level code typed access to the
 * properties of its objects. Loading reads the file, parses it and checks the four map sizes, then
 * a Reader walks properties, layers and tilesets, copying values out of the JSON tree. An
 * unreadable file, bad JSON or a bad size ends the load with null; later faults are reported on
 * std::cerr and replaced by a default, an empty value or a skipped entry. The Reader keeps nothing
 * but the path for its messages. The lookup functions at the end work on finished objects and
 * trust the kind recorded while reading, so a property of another kind yields the caller's
 * default.
 */
#include "level/TiledMap.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "app/JsonFile.h"

namespace {

// Tiled keeps its flip and rotation flags in the top bits of a tile id; the
// level draws tiles unflipped.
constexpr std::uint32_t kTileIdMask = 0x0FFFFFFFu;
// The largest map size (tiles) and tile size (pixels) read.
constexpr double kLargestMapSize = 1.0e6;
// An object or a tile wider or taller than this (pixels) is far larger than any level
// (the largest is under 15,000 pixels wide); it is said, then used.
constexpr double kLargestObjectPixels = 100000.0;

// One reading context: the map's path and where in the file we are, so each
// console line names the exact field.
class Reader {
public:
    explicit Reader(const std::string& path) : path_(path) {}

    // Reports a fault and changes nothing; the calling method picks the replacement value itself.
    void warn(const std::string& where, const std::string& what) const
    {
        std::cerr << "Tiled: " << path_ << ": " << where << " " << what << std::endl;
    }

    // The bool test keeps true and false from passing as 1 and 0, whatever isNumeric says of them.
    bool isNumber(const Json::Value& v) const { return v.isNumeric() && !v.isBool(); }

    // A missing key gives the default silently, while a present but unusable value gives it with a
    // console line. Callers that want a missing field reported therefore test isMember first.
    // `obj` must be a JSON object, because JsonCpp's isMember raises an error on a text, number or
    // array.
    double number(const Json::Value& obj, const char* key, double def, const std::string& where) const
    {
        if (!obj.isMember(key))
            return def;
        const Json::Value& v = obj[key];
        // The order matters: asDouble raises an error on a text that is not a number, so the kind
        // is tested first.
        if (!isNumber(v) || !std::isfinite(v.asDouble())) {
            warn(where + "." + key, "is not a number; using " + std::to_string(def) + ".");
            return def;
        }
        return v.asDouble();
    }

    int integer(const Json::Value& obj, const char* key, int def, const std::string& where) const
    {
        if (!obj.isMember(key))
            return def;
        const Json::Value& v = obj[key];
        // The range is tested on the double because casting one outside the int range is
        // undefined. A fraction inside the range is cut toward zero: 2.7 reads as 2 without a
        // line.
        if (!isNumber(v) || !std::isfinite(v.asDouble()) || v.asDouble() < -2147483648.0 ||
            v.asDouble() > 2147483647.0) {
            warn(where + "." + key, "is not an integer; using " + std::to_string(def) + ".");
            return def;
        }
        return static_cast<int>(v.asDouble());
    }

    std::string text(const Json::Value& obj, const char* key, const std::string& def, const std::string& where) const
    {
        if (!obj.isMember(key))
            return def;
        const Json::Value& v = obj[key];
        if (!v.isString()) {
            warn(where + "." + key, "is not a text; using \"" + def + "\".");
            return def;
        }
        return v.asString();
    }

    bool flag(const Json::Value& obj, const char* key, bool def, const std::string& where) const
    {
        if (!obj.isMember(key))
            return def;
        const Json::Value& v = obj[key];
        if (!v.isBool()) {
            warn(where + "." + key, std::string("is not true or false; using ") + (def ? "true." : "false."));
            return def;
        }
        return v.asBool();
    }

    // An array member, or null (with a line) when present but not an array.
    const Json::Value* array(const Json::Value& obj, const char* key, const std::string& where) const
    {
        if (!obj.isMember(key))
            return nullptr;
        const Json::Value& v = obj[key];
        if (!v.isArray()) {
            warn(where + "." + key, "is not an array; ignored.");
            return nullptr;
        }
        // Points into the caller's JSON tree, so it is valid only while that tree lives and is not
        // changed.
        return &v;
    }

    // A number as a line shows it: 1000000, -5, 2.5, 1e+20.
    static std::string shown(double value)
    {
        std::ostringstream text;
        // With the default six digits 1000000 would print as 1e+06.
        text.precision(15);
        text << value;
        return text.str();
    }

    std::vector<TiledProperty> properties(const Json::Value& owner, const std::string& where) const;
    TiledObject object(const Json::Value& v, const std::string& where) const;
    bool layer(const Json::Value& v, const std::string& where, TiledLayer& out) const;
    TiledTileset tileset(const Json::Value& v, const std::string& where, int tileWidth) const;

private:
    std::string path_;
};

// Writes `out` only on success, so after a false return the caller's value is what it was. The
// leading '#' is optional.
bool parseColor(const std::string& text, std::uint32_t& out)
{
    // "#AARRGGBB", or "#RRGGBB" with an opaque alpha; an empty text is 0.
    if (text.empty()) {
        out = 0;
        return true;
    }
    std::string digits = text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        // Eight digits fill the 32 bits exactly, so the length check above also rules out
        // overflow.
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    // Six digits leave the top byte 0, which would be fully transparent: "#FF0000" is 0x00FF0000
    // here and becomes 0xFFFF0000.
    if (digits.size() == 6)
        value |= 0xFF000000u;
    out = value;
    return true;
}

// Keeps file order and duplicate names; findProperty decides which duplicate counts.
std::vector<TiledProperty> Reader::properties(const Json::Value& owner, const std::string& where) const
{
    std::vector<TiledProperty> result;
    const Json::Value* list = array(owner, "properties", where);
    if (!list)
        return result;
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        const Json::Value& v = (*list)[i];
        const std::string at = where + ".properties[" + std::to_string(i) + "]";
        if (!v.isObject()) {
            warn(at, "is not an object; ignored.");
            continue;
        }
        TiledProperty p;
        p.name = text(v, "name", "", at);
        p.kindName = text(v, "type", "string", at);
        // `v` is const, so a missing "value" reads as JSON null instead of being inserted. Null
        // fails the test of each known kind below and ends as an empty value with a line.
        const Json::Value& value = v["value"];
        bool ok = true;
        if (p.kindName == "string" || p.kindName == "file") {
            p.kind = p.kindName == "string" ? TiledPropertyKind::String : TiledPropertyKind::File;
            ok = value.isString();
            if (ok)
                p.stringValue = value.asString();
        } else if (p.kindName == "int" || p.kindName == "object") {
            p.kind = p.kindName == "int" ? TiledPropertyKind::Int : TiledPropertyKind::Object;
            // The bound stays below the 64-bit maximum of about 9.22e18, so the cast that follows
            // is defined.
            ok = isNumber(value) && std::isfinite(value.asDouble()) && std::fabs(value.asDouble()) < 9.0e18;
            if (ok) {
                p.intValue = static_cast<std::int64_t>(value.asDouble());
                // Both number fields are filled so that tiledFloat can read an int property. It
                // copies the cut value: 2.7 declared as int is stored as 2 and 2.0.
                p.floatValue = static_cast<double>(p.intValue);
            }
        } else if (p.kindName == "float") {
            p.kind = TiledPropertyKind::Float;
            ok = isNumber(value) && std::isfinite(value.asDouble());
            if (ok) {
                p.floatValue = value.asDouble();
                // 2.75 is stored as 2 here and 1e19 as 0. That 0 does not reach tiledInt's
                // callers, since tiledInt checks floatValue against the int range first.
                p.intValue = std::fabs(p.floatValue) < 9.0e18 ? static_cast<std::int64_t>(p.floatValue) : 0;
            }
        } else if (p.kindName == "bool") {
            p.kind = TiledPropertyKind::Bool;
            ok = value.isBool();
            if (ok)
                p.boolValue = value.asBool();
        } else if (p.kindName == "color") {
            p.kind = TiledPropertyKind::Color;
            ok = value.isString() && parseColor(value.asString(), p.colorValue);
            if (ok)
                p.stringValue = value.asString();
        } else {
            // Class and enum properties: kept by name so lookups still see them,
            // but no handler reads such a kind.
            p.kind = TiledPropertyKind::Other;
            if (value.isString())
                p.stringValue = value.asString();
        }
        // The property stays in the list with its kind and an empty value. A later lookup of that
        // kind thus finds it and returns 0, false or an empty text, not the caller's default.
        if (!ok) {
            warn(at + ".value", "(\"" + p.name + "\") does not hold a " + p.kindName + "; using an empty value.");
            p.stringValue.clear();
            p.intValue = 0;
            p.floatValue = 0.0;
            p.boolValue = false;
            p.colorValue = 0;
        }
        result.push_back(p);
    }
    return result;
}

TiledObject Reader::object(const Json::Value& v, const std::string& where) const
{
    TiledObject o;
    o.name = text(v, "name", "", where);
    // "type" wins when both keys are there, even if its text is empty; "class" is read only in its
    // absence.
    if (v.isMember("type"))
        o.type = text(v, "type", "", where);
    else
        o.type = text(v, "class", "", where);
    // Tiled writes every one of these; one that is missing is said.
    static const char* const kPlace[] = {"x", "y", "width", "height"};
    // Runs parallel to kPlace. The size check below relies on width and height being entries 2 and
    // 3.
    double* fields[] = {&o.x, &o.y, &o.width, &o.height};
    for (int i = 0; i < 4; ++i) {
        if (!v.isMember(kPlace[i]))
            warn(where + "." + kPlace[i], "is missing; using 0.");
        *fields[i] = number(v, kPlace[i], 0.0, where);
    }
    // Starts at 2 because a negative x or y is a valid place, whereas a negative size is not.
    for (int i = 2; i < 4; ++i) {
        double& size = *fields[i];
        if (size < 0.0) {
            warn(where + "." + kPlace[i], "is " + shown(size) + ", a negative size; using 0.");
            size = 0.0;
        } else if (size > kLargestObjectPixels) {
            warn(where + "." + kPlace[i], "is " + shown(size) + " px, far beyond any level (" +
                                              shown(kLargestObjectPixels) + " px); it is used as it stands.");
        }
    }
    o.rotation = number(v, "rotation", 0.0, where);
    o.visible = flag(v, "visible", true, where);
    o.properties = properties(v, where);
    // Points are stored as the file gives them, which in Tiled means relative to the object's x
    // and y; neither offset nor rotation is applied. An entry that is not an object is dropped,
    // but a point with one bad coordinate stays, with 0 for it.
    if (const Json::Value* points = array(v, "polygon", where)) {
        for (Json::ArrayIndex i = 0; i < points->size(); ++i) {
            const Json::Value& p = (*points)[i];
            const std::string at = where + ".polygon[" + std::to_string(i) + "]";
            if (!p.isObject()) {
                warn(at, "is not a point; ignored.");
                continue;
            }
            o.polygon.push_back({number(p, "x", 0.0, at), number(p, "y", 0.0, at)});
        }
    }
    return o;
}

// Appends to `out`, so it needs a fresh TiledLayer. False means the entry was no object at all. A
// layer of another type than the two handled below still counts and keeps its type, name and
// visibility, with no tiles or objects.
bool Reader::layer(const Json::Value& v, const std::string& where, TiledLayer& out) const
{
    if (!v.isObject()) {
        warn(where, "is not an object; ignored.");
        return false;
    }
    out.type = text(v, "type", "", where);
    out.name = text(v, "name", "", where);
    out.visible = flag(v, "visible", true, where);
    if (out.type == "tilelayer") {
        if (v.isMember("chunks"))
            warn(where, "(\"" + out.name + "\") is a chunk of an infinite map; it draws nothing.");
        if (v.isMember("data")) {
            const Json::Value& data = v["data"];
            if (!data.isArray()) {
                warn(where + ".data", "(\"" + out.name + "\") is not CSV tile data; the layer draws nothing.");
            } else {
                out.data.reserve(data.size());
                // Collects bad entries into one line per layer; a large layer could otherwise
                // print thousands.
                bool badEntry = false;
                for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
                    const Json::Value& id = data[i];
                    // 4294967295 is the largest 32-bit id. Checking before the cast matters
                    // because a negative or larger double has no defined unsigned value.
                    if (!isNumber(id) || id.asDouble() < 0.0 || id.asDouble() > 4294967295.0) {
                        badEntry = true;
                        // The empty tile holds the place: a cell is known by its index in the
                        // list, so skipping the entry would shift every later tile by one.
                        out.data.push_back(0);
                        continue;
                    }
                    // A horizontally flipped tile 5 is stored as 0x80000005 and becomes 5 here.
                    out.data.push_back(static_cast<std::uint32_t>(id.asDouble()) & kTileIdMask);
                }
                if (badEntry)
                    warn(where + ".data", "(\"" + out.name + "\") holds entries that are not tile ids; they are empty.");
            }
        }
    } else if (out.type == "objectgroup") {
        if (const Json::Value* objects = array(v, "objects", where)) {
            for (Json::ArrayIndex i = 0; i < objects->size(); ++i) {
                const Json::Value& o = (*objects)[i];
                const std::string at = where + ".objects[" + std::to_string(i) + "]";
                if (!o.isObject()) {
                    warn(at, "is not an object; ignored.");
                    continue;
                }
                out.objects.push_back(object(o, at));
            }
        }
    }
    return true;
}

// Returns an entry even for unusable input, so the map's tileset list matches the file's position
// by position.
TiledTileset Reader::tileset(const Json::Value& v, const std::string& where, int tileWidth) const
{
    TiledTileset t;
    if (!v.isObject()) {
        warn(where, "is not an object; its tiles draw nothing.");
        // Lies above kTileIdMask, the highest id a masked tile can have, so no tile falls into
        // this set.
        t.firstGid = 0x7FFFFFFF;
        return t;
    }
    if (!v.isMember("firstgid"))
        warn(where + ".firstgid", "is missing; using 1.");
    t.firstGid = integer(v, "firstgid", 1, where);
    // Tile ids keep flags above their low 28 bits: no id reaches beyond.
    if (t.firstGid < 1 || static_cast<std::uint32_t>(t.firstGid) > kTileIdMask) {
        warn(where + ".firstgid", "is " + std::to_string(t.firstGid) + ", outside 1 to " + std::to_string(kTileIdMask) +
                                      "; its tiles draw nothing.");
        t.firstGid = 0x7FFFFFFF;
    }
    if (v.isMember("source") && !v.isMember("image"))
        warn(where, "is an external tileset; only embedded tilesets are read, its tiles draw nothing.");
    else if (!v.isMember("image"))
        warn(where + ".image", "is missing; its tiles draw nothing.");
    // Empty when the image is missing; that was reported just above, so this read adds no second
    // line.
    t.image = text(v, "image", "", where);
    // A missing width stays 0 without a line, so code that divides by it has to expect 0.
    t.imageWidth = integer(v, "imagewidth", 0, where);
    // Defaults to the map's tile width, so a set that gives none does not trigger the line below.
    const int ownWidth = integer(v, "tilewidth", tileWidth, where);
    if (ownWidth != tileWidth)
        warn(where, "has another tile size than the map; the map's is used.");
    if (integer(v, "margin", 0, where) != 0 || integer(v, "spacing", 0, where) != 0)
        warn(where, "has a margin or spacing; it is ignored.");
    return t;
}

} // namespace

// Searches from the back, so the last of several equal names wins. The pointer leads into
// `properties` and is valid only until that list changes or the object goes away.
const TiledProperty* TiledObject::findProperty(const std::string& propertyName) const
{
    for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        if (it->name == propertyName)
            return &*it;
    return nullptr;
}

// The caller owns the returned map and must cope with null, which has already been reported here
// or in parse.
TiledMap* TiledMap::load(const std::string& path)
{
    std::string text;
    std::string problem;
    switch (readFileText(path, text, problem)) {
    case FileCheck::Ok:
        return parse(text, path);
    case FileCheck::Missing:
    case FileCheck::Unreadable:
        std::cerr << "Tiled: cannot open the map file " << path << std::endl;
        return nullptr;
    default:
        std::cerr << "Tiled: " << path << ": " << problem << "; the map is not read" << std::endl;
        return nullptr;
    }
}

// `path` serves only the console lines; no file is opened here. Each check that can refuse the map
// comes before the map is allocated.
TiledMap* TiledMap::parse(const std::string& text, const std::string& path)
{
    std::string errors;
    Json::Value root;
    if (!parseJsonText(text, root, errors)) {
        std::cerr << "Tiled: " << path << ": not valid JSON" << std::endl;
        return nullptr;
    }
    if (!root.isObject()) {
        std::cerr << "Tiled: " << path << ": not a Tiled map (the file is not a JSON object)" << std::endl;
        return nullptr;
    }

    Reader r(path);
    // Without its sizes nothing of a map can be placed or drawn.
    static const char* const kSizes[] = {"width", "height", "tilewidth", "tileheight"};
    // The first bad size ends the load. The far-too-large line applies to the keys that begin with
    // "tile": a width of 200000 tiles passes silently, a tilewidth of 200000 px is reported and
    // used.
    for (const char* key : kSizes) {
        // Must come before root[key]: `root` is not const, so that access inserts a null member
        // and a missing key would then look present.
        const bool present = root.isMember(key);
        const Json::Value& v = root[key];
        const char* wrong = nullptr;
        if (!present)
            wrong = "is missing";
        else if (!r.isNumber(v) || !std::isfinite(v.asDouble()) || v.asDouble() != std::floor(v.asDouble()))
            wrong = "is not a whole number";
        if (wrong) {
            std::cerr << "Tiled: " << path << ": \"" << key << "\" " << wrong << "; the map is not read" << std::endl;
            return nullptr;
        }
        // Zero is accepted. The upper limit also guarantees that the asInt calls below fit.
        if (v.asDouble() < 0.0 || v.asDouble() > kLargestMapSize) {
            std::cerr << "Tiled: " << path << ": \"" << key << "\" is " << Reader::shown(v.asDouble()) << ", outside 0 to "
                      << Reader::shown(kLargestMapSize) << "; the map is not read" << std::endl;
            return nullptr;
        }
        // A tile as large as a whole level is said, like such an object.
        if (std::string(key).rfind("tile", 0) == 0 && v.asDouble() > kLargestObjectPixels)
            r.warn(std::string("map.") + key, "is " + Reader::shown(v.asDouble()) + " px, far beyond any level (" +
                                                  Reader::shown(kLargestObjectPixels) + " px); it is used as it stands.");
    }
    if (root.isMember("orientation") && root["orientation"] != Json::Value("orthogonal"))
        r.warn("orientation", "is not orthogonal; tiles are drawn as orthogonal.");
    if (r.flag(root, "infinite", false, "map"))
        r.warn("map", "is infinite; its chunked layers draw nothing.");

    // No return below this point gives null, so there is no early exit that would have to free the
    // map.
    auto* map = new TiledMap;
    // Each size is at most 1000000, but width times height can reach 1e12, which does not fit a
    // 32-bit int.
    map->width = root["width"].asInt();
    map->height = root["height"].asInt();
    map->tileWidth = root["tilewidth"].asInt();
    map->tileHeight = root["tileheight"].asInt();
    map->properties = r.properties(root, "map");

    if (!root.isMember("layers"))
        r.warn("map.layers", "is missing; the level has no layers.");
    if (const Json::Value* layers = r.array(root, "layers", "map")) {
        for (Json::ArrayIndex i = 0; i < layers->size(); ++i) {
            // A new layer per entry, because Reader::layer appends to what it is given. Rejected
            // entries are left out, so an index in map->layers can be lower than the one in the
            // file.
            TiledLayer layer;
            if (r.layer((*layers)[i], "layers[" + std::to_string(i) + "]", layer))
                map->layers.push_back(std::move(layer));
        }
    }
    if (const Json::Value* tilesets = r.array(root, "tilesets", "map")) {
        for (Json::ArrayIndex i = 0; i < tilesets->size(); ++i)
            map->tilesets.push_back(
                r.tileset((*tilesets)[i], "tilesets[" + std::to_string(i) + "]", map->tileWidth));
    }
    return map;
}

namespace {

// Names the kind as the file spells it, so a class or enum property shows its own type name.
// Nothing remembers earlier lines: each mismatched lookup prints again.
void kindMismatch(const TiledObject& object, const TiledProperty& p, const char* wanted)
{
    std::cerr << "Tiled: object \"" << object.name << "\" (" << object.type << "): property \"" << p.name
              << "\" is declared " << p.kindName << " but is read as " << wanted << "; using the default." << std::endl;
}

// Object references are left out although they also fill intValue and floatValue, so reading one
// as a number gives the default.
bool isNumeric(const TiledProperty& p)
{
    return p.kind == TiledPropertyKind::Int || p.kind == TiledPropertyKind::Float;
}

} // namespace

// Accepts text and file properties. A colour keeps its text in stringValue too, but is refused
// here by its kind.
std::string tiledString(const TiledObject& object, const std::string& name, const std::string& def)
{
    const TiledProperty* p = object.findProperty(name);
    if (!p)
        return def;
    if (p->kind != TiledPropertyKind::String && p->kind != TiledPropertyKind::File) {
        kindMismatch(object, *p, "string");
        return def;
    }
    return p->stringValue;
}

float tiledFloat(const TiledObject& object, const std::string& name, float def)
{
    const TiledProperty* p = object.findProperty(name);
    if (!p)
        return def;
    if (!isNumeric(*p)) {
        kindMismatch(object, *p, "float");
        return def;
    }
    return static_cast<float>(p->floatValue);
}

int tiledInt(const TiledObject& object, const std::string& name, int def)
{
    const TiledProperty* p = object.findProperty(name);
    if (!p)
        return def;
    if (!isNumeric(*p)) {
        kindMismatch(object, *p, "int");
        return def;
    }
    // floatValue is valid for both numeric kinds, so one test covers them. 3000000000 gives the
    // default with a line; 2.75 passes and returns 2.
    if (p->floatValue < -2147483648.0 || p->floatValue > 2147483647.0) {
        kindMismatch(object, *p, "32-bit int");
        return def;
    }
    return static_cast<int>(p->intValue);
}

// Numbers do not count as truth values: an int property of 1 gives the default.
bool tiledBool(const TiledObject& object, const std::string& name, bool def)
{
    const TiledProperty* p = object.findProperty(name);
    if (!p)
        return def;
    if (p->kind != TiledPropertyKind::Bool) {
        kindMismatch(object, *p, "bool");
        return def;
    }
    return p->boolValue;
}

// The result is packed as 0xAARRGGBB. A colour property with an empty text returns 0, not `def`,
// because parseColor accepts it.
std::uint32_t tiledColor(const TiledObject& object, const std::string& name, std::uint32_t def)
{
    const TiledProperty* p = object.findProperty(name);
    if (!p)
        return def;
    if (p->kind != TiledPropertyKind::Color) {
        kindMismatch(object, *p, "color");
        return def;
    }
    return p->colorValue;
}

// For a caller that already holds the property, so no name lookup takes place; `object` is used
// only to name the place in the mismatch line.
float tiledPropertyAsFloat(const TiledObject& object, const TiledProperty& property, float def)
{
    if (!isNumeric(property)) {
        kindMismatch(object, property, "number");
        return def;
    }
    return static_cast<float>(property.floatValue);
}
