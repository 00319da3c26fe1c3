#include "app/State.h"

#include "level/Game.h"
#include "screens/Audio.h"
#include "screens/Controls.h"
#include "screens/End.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/Settings.h"
#include "screens/Splash.h"
#include "screens/Video.h"

// One case per screen. A screen is built only after the previous one has been
// deleted, so constructors may rely on the old screen's teardown being done.
ScreenBuilder screenBuilder(ScreenId id)
{
    switch (id) {
    case ScreenId::Menu:
        return [](std::int32_t argument) -> State* { return new Menu(argument); };
    case ScreenId::Settings:
        return [](std::int32_t argument) -> State* { return new Settings(argument); };
    case ScreenId::Game:
        return [](std::int32_t) -> State* { return new Game(); };
    case ScreenId::GameOver:
        return [](std::int32_t) -> State* { return new GameOver(); };
    case ScreenId::End:
        return [](std::int32_t) -> State* { return new End(); };
    case ScreenId::Audio:
        return [](std::int32_t argument) -> State* { return new Audio(argument); };
    case ScreenId::Video:
        return [](std::int32_t argument) -> State* { return new Video(argument); };
    case ScreenId::Controls:
        return [](std::int32_t argument) -> State* { return new Controls(argument); };
    case ScreenId::Splash:
        return [](std::int32_t) -> State* { return new Splash(); };
    default:
        return nullptr;
    }
}
