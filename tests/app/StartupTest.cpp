// The real game binary started in a scratch folder: what it opens, prints,
// writes and with which status it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/TestSupport.h"
#include "tests/WatchedPipe.h"
#include "tests/e2e/GameProcess.h"

namespace {

// The exact text the game is expected to write, compared byte for byte: tabs for indentation, a
// space on both sides of each colon and no newline at the end. A change in how the file is written
// fails the first test even if the settings are the same.
const char* const kDefaultConfig = "{\n\t\"framerate\" : 60,\n\t\"screen\" : \"Borderless\",\n\t\"vsync\" : true\n}";

// Copies the whole file through its stream buffer, in binary so that line ends stay as they are. A
// file that cannot be opened gives an empty string, not a test failure.
std::string sourceFile(const std::string& relative)
{
    std::ifstream in(sourcePath(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(Startup, WithoutConfigOpensTheDefaultWindowWritesTheFileAndEndsWithZero)
{
    // Declared before the game, so it is destroyed after it.
    ScratchDir dir;
    GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    // Start-up is done (window placed, file written) once the shaders are in.
    ASSERT_TRUE(game.waitForOutput("All shaders loaded successfully.\n", 20.0)) << game.output();
    const std::string geometry = game.display().capture("xdotool getwindowgeometry " + game.window());
    EXPECT_NE(geometry.find("1920x1080"), std::string::npos) << geometry;
    // The window is as large as the desktop, so centring gives (1920 - 1920) / 2 = 0 on x, and 0
    // on y likewise.
    EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << "centred on the 1920x1080 desktop: " << geometry;
    EXPECT_EQ(dir.read("config.json"), kDefaultConfig);
    EXPECT_EQ(game.stop(), 0) << game.errors();
}

TEST(Startup, AScreenStyleItDoesNotKnowEndsWithOneAfterTheShaderLines)
{
    // Each row pairs a config with the part of the message that is particular to it. The first
    // differs from an accepted name only in its capital letter, so names are matched with case;
    // the second has no such member; the last two hold a number and an array.
    const struct { const char* config; const char* says; } cases[] = {
        {"{\"screen\": \"windowed\", \"vsync\": true, \"framerate\": 60}", "\"windowed\""},
        {"{\"vsync\": true, \"framerate\": 60}", "missing"},
        {"{\"screen\": 3}", "not a string"},
        {"{\"screen\": [\"Windowed\"]}", "not a string"},
    };
    for (const auto& c : cases) {
        // A new folder for each row, so no config is carried over to the next one.
        ScratchDir dir;
        dir.write("config.json", c.config);
        GameProcess game;
        ASSERT_TRUE(game.start());
        // An expectation, not an assertion: after a wrong status the checks below still run and
        // show what the game printed.
        EXPECT_EQ(game.waitForExit(20.0), 1) << c.config;
        EXPECT_NE(game.output().find("All shaders loaded successfully.\n"), std::string::npos) << c.config;
        const std::string err = game.errors();
        EXPECT_NE(err.find("config.json: member \"screen\""), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("\"Windowed\", \"Borderless\" or \"Fullscreen\""), std::string::npos) << err;
        EXPECT_EQ(dir.read("config.json"), c.config) << "the user's file stays as it was";
        // Under the sanitizers (LeakSanitizer on) this exit frees what
        // start-up made, as a closed window does.
        EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
    }
}

// With no audio device the audio library would report its failure again at
// every sound loaded, every stream opened and every call made (thousands of
// lines a minute): the game says it once and goes on without sound.
TEST(Startup, WithoutAnAudioDeviceTheGameSaysSoOnceAndRuns)
{
    ScratchDir dir;
    GameProcess game;
    // Set before the start, because a process receives its environment when it is launched. The
    // name matches no OpenAL Soft backend, so no device can be opened even on a machine that has
    // one.
    game.setEnvironment("ALSOFT_DRIVERS", "no-such-driver");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    // Through the splash to the menu, whose music is asked for.
    ASSERT_TRUE(game.waitForOutput("Menu\n", 30.0)) << game.output();
    EXPECT_EQ(game.stop(), 0) << game.errors();
    // Taken after the stop, so the counts cover the whole run, shutdown included.
    const std::string err = game.errors();
    EXPECT_EQ(occurrences(err, "No audio device could be opened: the game runs without sound.\n"), 1) << err;
    // The sentence counted above already contains these words once, so a total of 1 means that no
    // other message mentions the device.
    EXPECT_EQ(occurrences(err, "audio device"), 1) << err;
    EXPECT_EQ(occurrences(err, "OpenAL"), 0) << err;
}

TEST(Startup, AnUnreadableConfigRunsWithTheDefaultsAndIsLeftAlone)
{
    // The first text breaks off inside the word true: its screen member is complete, yet the
    // document as a whole does not parse.
    for (const char* broken : {"{\"screen\": \"Windowed\", \"vsync\": tr", ""}) {
        ScratchDir dir;
        dir.write("config.json", broken);
        GameProcess game;
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitForWindow()) << game.errors();
        EXPECT_EQ(game.stop(), 0);
        EXPECT_NE(game.errors().find("config.json"), std::string::npos) << game.errors();
        // Defaults are written only where the file is missing; here they must not replace what the
        // user has.
        EXPECT_EQ(dir.read("config.json"), broken);
    }
}

TEST(Startup, DeeplyNestedFilesAreReadAsDamagedAndLeftAlone)
{
    // As deep as the JSON library goes before it throws.
    const std::string nested(1000, '[');
    ScratchDir dir;
    for (const char* file : {"config.json", "controls.json", "audio.json"})
        dir.write(file, nested);
    GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    ASSERT_TRUE(game.waitForOutput("All shaders loaded successfully.\n", 20.0)) << game.output();
    EXPECT_EQ(game.stop(), 0) << game.errors();
    const std::string err = game.errors();
    // All three names must be reported, so damage in one file does not keep the others from being
    // read.
    for (const char* file : {"config.json", "controls.json", "audio.json"}) {
        EXPECT_NE(err.find(std::string(file) + ": not valid JSON"), std::string::npos) << err;
        EXPECT_EQ(dir.read(file), nested) << file;
    }
}

TEST(Startup, PipesDeviceLinksAndFoldersInPlaceOfItsFilesNeitherStallNorFloodItAndStayAsTheyAre)
{
    namespace fs = std::filesystem;
    // Comes first because the pipes, the link and the later filesystem checks use bare relative
    // names, which must resolve inside this folder.
    ScratchDir dir;
    WatchedPipe controls("controls.json");
    WatchedPipe save("saveFile.json");
    // If a pipe had not been made, the checks that nobody opened it would prove nothing.
    ASSERT_TRUE(controls.made() && save.made());
    // Reading this device never reaches an end, so a reader that waits for end of file would never
    // finish.
    fs::create_symlink("/dev/zero", "config.json");
    // Writing below audio.json makes that name a folder, and the text inside later shows that its
    // content was kept.
    dir.write("audio.json/mine.txt", "keep");

    GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow(20.0)) << game.errors();
    // The splash hands over to the menu, which looks for a save.
    ASSERT_TRUE(game.waitForOutput("Menu\n", 30.0)) << game.output();
    // Polls for at most 100 x 100 ms = 10 s, since the menu line may come out before the save is
    // looked at. Running out of time is not reported here; the count of the saveFile.json line
    // below then fails.
    for (int i = 0; i < 100 && game.errors().find("saveFile.json") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(game.stop(), 0) << game.errors();

    const std::string err = game.errors();
    const struct { const char* line; } lines[] = {
        {"config.json: is a device, not a regular file; using defaults; the file is left as it is.\n"},
        {"controls.json: is a named pipe, not a regular file; using defaults; the file is left as it is.\n"},
        {"audio.json: is a folder, not a regular file; using defaults; the file is left as it is.\n"},
        {"saveFile.json: is a named pipe, not a regular file; it is not used and is left as it is.\n"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(occurrences(err, l.line), 1) << l.line << err;
    // Counting the bare prefix also catches a second message with different wording, which the
    // full-line counts above would miss.
    for (const char* file : {"config.json", "controls.json", "audio.json", "saveFile.json"})
        EXPECT_EQ(occurrences(err, std::string(file) + ":"), 1) << "one line for " << file << ":\n" << err;
    EXPECT_FALSE(controls.opened());
    EXPECT_FALSE(save.opened());
    // Reads the link itself, not what it points to, so a link replaced by a regular file is
    // noticed.
    EXPECT_EQ(fs::read_symlink("config.json"), "/dev/zero");
    EXPECT_TRUE(fs::is_fifo("controls.json"));
    EXPECT_EQ(dir.read("audio.json/mine.txt"), "keep");
}

TEST(Startup, WrongTypedWindowSettingsAreReportedAndTheWindowStillOpens)
{
    ScratchDir dir;
    // The screen style is valid on purpose: a wrong one ends the game with 1, while these two
    // members are only reported.
    dir.write("config.json", "{\"screen\": \"Windowed\", \"vsync\": \"yes\", \"framerate\": \"sixty\"}");
    GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    EXPECT_EQ(game.stop(), 0);
    const std::string err = game.errors();
    EXPECT_NE(err.find("config.json: member \"vsync\""), std::string::npos) << err;
    EXPECT_NE(err.find("config.json: member \"framerate\""), std::string::npos) << err;
}

TEST(Startup, ShaderFailuresEndWithOne)
{
    const std::string good = sourceFile("assets/shaders/default.shader");
    const struct { const char* name; bool withFolder; const char* shader; const char* err; } cases[] = {
        {"no shader folder", false, nullptr, "Info: Aucun fichier .shader trouvé dans assets/shaders/"},
        {"empty folder", true, nullptr, "Info: Aucun fichier .shader trouvé dans assets/shaders/"},
        {"broken shader", true, "void main() { this is not GLSL }",
         "Error: Unable to load shader assets/shaders/broken.shader"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.useOwnAssets();
        // The good shader is written first because that also creates the folder. Row one skips
        // this and has no folder; row two removes the file again below and keeps an empty folder;
        // row three keeps it beside the broken one, so one good shader must not hide the failure.
        if (c.withFolder)
            dir.write("assets/shaders/default.shader", good);
        if (c.shader)
            dir.write("assets/shaders/broken.shader", c.shader);
        else if (c.withFolder)
            std::remove((dir.path() + "/assets/shaders/default.shader").c_str());
        GameProcess game;
        ASSERT_TRUE(game.start());
        EXPECT_EQ(game.waitForExit(20.0), 1) << c.name;
        // Finding no shader at all gives the same summary as a shader that does not load; only the
        // error text checked last tells them apart.
        EXPECT_NE(game.output().find("Some shaders failed to load.\n"), std::string::npos) << c.name << game.output();
        EXPECT_EQ(game.output().find("All shaders loaded successfully."), std::string::npos) << c.name;
        EXPECT_NE(game.errors().find(c.err), std::string::npos) << c.name << ": " << game.errors();
    }
}
