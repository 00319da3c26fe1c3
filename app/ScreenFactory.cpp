// The composition root: the one place that knows every screen of the game.
// Everything else asks for a screen by its ScreenId through
// requestScreenChange and never names another screen's class.
#include "app/State.h"

#include <iostream>

#include "level/Game.h"
#include "screens/Audio.h"
#include "screens/Controls.h"
#include "screens/End.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/Settings.h"
#include "screens/Splash.h"
#include "screens/Video.h"

namespace {

// One case per screen; the settings screens and the menu take the entry to
// select first.
State* buildScreen(ScreenId id, std::int32_t argument)
{
    switch (id) {
    case ScreenId::Menu:
        return new Menu(argument);
    case ScreenId::Settings:
        return new Settings(argument);
    case ScreenId::Game:
        return new Game();
    case ScreenId::GameOver:
        return new GameOver();
    case ScreenId::Audio:
        return new Audio(argument);
    case ScreenId::Video:
        return new Video(argument);
    case ScreenId::Controls:
        return new Controls(argument);
    case ScreenId::Splash:
        return new Splash();
    case ScreenId::End:
        return new End();
    }
    return nullptr;
}

} // namespace

// A screen is built only after the previous one has been deleted, so
// constructors may rely on the old screen's teardown being done.
void createScreen()
{
    currentScreen = buildScreen(currentScreenId, screenArgument);
    if (!currentScreen)
        std::cerr << "Screen " << static_cast<int>(currentScreenId) << " does not exist; no screen is current."
                  << std::endl;
}
