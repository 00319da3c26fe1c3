/*
 * Checks how game state becomes a save file, how such a file is read back, rejected or deleted,
 * and how the save icon fades. Fixed literals hold the expected text to the byte, and a small
 * valid save serves as input where only its survival matters. SaveManager, MapTransition and
 * GameTimer are reached through instance(), so the tests set the fields they depend on before
 * calling in. File tests create a ScratchDir first, use relative names and read the result back
 * through it. Error reports are checked by capturing stderr around the call.
 */
#include "level/SaveManager.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/JsonFile.h"
#include "level/GameTimer.h"
#include "level/MapTransition.h"
#include "tests/OrdinaryUserAccess.h"
#include "tests/TestSupport.h"

namespace {

// The exact bytes of the default stream writer for a state with every key:
// sorted keys, tab indentation, null gaps, floats widened with 17 digits.
const char* const kFullSave =
    "{\n"
    "\t\"entities\" : \n\t{\n"
    "\t\t\"boss\" : \n\t\t{\n"
    "\t\t\t\"owl\" : \n\t\t\t{\n\t\t\t\t\"alive\" : true\n\t\t\t},\n"
    "\t\t\t\"rat\" : \n\t\t\t{\n\t\t\t\t\"alive\" : true\n\t\t\t}\n"
    "\t\t},\n"
    "\t\t\"checkpoints\" : \n\t\t[\n"
    "\t\t\t{\n\t\t\t\t\"used\" : true\n\t\t\t},\n"
    "\t\t\t{\n\t\t\t\t\"used\" : false\n\t\t\t}\n"
    "\t\t],\n"
    "\t\t\"enemies\" : \n\t\t[\n"
    "\t\t\t{\n\t\t\t\t\"alive\" : true,\n\t\t\t\t\"index\" : 4\n\t\t\t},\n"
    "\t\t\tnull,\n"
    "\t\t\t{\n\t\t\t\t\"alive\" : true,\n\t\t\t\t\"index\" : 7\n\t\t\t}\n"
    "\t\t],\n"
    "\t\t\"lifeDroppers\" : \n\t\t[\n"
    "\t\t\t{\n\t\t\t\t\"index\" : 0\n\t\t\t},\n"
    "\t\t\t{\n\t\t\t\t\"index\" : 2\n\t\t\t}\n"
    "\t\t],\n"
    "\t\t\"player\" : \n\t\t{\n"
    "\t\t\t\"deathCount\" : 2,\n"
    "\t\t\t\"life\" : 3,\n"
    "\t\t\t\"pos\" : \n\t\t\t{\n\t\t\t\t\"x\" : 10.5,\n\t\t\t\t\"y\" : -3.25\n\t\t\t}\n"
    "\t\t},\n"
    "\t\t\"staticEnemies\" : \n\t\t[\n"
    "\t\t\tnull,\n"
    "\t\t\t{\n\t\t\t\t\"alive\" : true,\n\t\t\t\t\"index\" : 1\n\t\t\t}\n"
    "\t\t]\n"
    "\t},\n"
    "\t\"gameTimer\" : \n\t{\n\t\t\"timer\" : 12.300000190734863\n\t},\n"
    "\t\"map\" : \n\t{\n\t\t\"name\" : \"assets/map/map4.json\"\n\t}\n"
    "}";

// With nothing listed, the lists and the boss entry are absent altogether.
const char* const kBareSave =
    "{\n"
    "\t\"entities\" : \n\t{\n"
    "\t\t\"player\" : \n\t\t{\n"
    "\t\t\t\"deathCount\" : 0,\n"
    "\t\t\t\"life\" : 5,\n"
    "\t\t\t\"pos\" : \n\t\t\t{\n\t\t\t\t\"x\" : 1.5,\n\t\t\t\t\"y\" : -2.0\n\t\t\t}\n"
    "\t\t}\n"
    "\t},\n"
    "\t\"gameTimer\" : \n\t{\n\t\t\"timer\" : 0.25\n\t},\n"
    "\t\"map\" : \n\t{\n\t\t\"name\" : \"assets/map/airLVL.json\"\n\t}\n"
    "}";

// Written compactly, unlike the tab-indented writer output, so a file that was read and then
// written again would no longer compare equal to it.
const char* const kGoodSave = "{\"map\": {\"name\": \"assets/map/map4.json\"}, \"gameTimer\": {\"timer\": 3}}";

} // namespace

TEST(SaveManager, FileFormatIsByteExact)
{
    ScratchDir dir;
    SaveContents c;
    // 12.3 has no exact float form, so widening it gives the 12.300000190734863 in kFullSave. The
    // positions 10.5 and -3.25 are exact and keep their short form.
    c.timer = 12.3f;
    c.mapName = "assets/map/map4.json";
    c.life = 3;
    c.deathCount = 2;
    c.posX = 10.5f;
    c.posY = -3.25f;
    // -1 marks a dead enemy. Between living ones it becomes null, so index 7 stays in slot 2
    // instead of moving up to slot 1.
    c.enemies = {4, -1, 7};
    c.staticEnemies = {-1, 1};
    c.ratAlive = true;
    c.owlAlive = true;
    c.checkpoints = {true, false};
    c.lifeDroppers = {0, 2};
    ASSERT_TRUE(writeJsonFile("saveFile.json", c.toJson()));
    EXPECT_EQ(dir.read("saveFile.json"), kFullSave);

    // Trailing dead enemies leave no slot; an all-dead list leaves no key.
    SaveContents tail;
    // Only the leading -1 keeps a slot: the list becomes null, then index 3, which gives the size
    // of 2 checked below.
    tail.enemies = {-1, 3, -1, -1};
    tail.staticEnemies = {-1, -1};
    // const matters: indexing a non-const Json::Value adds a missing key, while the const form
    // only looks it up.
    const Json::Value root = tail.toJson();
    ASSERT_TRUE(root["entities"]["enemies"].isArray());
    EXPECT_EQ(root["entities"]["enemies"].size(), 2u);
    EXPECT_TRUE(root["entities"]["enemies"][0].isNull());
    EXPECT_FALSE(root["entities"].isMember("staticEnemies"));
    EXPECT_FALSE(root["entities"].isMember("boss"));
}

TEST(SaveManager, SaveWritesTheLiveStateAndShowsTheIcon)
{
    ScratchDir dir;
    // 0.25, 1.5 and -2 are exact in binary, so kBareSave needs no long digits. Its life of 5 and
    // death count of 0 are not set here; they come from the state save() finds.
    GameTimer::instance().seconds = 0.25f;
    MapTransition::instance().path = "assets/map/airLVL.json";
    SaveManager& save = SaveManager::instance();
    ASSERT_TRUE(save.save(b2Vec2{1.5f, -2.f}, "saveFile.json"));
    EXPECT_EQ(dir.read("saveFile.json"), kBareSave);
    EXPECT_TRUE(save.iconVisible);
    EXPECT_TRUE(save.iconFadingIn);
    EXPECT_FLOAT_EQ(save.iconTimer, 0.f);
    EXPECT_FALSE(dir.exists("saveFile.json.tmp")) << "no temporary file is left behind";
    // Also catches temporary names with something after ".tmp", such as a process id, which the
    // exact name checked above would miss.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(SaveManager, AFailedWriteKeepsTheOldFileAndShowsNoIcon)
{
    ScratchDir dir;
    // The old content has to be in place before the failing save, so that the final read can tell
    // an untouched file from a truncated or replaced one.
    dir.write("saveFile.json", kGoodSave);
    // Block the writer's temporary file: it cannot be created, so the write fails.
    std::filesystem::create_directory("saveFile.json.tmp" + std::to_string(getpid()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveManager::instance().save(b2Vec2{0.f, 0.f}, "saveFile.json"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("saveFile.json"), std::string::npos) << "the failure is reported";
    EXPECT_EQ(dir.read("saveFile.json"), kGoodSave);
    EXPECT_FALSE(SaveManager::instance().iconVisible);
}

TEST(SaveManager, UnusableSavesAreRejectedAndLeftOnDisk)
{
    ScratchDir dir;
    // The rejected rows run from broken text to wrong structure to wrong path: empty, cut off, an
    // array as root, no map, a map that is a string, a name that is a number, then well-formed
    // saves whose path lies elsewhere, climbs out with ".." or has another extension.
    const struct { const char* text; bool accepted; } cases[] = {
        {kGoodSave, true},
        {"", false},
        {"{\"map\": {\"name\": \"assets/map/map4.json\"", false},
        {"[1, 2, 3]", false},
        {"{}", false},
        {"{\"map\": \"assets/map/map4.json\"}", false},
        {"{\"map\": {\"name\": 4}}", false},
        {"{\"map\": {\"name\": \"/etc/passwd.json\"}}", false},
        {"{\"map\": {\"name\": \"assets/map/../../secret.json\"}}", false},
        {"{\"map\": {\"name\": \"assets/map/map4.tmx\"}}", false},
    };
    for (const auto& c : cases) {
        dir.write("backupFile.json", c.text);
        // A fresh value for each row, so the null check below cannot be disturbed by what the
        // accepted row filled in.
        Json::Value root;
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveManager::readSaveFile("backupFile.json", root), c.accepted) << c.text;
        // Ends the capture as well as returning the text. Googletest allows one stderr capture at
        // a time, so each start needs its own matching end.
        const std::string err = testing::internal::GetCapturedStderr();
        if (!c.accepted) {
            EXPECT_NE(err.find("backupFile.json"), std::string::npos) << "a console line names the file: " << c.text;
            EXPECT_TRUE(root.isNull()) << "nothing of a rejected file is handed on";
        }
        EXPECT_EQ(dir.read("backupFile.json"), c.text) << "reading never rewrites the file";
    }
    Json::Value root;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveManager::readSaveFile("saveFile.json", root));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing save is not an error";
}

TEST(SaveManager, MapPathsFromFilesMustStayUnderTheMapFolder)
{
    // The near misses pin down the rule: a bare ".json" has no name before it, ".json.bak" does
    // not end in .json, "assets/maps/" differs at the folder's slash, and "./assets/map/" is
    // refused although it leads to the same folder.
    const struct { const char* path; bool safe; } cases[] = {
        {"assets/map/map4.json", true},
        {"assets/map/airLVL.json", true},
        {"assets/map/sub/level.json", true},
        {"assets/map/.json", false},
        {"assets/map/", false},
        {"", false},
        {"map4.json", false},
        {"/work/assets/map/map4.json", false},
        {"./assets/map/map4.json", false},
        {"assets/map/../map4.json", false},
        {"assets/map/..\\..\\x.json", false},
        {"assets/map/a/../b.json", false},
        {"assets/map/map4.json.bak", false},
        {"assets/maps/map4.json", false},
        {"C:\\assets\\map\\map4.json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveManager::isSafeMapPath(c.path), c.safe) << c.path;
    // The length of 19 keeps the zero byte and the "b.json" after it; without it the string would
    // stop at "assets/map/a". The whole string ends in .json, but a C file call would see only the
    // part before the zero.
    EXPECT_FALSE(SaveManager::isSafeMapPath(std::string("assets/map/a\0b.json", 19)));
}

TEST(SaveManager, DeletingTheSaveResetsThePathButTheBackupDoesNot)
{
    ScratchDir dir;
    SaveManager& save = SaveManager::instance();
    MapTransition& transition = MapTransition::instance();

    dir.write("saveFile.json", kGoodSave);
    dir.write("backupFile.json", kGoodSave);
    save.checkSaveFile();
    EXPECT_TRUE(save.saveExists);
    EXPECT_TRUE(save.hasBackup());

    // Set to something other than map4.json, the value a reset gives, so that an unwanted reset
    // would show.
    transition.path = "assets/map/airLVL.json";
    save.deleteSave("backupFile.json");
    EXPECT_FALSE(save.hasBackup());
    EXPECT_TRUE(save.saveExists);
    EXPECT_EQ(transition.path, "assets/map/airLVL.json");

    save.deleteSave("saveFile.json");
    EXPECT_FALSE(dir.exists("saveFile.json"));
    EXPECT_FALSE(save.saveExists);
    EXPECT_EQ(transition.path, "assets/map/map4.json");

    // Deleting a missing save still resets the path and the flag.
    transition.path = "assets/map/airLVL.json";
    // The flag is raised by hand with no file on disk, so only deleteSave itself can clear it.
    save.saveExists = true;
    save.deleteSave("saveFile.json");
    EXPECT_FALSE(save.saveExists);
    EXPECT_EQ(transition.path, "assets/map/map4.json");
    save.checkSaveFile();
    EXPECT_FALSE(save.saveExists);
}

TEST(SaveManager, IconFadesInHoldsAndFadesOutAndASecondSaveRestartsIt)
{
    ScratchDir dir;
    SaveManager& save = SaveManager::instance();
    save.prepareIcon();
    EXPECT_EQ(save.iconSprite.getPosition(), sf::Vector2f(1824.f, 972.f));
    EXPECT_EQ(save.iconSprite.getScale(), sf::Vector2f(0.5f, 0.5f));

    const float dt = 1.f / 60.f;
    auto run = [&](float seconds) {
        // Adding 0.5 rounds to the nearest count: 0.55 s gives 33 updates even if the float
        // product lands just below 33.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i)
            save.updateIcon(dt);
    };
    ASSERT_TRUE(save.save(b2Vec2{0.f, 0.f}, "saveFile.json"));
    run(0.5f);
    EXPECT_NEAR(save.iconSprite.getColor().a, 127, 3);

    ASSERT_TRUE(save.save(b2Vec2{0.f, 0.f}, "saveFile.json"));
    // One update into the new fade the alpha is about 255 / 60, or 4; a fade that simply went on
    // would be near 130.
    save.updateIcon(dt);
    EXPECT_LT(save.iconSprite.getColor().a, 10) << "a second save drops the icon to near transparency";
    run(1.f);
    EXPECT_EQ(save.iconSprite.getColor().a, 255);
    // Brings the icon to about 3.02 s after the second save, just into the fade-out, where alpha
    // is still about 250.
    run(2.f);
    EXPECT_TRUE(save.iconVisible);
    EXPECT_GT(save.iconSprite.getColor().a, 200);
    run(0.5f);
    EXPECT_TRUE(save.iconVisible);
    EXPECT_NEAR(save.iconSprite.getColor().a, 127, 6);
    // The updates since the second save now total 1 + 60 + 120 + 30 + 33 = 244, about 4.07 s, a
    // little past the end so that rounding in the summed time cannot matter.
    run(0.55f);
    EXPECT_FALSE(save.iconVisible) << "gone 4 s after the second save";
}

TEST(SaveManager, ASaveOrBackupTheGameCannotReadIsNoSaveIsSaidOnceAndIsNeverDeletedOrReplaced)
{
    ScratchDir dir;
    SaveManager& save = SaveManager::instance();
    for (const char* file : {"saveFile.json", "backupFile.json"}) {
        dir.write(file, kGoodSave);
        ::chmod(file, 0);
    }
    std::string err;
    {
        // Root ignores permission bits, so mode 0 blocks reading only for an ordinary user. The
        // block ends this object before the final reads, which have to open the same mode 0 files.
        OrdinaryUserAccess user(dir.path());
        ASSERT_TRUE(user.active());
        testing::internal::CaptureStderr();
        save.checkSaveFile();
        EXPECT_FALSE(save.saveExists);
        EXPECT_FALSE(save.hasSave()) << "the menu offers no Continue";
        EXPECT_FALSE(save.hasBackup());
        // New Game, a level change, the level load: each would delete one.
        save.deleteSave("saveFile.json");
        save.deleteSave("backupFile.json");
        EXPECT_FALSE(save.save({1.0f, -1.0f}, "saveFile.json")) << "nor is it written over";
        EXPECT_FALSE(save.iconVisible);
        err = testing::internal::GetCapturedStderr();
    }
    // The match is exact, so repeats count: six calls touch the two files, yet each file is
    // reported unreadable once, and only the refused save adds a third line.
    EXPECT_EQ(err, "saveFile.json: cannot be opened for reading; it is not used and is left as it is.\n"
                   "backupFile.json: cannot be opened for reading; it is not used and is left as it is.\n"
                   "saveFile.json: cannot be opened for reading, so it is not written over; nothing is saved in it.\n");
    for (const char* file : {"saveFile.json", "backupFile.json"})
        EXPECT_EQ(dir.read(file), kGoodSave) << file;
}
