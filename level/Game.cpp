/*
 * Runs the play screen from level load to teardown. The constructor restores the saved stats and
 * level, then builds the pause menu, text box and boss panel; after that, update advances the game
 * and draw paints it. A frame takes pause input first, hands out the contact events of the
 * previous physics step, steps the physics, then moves the objects, tests the zones and places the
 * camera. Level objects are reached through static lists and current pointers, so a loop whose
 * body may delete objects walks a copy and checks the list before each use. Leaving through the
 * pause menu is held back while a level change is under way.
 */
#include "level/Game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/Application.h"
#include "app/FrameProbe.h"
#include "app/InputManager.h"
#include "app/JsonFile.h"
#include "app/KeyboardSnapshot.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "app/TextEncoding.h"
#include "level/Dialog.h"
#include "level/GameTimer.h"
#include "level/Light.h"
#include "level/Map.h"
#include "level/MapRecords.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"
#include "objects/BossTransition.h"
#include "objects/Boss_Owl.h"
#include "objects/Boss_Rat.h"
#include "objects/Bumper.h"
#include "objects/Companion.h"
#include "objects/Enemy.h"
#include "objects/Entities.h"
#include "objects/HitBox.h"
#include "objects/LifeDrop.h"
#include "objects/Launcher.h"
#include "objects/LifeDropper.h"
#include "objects/MovingPlateform.h"
#include "objects/Player.h"
#include "objects/Projectil.h"
#include "objects/Rock.h"
#include "objects/StaticEnemy.h"
#include "objects/TreeTriggerLV2.h"
#include "screens/MenuMechanics.h"
#include "screens/Settings.h"

// The event arrays belong to the Box2D world and hold good only until its next step, so
// handOverStepEvents refills both globals and uses them up before update steps the world again.
b2ContactEvents stepContactEvents = {};
b2SensorEvents stepSensorEvents = {};
// Cleared before the hit boxes run and tested right after them: when set, update leaves out the
// rest of that frame.
bool parryHappened = false;
sf::Text debugModeLabel;

namespace {

const char* const kSaveFile = "saveFile.json";
// Written when the settings are opened from the pause menu, while checkpoints write the save file.
const char* const kBackupFile = "backupFile.json";

// Pause menu layout.
const sf::Vector2f kScreenCentre(960.f, 540.f);
const float kPauseFrameScale = 0.8f;
const float kPauseButtonScale = 0.8f;
const unsigned kPauseTextSize = 44;
// Must equal the number of buttons in pauseButtons, since the wrapped selection indexes that list
// directly.
const int kPauseEntries = 3;

// Boss panel layout (pixels).
const sf::Vector2f kPanelPosition(1440.f, 486.f);
const float kPanelWidth = 260.f;
const float kPanelPadding = 20.f;
// Total growth in width and height, so the highlight reaches 3 pixels past the cell on each side.
const float kHighlightGrow = 6.f;
const float kDifficultyStep = 0.1f;
const float kDifficultyMin = 0.1f;
const float kDifficultyMax = 5.0f;
const float kChanceStep = 0.05f;
const float kChanceMin = 0.05f;
const float kChanceMax = 3.0f;
// Index of "Réapparaître" in kPanelLabels; it has to follow if the labels are reordered.
const int kRespawnCell = 7;

// The heroine sits at 48 % of the view from its left and top edges.
const float kCameraLead = 0.0075f;
// World y grows upwards and screen y downwards, so each conversion between the two flips the sign
// of y as well as scaling.
const float kPixelsPerMetre = 64.f;

// The order is a contract: cells 0 to 8 pick the branch in ratPanelAction, and the last five match
// the value order in panelStep and drawBossPanel.
const char* const kPanelLabels[BossPanel::kCellCount] = {
    "Mêlée",       "Balayage queue", "Lancer pièces", "Dash avant",   "Dash arrière",
    "Recover",     "Toggle AI",      "Réapparaître",  "Tuer",         "Difficulté",
    "Chance Mêlée", "Chance Queue",  "Chance Lancer", "Chance Dash",
};

// Local bounds of a text rarely start at 0, so left and top are added to the half size. The origin
// does not follow the string: call this again after each change of text.
void centreOrigin(sf::Text& text)
{
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width / 2.f, bounds.top + bounds.height / 2.f);
}

// Both calls of one pair; a pair with a shape of no listed body (its owner
// went since the step) is dropped.
void handOverPair(b2ShapeId first, b2ShapeId second, void (*handler)(PhysicsBody*, PhysicsBody*))
{
    PhysicsBody* a = PhysicsBody::findByShape(first);
    PhysicsBody* b = PhysicsBody::findByShape(second);
    if (!a || !b)
        return;
    // The handler runs twice, so that each body is once the first argument and once the second.
    handler(a, b);
    handler(b, a);
}

// The list is emptied before the first delete, so a destructor that takes its object off the list
// finds nothing there and cannot disturb the walk. No destructor may delete another member of the
// same list, because the copy would still hold it; lists where that can happen are walked with a
// membership check instead.
template <typename T>
void deleteAll(std::vector<T*>& list)
{
    const std::vector<T*> copy = list;
    list.clear();
    for (T* record : copy)
        delete record;
}

} // namespace

// ---------------------------------------------------------------------------
// Free functions of the play frame

void dispatchBeginEvents()
{
    // A handler may end a body: the counts are read again after each pair.
    for (int i = 0; i < stepContactEvents.beginCount; ++i) {
        const b2ContactBeginTouchEvent& e = stepContactEvents.beginEvents[i];
        handOverPair(e.shapeIdA, e.shapeIdB, PhysicsBody::onContactBegin);
    }
    for (int i = 0; i < stepSensorEvents.beginCount; ++i) {
        const b2SensorBeginTouchEvent& e = stepSensorEvents.beginEvents[i];
        // The sensor's shape goes first here, so the handler's first call has the sensor's body in
        // front.
        handOverPair(e.sensorShapeId, e.visitorShapeId, PhysicsBody::onSensorBegin);
    }
}

// Same walk for touches that ended. Box2D may report an end for a shape already destroyed, in
// which case handOverPair finds no body and drops the pair.
void dispatchEndEvents()
{
    for (int i = 0; i < stepContactEvents.endCount; ++i) {
        const b2ContactEndTouchEvent& e = stepContactEvents.endEvents[i];
        handOverPair(e.shapeIdA, e.shapeIdB, PhysicsBody::onContactEnd);
    }
    for (int i = 0; i < stepSensorEvents.endCount; ++i) {
        const b2SensorEndTouchEvent& e = stepSensorEvents.endEvents[i];
        handOverPair(e.sensorShapeId, e.visitorShapeId, PhysicsBody::onSensorEnd);
    }
}

// Reads the events of the last step and hands them out, begins before ends, so a pair found in
// both lists hears of its start first. It must run before the next step replaces the arrays.
void handOverStepEvents(b2WorldId world)
{
    stepContactEvents = b2World_GetContactEvents(world);
    stepSensorEvents = b2World_GetSensorEvents(world);
    dispatchBeginEvents();
    dispatchEndEvents();
}

// Position in metres. It never creates the heroine, and gives the world origin when she or her
// body is missing, so callers cannot tell that case from her really standing at (0, 0).
b2Vec2 playerPosition()
{
    const Player* player = Player::existing();
    if (!player || !player->body)
        return b2Vec2{0.f, 0.f};
    return b2Body_GetPosition(player->body->bodyId);
}

// The edges are outside: with cx 5 and width 2, px must lie strictly between 4 and 6. A zone of
// zero width or height therefore contains nothing.
bool insideCentredZone(float px, float py, float cx, float cy, float width, float height)
{
    return std::fabs(px - cx) < width / 2.f && std::fabs(py - cy) < height / 2.f;
}

// With y growing upwards, top is the smaller y of the band and edge2 the larger; if they were
// swapped the test could not succeed. All four borders are outside.
bool insideDeathBand(const AreaZone& zone, float px, float py)
{
    return zone.left < px && px < zone.right && zone.top < py && py < zone.edge2;
}

// Both y tests must pass, so the lower of top and edge2 decides: with -10 and -12 it fires at y
// -12 and anywhere further down. Unlike the other zones, the side borders count as inside.
bool belowMapSwapper(const MapSwapper& swapper, float px, float py)
{
    return swapper.left <= px && px <= swapper.right && py <= swapper.top && py <= swapper.edge2;
}

// Works in map pixels with y down, clamps the view to the map, then returns metres. For a heroine
// at (30, -10), a 1920x1080 view and a 6400x2000 map, x is (30 - 14.4) * 64 = 998.4 and y is -(-10
// + 8.1) * 64 = 121.6. Both are within the limits 4480 and 920, so the result is (15.6, -1.9).
b2Vec2 cameraOffsetFor(b2Vec2 player, sf::Vector2f viewSize, float mapWidth, float mapHeight)
{
    const float x = (player.x - kCameraLead * viewSize.x) * kPixelsPerMetre;
    const float y = -(player.y + kCameraLead * viewSize.y) * kPixelsPerMetre;
    // The lower bound is tested first: a map smaller than the view gives a
    // negative offset.
    const float camX = x < 0.f ? 0.f : std::min(mapWidth - viewSize.x, x);
    const float camY = y < 0.f ? 0.f : std::min(mapHeight - viewSize.y, y);
    // 0.015625 is 1/64, the inverse of kPixelsPerMetre, so the two must change together. The y
    // sign turns back to the upward axis.
    return b2Vec2{camX * 0.015625f, camY * -0.015625f};
}

void drawMapPointMarker(sf::RenderTarget& target, b2Vec2 camera, const MapRect& point)
{
    // The camera's y is normally negative, so adding it moves the point up the screen. With the
    // camera at (15.6, -1.9), a point without size at map pixel (1200, 300) lands on (201.6,
    // 178.4).
    const sf::Vector2f p(point.x + point.width / 2.f - camera.x * kPixelsPerMetre,
                         point.y + point.height / 2.f + camera.y * kPixelsPerMetre);
    sf::RectangleShape bar({16.f, 2.f});
    bar.setOrigin(8.f, 1.f);
    bar.setFillColor(sf::Color(255, 0, 0, 255));
    bar.setPosition(p);
    // The same bar is drawn twice, the second time turned by 90 degrees about its centre, which
    // makes a cross.
    target.draw(bar);
    bar.setRotation(90.f);
    target.draw(bar);
    if (point.range > 0.f) {
        sf::CircleShape circle(point.range, 30);
        circle.setOrigin(point.range, point.range);
        circle.setPosition(p);
        circle.setFillColor(sf::Color(255, 0, 0, 64));
        circle.setOutlineColor(sf::Color(255, 0, 0, 200));
        circle.setOutlineThickness(2.f);
        target.draw(circle);
    }
}

// Deletes what the level made, from owners down to parts: bosses, then the listed objects, the
// zone records, remaining entities, and last the bare bodies, sprites and lights. An object's
// destructor may still use its body or sprite, so those sweeps must stay behind the object sweeps.
void tearDownLevelObjects()
{
    // The rat first: its destructor deletes its coins and its tail box, which
    // the hit-box sweep below would otherwise delete first.
    delete Boss_Rat::current;
    Boss_Rat::current = nullptr;
    delete Boss_Owl::current;  // lets a rock still in its claws fall
    Boss_Owl::current = nullptr;
    delete BossTransition::current;
    BossTransition::current = nullptr;

    // Deleting one box may take others off the list, so the walk uses a copy and skips pointers
    // that are no longer listed; without the check such a box would be deleted twice.
    for (HitBox* box : std::vector<HitBox*>(HitBox::instances)) {
        if (HitBox::isListed(box))
            delete box;
    }
    for (Enemy* enemy : Enemy::getAll()) {
        if (std::find(Enemy::instances.begin(), Enemy::instances.end(), enemy) != Enemy::instances.end())
            delete enemy;
    }
    for (StaticEnemy* enemy : std::vector<StaticEnemy*>(StaticEnemy::instances)) {
        if (std::find(StaticEnemy::instances.begin(), StaticEnemy::instances.end(), enemy)
            != StaticEnemy::instances.end())
            delete enemy;
    }
    deleteAll(LifeDropper::instances);
    deleteAll(MovingPlateform::instances);
    deleteAll(Bumper::instances);
    deleteAll(Rock::instances);
    for (Projectil* projectil : std::vector<Projectil*>(Projectil::instances)) {
        if (Projectil::isListed(projectil))
            delete projectil;
    }
    // Catches coins still listed after the rat's own destructor has run, or when there was no rat
    // to delete.
    for (CoinInfo* coin : std::vector<CoinInfo*>(Boss_Rat::coins)) {
        if (std::find(Boss_Rat::coins.begin(), Boss_Rat::coins.end(), coin) != Boss_Rat::coins.end())
            delete coin;
    }

    // Zone records.
    deleteAll(Map::vines);
    deleteAll(Map::teleporters);
    deleteAll(Map::deathZones);
    deleteAll(Map::endZones);
    deleteAll(TreeTriggerLV2::instances);
    deleteAll(LifeDrop::instances);
    deleteAll(Launcher::instances);
    delete Map::mapSwapper;
    Map::mapSwapper = nullptr;

    // Every entity no list above reached (a second gate or boss, objects of
    // kinds without a list): deleting it here, before its body and sprite go,
    // keeps any object from outliving its parts.
    const Entities* heroine = Player::existing();
    // The heroine is passed over by address, so this sweep leaves her object alive when one
    // exists.
    for (Entities* entity : std::vector<Entities*>(Entities::instances)) {
        if (entity == heroine)
            continue;
        if (std::find(Entities::instances.begin(), Entities::instances.end(), entity) != Entities::instances.end())
            delete entity;
    }

    // The map's collision bodies and props, and anything else left without an owner.
    for (PhysicsBody* body : PhysicsBody::getAll()) {
        // Destroying an object above may already have removed its body, hence the check against
        // the current list.
        if (PhysicsBody::isListed(body))
            body->destroy();
    }
    for (AnimatedSprite* sprite : std::vector<AnimatedSprite*>(AnimatedSprite::instances)) {
        if (std::find(AnimatedSprite::instances.begin(), AnimatedSprite::instances.end(), sprite)
            != AnimatedSprite::instances.end())
            sprite->destroy();
    }

    for (Light* light : std::vector<Light*>(Light::instances)) {
        if (std::find(Light::instances.begin(), Light::instances.end(), light) != Light::instances.end())
            delete light;
    }
    Light::instances.clear();

    deleteAll(Map::checkpoints);
}

// ---------------------------------------------------------------------------
// Construction and teardown

Game::Game()
{
    // Set before this constructor makes any level object and cleared after the destructor's
    // teardown, so the objects can reach the box throughout.
    Dialog::current = &dialog;
    const auto started = std::chrono::steady_clock::now();
    SaveManager& saves = SaveManager::instance();
    // A backup is what onPauseSettings leaves behind, so finding one means the play screen was
    // last left for the settings. It is noted before the restore code runs and used for the timer
    // below.
    returningFromSettings = saves.hasBackup();

    // Without a font the label stays valid but SFML draws nothing for it.
    if (appFont)
        debugModeLabel.setFont(*appFont);
    debugModeLabel.setString(fromWindows1252("DEBUG MODE"));
    debugModeLabel.setCharacterSize(30);
    debugModeLabel.setPosition(10.f, 10.f);

    SoundManager::stop("MainMenu", "");
    SoundManager::play("LV1", "", false);

    if (!Player::existing())
        Player::instance();
    // Needs the heroine, since it writes her life, and must come before the health bar takes its
    // first value from her.
    restoreStats();
    if (!Companion::existing())
        Companion::instance();

    // restoreLevel loads through Map::current, so the map object has to be in place first.
    Map::current = new Map();
    restoreLevel();

    // One pass over the bodies that exist once the level is loaded. Fixed rotation keeps them from
    // tipping over, and zero restitution and friction keep them from bouncing or sticking to
    // walls. Bodies created later in play do not pass through here.
    for (PhysicsBody* body : PhysicsBody::getAll()) {
        if (body->eventsEnabled)
            body->switchOnEvents();
        b2Body_SetFixedRotation(body->bodyId, true);
        b2Shape_SetRestitution(body->shapeId, 0.f);
        b2Shape_SetFriction(body->shapeId, 0.f);
    }

    lightingEnabled = true;
    ambientLightLevel = 0.f;
    DebugToggles::disableLight = false;

    // Pause menu.
    selectionCursor.init();
    {
        sf::Texture loaded;
        // The image is loaded into a local texture and swapped in only on success, so a failed
        // load leaves the member as it was, with size 0 and therefore an origin of (0, 0).
        if (loaded.loadFromFile("assets/Pause_Frame.png"))
            pauseFrameTexture.swap(loaded);
    }
    // The sprite keeps a pointer to the texture, so the member must live as long as the sprite.
    // The second argument resets the shown rectangle to the whole image.
    pauseFrame.setTexture(pauseFrameTexture, true);
    const sf::Vector2u frameSize = pauseFrameTexture.getSize();
    // The halves are whole-number divisions, so an odd width of 601 gives an origin of 300 and not
    // 300.5.
    pauseFrame.setOrigin(static_cast<float>(frameSize.x / 2), static_cast<float>(frameSize.y / 2));
    pauseFrame.setScale(kPauseFrameScale, kPauseFrameScale);
    continueButton.init("Continue", {960.f, 378.f}, kPauseButtonScale, kPauseTextSize, sf::Color::White);
    settingsButton.init("Settings", {960.f, 540.f}, kPauseButtonScale, kPauseTextSize, sf::Color::White);
    quitButton.init("Quit to menu", {960.f, 702.f}, kPauseButtonScale, kPauseTextSize, sf::Color::White);
    continueButton.setCallback([this] { onPauseContinue(); });
    quitButton.setCallback([this] { onPauseQuitToMenu(); });
    settingsButton.setCallback([this] { onPauseSettings(); });
    // The list holds copies: callbacks must be set before this line, and later changes to the
    // three named buttons do not reach the menu. The order is the meaning of pauseSelection, with
    // 0 for Continue.
    pauseButtons = {continueButton, settingsButton, quitButton};

    healthBar.load();
    healthBar.setValue(Player::instance()->life);
    dialog.init();

    saves.prepareIcon();

    pauseSelection = 0;
    // Has to be loaded before buildBossPanel, which measures the labels with this font to centre
    // them.
    font.loadFromFile("assets/arial.ttf");
    updatePauseSelection();

    GameTimer& timer = GameTimer::instance();
    // When restoreStats has read a save the timer is already running, and its count is left alone
    // here.
    if (!timer.running) {
        // Back from the settings the time of this play-through goes on; any
        // other new screen with a stopped timer starts a new count.
        if (!returningFromSettings)
            timer.seconds = 0.f;
        timer.running = true;
    }

    buildBossPanel();

    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    std::cout << "Game load time: " << seconds << " sec" << std::endl;
}

Game::~Game()
{
    SoundManager::stop("LV1", "");
    // A change that has not swapped yet must not swap without a level.
    MapTransition::instance().cancel();
    // Deleting null does nothing, so it does not matter whether either of them exists at this
    // point.
    delete Companion::existing();
    delete Player::existing();

    if (Map::current) {
        // Cleared before the unload, so nothing run by it can reach the map data through this
        // pointer.
        Map::loaded = nullptr;
        Map::current->unload();
        delete Map::current;
        Map::current = nullptr;
    }
    tearDownLevelObjects();
    Dialog::current = nullptr;
}

void Game::restoreStats()
{
    // Takes life, death count and time from the backup if there is one, otherwise from the save
    // file. With no save, or one that cannot be read, the current values stay and the timer is not
    // touched.
    SaveManager& saves = SaveManager::instance();
    // This screen's level load reads the files afresh.
    saves.forgetReadSaves();
    if (!saves.saveExists)
        return;
    const SavedGame* saved = saves.readSave(saves.hasBackup() ? kBackupFile : kSaveFile);
    if (!saved)
        return;

    // A saved life of 0 or less is ignored, since she would otherwise start the level already
    // dead.
    if (saved->life > 0)
        Player::instance()->life = saved->life;
    // The count only goes up: with 7 deaths in memory and 5 in the file, 7 stays.
    if (saved->deathCount > saves.deathCount)
        saves.deathCount = saved->deathCount;

    // A larger saved time wins; either way the count goes on from here.
    GameTimer& timer = GameTimer::instance();
    // For example, 95 seconds in memory against 80 in the file goes on from 95.
    timer.seconds = std::max(timer.seconds, saved->timer);
    timer.running = true;
}

void Game::restoreLevel()
{
    SaveManager& saves = SaveManager::instance();
    MapTransition& transition = MapTransition::instance();
    const char* file = nullptr;
    // The save file comes first here and the backup is used only without one, the reverse of the
    // choice in restoreStats.
    if (saves.saveExists)
        file = kSaveFile;
    else if (saves.hasBackup())
        file = kBackupFile;

    // When no file applies or the read gives nothing, transition.path keeps its value and that map
    // is loaded.
    if (const SavedGame* saved = file ? saves.readSave(file) : nullptr)
        transition.path = saved->mapName;
    Map::current->load(transition.path);
}

// ---------------------------------------------------------------------------
// The play frame

namespace {

// Debug: the press of Numpad6 (debug mode on) puts the heroine on the rat,
// or on the owl when no rat lives.
void debugTeleport(Player* player)
{
    // Remembers the held key between frames, so one press teleports at most once until the key is
    // let go.
    static bool latched = false;
    if (!isKeyHeld(actionKeys[15])) {
        latched = false;
        return;
    }
    if (latched)
        return;
    // Set before the debug mode test, so a key held while debug mode is switched on does nothing
    // until it is pressed again.
    latched = true;
    if (!DebugToggles::debugMode || !player || !player->body)
        return;
    // The casts give both branches one common type, which the conditional operator needs for two
    // different boss classes.
    const Entities* boss = Boss_Rat::current ? static_cast<const Entities*>(Boss_Rat::current)
                                             : static_cast<const Entities*>(Boss_Owl::current);
    if (!boss)
        return;
    const b2Vec2 to = boss->body && b2Body_IsValid(boss->body->bodyId) ? b2Body_GetPosition(boss->body->bodyId)
                                                                        : b2Vec2{0.0f, 0.0f};
    b2Body_SetTransform(player->body->bodyId, to, b2Rot_identity);
}

}  // namespace

void Game::update(float dt)
{
    // Every key query of the frame reads one picture of the keyboard.
    const KeyboardSnapshot keys;
    if (pendingChoice != PendingChoice::None && !MapTransition::instance().requested) {
        // Copied and cleared before the handler runs, so a choice the handler might store again is
        // not wiped out.
        const PendingChoice choice = pendingChoice;
        pendingChoice = PendingChoice::None;
        if (choice == PendingChoice::Settings)
            onPauseSettings();
        else
            onPauseQuitToMenu();
    }

    FrameProbe::enter(FrameProbe::Stage::UpdateRest);
    // Comes before the pause test, so opening the menu stops the game in the same frame and
    // closing it resumes in the same frame.
    handlePauseInput();
    if (paused)
        return;

    const b2WorldId world = *appContext->worldId;
    FrameProbe::enter(FrameProbe::Stage::EventHandOver);
    // These are the touches of the previous frame's step, so handlers react one frame after the
    // contact. Objects may have gone in between, which is why each pair is looked up again.
    handOverStepEvents(world);
    FrameProbe::enter(FrameProbe::Stage::Physics);
    // The last argument is the number of sub-steps: at 60 frames a second each one covers 1/3000
    // of a second.
    b2World_Step(world, dt, 50);
    FrameProbe::enter(FrameProbe::Stage::UpdateRest);

    if (dialog.open)
        dialog.update(dt);

    // A parry deletes other boxes (the rat's melee boxes): skip a box that
    // has left the list by its turn.
    parryHappened = false;
    for (HitBox* box : std::vector<HitBox*>(HitBox::instances)) {
        if (HitBox::isListed(box))
            box->update();
    }
    // After a parry the heroine, enemies, zones, camera and health bar all wait for the next
    // frame, although the physics and the text box have already moved on.
    if (parryHappened)
        return;

    Player* player = Player::instance();
    FrameProbe::enter(FrameProbe::Stage::Heroine);
    player->update(dt);
    FrameProbe::enter(FrameProbe::Stage::UpdateRest);
    // A level change deletes the companion; the first frame after it brings her back.
    Companion::instance()->update(dt);
    // A projectile created during this walk is not in the copy, so its first update comes in the
    // next frame.
    for (Projectil* projectil : std::vector<Projectil*>(Projectil::instances)) {
        if (Projectil::isListed(projectil))
            projectil->update(dt);
    }

    FrameProbe::enter(FrameProbe::Stage::EnemiesAndBosses);
    for (Enemy* enemy : Enemy::getAll()) {
        if (std::find(Enemy::instances.begin(), Enemy::instances.end(), enemy) != Enemy::instances.end())
            enemy->update(dt, player);
    }
    for (StaticEnemy* enemy : std::vector<StaticEnemy*>(StaticEnemy::instances)) {
        if (std::find(StaticEnemy::instances.begin(), StaticEnemy::instances.end(), enemy)
            != StaticEnemy::instances.end())
            enemy->update(dt);
    }

    FrameProbe::enter(FrameProbe::Stage::UpdateRest);
    // The zone tests read her position at their own step: a moving platform
    // or a rock may have moved her since the one before.
    b2Vec2 p = playerPosition();
    SaveManager& saves = SaveManager::instance();
    MapTransition& transition = MapTransition::instance();

    // Checkpoints. None fires during a level change (the level is about to
    // go, and its save would name the next map), nor for a heroine whose
    // life is gone (the save would kill every continued game at once).
    if (!transition.requested && !player->dead && player->life > 0) {
        for (CheckpointZone* zone : Map::checkpoints) {
            if (zone->used || !insideCentredZone(p.x, p.y, zone->cx, zone->cy, zone->width, zone->height))
                continue;
            // Each checkpoint saves once; the flag stays set for as long as this zone record
            // lives.
            zone->used = true;
            // The saved position is the centre of the zone, not the spot where she touched it.
            saves.save(b2Vec2{zone->cx, zone->cy}, kSaveFile);
            SoundManager::play("save_sound", ".wav", true);
        }
    }

    for (EndZone* zone : Map::endZones) {
        if (zone->used || !insideCentredZone(p.x, p.y, zone->cx, zone->cy, zone->width, zone->height))
            continue;
        // Only the flag is raised here; the change to the end screen is requested further down,
        // after the remaining zone tests.
        zone->used = true;
        player->endReached = true;
    }

    for (TreeTriggerLV2* trigger : TreeTriggerLV2::instances) {
        // Touches are noted as pending by the event handling and acted on here, so a begin and an
        // end in the same frame both run, in that order.
        if (trigger->sensorBeginPending)
            trigger->onSensorBegin(trigger->sensorBeginOther);
        if (trigger->sensorEndPending)
            trigger->onSensorEnd(trigger->sensorEndOther);
    }

    updateLifeDroppers();
    for (MovingPlateform* platform : MovingPlateform::instances)
        platform->update();
    for (LifeDrop* drop : LifeDrop::instances) {
        drop->bobTime += dt;
        if (drop->body) {
            // The height is worked out from the rest position each time, so the bobbing cannot
            // drift. The swing is 0.03 metres, about 2 pixels, either way, and one cycle lasts
            // about 1.57 seconds.
            const b2Vec2 at{drop->restPosition.x, drop->restPosition.y + 0.1f * 0.3f * std::sin(4.f * drop->bobTime)};
            b2Body_SetTransform(drop->body->bodyId, at, b2MakeRot(0.f));
        }
    }

    p = playerPosition();
    bool onVine = false;
    for (const AreaZone* vine : Map::vines) {
        if (insideCentredZone(p.x, p.y, vine->cx, vine->cy, vine->width, vine->height))
            onVine = true;
    }
    // Written afresh each frame, so leaving the last vine clears it; overlapping vines count as
    // one.
    player->touchingVine = onVine;

    for (const AreaZone* zone : Map::deathZones) {
        if (insideDeathBand(*zone, p.x, p.y)) {
            // Life is set straight to 0 whatever it was, and the health bar shows it at the end of
            // this same frame.
            player->life = 0;
            break;
        }
    }

    Rock::updateAll();
    for (Launcher* launcher : Launcher::instances)
        launcher->updateAnimation();

    saves.updateIcon(dt);

    p = playerPosition();
    if (Map::mapSwapper && belowMapSwapper(*Map::mapSwapper, p.x, p.y))
        player->exitReached = true;
    // Reached by the swapper test above or by any other code that sets exitReached, and repeated
    // each frame while the flag stays set.
    if (player->exitReached)
        transition.start();
    if (player->endReached) {
        // Stopped before the screen change, so the play time does not grow past this point.
        GameTimer::instance().running = false;
        requestScreenChange(ScreenId::End, 0);
    }

    // Placed after everything that can move her in this frame, so draw uses her latest position.
    moveCamera(playerPosition());

    if (DebugToggles::disableLight) {
        lightingEnabled = false;
    } else {
        ambientLightLevel = 0.f;
        lightingEnabled = true;
    }

    // Runs after the camera was placed, so the view follows a teleport one frame later.
    debugTeleport(player);

    if (Map::current)
        Map::current->update(dt);

    FrameProbe::enter(FrameProbe::Stage::SpriteAnimation);
    AnimatedSprite::updateAll(dt, GameTimer::instance().seconds);
    FrameProbe::enter(FrameProbe::Stage::UpdateRest);

    // Polled for its side effect only: holding a noclip key marks the
    // keyboard as the last device used.
    InputManager::getNoclipMovement();
    InputManager::getNoclipMovement();

    // Taken last, so damage from enemies, rocks and death zones shows without a frame's delay.
    healthBar.setValue(player->life);
}

void Game::updateLifeDroppers()
{
    for (LifeDropper* dropper : LifeDropper::instances) {
        // Returning is needed because the deletion changes the list being walked. Droppers after
        // the broken one keep their pending touches until the next frame, and two broken ones take
        // two frames to go.
        if (dropper->broken) {
            // One broken dropper goes per frame; its deletion ends the walk.
            delete dropper;
            return;
        }
        if (dropper->sensorBeginPending)
            dropper->onSensorBegin(dropper->sensorBeginOther);
        // A pending end of touch is thrown away unhandled; only the beginning matters to a
        // dropper.
        dropper->sensorEndPending = false;
        dropper->sensorEndOther = nullptr;
    }
}

void Game::moveCamera(b2Vec2 player)
{
    const sf::Vector2f viewSize = appContext->view.getSize();
    float mapWidth = 0.f;
    float mapHeight = 0.f;
    if (Map::current) {
        // Map size in pixels is tile size times tile count: 100 tiles of 64 pixels give 6400.
        // Without a map it stays 0.
        mapWidth = static_cast<float>(Map::current->tileWidth) * static_cast<float>(Map::current->width);
        mapHeight = static_cast<float>(Map::current->tileHeight) * static_cast<float>(Map::current->height);
    }
    appContext->cameraOffset = cameraOffsetFor(player, viewSize, mapWidth, mapHeight);
}

// ---------------------------------------------------------------------------
// Pause menu

void Game::handlePauseInput()
{
    if (paused) {
        // At most one of the three is handled per frame, with Down ahead of Up and Confirm. The
        // block stands before the pause key test, so the frame that opens the menu cannot also
        // move in it.
        if (pollMenuDirection(MenuDirection::Down)) {
            pauseSelection = (pauseSelection + 1) % kPauseEntries;
            State::playNavigationSound();
        } else if (pollMenuDirection(MenuDirection::Up)) {
            // Adding the entry count before the modulo avoids a negative index: from 0 it gives (0
            // - 1 + 3) % 3 = 2, the last button.
            pauseSelection = (pauseSelection - 1 + kPauseEntries) % kPauseEntries;
            State::playNavigationSound();
        } else if (pollMenuDirection(MenuDirection::Confirm)) {
            pauseButtons[static_cast<std::size_t>(pauseSelection)].click();
        }
    }
    if (!InputManager::isActionPressed(InputAction::Pause, true))
        return;
    // Closing the menu with the pause key is the same as choosing Continue.
    if (paused)
        onPauseContinue();
    else
        paused = true;
}

void Game::updatePauseSelection()
{
    updateButtonHighlight(pauseButtons, pauseSelection, selectionCursor);
}

void Game::onPauseContinue()
{
    paused = false;
    // Back to play: a choice held back during a level change is dropped.
    pendingChoice = PendingChoice::None;
}

void Game::onPauseQuitToMenu()
{
    if (MapTransition::instance().requested) {
        // The choice is parked instead of carried out; update replays it once no change is
        // requested, even while the menu is still open.
        pendingChoice = PendingChoice::QuitToMenu;
        return;
    }
    settingsOpenedFromGame = false;
    std::cout << "Menu" << std::endl;
    GameTimer::instance().running = false;
    requestScreenChange(ScreenId::Menu, 0);
}

void Game::onPauseSettings()
{
    if (MapTransition::instance().requested) {
        pendingChoice = PendingChoice::Settings;
        return;
    }
    settingsOpenedFromGame = true;
    // Written while the heroine is still in the level, because this screen's destructor deletes
    // her. The next play screen reads it back through restoreStats.
    SaveManager::instance().save(playerPosition(), kBackupFile);
    GameTimer::instance().running = false;
    std::cout << "Settings" << std::endl;
    requestScreenChange(ScreenId::Settings, 0);
}

// ---------------------------------------------------------------------------
// Input events

void Game::keyPressed(sf::Event::KeyEvent event, sf::RenderWindow&)
{
    // The text box sees each key before the panel does, so with both open Enter works on both.
    dialog.keyPressed(event);
    if (event.code == sf::Keyboard::Numpad7) {
        std::cout << "Toggle Boss Control Panel" << std::endl;
        bossPanel.open = !bossPanel.open;
        if (bossPanel.open) {
            // Reopening the panel starts from the first cell, whatever was chosen before.
            bossPanel.selectedCell = 0;
            moveHighlightTo(0);
        }
        return;
    }
    if (!bossPanel.open)
        return;
    panelKey(event.code);
}

namespace {

// The boss panel's action cells 0 to 8 on the live rat.
void ratPanelAction(int cell)
{
    Boss_Rat* rat = Boss_Rat::current;
    if (!rat)
        return;
    // The order has to match the first six labels: cell 2, "Lancer pièces", gives Coin_Windup.
    static const RatState forced[] = {RatState::Melee_Windup, RatState::Tail_Swipe,    RatState::Coin_Windup,
                                      RatState::Dash_Forward, RatState::Dash_Backward, RatState::Recover};
    if (cell >= 0 && cell <= 5) {
        // Detection and the forced mark are set before the state is entered, so the state's entry
        // code already sees both.
        rat->playerDetected = true;
        rat->debugForced = true;
        rat->EnterState(forced[cell]);
    } else if (cell == 6) {
        rat->aiEnabled = !rat->aiEnabled;
        // Switching the AI off sends the rat to Idle, except when a forced move is under way,
        // which is left to play out.
        if (!rat->aiEnabled && !rat->debugForced && rat->state != RatState::Idle)
            rat->EnterState(RatState::Idle);
    } else if (cell == kRespawnCell) {
        // With a map the rat is respawned through it; without one the live rat just gets its full
        // life back.
        if (Map::current) {
            Map::respawnBossRat();
        } else {
            std::cout << "Respawning Boss Rat..." << std::endl;
            rat->life = rat->maxLife;
            rat->barVisible = rat->playerDetected && rat->life > 0;
            rat->healthBar.setValue(rat->life, rat->life);
        }
    } else if (cell == 8) {
        std::cout << "Killing Boss Rat..." << std::endl;
        rat->kill();
    }
}

}  // namespace

void Game::panelKey(sf::Keyboard::Key key)
{
    const int n = BossPanel::kCellCount;
    switch (key) {
    case sf::Keyboard::Up:
        // Adding n - 1 steps back without going negative: with 14 cells, 0 becomes 13.
        bossPanel.selectedCell = (bossPanel.selectedCell + n - 1) % n;
        moveHighlightTo(bossPanel.selectedCell);
        break;
    case sf::Keyboard::Down:
        bossPanel.selectedCell = (bossPanel.selectedCell + 1) % n;
        moveHighlightTo(bossPanel.selectedCell);
        break;
    case sf::Keyboard::Left:
    case sf::Keyboard::Right:
        if (bossPanel.selectedCell >= BossPanel::kFirstValueCell)
            panelStep(bossPanel.selectedCell, key == sf::Keyboard::Right);
        break;
    case sf::Keyboard::Enter:
        // Value cells match no branch of ratPanelAction, so Enter changes nothing on them.
        if (Boss_Rat::current)
            ratPanelAction(bossPanel.selectedCell);
        break;
    default:
        break;
    }
}

// Moves one value cell a single step within its limits. The cell must be kFirstValueCell or later
// and inside the panel, since the rest is used as an array index unchecked. The panel's own values
// change even without a rat.
void Game::panelStep(int cell, bool increase)
{
    Boss_Rat* rat = Boss_Rat::current;
    if (cell == BossPanel::kFirstValueCell) {
        float& v = bossPanel.difficulty;
        // The clamp cuts the last step short: 4.95 goes to 5.0, not 5.05.
        v = increase ? std::min(v + kDifficultyStep, kDifficultyMax) : std::max(v - kDifficultyStep, kDifficultyMin);
        if (rat)
            rat->setDifficulty(v);
        return;
    }
    float* chances[] = {&bossPanel.chanceMelee, &bossPanel.chanceTail, &bossPanel.chanceCoins, &bossPanel.chanceDash};
    // The first cell after the difficulty maps to index 0, the melee chance.
    float& v = *chances[cell - BossPanel::kFirstValueCell - 1];
    v = increase ? std::min(v + kChanceStep, kChanceMax) : std::max(v - kChanceStep, kChanceMin);
    if (rat) {
        // All four are copied, not just the changed one, so a chance set on the rat by other code
        // is replaced by the panel's value.
        rat->chanceMelee = bossPanel.chanceMelee;
        rat->chanceTail = bossPanel.chanceTail;
        rat->chanceCoins = bossPanel.chanceCoins;
        rat->chanceDash = bossPanel.chanceDash;
    }
}

void Game::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    const float x = static_cast<float>(event.x);
    const float y = static_cast<float>(event.y);
    // The later of two overlapping entries takes the hover.
    const int hit = hitButtonIndex(pauseButtons, x, y, true);
    // Off the buttons the last selection stays, so the keyboard goes on from there.
    if (hit >= 0)
        pauseSelection = hit;
    if (!bossPanel.open)
        return;
    for (int i = 0; i < static_cast<int>(bossPanel.cells.size()); ++i) {
        if (boundsContain(bossPanel.cells[static_cast<std::size_t>(i)].getGlobalBounds(), x, y)) {
            bossPanel.selectedCell = i;
            moveHighlightTo(i);
        }
    }
}

void Game::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (event.button != sf::Mouse::Left)
        return;
    const sf::Vector2i pointer = sf::Mouse::getPosition(window);
    const float x = static_cast<float>(pointer.x);
    const float y = static_cast<float>(pointer.y);
    if (paused)
        clickButtonsAt(pauseButtons, pointer);
    if (!bossPanel.open)
        return;
    for (int i = 0; i < static_cast<int>(bossPanel.cells.size()); ++i) {
        if (!boundsContain(bossPanel.cells[static_cast<std::size_t>(i)].getGlobalBounds(), x, y))
            continue;
        // A click can only raise a value; lowering it takes the Left key.
        if (i >= BossPanel::kFirstValueCell)
            panelStep(i, true);
        else if (i == kRespawnCell && Map::current)
            Map::respawnBossRat();
        else if (i != kRespawnCell && Boss_Rat::current)
            ratPanelAction(i);
    }
}

void Game::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Game::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}

// ---------------------------------------------------------------------------
// Drawing

void Game::draw(sf::RenderTarget& target)
{
    const KeyboardSnapshot keys;
    const b2Vec2 c = appContext->cameraOffset;
    if (Map::current)
        Map::current->draw(target, sf::Vector2f(c.x, c.y));

    FrameProbe::enter(FrameProbe::Stage::SpritesAndParticles);
    if (Player* player = Player::existing()) {
        // The aim line is drawn without a camera shift, so its points must already be in view
        // pixels; the particles are in map pixels and get the shift below.
        if (player->aiming)
            target.draw(player->aimLine);
        sf::RenderStates states;
        states.transform.translate(-c.x * kPixelsPerMetre, c.y * kPixelsPerMetre);
        target.draw(player->particles, states);
    }

    // Laid over the world but before the bars, the text box and the menus, so those keep their
    // full brightness. The cast gives null if the target is not a render texture.
    composeLighting(dynamic_cast<sf::RenderTexture*>(&target),
                    sf::Vector2f(c.x * kPixelsPerMetre, -c.y * kPixelsPerMetre));
    FrameProbe::enter(FrameProbe::Stage::Hud);

    target.draw(healthBar.leftCap);
    target.draw(healthBar.middle);
    target.draw(healthBar.rightCap);
    target.draw(healthBar.frame);

    if (dialog.open)
        dialog.draw(target);

    // The boss bar: background, fill, frame; the owl's only when no rat lives.
    if (Boss_Rat* rat = Boss_Rat::current) {
        if (rat->barVisible) {
            target.draw(rat->healthBar.background);
            target.draw(rat->healthBar.fill);
            target.draw(rat->healthBar.frame);
        }
    } else if (Boss_Owl::current && Boss_Owl::current->barVisible) {
        const BossHealthBar& bar = Boss_Owl::current->healthBar;
        target.draw(bar.background);
        target.draw(bar.fill);
        target.draw(bar.frame);
    }

    if (paused) {
        // The copy is turned and placed, which leaves the member sprite untouched.
        sf::Sprite frame = pauseFrame;
        frame.setRotation(0.f);
        frame.setPosition(kScreenCentre);
        target.draw(frame);
        for (Button& button : pauseButtons)
            button.draw(target);
        target.draw(selectionCursor.leftHalf);
        target.draw(selectionCursor.rightHalf);
        // Runs after the buttons and cursor are drawn, so a new selection becomes visible one
        // frame later.
        updatePauseSelection();
    }

    SaveManager& saves = SaveManager::instance();
    if (saves.iconVisible)
        target.draw(saves.iconSprite);

    if (DebugToggles::debugMode)
        target.draw(debugModeLabel);

    if (bossPanel.open)
        drawBossPanel(target);

    if (DebugToggles::debugMode && Map::loaded) {
        // Maps may spell the type either way, so both are looked up.
        for (const MapRect& point : Map::getRectsByType("CompagnionPoint"))
            drawMapPointMarker(target, c, point);
        for (const MapRect& point : Map::getRectsByType("CompanionPoint"))
            drawMapPointMarker(target, c, point);
    }
}

// ---------------------------------------------------------------------------
// Boss panel

void Game::buildBossPanel()
{
    BossPanel& panel = bossPanel;
    panel.labels.assign(std::begin(kPanelLabels), std::end(kPanelLabels));
    panel.cellSize = {220.f, 36.f};
    panel.cellSpacing = 8.f;

    const float n = static_cast<float>(panel.labels.size());
    // With 14 labels this is 14 * (36 + 8) + 2 * 20 = 656 pixels, so the panel grows with the
    // label list.
    const float height = n * (panel.cellSize.y + panel.cellSpacing) + 2.f * kPanelPadding;
    panel.background.setSize({kPanelWidth, height});
    panel.background.setFillColor(sf::Color(10, 10, 10, 200));
    panel.background.setOutlineColor(sf::Color(200, 200, 200, 80));
    panel.background.setOutlineThickness(2.f);
    panel.background.setOrigin(kPanelWidth / 2.f, height / 2.f);
    panel.background.setPosition(kPanelPosition);

    // Emptied first, so building again does not add a second set of cells.
    panel.cells.clear();
    panel.texts.clear();
    const sf::Vector2f at = panel.background.getPosition();
    for (std::size_t i = 0; i < panel.labels.size(); ++i) {
        sf::RectangleShape cell(panel.cellSize);
        cell.setFillColor(sf::Color(40, 40, 40, 230));
        cell.setOutlineColor(sf::Color(120, 120, 120, 160));
        cell.setOutlineThickness(1.f);
        cell.setOrigin(panel.cellSize.x / 2.f, panel.cellSize.y / 2.f);
        // Gives the centre of the cell, since its origin is its middle. Across that is 1440 - 130
        // + 20 + 110 = 1440, and down it is 196 for cell 0 and 44 more for each cell after it.
        cell.setPosition(at.x - kPanelWidth / 2.f + kPanelPadding + panel.cellSize.x / 2.f,
                         at.y - height / 2.f + kPanelPadding
                             + (panel.cellSize.y + panel.cellSpacing) * static_cast<float>(i)
                             + panel.cellSize.y / 2.f);
        panel.cells.push_back(cell);

        // The text keeps a pointer to the font, so the member must outlive the panel's texts.
        sf::Text text(fromWindows1252(panel.labels[i]), font, 16);
        text.setFillColor(sf::Color::White);
        centreOrigin(text);
        text.setPosition(cell.getPosition());
        panel.texts.push_back(text);
    }

    panel.highlight.setSize({panel.cellSize.x + kHighlightGrow, panel.cellSize.y + kHighlightGrow});
    panel.highlight.setFillColor(sf::Color::Transparent);
    panel.highlight.setOutlineColor(sf::Color(255, 200, 0, 200));
    panel.highlight.setOutlineThickness(2.f);
    panel.highlight.setOrigin(panel.highlight.getSize().x / 2.f, panel.highlight.getSize().y / 2.f);
    panel.selectedCell = 0;
    moveHighlightTo(0);
}

// An index outside the cells leaves the highlight where it is, which also covers a panel not yet
// built.
void Game::moveHighlightTo(int cell)
{
    if (cell >= 0 && cell < static_cast<int>(bossPanel.cells.size()))
        bossPanel.highlight.setPosition(bossPanel.cells[static_cast<std::size_t>(cell)].getPosition());
}

void Game::drawBossPanel(sf::RenderTarget& target)
{
    BossPanel& panel = bossPanel;
    target.draw(panel.background);
    moveHighlightTo(panel.selectedCell);
    // Drawn under the cells; being larger than a cell, its outline still shows around the chosen
    // one.
    target.draw(panel.highlight);

    const Boss_Rat* rat = Boss_Rat::current;
    // A live rat's own values are shown in preference to the panel's. There is one entry per value
    // cell in label order, so a new value cell needs an entry here as well.
    const float values[] = {rat ? rat->difficulty : panel.difficulty, rat ? rat->chanceMelee : panel.chanceMelee,
                            rat ? rat->chanceTail : panel.chanceTail, rat ? rat->chanceCoins : panel.chanceCoins,
                            rat ? rat->chanceDash : panel.chanceDash};
    for (int i = BossPanel::kFirstValueCell; i < BossPanel::kCellCount && i < static_cast<int>(panel.texts.size());
         ++i) {
        const float value = values[i - BossPanel::kFirstValueCell];
        std::string shown;
        if (i == BossPanel::kFirstValueCell) {
            std::ostringstream s;
            s << std::fixed << std::setprecision(2) << value;
            shown = s.str();
        } else {
            shown = formatPercent(percentStream, value);
        }
        sf::Text& text = panel.texts[static_cast<std::size_t>(i)];
        text.setString(fromWindows1252(panel.labels[static_cast<std::size_t>(i)] + " : " + shown));
        // The text's width changes with the number, so it is centred again each time.
        centreOrigin(text);
        text.setPosition(panel.cells[static_cast<std::size_t>(i)].getPosition());
    }
    for (std::size_t i = 0; i < panel.cells.size(); ++i) {
        target.draw(panel.cells[i]);
        target.draw(panel.texts[i]);
    }
    // The AI state is shown only while a rat lives, just above the panel's top left corner.
    if (rat) {
        sf::Text ai(fromWindows1252(rat->aiEnabled ? "IA : ON" : "IA : OFF"), font, 14);
        ai.setFillColor(sf::Color::Yellow);
        const sf::FloatRect box = panel.background.getGlobalBounds();
        ai.setPosition(box.left + 12.f, box.top - 22.f);
        target.draw(ai);
    }
}
