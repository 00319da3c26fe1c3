#include "app/Application.h"

#include <algorithm>
#include <iostream>

#include <SFML/Audio/Listener.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include "app/AppContext.h"
#include "app/FadeOverlay.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/KeyboardSnapshot.h"
#include "app/MaterialManager.h"
#include "app/PhysicsDebugDraw.h"
#include "app/ShaderManager.h"
#include "app/SoundManager.h"
#include "app/State.h"
#include "level/GameTimer.h"
#include "level/Light.h"
#include "level/MapTransition.h"

Application application;
AppContext* appContext = nullptr;
sf::Font* appFont = nullptr;

namespace {

const unsigned kSceneWidth = 1920;
const unsigned kSceneHeight = 1080;
const double kMaxFrameTime = 0.2; // seconds; a stall never advances the play further
// Floating-point sums of frame times land a hair short of a whole step.
const double kStepTolerance = 1e-6;
const float kGameAspect = 16.f / 9.f;

const char* const kConfigFile = "config.json";
const char* const kAudioFile = "audio.json";

// The window asked for by "config.json", or null when it names no style we
// know. A file that is missing gets the default window and is written; one
// that cannot be read gets the default window and is left as it is.
sf::RenderWindow* windowFromConfig()
{
    Json::Value root;
    const JsonLoad load = loadJsonFile(kConfigFile, root);
    if (load != JsonLoad::Ok) {
        sf::RenderWindow* window = createWindow(60, true, sf::Style::None);
        if (load == JsonLoad::Missing) {
            Json::Value defaults;
            defaults["vsync"] = true;
            defaults["framerate"] = 60;
            defaults["screen"] = "Borderless";
            writeJsonFile(kConfigFile, defaults);
        }
        return window;
    }

    const char* const accepted = "expected \"Windowed\", \"Borderless\" or \"Fullscreen\"; no window is opened.";
    if (!root.isMember("screen")) {
        std::cerr << kConfigFile << ": member \"screen\" is missing; " << accepted << std::endl;
        return nullptr;
    }
    if (!root["screen"].isString()) {
        std::cerr << kConfigFile << ": member \"screen\" is not a string; " << accepted << std::endl;
        return nullptr;
    }
    const std::string screen = root["screen"].asString();
    sf::Uint32 style = 0;
    if (screen == "Windowed") {
        style = sf::Style::Default;
    } else if (screen == "Borderless") {
        style = sf::Style::None;
    } else if (screen == "Fullscreen") {
        style = sf::Style::Fullscreen;
    } else {
        std::cerr << kConfigFile << ": member \"screen\" is \"" << screen << "\"; " << accepted << std::endl;
        return nullptr;
    }
    return createWindow(configFramerate(root), configVsync(root), style);
}

// The file is left as it is; the audio library only ever gets gains from 0
// to 100, whatever the file holds.
void applyAudioFile()
{
    Json::Value root;
    if (loadJsonFile(kAudioFile, root) != JsonLoad::Ok)
        return;
    sf::Listener::setGlobalVolume(volumeGain(audioFileVolume(root, "global", sf::Listener::getGlobalVolume() / 100.f)));
    soundVolume = volumeGain(audioFileVolume(root, "sound", soundVolume / 100.f));
    musicVolume = volumeGain(audioFileVolume(root, "music", musicVolume / 100.f));
    SoundManager::applyVolumes();
}

} // namespace

bool configVsync(const Json::Value& root)
{
    if (!root.isMember("vsync"))
        return false;
    return jsonBool(root, "vsync", true, kConfigFile);
}

int configFramerate(const Json::Value& root)
{
    if (!root.isMember("framerate"))
        return 0;
    return jsonInt(root, "framerate", 60, kConfigFile);
}

sf::RenderWindow* createWindow(int framerate, bool vsync, sf::Uint32 style)
{
    sf::RenderWindow* window =
        new sf::RenderWindow(sf::VideoMode(kSceneWidth, kSceneHeight, 32), "Moonspire", style, sf::ContextSettings());
    window->setFramerateLimit(static_cast<sf::Uint16>(framerate));
    window->setKeyRepeatEnabled(true);
    window->setVerticalSyncEnabled(vsync);
    centreWindow(*window, style);
    KeyboardSnapshot::setWindowFocused(window->hasFocus());
    return window;
}

void centreWindow(sf::RenderWindow& window, sf::Uint32 style)
{
    if (style & sf::Style::Fullscreen)
        return;
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const sf::Vector2u size = window.getSize();
    window.setPosition({(static_cast<int>(desktop.width) - static_cast<int>(size.x)) / 2,
                        (static_cast<int>(desktop.height) - static_cast<int>(size.y)) / 2});
}

sf::FloatRect letterboxViewport(unsigned width, unsigned height)
{
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    if (ratio > kGameAspect) {
        const float w = kGameAspect / ratio;
        return sf::FloatRect((1.f - w) * 0.5f, 0.f, w, 1.f);
    }
    const float h = ratio / kGameAspect;
    return sf::FloatRect(0.f, (1.f - h) * 0.5f, 1.f, h);
}

void applyLetterbox(sf::RenderWindow& window, unsigned width, unsigned height)
{
    // Dividing by a zero height would put NaN into the viewport.
    if (width == 0 || height == 0)
        return;
    appContext->view.setViewport(letterboxViewport(width, height));
    window.setView(appContext->view);
}

void createPhysicsWorld()
{
    if (appContext->worldId) {
        b2DestroyWorld(*appContext->worldId);
        delete appContext->worldId;
    }
    b2WorldDef worldDef = b2DefaultWorldDef();
    worldDef.gravity = {0.f, -10.f};
    appContext->worldId = new b2WorldId(b2CreateWorld(&worldDef));
    b2World_EnableSleeping(*appContext->worldId, false);
}

void Application::init()
{
    frameClock = new sf::Clock();

    appContext->window = windowFromConfig();
    applyAudioFile();

    appContext->view.setSize(static_cast<float>(kSceneWidth), static_cast<float>(kSceneHeight));
    appContext->view.setCenter(kSceneWidth * 0.5f, kSceneHeight * 0.5f);
    if (appContext->window) {
        // The system may not give the full 1920x1080 and need not say so
        // with a resize event.
        appContext->window->setView(appContext->view);
        const sf::Vector2u size = appContext->window->getSize();
        applyLetterbox(*appContext->window, size.x, size.y);
    }

    // The overlay is drawn into the scene, so it covers the scene, whatever
    // size the window ended up with.
    const bool fresh = fadeOverlay == nullptr;
    FadeOverlay& overlay = FadeOverlay::instance();
    if (fresh) {
        overlay.phase = FadePhase::None;
        overlay.elapsed = 0.f;
        overlay.duration = 1.f;
    }
    overlay.rectangle.setSize({static_cast<float>(kSceneWidth), static_cast<float>(kSceneHeight)});
    overlay.rectangle.setFillColor(sf::Color(0, 0, 0, 0));

    createPhysicsWorld();

    sceneTexture = new sf::RenderTexture();
    sceneTexture->create(kSceneWidth, kSceneHeight);

    b2DebugDraw& draw = appContext->debugDraw;
    draw = b2DefaultDebugDraw();
    setPhysicsDebugDrawCallbacks(draw);
    draw.drawShapes = true;
    draw.drawJoints = true;
    draw.drawMass = true;
    draw.context = appContext;

    appFont = new sf::Font();
    appFont->loadFromFile("Assets/Font.ttf");
}

void Application::processEvents(sf::RenderWindow& window)
{
    sf::Event event;
    while (window.pollEvent(event)) {
        KeyboardSnapshot::noteWindowEvent(event);
        // Polled input sees the press even when the key is up again before
        // the next update runs.
        if (event.type == sf::Event::KeyPressed)
            noteKeyPressed(event.key.code);
        else if (event.type == sf::Event::JoystickButtonPressed && event.joystickButton.joystickId == 0)
            notePadButtonPressed(event.joystickButton.button);
        if (event.type == sf::Event::Closed) {
            window.close();
            continue;
        }
        if (event.type == sf::Event::Resized) {
            applyLetterbox(window, event.size.width, event.size.height);
            continue;
        }
        if (screenChangePending || !currentScreen)
            continue;
        switch (event.type) {
        case sf::Event::KeyPressed:
            currentScreen->keyPressed(event.key, window);
            break;
        case sf::Event::KeyReleased:
            currentScreen->keyReleased(event.key, window);
            break;
        case sf::Event::MouseButtonPressed:
            currentScreen->mouseButtonPressed(event.mouseButton, window);
            break;
        case sf::Event::MouseButtonReleased:
            currentScreen->mouseButtonReleased(event.mouseButton, window);
            break;
        case sf::Event::MouseMoved:
            currentScreen->mouseMoved(event.mouseMove, window);
            break;
        default:
            break;
        }
    }
}

void Application::update()
{
    const double frame =
        frameTimeSource ? frameTimeSource() : static_cast<double>(frameClock->restart().asMicroseconds()) * 1e-6;
    runSteps(frame);
}

int Application::runSteps(double frameSeconds)
{
    frameAccumulator += std::min(kMaxFrameTime, std::max(0.0, frameSeconds));
    int steps = 0;
    while (frameAccumulator + kStepTolerance >= kUpdateStep) {
        frameAccumulator = std::max(0.0, frameAccumulator - kUpdateStep);
        ++steps;
        if (advance(static_cast<float>(kUpdateStep)))
            break;
    }
    return steps;
}

bool Application::advance(float dt)
{
    FadeOverlay& overlay = FadeOverlay::instance();
    overlay.step(dt);
    // The play screen's update of this same step still runs on a freshly
    // swapped map, as it always has; only the steps after it wait.
    const bool mapSwapped = MapTransition::instance().update();
    GameTimer& timer = GameTimer::instance();
    if (timer.running)
        timer.seconds += dt;
    for (auto& entry : MaterialManager::materials()) {
        entry.second->floats["u_time"] = timer.seconds;
        entry.second->applyUniforms();
    }
    InputManager::updateDebugToggles();
    if (currentScreen)
        currentScreen->update(dt);
    bool screenSwitched = false;
    if (screenChangePending && overlay.phase == FadePhase::Black) {
        switchScreen();
        screenSwitched = true;
    }
    clearNotedPresses();
    return screenSwitched || mapSwapped;
}

void Application::render(sf::RenderWindow& window, sf::RenderTexture& scene)
{
    scene.clear(sf::Color::Black);
    if (currentScreen)
        currentScreen->draw(scene);

    // The fade is part of the scene that goes through the post pass, so it is
    // drawn before the scene is finished, in scene pixels whatever view the
    // screen left on it.
    const FadeOverlay& overlay = FadeOverlay::instance();
    if (overlay.phase != FadePhase::None) {
        const sf::View screenView = scene.getView();
        scene.setView(scene.getDefaultView());
        scene.draw(overlay.rectangle);
        scene.setView(screenView);
    }
    scene.display();

    window.clear(sf::Color::Black);
    sf::Sprite frame(scene.getTexture());
    sf::Shader* post = ShaderManager::get("default.shader");
    if (post) {
        post->setUniform("texture", sf::Shader::CurrentTexture);
        // A boss's death fade tints the shared default material; the whole
        // frame must not fade with it.
        post->setUniform("u_color", sf::Glsl::Vec4(1.f, 1.f, 1.f, 1.f));
    }
    window.draw(frame, post);

    if (DebugToggles::showHitbox)
        b2World_Draw(*appContext->worldId, &appContext->debugDraw);
    window.display();
}

void Application::runFrame(sf::RenderWindow& window)
{
    processEvents(window);
    update();
    render(window, *sceneTexture);
}

void Application::shutdown()
{
    delete inputManager;
    inputManager = nullptr;
    delete frameClock;
    frameClock = nullptr;
    delete sceneTexture;
    sceneTexture = nullptr;
    // The light maps are GL objects: they go while the context still exists.
    releaseLighting();
    // Screens must not reach for the window from their destructors.
    if (appContext) {
        delete appContext->window;
        appContext->window = nullptr;
    }
    delete currentScreen;
    currentScreen = nullptr;
    if (appContext) {
        if (appContext->worldId) {
            b2DestroyWorld(*appContext->worldId);
            delete appContext->worldId;
        }
        delete appContext;
        appContext = nullptr;
    }
    delete appFont;
    appFont = nullptr;
    ShaderManager::unloadAll();
    MaterialManager::clear();
    SoundManager::unloadAll();
}
