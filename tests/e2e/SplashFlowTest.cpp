// The game as a player starts it: the splash logo shows, fades, and the main
// menu is asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <SFML/Graphics/Image.hpp>

#include "tests/TestSupport.h"
#include "tests/e2e/GameProcess.h"

TEST(SplashFlow, LogoShowsThenTheMenuIsRequested)
{
    ScratchDir dir;
    // Real shaders, and a logo of our own so the check does not depend on
    // the artwork.
    dir.useOwnAssets();
    for (const char* name : {"default.shader", "blur.shader"}) {
        std::ifstream in(sourcePath(std::string("assets/shaders/") + name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        dir.write(std::string("assets/shaders/") + name, s.str());
    }
    sf::Image logo;
    logo.create(400, 200, sf::Color::White);
    ASSERT_TRUE(logo.saveToFile(dir.path() + "/assets/Logo.png"));

    GameProcess game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForWindow()) << game.errors();

    // The logo fades in over 2 s: some screenshot in the first seconds shows it.
    bool seen = false;
    const auto start = std::chrono::steady_clock::now();
    while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        sf::Image shot;
        if (game.screenshot(shot) && shot.getSize().x == 1920)
            seen = shot.getPixel(960, 540).r > 100 && shot.getPixel(100, 100) == sf::Color::Black;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(seen) << "the splash logo never showed";

    // Keys do not skip it; about 5 s after start the menu is asked for.
    EXPECT_TRUE(game.key("Return"));
    EXPECT_EQ(game.output().find("Menu"), std::string::npos);
    EXPECT_TRUE(game.waitForOutput("Menu\n", 15.0)) << game.output();
    EXPECT_EQ(game.stop(), 0) << game.errors();
}
