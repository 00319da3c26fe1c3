/*
 * Checks how the JSON text of a Tiled map becomes a TiledMap and what is printed on stderr when a
 * part of it cannot be used. Maps come in two ways: load takes a path, so those tests first write
 * into a ScratchDir, while parse takes the text itself plus a name that turns up in the messages.
 * A flaw either refuses the whole map, giving null, or is replaced by a default and reported in
 * one line with the path of the field. The messages are part of what is tested, so stderr is
 * captured before the call and collected after it. Two tests go on through Map::load, which adds
 * an error line of its own to the reader's.
 */
#include "level/TiledMap.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "level/Map.h"
#include "tests/TestSupport.h"
#include "tests/WatchedPipe.h"

namespace {

// A small but complete map as Tiled writes it: two tilesets, a tile layer,
// an object layer with a rectangle, a polygon and a point with properties.
const char* const kFixture = R"({
  "compressionlevel":-1, "width":4, "height":2, "tilewidth":64, "tileheight":32,
  "infinite":false, "orientation":"orthogonal", "renderorder":"right-down",
  "tiledversion":"1.10.2", "type":"map", "version":"1.10", "nextlayerid":4, "nextobjectid":4,
  "properties":[{"name":"music","type":"string","value":"LV1"},
                {"name":"zz","type":"int","value":3}],
  "tilesets":[{"firstgid":1,"name":"a","image":"../tiles/a.png","imagewidth":256,"imageheight":64,
               "tilewidth":64,"tileheight":32,"columns":4,"tilecount":8,"margin":0,"spacing":0},
              {"firstgid":9,"name":"b","image":"b.png","imagewidth":128,"imageheight":32,
               "tilewidth":64,"tileheight":32,"columns":2,"tilecount":2,"margin":0,"spacing":0}],
  "layers":[
    {"id":1,"name":"main","type":"tilelayer","visible":false,"opacity":1,"x":0,"y":0,"width":4,"height":2,
     "data":[0,1,2,9, 10,0,2147483651,0]},
    {"id":2,"name":"objects","type":"objectgroup","visible":true,"opacity":1,"x":0,"y":0,"draworder":"topdown",
     "objects":[
       {"id":1,"name":"floor","type":"rectangle","x":0,"y":1408,"width":8320.5,"height":128,"rotation":0,"visible":true},
       {"id":2,"name":"","class":"polygon","x":10,"y":20,"width":0,"height":0,"rotation":15,"visible":false,
        "polygon":[{"x":0,"y":0},{"x":64,"y":0},{"x":32,"y":-48}]},
       {"id":3,"name":"lamp","type":"light","x":5,"y":6,"width":0,"height":0,"rotation":0,"visible":true,"point":true,
        "properties":[{"name":"Color","type":"color","value":"#80ff0010"},
                      {"name":"Intensity","type":"float","value":1},
                      {"name":"Range","type":"float","value":300.5},
                      {"name":"Samples","type":"int","value":32},
                      {"name":"on","type":"bool","value":true},
                      {"name":"Texte","type":"string","value":"first"},
                      {"name":"Texte","type":"string","value":"second"}]}]},
    {"id":3,"name":"grp","type":"group","visible":true,"layers":[
       {"id":4,"name":"inner","type":"objectgroup","objects":[{"id":9,"type":"PlayerSpawn","x":1,"y":1}]}]}]
})";

// The unique_ptr frees the map at the end of each test and is null when the text is refused. The
// fixed name "fixture.json" is what the tests then look for in the messages, as in "Tiled:
// fixture.json: ...".
std::unique_ptr<TiledMap> parse(const std::string& text)
{
    return std::unique_ptr<TiledMap>(TiledMap::parse(text, "fixture.json"));
}

} // namespace

// Sends the complete fixture through a real file and compares the result field by field. Sizes and
// pointers are checked with ASSERT before they are indexed or followed, because EXPECT would carry
// on into a missing element.
TEST(TiledMapTest, ReadsEveryFieldTheLevelUses)
{
    ScratchDir dir;
    dir.write("fixture.json", kFixture);
    std::unique_ptr<TiledMap> map(TiledMap::load("fixture.json"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width, 4);
    EXPECT_EQ(map->height, 2);
    EXPECT_EQ(map->tileWidth, 64);
    EXPECT_EQ(map->tileHeight, 32);
    ASSERT_EQ(map->properties.size(), 2u);
    EXPECT_EQ(map->properties[0].name, "music");
    EXPECT_EQ(map->properties[0].kind, TiledPropertyKind::String);
    EXPECT_EQ(map->properties[0].stringValue, "LV1");

    ASSERT_EQ(map->tilesets.size(), 2u);
    EXPECT_EQ(map->tilesets[0].image, "../tiles/a.png");
    EXPECT_EQ(map->tilesets[0].firstGid, 1);
    EXPECT_EQ(map->tilesets[0].imageWidth, 256);
    EXPECT_EQ(map->tilesets[1].firstGid, 9);

    // Group layers are kept as layers, but what is inside them is never read.
    ASSERT_EQ(map->layers.size(), 3u);
    const TiledLayer& tiles = map->layers[0];
    EXPECT_EQ(tiles.type, "tilelayer");
    EXPECT_EQ(tiles.name, "main");
    EXPECT_FALSE(tiles.visible);
    // The flip flags of 2147483651 (0x80000003) are cleared.
    EXPECT_EQ(tiles.data, (std::vector<std::uint32_t>{0, 1, 2, 9, 10, 0, 3, 0}));
    // The fixture's group holds an object layer with a PlayerSpawn in it. Three layers and no
    // objects here mean that neither was lifted out into the map or into the group.
    EXPECT_EQ(map->layers[2].type, "group");
    EXPECT_TRUE(map->layers[2].objects.empty());

    const TiledLayer& objects = map->layers[1];
    EXPECT_EQ(objects.type, "objectgroup");
    ASSERT_EQ(objects.objects.size(), 3u);
    const TiledObject& floor = objects.objects[0];
    EXPECT_EQ(floor.name, "floor");
    EXPECT_EQ(floor.type, "rectangle");
    EXPECT_DOUBLE_EQ(floor.y, 1408.0);
    // A fractional width survives: object geometry is kept in floating point and not rounded to
    // whole pixels.
    EXPECT_DOUBLE_EQ(floor.width, 8320.5);
    EXPECT_DOUBLE_EQ(floor.height, 128.0);

    // Tiled 1.9 writes an object's type as "class".
    const TiledObject& poly = objects.objects[1];
    EXPECT_EQ(poly.type, "polygon");
    EXPECT_DOUBLE_EQ(poly.rotation, 15.0);
    EXPECT_FALSE(poly.visible);
    ASSERT_EQ(poly.polygon.size(), 3u);
    EXPECT_DOUBLE_EQ(poly.polygon[1].x, 64.0);
    // Polygon points stay relative to their object. This one sits at y 20, yet the third point
    // reads -48 and not -28, so whoever uses the points has to add the position.
    EXPECT_DOUBLE_EQ(poly.polygon[2].y, -48.0);

    const TiledObject& lamp = objects.objects[2];
    // Eight digits are alpha first, then red, green and blue: "#80ff0010" gives alpha 0x80 and red
    // 0xff. The defaults passed in this group differ from the stored values, so a failed lookup
    // cannot pass for a good one.
    EXPECT_EQ(tiledColor(lamp, "Color", 0), 0x80ff0010u);
    // The fixture writes this float as a bare 1, which JSON makes an integer; a property declared
    // float has to accept it.
    EXPECT_FLOAT_EQ(tiledFloat(lamp, "Intensity", 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(tiledFloat(lamp, "Range", 0.0f), 300.5f);
    EXPECT_EQ(tiledInt(lamp, "Samples", 64), 32);
    EXPECT_TRUE(tiledBool(lamp, "on", false));
    // Of two properties with one name, the later wins.
    EXPECT_EQ(tiledString(lamp, "Texte", ""), "second");
    EXPECT_EQ(tiledString(lamp, "missing", "dflt"), "dflt");
    // The last entry of the list is the later "Texte", in agreement with the lookup by name above.
    EXPECT_EQ(lamp.properties.back().stringValue, "second");
}

// "class" is only a fallback for "type". The fixture's polygon has "class" alone and gets its type
// from it; here both are given and "EndZone" must be ignored.
TEST(TiledMapTest, TypeWinsOverClassWhenBothArePresent)
{
    auto map = parse(R"({"width":1,"height":1,"tilewidth":64,"tileheight":64,"layers":[
        {"type":"objectgroup","name":"o","objects":[{"type":"Checkpoint","class":"EndZone","x":1,"y":2}]}]})");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->layers[0].objects[0].type, "Checkpoint");
}

// Four ways to have no map: no file, broken JSON, sound JSON whose root is an array instead of an
// object, and an empty file. Each must give null and a message with the file's name.
TEST(TiledMapTest, MissingOrNonJsonMapsAreNotRead)
{
    ScratchDir dir;
    dir.write("garbage.json", "{ this is not json");
    dir.write("array.json", "[1, 2, 3]");
    dir.write("empty.json", "");
    // One capture spans the four loads, so each message is told apart by its file name only.
    testing::internal::CaptureStderr();
    EXPECT_EQ(TiledMap::load("nothing-here.json"), nullptr);
    EXPECT_EQ(TiledMap::load("garbage.json"), nullptr);
    EXPECT_EQ(TiledMap::load("array.json"), nullptr);
    EXPECT_EQ(TiledMap::load("empty.json"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nothing-here.json"), std::string::npos);
    EXPECT_NE(err.find("garbage.json: not valid JSON"), std::string::npos);
    EXPECT_NE(err.find("array.json"), std::string::npos);
    EXPECT_NE(err.find("empty.json"), std::string::npos);
}

// The kind of file has to be found out before opening it. Opening a named pipe for reading can
// block until a writer comes, and reading /dev/zero never reaches an end, so a reader that opened
// first could hang the level load.
TEST(TiledMapTest, AMapThatIsNoRegularFileIsNeverOpenedAndTheLevelLoadSaysSo)
{
    ScratchDir dir;
    dir.useOwnMaps();
    WatchedPipe pipe("assets/map/pipe.json");
    // Without a real pipe at that path, the check at the end that nobody opened it would prove
    // nothing.
    ASSERT_TRUE(pipe.made());
    // The map's name is a symbolic link here, and the expected message speaks of a device: the
    // check follows the link and judges its target.
    std::filesystem::create_symlink("/dev/zero", "assets/map/zero.json");
    std::filesystem::create_directory("assets/map/folder.json");
    const struct { const char* name; const char* problem; } cases[] = {
        {"pipe", "is a named pipe, not a regular file"},
        {"zero", "is a device, not a regular file"},
        {"folder", "is a folder, not a regular file"},
    };
    // Each case has its own capture and is compared whole: first the reader's line with the
    // reason, then the line of Map::load, and nothing else.
    for (const auto& c : cases) {
        const std::string path = std::string("assets/map/") + c.name + ".json";
        testing::internal::CaptureStderr();
        Map map;
        EXPECT_FALSE(map.load(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tiled: " + path + ": " + c.problem +
                                                              "; the map is not read\nErreur: Impossible de charger la carte " +
                                                              path + "\n");
    }
    EXPECT_FALSE(pipe.opened());
}

// Nesting that the JSON library gives up on must end as an ordinary refusal, both from
// TiledMap::load and from Map::load, and not as an exception that leaves them.
TEST(TiledMapTest, ADeeplyNestedMapIsNotReadAndTheLevelLoadSaysSo)
{
    ScratchDir dir;
    // A maps folder of the test's own: the fixture must not land among the
    // game's maps.
    dir.useOwnMaps();
    // As deep as the JSON library goes before it throws, inside a map that
    // is otherwise sound.
    dir.write("assets/map/deep.json", "{\"width\":10,\"height\":10,\"tilewidth\":64,\"tileheight\":64,\"layers\":"
                                          + std::string(1000, '['));
    testing::internal::CaptureStderr();
    EXPECT_EQ(TiledMap::load("assets/map/deep.json"), nullptr);
    Map map;
    EXPECT_FALSE(map.load("assets/map/deep.json"));
    // A failed load must also leave the map marked as not loaded, since the return value is not
    // the only thing a caller can look at.
    EXPECT_FALSE(map.isLoaded);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("deep.json: not valid JSON"), std::string::npos) << err;
    EXPECT_NE(err.find("Erreur: Impossible de charger la carte assets/map/deep.json\n"), std::string::npos) << err;
}

// Width, height, tile width and tile height have no defaults. Each case spoils one of them:
// missing, a string, a fraction, negative, a boolean. "4" is not converted and 4.5 is not rounded.
// The absent layers are not the cause, since a map without layers is still read.
TEST(TiledMapTest, AMapWithoutUsableSizesIsNotRead)
{
    const char* const cases[] = {
        R"({"height":1,"tilewidth":64,"tileheight":64})",
        R"({"width":"4","height":1,"tilewidth":64,"tileheight":64})",
        R"({"width":4.5,"height":1,"tilewidth":64,"tileheight":64})",
        R"({"width":4,"height":-1,"tilewidth":64,"tileheight":64})",
        R"({"width":4,"height":1,"tilewidth":true,"tileheight":64})",
    };
    for (const char* text : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse(text), nullptr) << text;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("fixture.json"), std::string::npos) << text;
    }
}

// Outside the four sizes a wrong type never refuses the map. The value falls back to a default,
// and a line names the field by its path, such as layers[2].objects[0].x.
TEST(TiledMapTest, WrongTypedFieldsTakeDefaultsWithALineEach)
{
    // Every field below has the wrong JSON type; the map still loads.
    testing::internal::CaptureStderr();
    auto map = parse(R"({"width":2,"height":1,"tilewidth":64,"tileheight":64,
      "properties":{"not":"an array"},
      "tilesets":[{"firstgid":"one","image":7,"imagewidth":[1]}, 5, {"source":"ext.tsx","firstgid":3}],
      "layers":[
        {"type":"tilelayer","name":"back","visible":"yes","data":"eJxjYGBgAAAABAAB","encoding":"base64"},
        {"type":"tilelayer","name":"front","data":[1,"x",-4,2]},
        {"type":"objectgroup","name":7,"objects":[
          {"name":3,"type":["polygon"],"x":"12","y":null,"width":{},"rotation":"r","visible":1,
           "polygon":[{"x":"a","y":2},7,{"x":1,"y":1}],
           "properties":[{"name":"speed","type":"float","value":"fast"},"junk",
                         {"name":"Color","type":"color","value":"red"}]},
          "not an object"]},
        42]})");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->properties.empty());
    // The bare 5 in second place keeps its slot, so the external tileset after it is still number
    // 2 and matches the index in its message.
    ASSERT_EQ(map->tilesets.size(), 3u);
    EXPECT_EQ(map->tilesets[0].firstGid, 1);
    EXPECT_EQ(map->tilesets[0].image, "");
    EXPECT_EQ(map->tilesets[0].imageWidth, 0);
    EXPECT_EQ(map->tilesets[2].image, "");
    EXPECT_EQ(map->tilesets[2].firstGid, 3);

    // Here, unlike in the tilesets, the entry that is no object is left out: four entries give
    // three layers. It is still reported under its place in the JSON, layers[3].
    ASSERT_EQ(map->layers.size(), 3u);
    EXPECT_TRUE(map->layers[0].visible);
    // Tile data given as base64 text is not decoded; the layer stays, without tiles.
    EXPECT_TRUE(map->layers[0].data.empty());
    // Cells that cannot be used become 0, the empty tile, and keep their place. Dropping "x" and
    // -4 would move the final 2 from the fourth cell to the second.
    EXPECT_EQ(map->layers[1].data, (std::vector<std::uint32_t>{1, 0, 0, 2}));
    EXPECT_EQ(map->layers[2].name, "");
    ASSERT_EQ(map->layers[2].objects.size(), 1u);
    const TiledObject& o = map->layers[2].objects[0];
    EXPECT_EQ(o.name, "");
    EXPECT_EQ(o.type, "");
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    EXPECT_TRUE(o.visible);
    // Three entries give two points: the bare 7 is dropped, while the first point keeps its y of 2
    // and only its bad x becomes 0.
    ASSERT_EQ(o.polygon.size(), 2u);
    EXPECT_EQ(o.polygon[0].x, 0.0);
    EXPECT_EQ(o.polygon[0].y, 2.0);
    // The property exists, so the caller's default of 1 is not used: a value that does not fit its
    // declared kind is stored as zero. The colour "red" below likewise gives 0 and not the default
    // white.
    EXPECT_FLOAT_EQ(tiledFloat(o, "speed", 1.0f), 0.0f);
    EXPECT_EQ(tiledColor(o, "Color", 0xFFFFFFFFu), 0u);

    // The space added to each name in the search marks its end. Without it "tilesets[0].image"
    // would also be found in a line about "tilesets[0].imagewidth".
    for (const char* field : {"map.properties", "tilesets[0].firstgid", "tilesets[0].image", "tilesets[1]",
                              "tilesets[2]", "layers[0].visible", "layers[0].data", "layers[1].data",
                              "layers[2].name", "layers[2].objects[0].name", "layers[2].objects[0].type",
                              "layers[2].objects[0].x", "layers[2].objects[0].width",
                              "layers[2].objects[0].polygon[0].x", "layers[2].objects[0].polygon[1]",
                              "layers[2].objects[0].properties[0].value", "layers[2].objects[0].properties[1]",
                              "layers[2].objects[0].properties[2].value", "layers[2].objects[1]", "layers[3]"})
        EXPECT_NE(err.find(std::string(field) + " "), std::string::npos) << field << "\n" << err;
}

// Each text has exactly one flaw, so the whole of stderr can be compared with a single line. A
// second message, or a flaw reported twice, fails the case.
TEST(TiledMapTest, EachFieldThatCannotBeUsedAsItStandsGetsOneLineSayingWhatIsDone)
{
    // This piece and the tileset piece below end in a comma, so another member must follow them
    // for the text to be valid JSON.
    const std::string head = R"({"width":2,"height":1,"tilewidth":64,"tileheight":64,)";
    const std::string tileset = R"("tilesets":[{"firstgid":1,"image":"t.png","imagewidth":64}],)";
    const auto objects = [&](const std::string& object) {
        return head + tileset + R"("layers":[{"type":"objectgroup","objects":[)" + object + "]}]}";
    };
    // The empty layers array keeps the "map.layers is missing" line out of the tileset cases.
    const auto tilesets = [&](const std::string& set) { return head + R"("layers":[],"tilesets":[)" + set + "]}"; };
    // The last member tells whether the map survives. Map sizes have two limits: a tile width of
    // 1000000 is still accepted, with a line because it is over 100000, while a width of
    // 2147483647 or a tile width of -1 lies outside 0 to 1000000 and refuses the map. An object's
    // negative width only becomes 0, and a first id out of range costs only that tileset's tiles.
    const struct { const char* name; std::string text; const char* line; bool read; } cases[] = {
        {"no layers", head + tileset + R"("orientation":"orthogonal"})",
         "map.layers is missing; the level has no layers.", true},
        {"no image", tilesets(R"({"firstgid":1,"imagewidth":64})"), "tilesets[0].image is missing; its tiles draw nothing.",
         true},
        {"first id -1", tilesets(R"({"firstgid":-1,"image":"t.png"})"),
         "tilesets[0].firstgid is -1, outside 1 to 268435455; its tiles draw nothing.", true},
        {"first id 2147483647", tilesets(R"({"firstgid":2147483647,"image":"t.png"})"),
         "tilesets[0].firstgid is 2147483647, outside 1 to 268435455; its tiles draw nothing.", true},
        {"no first id", tilesets(R"({"image":"t.png"})"), "tilesets[0].firstgid is missing; using 1.", true},
        {"negative width", objects(R"({"type":"Vine","x":0,"y":0,"width":-5,"height":64})"),
         "layers[0].objects[0].width is -5, a negative size; using 0.", true},
        {"no width", objects(R"({"type":"Vine","x":0,"y":0,"height":64})"),
         "layers[0].objects[0].width is missing; using 0.", true},
        {"no x", objects(R"({"type":"Vine","y":0,"width":64,"height":64})"), "layers[0].objects[0].x is missing; using 0.",
         true},
        {"a million pixels tall", objects(R"({"type":"Vine","x":0,"y":0,"width":64,"height":1000000})"),
         "layers[0].objects[0].height is 1000000 px, far beyond any level (100000 px); it is used as it stands.", true},
        {"tiles a million pixels wide", R"({"width":2,"height":1,"tilewidth":1000000,"tileheight":64,"layers":[]})",
         "map.tilewidth is 1000000 px, far beyond any level (100000 px); it is used as it stands.", true},
        {"width 2147483647", R"({"width":2147483647,"height":1,"tilewidth":64,"tileheight":64,"layers":[]})",
         "\"width\" is 2147483647, outside 0 to 1000000; the map is not read", false},
        {"tile width -1", R"({"width":2,"height":1,"tilewidth":-1,"tileheight":64,"layers":[]})",
         "\"tilewidth\" is -1, outside 0 to 1000000; the map is not read", false},
        {"no height", R"({"width":2,"tilewidth":64,"tileheight":64,"layers":[]})",
         "\"height\" is missing; the map is not read", false},
        {"width 2.5", R"({"width":2.5,"height":1,"tilewidth":64,"tileheight":64,"layers":[]})",
         "\"width\" is not a whole number; the map is not read", false},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        auto map = parse(c.text);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(map != nullptr, c.read) << c.name;
        EXPECT_EQ(err, std::string("Tiled: fixture.json: ") + c.line + "\n") << c.name;
    }
}

// Numbers convert between int and float, but not to or from text, nor to bool. A mismatch gives
// the caller's default and a line on stderr.
TEST(TiledMapTest, PropertiesAreReadAsTheKindAsked)
{
    auto map = parse(R"({"width":1,"height":1,"tilewidth":64,"tileheight":64,"layers":[
      {"type":"objectgroup","objects":[{"name":"b","type":"bumper","properties":[
        {"name":"n","type":"int","value":-7},
        {"name":"f","type":"float","value":2.75},
        {"name":"s","value":"text without a declared kind"},
        {"name":"c6","type":"color","value":"#102030"},
        {"name":"bounce","type":"float","value":30}]}]}]})");
    ASSERT_TRUE(map);
    const TiledObject& o = map->layers[0].objects[0];
    EXPECT_FLOAT_EQ(tiledFloat(o, "n", 0.0f), -7.0f);
    // Read as int, 2.75 loses its fraction and gives 2; it is not rounded to 3.
    EXPECT_EQ(tiledInt(o, "f", 0), 2);
    // A property without a "type" counts as a string, which is also the kind named for it in the
    // message further down.
    EXPECT_EQ(tiledString(o, "s", ""), "text without a declared kind");
    // Six digits carry no alpha, so the colour is taken as opaque: "#102030" becomes 0xFF102030.
    EXPECT_EQ(tiledColor(o, "c6", 0), 0xFF102030u);
    // This form takes the property itself instead of looking it up by name; the last one in the
    // list is "bounce".
    EXPECT_FLOAT_EQ(tiledPropertyAsFloat(o, o.properties.back(), 0.0f), 30.0f);

    // A property of another kind gives the default, with a line naming both kinds.
    testing::internal::CaptureStderr();
    EXPECT_EQ(tiledInt(o, "s", 5), 5);
    // -7 is not taken as true for being nonzero. The default is false, so a conversion to bool
    // would show.
    EXPECT_FALSE(tiledBool(o, "n", false));
    EXPECT_EQ(tiledString(o, "f", "d"), "d");
    // Index 2 is "s", after "n" and "f", so the form without a lookup refuses text just as the
    // lookups by name do.
    EXPECT_FLOAT_EQ(tiledPropertyAsFloat(o, o.properties[2], 0.0f), 0.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"s\" is declared string but is read as int"), std::string::npos) << err;
    EXPECT_NE(err.find("\"n\" is declared int but is read as bool"), std::string::npos) << err;
}
