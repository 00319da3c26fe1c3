#pragma once

#include <sstream>
#include <vector>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"
#include "app/physics/PhysicsApi.h"
#include "level/AmbientEffect.h"
#include "level/BossPanel.h"
#include "level/Dialog.h"
#include "level/PlayerHealthBar.h"

class Map;
class Player;
struct AreaZone;
struct MapRect;
struct MapSwapper;

// The playing screen. While it is current it owns the level: it builds the
// heroine and the map, runs one play frame per update (contact dispatch,
// physics step, objects, zone tests, camera, level update, sprite animation),
// draws the level with the HUD and the pause menu, and tears the level down
// when it goes.
class Game : public State {
public:
    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    // Construction steps: the play statistics of a continued save, then the
    // choice and load of the level.
    void restoreStats();
    void restoreLevel();

    // Pause menu.
    void handlePauseInput();
    void updatePauseSelection();
    void onPauseContinue();
    void onPauseSettings();
    void onPauseQuitToMenu();

    void buildBossPanel();

    sf::Font font; // "assets/arial.ttf", the boss panel's texts
    bool paused = false;
    int pauseSelection = 0;
    Button continueButton;
    Button quitButton;
    Button settingsButton;
    SelectionCursor selectionCursor;
    std::vector<Button> pauseButtons; // Continue, Settings, Quit to menu
    sf::Texture pauseFrameTexture;
    sf::Sprite pauseFrame;
    PlayerHealthBar healthBar;
    Dialog dialog; // Dialog::current points at it while the screen lives
    AmbientEffect ambientEffect; // the level's own effect lives in the Map
    BossPanel bossPanel;

private:
    // A pause choice that leaves the screen, held back while a level change
    // runs: the change and the screen switch would both wait for the same
    // black, and a backup written mid-change would mix two levels.
    enum class PendingChoice { None, Settings, QuitToMenu };

    void updateLifeDroppers();
    void moveCamera(b2Vec2 player);
    void panelKey(sf::Keyboard::Key key);
    void panelStep(int cell, bool increase);
    void drawBossPanel(sf::RenderTarget& target);
    void moveHighlightTo(int cell);

    PendingChoice pendingChoice = PendingChoice::None;
    // The screen was built on the way back from the settings: the play timer
    // resumes instead of restarting.
    bool returningFromSettings = false;
    std::ostringstream percentStream;
};

// The world's events of the step just finished, taken at the start of each
// play frame, and handed to the bodies' handlers: every begin event before
// any end event, contacts before sensors, both orders of each pair.
extern b2ContactEvents stepContactEvents;
extern b2SensorEvents stepSensorEvents;
void dispatchBeginEvents();
void dispatchEndEvents();
// The play frame's hand-over: takes the world's events into the two records
// above, then dispatches the begins and the ends.
void handOverStepEvents(b2WorldId world);

// Set when a parry box meets an enemy attack box: the rest of that play frame
// is skipped.
extern bool parryHappened;

// "DEBUG MODE", drawn in debug mode.
extern sf::Text debugModeLabel;

// Deletes every game object and zone record of the level and empties every
// list; the heroine, the companion and the Map object itself stay.
void tearDownLevelObjects();

// The heroine's body position in metres; (0, 0) without a heroine or body.
// Never creates a heroine.
b2Vec2 playerPosition();

// Zone edges as the play frame tests them (metres, y up).
// Centred zones (checkpoints, end zones, vines): strictly inside.
bool insideCentredZone(float px, float py, float cx, float cy, float width, float height);
// Death zones: strictly between left and right and between top and edge2,
// which is the band one height above the zone's drawn rectangle.
bool insideDeathBand(const AreaZone& zone, float px, float py);
// The map swapper: within its x range (edges included) and at or below its top.
bool belowMapSwapper(const MapSwapper& swapper, float px, float py);

// The view's top-left corner in metres for a heroine at `player`, kept inside
// a map of mapWidth x mapHeight pixels seen through a view of viewSize pixels.
b2Vec2 cameraOffsetFor(b2Vec2 player, sf::Vector2f viewSize, float mapWidth, float mapHeight);

// Debug marker of a companion point: a red cross and its range circle.
void drawMapPointMarker(sf::RenderTarget& target, b2Vec2 camera, const MapRect& point);
