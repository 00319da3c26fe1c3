// What the settings screens do with a file the player's game could not use:
// they still write it when left, say so once, and write what was in use.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <SFML/Audio/Listener.hpp>

#include "app/Application.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/SoundManager.h"
#include "screens/Audio.h"
#include "screens/Controls.h"
#include "screens/Video.h"
#include "tests/TestSupport.h"

namespace {

// Counts occurrences, stepping one character past each hit, so overlapping ones count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// One damaged file and what must be left of it afterwards. The text is a std::string because the
// nested input is built at run time, and name labels a failure in the trace.
struct ScreenCase {
    const char* name;
    const char* file;
    std::string text;
    std::function<void()> visit; // builds the screen and leaves it through Quit
    const char* member;          // a member of the rewritten file, and what it must hold
    // Compared with the member written out as JSON, so a text keeps its quotes ("\"Space\"") and a
    // whole-number volume keeps its fraction ("1.0").
    const char* holds;
};

// Building the screen reads the file, and saveConfig writes back the values the screen then holds.
// Both halves can report a problem, so the tests capture stderr around the whole visit.
void visitVideo()
{
    Video video(0);
    video.saveConfig();
}

void visitAudio()
{
    Audio audio(0);
    audio.saveConfig();
}

// Controls shows the bindings that the InputManager has loaded, so one must exist, built in the
// current scratch directory, before this runs.
void visitControls()
{
    Controls controls(0);
    controls.saveBindings();
}

// 1,000 nested arrays: as deep as the JSON library goes before it throws.
const std::string kNested = std::string(1000, '[');

} // namespace

TEST(DamagedSettingsFiles, LeavingAScreenSaysOnceThatItReplacesTheFileAndWritesWhatIsInUse)
{
    // A missing config or a wrong-typed member means: vsync on, 60 frames; a
    // missing controls file: jump on Space. An unusable volume keeps the one in use (100).
    const ScreenCase cases[] = {
        {"config not JSON", "config.json", R"({"vsync":true,"framerate":)", visitVideo, "framerate", "60"},
        {"config nested", "config.json", kNested, visitVideo, "vsync", "true"},
        {"rate as a text", "config.json", R"({"vsync":true,"framerate":"60","screen":"Windowed"})", visitVideo,
         "framerate", "60"},
        {"vsync as a number", "config.json", R"({"vsync":1,"framerate":30,"screen":"Windowed"})", visitVideo, "vsync",
         "true"},
        {"audio not JSON", "audio.json", R"({"global":0.5,)", visitAudio, "global", "1.0"},
        {"audio nested", "audio.json", kNested, visitAudio, "music", "1.0"},
        {"volume beyond a float", "audio.json", R"({"global":1e308,"sound":0.5,"music":0.5})", visitAudio, "global",
         "1.0"},
        {"volume beyond the bar", "audio.json", R"({"global":2.5,"sound":0.5,"music":0.5})", visitAudio, "global",
         "1.0"},
        {"volume below the bar", "audio.json", R"({"global":0.5,"sound":-1,"music":0.5})", visitAudio, "sound", "0.0"},
        {"controls not JSON", "controls.json", R"({"keys":{"jump":)", visitControls, "jump", "\"Space\""},
        {"controls nested", "controls.json", kNested, visitControls, "jump", "\"Space\""},
        {"jump as a number", "controls.json",
         R"({"keys":{"jump":5,"attack":"M","parry":"L","dash":"Left Control","run":"Left Shift",)"
         R"("up":"W","right":"D","left":"A","down":"S"}})",
         visitControls, "jump", "\"Space\""},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, so neither a file nor its damage carries over to the next
        // one.
        ScratchDir dir;
        dir.write(c.file, c.text);
        // The volumes are process-wide and a visit can change them: the case with sound at -1
        // leaves it at 0. Without this reset the later audio cases would fall back to that instead
        // of 100.
        sf::Listener::setGlobalVolume(100.f);
        soundVolume = 100.f;
        musicVolume = 100.f;
        testing::internal::CaptureStderr();
        // Built after the file is written and inside the capture, because this constructor is what
        // reads controls.json; a message from it has to be counted with those of the visit.
        inputManager = new InputManager();
        c.visit();
        const std::string err = testing::internal::GetCapturedStderr();
        // Exactly one: zero would mean the player's file was replaced without notice, and two
        // would mean that a second step repeated it.
        EXPECT_EQ(count(err, std::string(c.file) + ": was damaged"), 1u) << err;

        Json::Value root;
        // Loading with the game's own reader proves that the rewritten file can be parsed before a
        // member is looked up.
        ASSERT_EQ(loadJsonFile(c.file, root), JsonLoad::Ok) << dir.read(c.file);
        // The bindings sit one level down, under "keys"; the other two files keep their members at
        // the top.
        const Json::Value& values = std::string(c.file) == "controls.json" ? root["keys"] : root;
        EXPECT_EQ(Json::writeString(Json::StreamWriterBuilder(), values[c.member]), c.holds) << dir.read(c.file);

        // The file is sound now: the next visit writes it without a word.
        testing::internal::CaptureStderr();
        c.visit();
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("was damaged"), std::string::npos);
        delete inputManager;
        // Nulled after the delete so that the global does not dangle until the next case builds
        // its own.
        inputManager = nullptr;
    }
}

TEST(DamagedSettingsFiles, ASoundFileIsRewrittenWithoutANote)
{
    ScratchDir dir;
    // Every value here has the right type and range, so any message would be a false alarm. No
    // controls.json is put in place, so visitControls also shows that a missing file is not called
    // damaged.
    const char* const files[][2] = {
        {"config.json", R"({"vsync":false,"framerate":144,"screen":"Windowed"})"},
        {"audio.json", R"({"global":0.5,"sound":0.25,"music":0.75})"},
    };
    for (const auto& f : files)
        dir.write(f[0], f[1]);
    inputManager = new InputManager();
    testing::internal::CaptureStderr();
    visitVideo();
    visitAudio();
    visitControls();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DamagedSettingsFiles, EachProblemIsSaidOnceThoughStartUpAndTheScreenBothReadTheFile)
{
    ScratchDir dir;
    // Both files are valid JSON with wrong members, so loading succeeds and the problems appear
    // only when the members are read.
    dir.write("config.json", R"({"vsync":1,"framerate":"fast","screen":"Windowed"})");
    dir.write("audio.json", R"({"global":1.5,"sound":-0.01,"music":"loud"})");
    inputManager = new InputManager();
    testing::internal::CaptureStderr();
    // What start-up reads of both files.
    Json::Value config;
    ASSERT_EQ(loadJsonFile("config.json", config), JsonLoad::Ok);
    // The results are dropped on purpose: the calls are made for the messages they print, in the
    // order expected below.
    configVsync(config);
    configFramerate(config);
    Json::Value audio;
    ASSERT_EQ(loadJsonFile("audio.json", audio), JsonLoad::Ok);
    for (const char* key : {"global", "sound", "music"})
        volumeGain(audioFileVolume(audio, key, 1.f));
    // Then each screen reads its file again, on every visit.
    for (int visit = 0; visit < 2; ++visit) {
        // Nothing is saved in this loop, so the files stay wrong and both visits meet the same
        // five problems again. Start-up has already reported them, so these reads must add
        // nothing.
        Video video(0);
        Audio audioScreen(0);
    }
    // A number out of range is brought to the nearer end, 1.5 to 100 % and -0.01 to 0 %, while a
    // value of the wrong type falls back to the default.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "config.json: member \"vsync\" is not a boolean; using the default.\n"
              "config.json: member \"framerate\" is not an integer; using the default.\n"
              "audio.json: member \"global\" is 1.5, outside 0 to 1; the volume used is 100 %.\n"
              "audio.json: member \"sound\" is -0.01, outside 0 to 1; the volume used is 0 %.\n"
              "audio.json: member \"music\" is not a number; using the default.\n");
    delete inputManager;
    inputManager = nullptr;
}

TEST(DamagedSettingsFiles, AFolderInPlaceOfASettingsFileIsSaidAsWhatItIsOnceAndKept)
{
    ScratchDir dir;
    // Writing a file below that path makes config.json itself a folder, with content whose loss
    // would show.
    dir.write("config.json/mine.txt", "keep");
    inputManager = new InputManager();
    testing::internal::CaptureStderr();
    Json::Value config;
    EXPECT_EQ(loadJsonFile("config.json", config), JsonLoad::Broken);
    // The second visit is there to show that neither message is repeated.
    visitVideo();
    visitVideo();
    // Two lines, because reading and saving fail separately: the first comes from loading, the
    // second from the first attempt to save.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "config.json: is a folder, not a regular file; using defaults; the file is left as it is.\n"
              "config.json: is a folder, not a regular file, so it is not written over; nothing is saved in it.\n");
    EXPECT_EQ(dir.read("config.json/mine.txt"), "keep");
    delete inputManager;
    inputManager = nullptr;
}
