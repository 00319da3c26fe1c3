// A player's trip through the three settings screens with the real keyboard:
// each screen is reached from the hub, changes something, and writes its
// file on the way out.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/JsonFile.h"
#include "tests/TestSupport.h"
#include "tests/e2e/GameProcess.h"

namespace {

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class SettingsFlow : public ::testing::Test {
protected:
    // Through XTEST, so the keyboard the screens poll sees the key held for
    // a few frames, and the window gets the press and release events.
    void hold(const std::string& keysym, int milliseconds)
    {
        const std::string w = game.window();
        ASSERT_EQ(game.display().run("xdotool windowfocus --sync " + w + " keydown " + keysym), 0);
        pause(milliseconds);
        ASSERT_EQ(game.display().run("xdotool keyup " + keysym), 0);
        pause(80);
    }
    // Long enough for a few frames even on a loaded machine (every edge
    // fires once however long the key is held), short of the key repeat.
    void tap(const std::string& keysym) { hold(keysym, 300); }

    // Waits for a screen's word, then for the change it asked for: the
    // screen goes black, and once it shows something again the new screen
    // is current. Watching the screen keeps this right on a slow machine,
    // where the fade takes longer than its 1 s of frame time. A loaded
    // machine may capture no frame of the black at all; after a few
    // seconds of lit captures the change is over in any case.
    void expectScreenChange(const std::string& word)
    {
        expectOutput(word, 0);
        waitForScreen(false, 6);
        ASSERT_TRUE(waitForScreen(true, 25)) << "the screen stayed black after " << word << "; game running "
                                             << game.running() << "; errors: " << game.errors();
        pause(150);
    }

    bool waitForScreen(bool lit, int seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
            sf::Image shot;
            const std::string path = dir.path() + "/screen.png";
            if (game.display().run("import -window root -resize 10% " + path) == 0 && shot.loadFromFile(path) &&
                hasPixelBrighterThan(shot, 24) == lit)
                return true;
            pause(20);
        }
        return false;
    }

    // Black names and values are printed straight on the background: on the
    // screen as shown, nearly every pixel of the place they take (the few
    // that are not are the letters themselves) must stand out from black.
    // Polled, as the screen may still be fading in.
    void expectReadableBehindBlackText(const sf::IntRect& area, const std::string& what)
    {
        double share = 0.0;
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            sf::Image shot;
            ASSERT_TRUE(game.screenshot(shot));
            int readable = 0;
            for (int y = area.top; y < area.top + area.height; ++y)
                for (int x = area.left; x < area.left + area.width; ++x)
                    readable += contrastRatio(shot.getPixel(x, y), sf::Color::Black) >= 4.5;
            share = static_cast<double>(readable) / (area.width * area.height);
            if (share >= 0.8)
                return;
            pause(100);
        }
        ADD_FAILURE() << what << ": only " << share * 100 << " % of the pixels behind the text read against black";
    }

    // Waits for `word` printed after the last one found, then `settle` ms.
    void expectOutput(const std::string& word, int settle)
    {
        const auto start = std::chrono::steady_clock::now();
        std::size_t at = std::string::npos;
        while ((at = game.output().find(word, mark)) == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(25))
            pause(50);
        ASSERT_NE(at, std::string::npos) << "no \"" << word << "\" in: " << game.output();
        mark = at + word.size();
        pause(settle);
    }

    std::size_t mark = 0;

    ScratchDir dir;
    GameProcess game;
};

} // namespace

TEST_F(SettingsFlow, EachSettingsScreenChangesAValueAndSavesItOnTheWayOut)
{
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();
    expectScreenChange("Menu\n");

    // Main menu without a save: Right to "Settings", then into the hub.
    tap("Right");
    tap("Return");
    expectScreenChange("Options\n");

    // Hub: Quit, Video, Audio, Controls. Audio: music down a little.
    tap("Down");
    tap("Down");
    tap("Return");
    expectScreenChange("Audio\n");
    tap("Up");
    hold("Left", 800);
    tap("Escape");
    expectScreenChange("Settings\n");
    Json::Value audio;
    ASSERT_EQ(loadJsonFile("audio.json", audio), JsonLoad::Ok) << dir.read("audio.json");
    EXPECT_DOUBLE_EQ(audio["global"].asDouble(), 1.0);
    EXPECT_DOUBLE_EQ(audio["sound"].asDouble(), 1.0);
    EXPECT_LT(audio["music"].asDouble(), 1.0);
    EXPECT_GT(audio["music"].asDouble(), 0.0);

    // Back on Audio; Down to Controls: Jump gets F5.
    tap("Down");
    tap("Return");
    expectScreenChange("Controls\n");
    // The right-hand key names, from "Attack" down to "Run".
    expectReadableBehindBlackText({1464, 200, 240, 360}, "the right-hand key names");
    tap("Up");
    tap("Return");
    tap("F5");
    tap("Escape");
    expectScreenChange("Settings\n");
    Json::Value controls;
    ASSERT_EQ(loadJsonFile("controls.json", controls), JsonLoad::Ok);
    EXPECT_EQ(controls["keys"]["jump"].asString(), "F5");
    EXPECT_EQ(controls["keys"]["run"].asString(), "Left Shift");

    // Back on Controls; Down twice to Video: vertical sync off.
    tap("Down");
    tap("Down");
    tap("Return");
    expectScreenChange("Video\n");
    // The three values, right of their buttons.
    expectReadableBehindBlackText({672, 310, 180, 360}, "the video values");
    tap("Up");
    tap("Return");
    expectOutput("VSync Button\n", 0);
    tap("Escape");
    expectScreenChange("Settings\n");
    EXPECT_EQ(dir.read("config.json"), "{\n\t\"framerate\" : 60,\n\t\"screen\" : \"Borderless\",\n\t\"vsync\" : false\n}");

    EXPECT_EQ(game.stop(), 0) << game.errors();
}
