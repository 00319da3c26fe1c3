#include "app/State.h"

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

void switchScreen()
{
    delete currentScreen;
    currentScreen = nullptr;
    currentScreenId = nextScreenId;
    createScreen();
    FadeOverlay::instance().startFadeIn();
    screenChangePending = false;
}
