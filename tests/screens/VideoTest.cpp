/*
 * Drives the video settings screen with simulated presses and mouse moves, and checks its
 * selection, labels, saved file and effect on the window. A press on the main list either acts at
 * once or opens a list of styles or frame rates, which then takes the input until an entry is
 * chosen or Back closes it. Choices change the screen's values, and the file is written only on
 * leaving. Input manager, context and pending screen change are globals, so tests set up or reset
 * the ones they depend on.
 */
#include "screens/Video.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "app/Application.h"
#include "app/InputManager.h"
#include "app/SoundManager.h"
#include "screens/Audio.h"
#include "screens/Controls.h"
#include "tests/TestSupport.h"
#include "tests/screens/HeldInput.h"

namespace {

using D = MenuDirection;

// What leaving the screen writes when there was no file to read. It is compared character by
// character, so the tabs, the spaces round the colons and the order of the members all matter.
const char* const kDefaultConfig = "{\n\t\"framerate\" : 60,\n\t\"screen\" : \"Borderless\",\n\t\"vsync\" : true\n}";

class VideoScreen : public ::testing::Test {
protected:
    void SetUp() override { inputManager = new InputManager(); }

    ScratchDir dir;
    HeldInput input;
};

std::string text(const sf::Text& t)
{
    return t.getString().toAnsiString();
}

} // namespace

TEST_F(VideoScreen, MainListIsNumberedBottomUpAndWraps)
{
    Video video(0);
    // Up raises the index because 0 is the bottom button: 0, 1, 2, 3 and back to 0. Down from 0
    // then wraps to 3.
    const struct { D d; int index; } steps[] = {
        {D::Up, 1}, {D::Up, 2}, {D::Up, 3}, {D::Up, 0}, {D::Down, 3}, {D::Down, 2},
    };
    // The list wraps, so every move clicks.
    std::vector<std::string> sounds;
    // The log is a pointer to this local vector, so it has to be taken away again before the
    // vector goes out of scope.
    SoundManager::setCallLog(&sounds);
    for (const auto& s : steps) {
        sounds.clear();
        input.press(video, s.d);
        EXPECT_EQ(video.selectedIndex, s.index);
        // Comparing the whole list shows that a move plays exactly one sound, also when it wraps.
        EXPECT_EQ(sounds, std::vector<std::string>{"play navigationClick"});
    }
    SoundManager::setCallLog(nullptr);
    EXPECT_FALSE(video.styleListOpen);
    EXPECT_FALSE(video.framerateListOpen);
}

TEST_F(VideoScreen, OptionListsOpenAtTheirTopWrapAndBackOnlyCloses)
{
    struct Case {
        int mainIndex;
        bool style;
        int count;
    };
    // The main index decides which list opens: 3 the styles with three entries, 2 the rates with
    // four.
    for (const Case c : {Case{3, true, 3}, Case{2, false, 4}}) {
        Video video(c.mainIndex);
        testing::internal::CaptureStdout();
        input.press(video, D::Confirm);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.style ? "Screen Button\n" : "Framerate Button\n");
        EXPECT_EQ(video.styleListOpen, c.style);
        EXPECT_EQ(video.framerateListOpen, !c.style);
        // The option lists are numbered from the top, the other way round from the main list, so
        // here Down raises the index.
        EXPECT_EQ(video.selectedIndex, 0);

        input.press(video, D::Up);
        EXPECT_EQ(video.selectedIndex, c.count - 1) << "Up from the top wraps to the bottom";
        input.press(video, D::Down);
        EXPECT_EQ(video.selectedIndex, 0);
        input.press(video, D::Down);
        EXPECT_EQ(video.selectedIndex, 1);

        std::vector<std::string> sounds;
        SoundManager::setCallLog(&sounds);
        // Back is pressed from entry 1, so a return to the main index shows that the old selection
        // was restored and not just left standing.
        input.press(video, D::Back);
        SoundManager::setCallLog(nullptr);
        EXPECT_TRUE(sounds.empty()) << "closing a list is silent";
        EXPECT_FALSE(video.styleListOpen);
        EXPECT_FALSE(video.framerateListOpen);
        EXPECT_EQ(video.selectedIndex, c.mainIndex);
        EXPECT_FALSE(screenChangePending);
        EXPECT_FALSE(dir.exists("config.json")) << "Back in a list saves nothing";
        EXPECT_EQ(video.screen, "Borderless");
        EXPECT_EQ(video.framerate, 60);
    }
}

TEST_F(VideoScreen, EachRateButtonSetsItsOwnNumber)
{
    const struct { int entry; int rate; const char* label; } cases[] = {
        {0, 30, "30"}, {1, 60, "60"}, {2, 120, "120"}, {3, 144, "144"},
    };
    // A new screen for each case, since the list opens on entry 0 and the number of Down presses
    // is counted from there. Two presses, for example, reach 120.
    for (const auto& c : cases) {
        Video video(2);
        input.press(video, D::Confirm);
        for (int i = 0; i < c.entry; ++i)
            input.press(video, D::Down);
        input.press(video, D::Confirm);
        EXPECT_EQ(video.framerate, c.rate);
        EXPECT_EQ(text(video.framerateLabel), c.label);
        EXPECT_FALSE(video.framerateListOpen);
        EXPECT_EQ(video.selectedIndex, 2);
    }
}

TEST_F(VideoScreen, VsyncTogglesItsValueAndLabelEachTime)
{
    Video video(1);
    // The scratch directory holds no config file yet, so the screen starts from the default with
    // vsync on. The rest of the test depends on that.
    ASSERT_TRUE(video.vsync);
    EXPECT_EQ(text(video.vsyncLabel), "On");
    testing::internal::CaptureStdout();
    input.press(video, D::Confirm);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VSync Button\n");
    EXPECT_FALSE(video.vsync);
    EXPECT_EQ(text(video.vsyncLabel), "Off");
    input.press(video, D::Confirm);
    EXPECT_TRUE(video.vsync);
    EXPECT_EQ(text(video.vsyncLabel), "On");
    EXPECT_EQ(video.selectedIndex, 1);
}

TEST_F(VideoScreen, ConfigFileCases)
{
    const struct {
        const char* name;
        // Null means that no file is written for the case.
        const char* text;
        bool vsync;
        int framerate;
        // Kept apart from the number so that the label is checked as the player reads it, also for
        // a rate such as 75 that has no button.
        const char* rateLabel;
        const char* screen;
    } cases[] = {
        {"missing", nullptr, true, 60, "60", "Borderless"},
        {"complete", R"({"vsync":false,"framerate":120,"screen":"Windowed"})", false, 120, "120", "Windowed"},
        {"a rate that is not offered", R"({"vsync":true,"framerate":75,"screen":"Fullscreen"})", true, 75, "75",
         "Fullscreen"},
        // Read as start-up reads them: no vsync, no limit.
        {"only the style", R"({"screen":"Borderless"})", false, 0, "0", "Borderless"},
        // A member of the wrong type is damage: the default file's value.
        {"wrong types", R"({"vsync":"yes","framerate":"fast","screen":"Windowed"})", true, 60, "60", "Windowed"},
        {"rate as a text", R"({"vsync":false,"framerate":"60","screen":"Windowed"})", false, 60, "60", "Windowed"},
        // Quit writes the style back, so it must be one the next start can open.
        {"no style", R"({"vsync":true,"framerate":30})", true, 30, "30", "Borderless"},
        {"style in lower case", R"({"vsync":true,"framerate":30,"screen":"windowed"})", true, 30, "30", "Borderless"},
        {"style not a text", R"({"vsync":true,"framerate":30,"screen":[1]})", true, 30, "30", "Borderless"},
        {"not JSON", R"({"vsync":tr)", true, 60, "60", "Borderless"},
        {"not an object", "42", true, 60, "60", "Borderless"},
    };
    for (const auto& c : cases) {
        // Clears away the file of the case before. When there is none the call just fails, which
        // does no harm here.
        std::remove("config.json");
        if (c.text)
            dir.write("config.json", c.text);
        // The file is read while the screen is built, so it has to be in place before this line.
        Video video(0);
        EXPECT_EQ(video.vsync, c.vsync) << c.name;
        EXPECT_EQ(video.framerate, c.framerate) << c.name;
        EXPECT_EQ(video.screen, c.screen) << c.name;
        EXPECT_EQ(text(video.vsyncLabel), c.vsync ? "On" : "Off") << c.name;
        EXPECT_EQ(text(video.framerateLabel), c.rateLabel) << c.name;
        EXPECT_EQ(text(video.screenLabel), c.screen) << c.name;
        // Showing the values never writes the file.
        if (c.text)
            EXPECT_EQ(dir.read("config.json"), c.text) << c.name;
        else
            EXPECT_FALSE(dir.exists("config.json")) << c.name;
    }
}

TEST_F(VideoScreen, QuitAndBackRewriteTheFileWithTheCurrentValues)
{
    for (const bool back : {false, true}) {
        // The flag is global and the first round leaves it set, so without this reset the second
        // round would pass even if Back asked for nothing.
        screenChangePending = false;
        std::remove("config.json");
        Video video(0);
        testing::internal::CaptureStdout();
        // Index 0 is Quit, so Confirm presses that button. Both ways out must print, save and ask
        // for the same screen.
        input.press(video, back ? D::Back : D::Confirm);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Settings\n");
        EXPECT_EQ(dir.read("config.json"), kDefaultConfig);
        EXPECT_TRUE(screenChangePending);
        EXPECT_EQ(nextScreenId, ScreenId::Settings);
        EXPECT_EQ(screenArgument, 1);
    }

    // A damaged file comes back as one the next start can use.
    screenChangePending = false;
    dir.write("config.json", R"({"vsync":false,"framerate":144,"screen":""})");
    Video video(0);
    // Called directly, without a key press, to look at the round trip from a file that was read to
    // the file written back.
    video.saveConfig();
    EXPECT_EQ(dir.read("config.json"),
              "{\n\t\"framerate\" : 144,\n\t\"screen\" : \"Borderless\",\n\t\"vsync\" : false\n}");
}

TEST_F(VideoScreen, AFailedWriteIsReportedAndTheScreenStillLeaves)
{
    // A directory of that name makes opening the file for writing fail, without any need to change
    // permissions.
    std::filesystem::create_directory("config.json");
    Video video(0);
    testing::internal::CaptureStderr();
    video.saveConfig();
    const std::string err = testing::internal::GetCapturedStderr();
    // Only the file's name is looked for, so the wording of the message can change freely.
    EXPECT_NE(err.find("config.json"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_directory("config.json"));
    // A failed save must not keep the player on this screen.
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Settings);
}

TEST_F(VideoScreen, ChoosingAStyleRecreatesTheWindowWithTheLetterboxedGameView)
{
    appContext = new AppContext();
    // A view the window's default one cannot be mistaken for.
    appContext->view.setSize(1920.f, 1080.f);
    // Off the middle of a 1920 by 1080 area, where the centre would be (960, 540). The viewport
    // below is likewise unlike a letterboxed one, so a view left unchanged would show up too.
    appContext->view.setCenter(700.f, 300.f);
    appContext->view.setViewport({0.25f, 0.25f, 0.5f, 0.5f});
    appContext->window = createWindow(60, false, sf::Style::Default);

    // Fullscreen would take over the display every test shares.
    const struct { int entry; const char* screen; } cases[] = {{2, "Windowed"}, {1, "Borderless"}};
    for (const auto& c : cases) {
        Video video(3);
        // Opens the style list on its top entry. The presses that follow count down from there,
        // two for Windowed and one for Borderless.
        input.press(video, D::Confirm);
        for (int i = 0; i < c.entry; ++i)
            input.press(video, D::Down);
        input.press(video, D::Confirm);
        EXPECT_EQ(video.screen, c.screen);
        EXPECT_EQ(text(video.screenLabel), c.screen);
        EXPECT_FALSE(video.styleListOpen);
        EXPECT_EQ(video.selectedIndex, 3);

        // Fetched from the context after the choice, so the checks look at the window as the
        // choice left it.
        sf::RenderWindow& window = *appContext->window;
        ASSERT_TRUE(window.isOpen());
        const sf::Vector2u size = window.getSize();
        // Worked out from the size the window really has, as the desktop may not grant the size
        // that was asked for.
        const sf::FloatRect expected = letterboxViewport(size.x, size.y);
        const sf::FloatRect got = window.getView().getViewport();
        EXPECT_FLOAT_EQ(got.left, expected.left);
        EXPECT_FLOAT_EQ(got.top, expected.top);
        EXPECT_FLOAT_EQ(got.width, expected.width);
        EXPECT_FLOAT_EQ(got.height, expected.height);
        // Size and centre must come from the game view unchanged; only the viewport is replaced to
        // suit the window.
        EXPECT_EQ(window.getView().getSize(), sf::Vector2f(1920.f, 1080.f));
        EXPECT_EQ(window.getView().getCenter(), sf::Vector2f(700.f, 300.f));
    }
    EXPECT_FALSE(dir.exists("config.json")) << "only Quit writes the file";
    // The window goes first, because the pointer to it is kept in the context. The global is then
    // cleared so that it does not point at freed memory.
    delete appContext->window;
    delete appContext;
    appContext = nullptr;
}

TEST_F(VideoScreen, HoverTakesTheActiveListOnly)
{
    Video video(0);
    // Never opened; it is there because mouseMoved takes a window.
    sf::RenderWindow idle;
    sf::Event::MouseMoveEvent onStyle{};
    // This point lies on the Style button, index 3 of the main list.
    onStyle.x = 384;
    onStyle.y = 324;
    video.mouseMoved(onStyle, idle);
    EXPECT_EQ(video.selectedIndex, 3);
    EXPECT_TRUE(video.hovering);

    // With the rate list open, the main buttons under it do not react.
    input.press(video, D::Up); // 0: Quit (wrapped from Style)
    input.press(video, D::Up);
    input.press(video, D::Up); // 2: Framerate
    input.press(video, D::Confirm);
    ASSERT_TRUE(video.framerateListOpen);
    // The same point that chose Style before must now leave the rate list's selection at 0.
    video.mouseMoved(onStyle, idle);
    EXPECT_EQ(video.selectedIndex, 0);
    sf::Event::MouseMoveEvent onRate120{};
    // A point on the third rate, which is index 2 because this list counts from the top.
    onRate120.x = 960;
    onRate120.y = 594;
    video.mouseMoved(onRate120, idle);
    EXPECT_EQ(video.selectedIndex, 2);
}

TEST_F(VideoScreen, TheFactoryBuildsEachSettingsScreenWithItsSelection)
{
    // Builds a screen through the same globals the program uses, then takes it out of
    // currentScreen. The caller owns the result and must delete it, and the next build starts with
    // no current screen.
    const auto build = [](ScreenId id, std::int32_t argument) {
        currentScreenId = id;
        screenArgument = argument;
        createScreen();
        State* built = currentScreen;
        currentScreen = nullptr;
        return built;
    };
    State* video = build(ScreenId::Video, 3);
    // Asserted before the cast below, which does not check the type itself.
    ASSERT_NE(dynamic_cast<Video*>(video), nullptr);
    EXPECT_EQ(static_cast<Video*>(video)->selectedIndex, 3);
    delete video;
    // The hub passes 0; anything past the list is kept inside it.
    State* audio = build(ScreenId::Audio, 5);
    ASSERT_NE(dynamic_cast<Audio*>(audio), nullptr);
    // An argument of 5 ends up as 0, the first entry, and not as the last one.
    EXPECT_EQ(static_cast<Audio*>(audio)->selectedIndex, 0);
    delete audio;
    State* controls = build(ScreenId::Controls, 0);
    ASSERT_NE(dynamic_cast<Controls*>(controls), nullptr);
    delete controls;
}

// The chosen rate reaches the window: its limiter then holds every frame for
// at least 1/30 s, so ten frames after the first can not take less than
// 10/30 s however fast the machine is.
TEST_F(VideoScreen, ThirtyFramesASecondHoldsTheWindowsFrames)
{
    appContext = new AppContext();
    appContext->window = new sf::RenderWindow(sf::VideoMode(64, 64), "rate");
    sf::RenderWindow& window = *appContext->window;
    // The window starts without vsync or a limit of its own, so the waiting measured below has to
    // come from the rate chosen on the screen.
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    Video video(2);
    input.press(video, D::Confirm);
    input.press(video, D::Confirm); // the list opens on its top entry, 30
    // Without the rate of 30 the timing below would say nothing, so the test stops here.
    ASSERT_EQ(video.framerate, 30);

    // One frame before the clock starts brings the limiter into step. Otherwise time already
    // passed since its last frame could shorten the first wait measured.
    window.display();
    sf::Clock clock;
    for (int i = 0; i < 10; ++i)
        window.display();
    // Ten frames at 30 a second take about 0.333 s, and 0.01 s is allowed for timer rounding.
    // There is no upper bound, so a slow machine does not fail the test.
    EXPECT_GE(clock.getElapsedTime().asSeconds(), 10.f / 30.f - 0.01f);
}
