/*
 * Runs the JSON helpers against real files in a scratch folder and against values built in memory.
 * The file tests load and write by relative path, so each makes a ScratchDir first. The member
 * tests pass "x.json" only as the file name the readers are given, and no such file is created.
 * Each reader gets a default distinct from the stored value, so the result shows which of the two
 * came back.
 */
#include "app/JsonFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/TestSupport.h"

TEST(JsonFile, BrokenOrMissingFilesFallBackAndKeepTheFile)
{
    ScratchDir dir;
    Json::Value v;
    EXPECT_EQ(loadJsonFile("nope.json", v), JsonLoad::Missing);

    // Valid JSON is not enough: the array is well formed but is no object, so it counts as Broken
    // like the empty text and the missing brace.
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
    // The fraction decides for whole numbers: 60.5 gives the default 30 below, while 60.0 is
    // stored as a double too but reads as 60.
    obj["half"] = 60.5;
    obj["whole"] = 60.0;
    EXPECT_EQ(jsonInt(obj, "i", 5, "x.json"), 5);
    EXPECT_FLOAT_EQ(jsonFloat(obj, "f", 0.5f, "x.json"), 0.5f);
    // Numbers read as booleans would give 3 -> true and 0 -> false: a number
    // is no boolean, so the default comes back whichever it is.
    EXPECT_FALSE(jsonBool(obj, "b", false, "x.json"));
    EXPECT_TRUE(jsonBool(obj, "zero", true, "x.json"));
    // The one real boolean: true comes back although the default is false.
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
    // The comparison is exact: tab indent, a space on both sides of the colon and no newline at
    // the end.
    EXPECT_EQ(dir.read("c.json"), "{\n\t\"screen\" : \"Windowed\"\n}");
    // Missing parent folders are not created, so the write reports false.
    EXPECT_FALSE(writeJsonFile("no/such/folder/c.json", v));
}

TEST(JsonFile, TextsTheLibraryThrowsOnAreNotValidJson)
{
    // The closed arrays are balanced, so only their depth can make them fail; three levels still
    // parse.
    const struct { const char* name; std::string text; bool valid; } cases[] = {
        {"a thousand arrays deep", std::string(1000, '['), false},
        {"two thousand closed arrays", std::string(2000, '[') + std::string(2000, ']'), false},
        {"a thousand objects deep", [] {
             std::string t;
             for (int i = 0; i < 1000; ++i)
                 t += "{\"a\":";
             return t;
         }(), false},
        {"shallow", "[[[1]]]", true},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that no result of an earlier text remains; after a failure
        // root must still be null.
        Json::Value root;
        std::string errors;
        EXPECT_EQ(parseJsonText(c.text, root, errors), c.valid) << c.name;
        if (!c.valid) {
            EXPECT_FALSE(errors.empty()) << c.name;
            EXPECT_TRUE(root.isNull()) << c.name;
        }
    }
}

TEST(JsonFile, NumbersAreReadIntoWhatTheirFieldHolds)
{
    Json::Value obj;
    obj["big"] = 1e308;
    obj["floatMax"] = 3.4e38;
    obj["pastFloat"] = 3.5e38;
    obj["small"] = -1e300;
    obj["five"] = 5;
    obj["thousand"] = 1000;
    obj["huge"] = 1e12;
    obj["below"] = -4;
    obj["half"] = 2.5;
    // A float member beyond the float range keeps the default.
    EXPECT_FLOAT_EQ(jsonFloat(obj, "big", 7.f, "x.json"), 7.f);
    EXPECT_FLOAT_EQ(jsonFloat(obj, "pastFloat", 7.f, "x.json"), 7.f);
    EXPECT_FLOAT_EQ(jsonFloat(obj, "small", 7.f, "x.json"), 7.f);
    // The largest float is about 3.403e38, so 3.4e38 still fits while the 3.5e38 above does not.
    EXPECT_FLOAT_EQ(jsonFloat(obj, "floatMax", 7.f, "x.json"), 3.4e38f);
    // A whole number is brought into [1, 5] from any size.
    const struct { const char* key; int expect; bool said; } ints[] = {
        {"five", 5, false}, {"thousand", 5, true}, {"huge", 5, true}, {"below", 1, true}, {"half", 3, true},
        {"big", 5, true},
    };
    for (const auto& c : ints) {
        // Each round captures on its own, so a message for one key cannot satisfy the check for
        // the next.
        testing::internal::CaptureStderr();
        EXPECT_EQ(jsonIntIn(obj, c.key, 3, 1, 5, "x.json", c.key), c.expect) << c.key;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find(std::string("x.json: member \"") + c.key + "\"") != std::string::npos, c.said)
            << c.key << ": " << err;
    }
}
