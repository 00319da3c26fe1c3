#include "app/JsonFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/TestSupport.h"

TEST(JsonFile, BrokenOrMissingFilesFallBackAndKeepTheFile)
{
    ScratchDir dir;
    Json::Value v;
    EXPECT_EQ(loadJsonFile("nope.json", v), JsonLoad::Missing);

    const struct { const char* text; JsonLoad expect; } cases[] = {
        {"", JsonLoad::Broken},
        {"{\"a\": 1", JsonLoad::Broken},
        {"[1, 2]", JsonLoad::Broken},
        {"{\"a\": 1}", JsonLoad::Ok},
    };
    for (const auto& c : cases) {
        dir.write("f.json", c.text);
        EXPECT_EQ(loadJsonFile("f.json", v), c.expect) << c.text;
        EXPECT_EQ(dir.read("f.json"), c.text) << "a load must never rewrite the file";
    }
    // A folder in the file's place exists but cannot be read as a file.
    std::filesystem::create_directory("d.json");
    EXPECT_EQ(loadJsonFile("d.json", v), JsonLoad::Broken);
}

TEST(JsonFile, WrongTypedMembersGiveDefaults)
{
    Json::Value obj;
    obj["i"] = "seven";
    obj["f"] = true;
    obj["b"] = 3;
    obj["zero"] = 0;
    obj["s"] = 4;
    obj["ok"] = 12;
    obj["half"] = 60.5;
    obj["whole"] = 60.0;
    EXPECT_EQ(jsonInt(obj, "i", 5, "x.json"), 5);
    EXPECT_FLOAT_EQ(jsonFloat(obj, "f", 0.5f, "x.json"), 0.5f);
    // Numbers read as booleans would give 3 -> true and 0 -> false: a number
    // is no boolean, so the default comes back whichever it is.
    EXPECT_FALSE(jsonBool(obj, "b", false, "x.json"));
    EXPECT_TRUE(jsonBool(obj, "zero", true, "x.json"));
    EXPECT_TRUE(jsonBool(obj, "f", false, "x.json"));
    EXPECT_EQ(jsonString(obj, "s", "d", "x.json"), "d");
    EXPECT_EQ(jsonInt(obj, "ok", 0, "x.json"), 12);
    EXPECT_EQ(jsonInt(obj, "half", 30, "x.json"), 30);
    EXPECT_EQ(jsonInt(obj, "whole", 30, "x.json"), 60);
    EXPECT_FLOAT_EQ(jsonFloat(obj, "ok", 0, "x.json"), 12.f);
    EXPECT_EQ(jsonInt(Json::Value("not an object"), "ok", 9, "x.json"), 9);
}

TEST(JsonFile, WriteReplacesAtomicallyWithTheDefaultWriter)
{
    ScratchDir dir;
    Json::Value v;
    v["screen"] = "Windowed";
    ASSERT_TRUE(writeJsonFile("c.json", v));
    EXPECT_EQ(dir.read("c.json"), "{\n\t\"screen\" : \"Windowed\"\n}");
    EXPECT_FALSE(writeJsonFile("no/such/folder/c.json", v));
}
