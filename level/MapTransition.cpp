#include "level/MapTransition.h"

#include "level/SaveManager.h"

namespace {

const char* const kSecondLevel = "assets/map/airLVL.json";

} // namespace

MapTransition& MapTransition::instance()
{
    static MapTransition* transition = new MapTransition();
    return *transition;
}

void MapTransition::start()
{
    if (requested)
        return;
    // The old save stays on disk until the new level's save replaces it, so
    // closing the game during the fade loses nothing.
    SaveManager::instance().saveExists = false;
    requested = true;
    done = false;
    path = kSecondLevel;
}

void MapTransition::update()
{
}

bool MapTransition::swapMap()
{
    return false;
}

void MapTransition::cancel()
{
    if (requested && !done)
        requested = false;
}
