/*
 * Checks the application around its screens: letterboxing, the capped time step, key delivery
 * during a fade, the fade in the presented picture, and volumes read from a file. Most tests enter
 * a scratch folder, start the real application through appContext, and put a recording screen in
 * currentScreen to see what reaches it. Files the application reads have to be written before
 * init(). Tests that send keys or take screenshots use a display of their own, which must be set
 * before the application opens its window.
 */
#include "app/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <SFML/Audio/Listener.hpp>

#include "app/AppContext.h"
#include "app/FadeOverlay.h"
#include "app/MaterialManager.h"
#include "app/SoundManager.h"
#include "app/State.h"
#include "level/GameTimer.h"
#include "tests/TestSupport.h"
#include "tests/e2e/GameProcess.h"

namespace {

// A screen that fills the scene with white and records what reaches it.
struct ProbeScreen : State {
    int keys = 0;
    int updates = 0;
    float lastDt = 0.f;
    void update(float dt) override
    {
        lastDt = dt;
        ++updates;
    }
    void draw(sf::RenderTarget& target) override { target.clear(sf::Color::White); }
    void keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) override { ++keys; }
    void keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) override {}
    void mouseButtonPressed(sf::Event::MouseButtonEvent, sf::RenderWindow&) override {}
    void mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) override {}
    void mouseMoved(sf::Event::MouseMoveEvent, sf::RenderWindow&) override {}
};

void startApplication()
{
    // init() works on the global context, so that must exist first; the window is then found
    // through it.
    appContext = new AppContext();
    application.init();
}

void pumpEvents(int milliseconds)
{
    // Window events arrive from the display server with a delay, so the queue is polled until the
    // time is up instead of once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        application.processEvents(*appContext->window);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void expectViewport(const sf::FloatRect& got, const sf::FloatRect& want)
{
    EXPECT_FLOAT_EQ(got.left, want.left);
    EXPECT_FLOAT_EQ(got.top, want.top);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

} // namespace

TEST(Application, LetterboxKeepsSixteenByNine)
{
    // The 16:9 picture is fitted and centred, as fractions of the window. For 1000 x 1000 it is
    // 562.5 high, hence 0.5625, with (1 - 0.5625) / 2 = 0.21875 above. For 2000 x 500 it is 888.9
    // wide, hence 0.4444, with 0.2778 to the left.
    const struct { unsigned w, h; sf::FloatRect viewport; } cases[] = {
        {1000, 1000, {0.f, 0.21875f, 1.f, 0.5625f}},
        {2000, 500, {0.27777779f, 0.f, 0.44444445f, 1.f}},
        {1920, 1080, {0.f, 0.f, 1.f, 1.f}},
        {1280, 720, {0.f, 0.f, 1.f, 1.f}},
        {1, 1080, {0.f, 0.49973959f, 1.f, 0.00052083336f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        expectViewport(letterboxViewport(c.w, c.h), c.viewport);
    }
}

TEST(Application, ResizingTheWindowLetterboxesTheViewAndAZeroSideKeepsIt)
{
    ScratchDir dir;
    startApplication();
    ASSERT_NE(appContext->window, nullptr);
    sf::RenderWindow& window = *appContext->window;
    EXPECT_EQ(window.getView().getSize(), sf::Vector2f(1920.f, 1080.f));
    EXPECT_EQ(window.getView().getCenter(), sf::Vector2f(960.f, 540.f));

    window.setSize({1000, 1000});
    // The resize event may come late, so this waits up to about a second for the full viewport
    // height of 1 to shrink.
    for (int i = 0; i < 50 && window.getView().getViewport().height > 0.99f; ++i)
        pumpEvents(20);
    expectViewport(window.getView().getViewport(), {0.f, 0.21875f, 1.f, 0.5625f});

    // A side of zero has no proportions to fit, so both the stored view and the window's own copy
    // keep the last viewport.
    applyLetterbox(window, 1000, 0);
    applyLetterbox(window, 0, 1000);
    expectViewport(appContext->view.getViewport(), {0.f, 0.21875f, 1.f, 0.5625f});
    expectViewport(window.getView().getViewport(), {0.f, 0.21875f, 1.f, 0.5625f});
}

TEST(Application, ASlowFrameAdvancesEverythingByAFifthOfASecondInSixtiethsOfASecond)
{
    ScratchDir dir;
    dir.write("config.json", "{\"screen\": \"none\"}");
    startApplication();
    ProbeScreen* probe = new ProbeScreen();
    currentScreen = probe;
    GameTimer::instance().running = true;
    fadeOverlay->startFadeOut();

    // Restarted so that startup time does not count; the sleep then makes the frame at least 0.3 s
    // long, beyond the 0.2 s limit.
    application.frameClock->restart();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    application.update();
    // 0.2 s is twelve updates of 1/60 s.
    EXPECT_EQ(probe->updates, 12);
    EXPECT_FLOAT_EQ(probe->lastDt, 1.f / 60.f);
    // The fade and the game timer get the same capped time as the screen, so they stay in step
    // with it.
    EXPECT_NEAR(fadeOverlay->elapsed, 0.2f, 1e-5f);
    EXPECT_NEAR(GameTimer::instance().seconds, 0.2f, 1e-5f);
}

TEST(ApplicationOnOwnDisplay, KeysDuringAFadeToAnotherScreenReachNoScreen)
{
    // A display can only be chosen before SFML connects, which has already happened if the process
    // holds the shared one.
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    display.useInThisProcess();
    ScratchDir dir;
    startApplication();
    ASSERT_NE(appContext->window, nullptr);
    ProbeScreen* probe = new ProbeScreen();
    currentScreen = probe;
    const std::string window = display.waitForWindow("Moonspire", 5.0);
    ASSERT_FALSE(window.empty());
    pumpEvents(100);

    ASSERT_TRUE(display.key(window, "space"));
    pumpEvents(200);
    // Shows that keys do arrive without a fade, so the unchanged count below is down to the
    // pending change.
    EXPECT_EQ(probe->keys, 1);

    requestScreenChange(ScreenId::Splash, 0);
    // pumpEvents handles events without calling update(), so the probe is still the current screen
    // when this key comes in.
    ASSERT_TRUE(display.key(window, "space"));
    pumpEvents(200);
    EXPECT_EQ(probe->keys, 1);
}

TEST(ApplicationOnOwnDisplay, TheFadeIsPartOfThePresentedFrameAndThePostPassIsNotTinted)
{
    if (sharedDisplayHeld())
        GTEST_SKIP() << "needs a process of its own";
    VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    display.useInThisProcess();
    ScratchDir dir;
    startApplication();
    ASSERT_NE(appContext->window, nullptr);
    MaterialManager::loadAll();
    // A boss's death fade darkens the shared default material.
    Material* tinted = MaterialManager::get("default");
    ASSERT_NE(tinted, nullptr);
    // If the final pass drew with this shared material, the white scene would come out black.
    tinted->vec4s["u_color"] = sf::Glsl::Vec4(0.f, 0.f, 0.f, 1.f);
    tinted->applyUniforms();
    currentScreen = new ProbeScreen();
    ASSERT_FALSE(display.waitForWindow("Moonspire", 5.0).empty());

    auto centre = [&]() {
        application.render(*appContext->window, *application.sceneTexture);
        application.render(*appContext->window, *application.sceneTexture);
        sf::Image shot;
        EXPECT_TRUE(display.screenshot(shot));
        // A screenshot too small to hold the centre of a 1920 by 1080 screen gives magenta, which
        // fails the checks below instead of reading outside the image.
        return shot.getSize().x > 960 ? shot.getPixel(960, 540) : sf::Color::Magenta;
    };
    EXPECT_EQ(centre(), sf::Color::White);

    fadeOverlay->startFadeOut();
    // A quarter of a second darkens white to about half, 255 / 2; the next 0.5 s takes the fade
    // past its end, to full black.
    fadeOverlay->step(0.25f);
    const sf::Color half = centre();
    EXPECT_NEAR(half.r, 128, 2);

    fadeOverlay->step(0.5f);
    EXPECT_EQ(centre(), sf::Color::Black);
}

TEST(Application, AudioFileSetsTheVolumes)
{
    // Each row starts from the initial volumes (100).
    const struct { const char* file; float global, sound, music; } cases[] = {
        {"{\"global\": 0.5}", 50.f, 0.f, 0.f},
        {"{\"global\": 0.25, \"sound\": 0.5, \"music\": 0.75}", 25.f, 50.f, 75.f},
        {"{\"global\": \"loud\", \"sound\": [1], \"music\": 0.5}", 100.f, 100.f, 50.f},
        {"{\"global\": 0.5", 100.f, 100.f, 100.f},
        {"[0.5]", 100.f, 100.f, 100.f},
        // The audio library only ever gets 0 to 100; the file stays as it is.
        {"{\"global\": 1.5, \"sound\": -0.5, \"music\": 250}", 100.f, 0.f, 100.f},
        {"{\"global\": -3, \"sound\": 2, \"music\": 0.5}", 0.f, 100.f, 50.f},
        // Beyond a float: not a volume, the one in use stays.
        {"{\"global\": 1e308, \"sound\": -1e308, \"music\": 0.5}", 100.f, 100.f, 50.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDir dir;
        appContext = new AppContext();
        dir.write("config.json", "{\"screen\": \"none\"}");
        dir.write("audio.json", c.file);
        // These volumes are global and outlive a round, so each row has to reset them before
        // init() reads its file.
        sf::Listener::setGlobalVolume(100.f);
        soundVolume = 100.f;
        musicVolume = 100.f;
        testing::internal::CaptureStderr();
        application.init();
        testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), c.global);
        EXPECT_FLOAT_EQ(soundVolume, c.sound);
        EXPECT_FLOAT_EQ(musicVolume, c.music);
        // Out-of-range values are limited in use only; init() must not write them back.
        EXPECT_EQ(dir.read("audio.json"), c.file);
        application.shutdown();
    }
}
