#include "app/State.h"

#include <iostream>

#include "app/FadeOverlay.h"
#include "app/SoundManager.h"

State* currentScreen = nullptr;
ScreenId currentScreenId = ScreenId::Splash;
ScreenId nextScreenId = ScreenId::Splash;
std::int32_t screenArgument = 0;
bool screenChangePending = false;

State::~State() = default;

void State::playNavigationSound()
{
    SoundManager::play("navigationClick", "", true);
}

void requestScreenChange(ScreenId target, std::int32_t argument)
{
    if (screenChangePending)
        return;
    screenChangePending = true;
    nextScreenId = target;
    screenArgument = argument;
    FadeOverlay& overlay = FadeOverlay::instance();
    // A level change may already be fading out: keep its clock, so that the
    // request never stretches the change.
    if (overlay.phase != FadePhase::FadeOut)
        overlay.startFadeOut();
}

void createScreen()
{
    const ScreenBuilder build = screenBuilder(currentScreenId);
    if (!build) {
        std::cerr << "Screen " << static_cast<int>(currentScreenId) << " does not exist; no screen is current."
                  << std::endl;
        currentScreen = nullptr;
        return;
    }
    currentScreen = build(screenArgument);
}

void switchScreen()
{
    const int id = static_cast<int>(nextScreenId);
    const bool known = id >= static_cast<int>(ScreenId::Menu) && id <= static_cast<int>(ScreenId::End);
    if (known && !screenBuilder(nextScreenId)) {
        // The game has no such screen (yet): stay where we are rather than
        // leave the player in front of nothing.
        std::cerr << "Screen " << id << " is not available; staying on the current screen." << std::endl;
    } else {
        delete currentScreen;
        currentScreen = nullptr;
        currentScreenId = nextScreenId;
        createScreen();
    }
    FadeOverlay::instance().startFadeIn();
    screenChangePending = false;
}
