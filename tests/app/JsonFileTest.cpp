/*
 * Checks that reading settings falls back to defaults without harming what stands on disk, and
 * that problems are said on stderr. loadJsonFile sorts a path into missing, broken or ok; the
 * typed readers then take members from the parsed object, each with a default; writeJsonFile
 * refuses to write over something that cannot be read as a file. What has been said is remembered
 * across calls, so several tests capture stderr around a run of calls and compare its exact text
 * or count.
 */
#include "app/JsonFile.h"

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/OrdinaryUserAccess.h"
#include "tests/TestSupport.h"
#include "tests/WatchedPipe.h"

namespace fs = std::filesystem;

// Broken means that something stands at the path but yields no JSON object, so [1, 2] is broken
// although it is valid JSON. Missing is kept apart because then there is no file to preserve.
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

namespace {

// What stands at a path, as its status says: type, size and link target.
std::string standing(const std::string& path)
{
    // lstat describes a link itself instead of following it, and opens nothing, so taking this
    // record cannot disturb a pipe or a device.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "nothing";
    // S_IFMT keeps the type bits and drops the permissions. A link's size is only the length of
    // its target path, so the target is added below to tell apart two links of equal length.
    std::string what = std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_size);
    std::error_code ec;
    if (S_ISLNK(st.st_mode))
        what += " -> " + fs::read_symlink(path, ec).string();
    return what;
}

} // namespace

TEST(JsonFile, WhatIsNoRegularFileOrTooLargeIsNeverOpenedWrittenOverOrDeleted)
{
    ScratchDir dir;
    const struct {
        const char* kind;
        std::function<void()> make;
        const char* problem;
    } cases[] = {
        {"a named pipe", [] {}, "is a named pipe, not a regular file"},
        {"a link to an endless device", [] { fs::create_symlink("/dev/zero", "f.json"); }, "is a device, not a regular file"},
        {"a folder with a file in it",
         [&dir] {
             fs::create_directory("f.json");
             dir.write("f.json/keep", "mine");
         },
         "is a folder, not a regular file"},
        // Sparse: a byte past the bound costs no disk.
        {"a file a byte past the bound",
         [&dir] {
             dir.write("f.json", "{}");
             fs::resize_file("f.json", kMaxReadFileBytes + 1);
         },
         "is larger than 64 MiB, far more than any file of the game holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove_all("f.json");
        std::unique_ptr<WatchedPipe> pipe;
        // The pipe needs an object that lives through the checks and notices an open, so it is
        // made here and its make function is empty. The kind is wrapped in std::string because
        // comparing two char pointers would compare addresses.
        if (std::string(c.kind) == "a named pipe")
            pipe = std::make_unique<WatchedPipe>("f.json");
        c.make();
        const std::string before = standing("f.json");

        Json::Value v;
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadJsonFile("f.json", v), JsonLoad::Broken);
        // The second load must fail again but stay silent. The write below has a message of its
        // own, which the load's earlier line does not suppress.
        EXPECT_EQ(loadJsonFile("f.json", v), JsonLoad::Broken);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("f.json: ") + c.problem + "; using defaults; the file is left as it is.\n")
            << "one line, however often it is read";
        EXPECT_TRUE(v.isNull());

        Json::Value value;
        value["a"] = 1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writeJsonFile("f.json", value));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("f.json: ") + c.problem + ", so it is not written over; nothing is saved in it.\n");

        EXPECT_EQ(standing("f.json"), before);
        if (pipe) {
            EXPECT_FALSE(pipe->opened()) << "a pipe is judged without opening it";
        }
        if (std::string(c.kind) == "a folder with a file in it") {
            EXPECT_EQ(dir.read("f.json/keep"), "mine");
        }
    }
}

TEST(JsonFile, AFileWithoutReadPermissionIsSaidOnceAndNeverWrittenOver)
{
    ScratchDir dir;
    dir.write("f.json", "{\"a\": 1}");
    ::chmod("f.json", 0);
    Json::Value v;
    Json::Value value;
    value["a"] = 2;
    std::string err;
    {
        // The superuser may read a file whatever its mode, so the calls run with an ordinary
        // user's rights. The block ends before the file is read back, which that user could not
        // do.
        OrdinaryUserAccess user(dir.path());
        ASSERT_TRUE(user.active());
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadJsonFile("f.json", v), JsonLoad::Broken);
        EXPECT_EQ(loadJsonFile("f.json", v), JsonLoad::Broken);
        EXPECT_FALSE(writeJsonFile("f.json", value));
        err = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(err, "f.json: cannot be opened for reading; using defaults; the file is left as it is.\n"
                   "f.json: cannot be opened for reading, so it is not written over; nothing is saved in it.\n");
    EXPECT_EQ(dir.read("f.json"), "{\"a\": 1}");
}

TEST(JsonFile, AProblemIsSaidOnceUntilTheFileChangesOrIsWritten)
{
    ScratchDir dir;
    Json::Value root;
    dir.write("c.json", "{\"vsync\": 1}");
    testing::internal::CaptureStderr();
    // As start-up and then the settings screen read it.
    for (int reader = 0; reader < 2; ++reader) {
        ASSERT_EQ(loadJsonFile("c.json", root), JsonLoad::Ok);
        EXPECT_TRUE(jsonBool(root, "vsync", true, "c.json"));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "c.json: member \"vsync\" is not a boolean; using the default.\n");

    // Changed by hand (one byte more), it is another file: its problem is said again.
    dir.write("c.json", "{\"vsync\": 1 }");
    testing::internal::CaptureStderr();
    ASSERT_EQ(loadJsonFile("c.json", root), JsonLoad::Ok);
    jsonBool(root, "vsync", true, "c.json");
    EXPECT_EQ(occurrences(testing::internal::GetCapturedStderr(), "\"vsync\" is not a boolean"), 1);

    // Written by the game and damaged again with the very same text: said again.
    Json::Value good;
    // The damaged text is the same 13 bytes as in the round before, so size alone cannot tell the
    // two apart; the save in between has to make the problem count as new.
    good["vsync"] = true;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(writeJsonFile("c.json", good));
    dir.write("c.json", "{\"vsync\": 1 }");
    ASSERT_EQ(loadJsonFile("c.json", root), JsonLoad::Ok);
    jsonBool(root, "vsync", true, "c.json");
    EXPECT_EQ(occurrences(testing::internal::GetCapturedStderr(), "\"vsync\" is not a boolean"), 1);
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
    // A whole value stored as a double is accepted, 60.0 as 60. 60.5 has a fraction and gives the
    // default 30 instead of being cut to 60.
    EXPECT_EQ(jsonInt(obj, "half", 30, "x.json"), 30);
    EXPECT_EQ(jsonInt(obj, "whole", 30, "x.json"), 60);
    EXPECT_FLOAT_EQ(jsonFloat(obj, "ok", 0, "x.json"), 12.f);
    // The library throws when a member is looked up in a text value, so the reader has to check
    // for an object first.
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

TEST(JsonFile, TextsTheLibraryThrowsOnAreNotValidJson)
{
    // The library gives up on deep nesting by throwing, which has to arrive here as a plain false
    // with an error text. The two thousand closed arrays are well-formed, so depth alone rejects
    // them; the thousand-deep texts are also unfinished.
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
    // The largest float is about 3.403e38: 3.4e38 still fits and 3.5e38 does not, though both are
    // ordinary doubles.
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
    EXPECT_FLOAT_EQ(jsonFloat(obj, "floatMax", 7.f, "x.json"), 3.4e38f);
    // A whole number is brought into [1, 5] from any size.
    const struct { const char* key; int expect; bool said; } ints[] = {
        {"five", 5, false}, {"thousand", 5, true}, {"huge", 5, true}, {"below", 1, true}, {"half", 3, true},
        {"big", 5, true},
    };
    for (const auto& c : ints) {
        testing::internal::CaptureStderr();
        // After the key come the default 3 and the bounds 1 and 5: 1000 and 1e308 become 5, -4
        // becomes 1. The bounds must apply before the conversion to int, since converting a double
        // outside the int range is undefined.
        EXPECT_EQ(jsonIntIn(obj, c.key, 3, 1, 5, "x.json", c.key), c.expect) << c.key;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find(std::string("x.json: member \"") + c.key + "\"") != std::string::npos, c.said)
            << c.key << ": " << err;
    }
}
