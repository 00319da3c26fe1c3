#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include <SFML/Window/Context.hpp>

#include "app/AppContext.h"
#include "app/Application.h"
#include "app/GraphicsDriver.h"
#include "app/InputManager.h"
#include "app/MaterialManager.h"
#include "app/ShaderManager.h"
#include "app/SoundManager.h"
#include "app/State.h"

int main()
{
    // One connection to the display for the whole run. Without it SFML opens
    // and closes one per query until the window exists, and an X server may
    // drop a connection opened right after another closed (SFML then aborts).
    sf::Context displayConnection;

    // The input mapping and the audio probe come first, before anything
    // reads input or plays a sound; the probe prints a line only when no
    // audio device opens at all.
    inputManager = new InputManager();
    audioDeviceOk = SoundManager::probeAudioDevice();

    SoundManager::loadAll();
    appContext = new AppContext();
    // The owl boss and the dialog box draw from the C generator.
    std::srand(static_cast<unsigned>(getpid()));
    application.init();
    keepGraphicsDriverLoaded();

    currentScreenId = ScreenId::Splash;
    createScreen();

    MaterialManager::loadAll();
    if (!allShadersLoaded) {
        std::cout << "Some shaders failed to load." << std::endl;
        ShaderManager::unloadAll();
        MaterialManager::clear();
        return 1;
    }
    std::cout << "All shaders loaded successfully." << std::endl;

    // No window to run in: the same teardown as a closed window, then 1.
    if (!appContext->window) {
        application.shutdown();
        return 1;
    }

    sf::RenderWindow& window = *appContext->window;
    while (window.isOpen())
        application.runFrame(window);

    application.shutdown();
    return 0;
}
