#include "level/MapTransition.h"

#include "app/FadeOverlay.h"
#include "app/State.h"
#include "level/Game.h"
#include "level/Map.h"
#include "level/SaveManager.h"
#include "objects/Companion.h"
#include "objects/Player.h"

namespace {

const char* const kSecondLevel = "assets/map/airLVL.json";
const char* const kSaveFile = "saveFile.json";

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
    // The next level is always the second one, whichever level is current.
    path = kSecondLevel;
    Player* player = Player::instance();
    player->inputFrozen = true;
    player->velocity = b2Vec2{0.f, 0.f};
    FadeOverlay::instance().startFadeOut();
}

bool MapTransition::update()
{
    if (!requested)
        return false;
    FadeOverlay& overlay = FadeOverlay::instance();
    if (overlay.phase == FadePhase::Black && !done) {
        done = true;
        const bool loaded = swapMap();
        // A screen change waiting for this same black switches later in this
        // update and starts the fade-in itself.
        if (!screenChangePending)
            overlay.startFadeIn();
        // A map that failed to load keeps the last good save.
        if (loaded)
            SaveManager::instance().save(playerPosition(), kSaveFile);
        return true;
    }
    if (overlay.phase == FadePhase::None && done) {
        // The screen may be gone by now: never bring a heroine back here.
        if (Player* player = Player::existing())
            player->inputFrozen = false;
        requested = false;
    }
    return false;
}

bool MapTransition::swapMap()
{
    Map* map = Map::current;
    if (!map)
        return false;
    delete Companion::existing();
    delete Player::existing();
    tearDownLevelObjects();
    // A heroine with the exit flag is placed at the new map's spawn point,
    // not at a saved position.
    Player* player = Player::instance();
    player->exitReached = true;
    map->unload();
    const bool loaded = map->load(path);
    player->exitReached = false;
    return loaded;
}

void MapTransition::cancel()
{
    if (requested && !done)
        requested = false;
}
