#include "app/State.h"

#include "screens/Splash.h"

// One case per screen. A screen is built only after the previous one has been
// deleted, so constructors may rely on the old screen's teardown being done.
ScreenBuilder screenBuilder(ScreenId id)
{
    switch (id) {
    case ScreenId::Splash:
        return [](std::int32_t) -> State* { return new Splash(); };
    default:
        return nullptr;
    }
}
