/*
 * Exercises the audio screen's three sliders, Global, Sound and Music, and its Quit button by
 * keys, mouse and settings file. Opening the screen takes slider values from the current volumes
 * and then from audio.json; each update carries them back to the volumes, and leaving writes them
 * to the file. The volumes, the input manager and the pending screen change are globals, so they
 * are set again before a test or pass relies on them. The last test needs a display of its own,
 * because a drag reads the real pointer.
 */
#include "screens/Audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Audio/Listener.hpp>

#include "app/AppContext.h"
#include "app/InputManager.h"
#include "app/SoundManager.h"
#include "tests/TestSupport.h"
#include "tests/PointerWindow.h"
#include "tests/screens/HeldInput.h"

namespace {

using D = MenuDirection;

// Starts each test from full volumes and a new input manager, since earlier tests change these
// globals. The scratch directory keeps audio.json apart from other runs.
class AudioScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        inputManager = new InputManager();
        sf::Listener::setGlobalVolume(100.f);
        soundVolume = 100.f;
        musicVolume = 100.f;
    }

    sf::Event::MouseButtonEvent left(int x, int y)
    {
        sf::Event::MouseButtonEvent e{};
        e.button = sf::Mouse::Left;
        e.x = x;
        e.y = y;
        return e;
    }

    ScratchDir dir;
    HeldInput input;
    sf::RenderWindow idle; // never opened: the handlers that take one do not read it
};

// Counts instead of stopping at the first, so a test also notices when two sliders are selected at
// once.
int selectedSliders(const Audio& a)
{
    int n = 0;
    for (const Slider& s : a.sliders)
        n += s.selected ? 1 : 0;
    return n;
}

} // namespace

TEST_F(AudioScreen, FocusClimbsFromQuitThroughTheSlidersAndDropsBack)
{
    Audio audio(0);
    ASSERT_EQ(audio.sliders.size(), 3u);
    EXPECT_FALSE(audio.slidersFocused);
    // The index is read together with slidersFocused: 0 means Quit while the buttons have the
    // focus and the Global slider while the sliders have it.
    EXPECT_EQ(audio.selectedIndex, 0);

    // Each move clicks; a refused one is silent.
    const struct { D d; bool focused; int index; int clicks; } steps[] = {
        {D::Up, true, 2, 1},   // the lowest slider, Music
        {D::Up, true, 1, 1},
        {D::Up, true, 0, 1},
        {D::Up, true, 0, 0},   // nothing above Global
        {D::Down, true, 1, 1},
        {D::Down, true, 2, 1},
        {D::Down, false, 0, 1}, // back to Quit
        {D::Down, false, 0, 0}, // Down is not read on the buttons
    };
    std::vector<std::string> sounds;
    SoundManager::setCallLog(&sounds);
    for (const auto& s : steps) {
        // Emptied before each move, so the count below belongs to that move alone and a refused
        // one must show zero.
        sounds.clear();
        input.press(audio, s.d);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play navigationClick"), s.clicks);
        EXPECT_EQ(audio.slidersFocused, s.focused);
        EXPECT_EQ(audio.selectedIndex, s.index);
        EXPECT_EQ(selectedSliders(audio), s.focused ? 1 : 0);
        if (s.focused) {
            EXPECT_TRUE(audio.sliders[static_cast<std::size_t>(s.index)].selected);
        }
    }
    SoundManager::setCallLog(nullptr);
    EXPECT_FALSE(screenChangePending);
}

TEST_F(AudioScreen, SlidersStartAtTheCurrentVolumesAndTheVolumesFollowThem)
{
    // Three different volumes, so a slider wired to the wrong one would show. Sliders hold
    // fractions, volumes percentages: 90 becomes 0.9.
    sf::Listener::setGlobalVolume(90.f);
    soundVolume = 40.f;
    musicVolume = 70.f;
    Audio audio(0);
    EXPECT_FLOAT_EQ(audio.sliders[0].value, 0.9f);
    EXPECT_FLOAT_EQ(audio.sliders[1].value, 0.4f);
    EXPECT_FLOAT_EQ(audio.sliders[2].value, 0.7f);
    // The bar starts at x = 576 and is 400 wide, so a value of 0.4 puts the knob at 736.
    EXPECT_FLOAT_EQ(audio.sliders[1].knob.getPosition().x, 576.f + 0.4f * 400.f);

    // Held Right on the Music slider raises the music volume frame by frame.
    input.press(audio, D::Up);
    // One press of Up from Quit lands on Music, the lowest slider, so the held key moves that one;
    // ten updates take it from 0.7 to 0.825.
    input.hold(D::Right);
    for (int i = 0; i < 10; ++i)
        audio.update(0.016f);
    input.releaseAll();
    EXPECT_NEAR(audio.sliders[2].value, 0.825f, 1e-5);
    EXPECT_NEAR(musicVolume, 82.5f, 1e-3);
    EXPECT_FLOAT_EQ(soundVolume, 40.f);
    EXPECT_NEAR(sf::Listener::getGlobalVolume(), 90.f, 1e-3);
}

TEST_F(AudioScreen, AudioFileCases)
{
    // Expected values depend on how far the file can be used. In a valid object a missing key
    // counts as 0, a value that is not a number keeps the current volume, and a number is taken as
    // it stands. Text that does not parse as an object leaves the three volumes as they were.
    const struct { const char* name; const char* text; float global, sound, music; } cases[] = {
        {"missing", nullptr, 0.9f, 0.4f, 0.7f},
        {"all three", R"({"global":0.5,"sound":0.25,"music":1})", 0.5f, 0.25f, 1.f},
        {"only global: the others are silent", R"({"global":0.5})", 0.5f, 0.f, 0.f},
        {"outside 0..1 kept", R"({"global":1.5,"sound":-0.5,"music":0})", 1.5f, -0.5f, 0.f},
        {"not a number keeps the volume", R"({"global":"loud","sound":0.1,"music":[1]})", 0.9f, 0.1f, 0.7f},
        {"not JSON: nothing applied", "{\"global\": 0.", 0.9f, 0.4f, 0.7f},
        {"not an object: nothing applied", "[0, 0, 0]", 0.9f, 0.4f, 0.7f},
        {"empty file", "", 0.9f, 0.4f, 0.7f},
    };
    for (const auto& c : cases) {
        // Removes the previous case's file, without which the case that writes none would read old
        // settings.
        std::remove("audio.json");
        // Null means no file at all, which differs from the empty string that creates an empty
        // one.
        if (c.text)
            dir.write("audio.json", c.text);
        // Set again for each case, because these are the values the sliders fall back to when the
        // file gives none.
        sf::Listener::setGlobalVolume(90.f);
        soundVolume = 40.f;
        musicVolume = 70.f;
        Audio audio(0);
        EXPECT_FLOAT_EQ(audio.sliders[0].value, c.global) << c.name;
        EXPECT_FLOAT_EQ(audio.sliders[1].value, c.sound) << c.name;
        EXPECT_FLOAT_EQ(audio.sliders[2].value, c.music) << c.name;
        // The knob follows the value even beyond the bar: 1.5 puts it at 1176, past the right end
        // at 976.
        EXPECT_FLOAT_EQ(audio.sliders[0].knob.getPosition().x, 576.f + c.global * 400.f) << c.name;
        // Reading never rewrites the player's file.
        if (c.text)
            EXPECT_EQ(dir.read("audio.json"), c.text) << c.name;
        else
            EXPECT_FALSE(dir.exists("audio.json")) << c.name;
    }
}

TEST_F(AudioScreen, OutOfRangeValuesReachTheAudioLibraryAsUsableGains)
{
    dir.write("audio.json", R"({"global":1.5,"sound":-0.5,"music":0.5})");
    Audio audio(0);
    // One update carries the slider values to the volumes and limits them on the way: 1.5 arrives
    // as 100 and -0.5 as 0. The slider itself keeps its 1.5, so the file's value is not lost by
    // opening the screen.
    audio.update(0.016f);
    EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 100.f);
    EXPECT_FLOAT_EQ(soundVolume, 0.f);
    EXPECT_FLOAT_EQ(musicVolume, 50.f);
    EXPECT_FLOAT_EQ(audio.sliders[0].value, 1.5f);
}

TEST_F(AudioScreen, QuitAndBackWriteTheSliderValuesInTheWritersKeyOrder)
{
    for (const bool back : {false, true}) {
        // The first pass leaves this true, so without the reset the second would pass even if Back
        // did nothing.
        screenChangePending = false;
        std::remove("audio.json");
        Audio audio(0);
        audio.sliders[0].value = 1.f;
        // A float cannot hold 0.8 exactly, so the file shows 0.80000001192092896; 1 and 0.25 are
        // exact and print short.
        audio.sliders[1].value = 0.8f;
        audio.sliders[2].value = 0.25f;
        testing::internal::CaptureStdout();
        if (back)
            input.press(audio, D::Back);
        else
            input.press(audio, D::Confirm);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Settings\n");
        // Keys come out in alphabetical order, with music before sound, although the sliders stand
        // in the order Global, Sound, Music.
        EXPECT_EQ(dir.read("audio.json"),
                  "{\n\t\"global\" : 1.0,\n\t\"music\" : 0.25,\n\t\"sound\" : 0.80000001192092896\n}");
        EXPECT_TRUE(screenChangePending);
        EXPECT_EQ(nextScreenId, ScreenId::Settings);
        EXPECT_EQ(screenArgument, 2);
    }
}

TEST_F(AudioScreen, AFailedWriteIsReportedAndTheScreenStillLeaves)
{
    // A directory under the file's name makes opening it for writing fail on any account, even one
    // that ignores file permissions.
    std::filesystem::create_directory("audio.json");
    Audio audio(0);
    testing::internal::CaptureStderr();
    audio.saveConfig();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("audio.json"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_directory("audio.json"));
    // Leaving does not depend on the save: a failed write must not trap the player on this screen.
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::Settings);
}

TEST_F(AudioScreen, PressingTheBarJumpsTheKnobPressingTheKnobDoesNot)
{
    Audio audio(0);
    Slider& sound = audio.sliders[1];
    sound.value = 0.5f;
    // Assigning the value does not move the knob, so it has to be placed before its position is
    // used for a hit.
    sound.placeKnob(); // knob centre (776, 444.5), bar 576..976 x 432..457

    audio.pressSlidersAt(790.f, 430.f); // on the knob, above the bar
    EXPECT_TRUE(sound.dragging);
    // Had the press jumped to the pointer, x = 790 would have given 0.535.
    EXPECT_FLOAT_EQ(sound.value, 0.5f);

    // Ends the first drag by hand, so the flag checked next can come only from the press on the
    // bar.
    sound.dragging = false;
    audio.pressSlidersAt(676.f, 450.f); // on the bar, away from the knob
    EXPECT_TRUE(sound.dragging);
    // The press sets the value from its place on the bar: (676 - 576) / 400 is 0.25, and the
    // knob's centre moves under the pointer.
    EXPECT_FLOAT_EQ(sound.value, 0.25f);
    EXPECT_FLOAT_EQ(sound.knob.getPosition().x, 676.f);
    EXPECT_FALSE(audio.sliders[0].dragging);
    EXPECT_FALSE(audio.sliders[2].dragging);
    // Neither focus nor selection moves.
    EXPECT_FALSE(audio.slidersFocused);
    EXPECT_EQ(audio.selectedIndex, 0);
    EXPECT_FALSE(sound.selected);

    // Any left release ends every drag; other buttons do nothing.
    sf::Event::MouseButtonEvent right = left(0, 0);
    // The same release with another button must leave the drag running.
    right.button = sf::Mouse::Right;
    audio.mouseButtonReleased(right, idle);
    EXPECT_TRUE(sound.dragging);
    audio.mouseButtonReleased(left(0, 0), idle);
    EXPECT_FALSE(sound.dragging);
}

TEST_F(AudioScreen, HoveringQuitTakesTheFocusFromTheSliders)
{
    Audio audio(0);
    input.press(audio, D::Up);
    ASSERT_TRUE(audio.slidersFocused);

    sf::Event::MouseMoveEvent away{};
    away.x = 100;
    away.y = 100;
    audio.mouseMoved(away, idle);
    EXPECT_TRUE(audio.slidersFocused) << "the sliders do not react to hovering";

    sf::Event::MouseMoveEvent onQuit{};
    // A point on the Quit button; hovering it moves the focus there and takes the selection off
    // the slider.
    onQuit.x = 960;
    onQuit.y = 864;
    audio.mouseMoved(onQuit, idle);
    EXPECT_FALSE(audio.slidersFocused);
    EXPECT_EQ(audio.selectedIndex, 0);
    EXPECT_EQ(selectedSliders(audio), 0);
    EXPECT_TRUE(audio.hovering);
}

// A real drag: the pointer is moved on an X server of this test's own, so
// the slider reads it where the player would have put it.
TEST(AudioOnOwnDisplay, DraggingTheKnobSetsTheVolumeUntilTheRelease)
{
    // Skipped when the process already holds the shared display, as the test must open its own.
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    PointerWindow pointer;
    ASSERT_TRUE(pointer.ok());
    ScratchDir dir;
    // This test does not use the fixture, so it sets up the globals itself. The window goes into
    // appContext because the slider looks there for the pointer during a drag.
    inputManager = new InputManager();
    HeldInput input;
    appContext = new AppContext();
    appContext->window = &pointer.window;
    soundVolume = 100.f;
    std::vector<std::string> sounds;
    SoundManager::setCallLog(&sounds);

    Audio audio(0);
    Slider& sound = audio.sliders[1];
    const sf::FloatRect bar = sound.bar.getGlobalBounds();
    // Turns a fraction of the bar into a pixel at mid height. Fractions below 0 or above 1 give
    // points past the ends, which the path uses to check the limits.
    auto at = [&](float fraction) {
        return sf::Vector2i(static_cast<int>(bar.left + fraction * bar.width), static_cast<int>(bar.top + bar.height / 2.f));
    };

    // Grab the knob where it stands (the volume the screen opened with).
    const float start = sound.value;
    audio.mouseButtonPressed(pointer.pressAt(at(start)), pointer.window);
    audio.update(0.016f);
    EXPECT_NEAR(soundVolume, start * 100.f, 0.5f);

    // The last two points overshoot the bar, and the volume has to stop at 100 and 0.
    const struct { float to, volume; } path[] = {{0.75f, 75.f}, {0.25f, 25.f}, {1.2f, 100.f}, {-0.2f, 0.f}};
    for (const auto& p : path) {
        // A busy server now and then answers a pointer query from before the move.
        for (int attempt = 0; attempt < 3 && std::abs(soundVolume - p.volume) > 0.5f; ++attempt) {
            pointer.pointAt(at(p.to));
            audio.update(0.016f);
        }
        // The tolerance allows for whole pixels: on a bar 400 wide, one pixel is 0.25 of a volume
        // point.
        EXPECT_NEAR(soundVolume, p.volume, 0.5f) << "pointer at " << p.to << " of the bar";
    }
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "play FlipCardSFX"), sounds.end()) << "the drag is heard";

    // After the release the pointer moves alone.
    audio.mouseButtonReleased(pointer.pressAt(at(0.f)), pointer.window);
    // Moving to the middle would give 50 if the drag still ran; the volume has to stay at the 0
    // where the path ended.
    pointer.pointAt(at(0.5f));
    audio.update(0.016f);
    EXPECT_NEAR(soundVolume, 0.f, 0.5f);
    SoundManager::setCallLog(nullptr);
    // The window and the log are locals of this test, so the globals must drop their addresses
    // before it returns.
    appContext->window = nullptr;
}
