#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include "level/AmbientEffect.h"
#include "level/MapRecords.h"
#include "level/TiledMap.h"

class AnimatedSprite;

// The level the Game screen plays: a Tiled map with its tiles, collision
// geometry, zones and game objects. One Map object is loaded, unloaded and
// loaded again across a level change. Camera offsets are in metres (the view's
// top-left corner, y up), as the AppContext keeps them.
class Map {
public:
    Map();
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    bool load(const std::string& path);
    void unload();
    void createObjects();
    // Move her to the file's position when it holds one inside the map;
    // false (the file reported) when she is left where she is.
    bool restorePlayerFromSave();
    bool restorePlayerFromBackup();
    void restoreObjects(const std::string& fileName);
    // The "PlayerSpawn" rule: spawn point, save or backup position.
    void placePlayer(const TiledObject& spawn);
    // The two above, for one file.
    bool restorePlayerPosition(const std::string& fileName);
    // The height (metres, y up) below which the heroine or an enemy has
    // fallen out of the level: one tile width under the map's bottom edge.
    // Reckoned in floating point, since a map may be sized beyond what an
    // int product holds.
    float fallOutLineY() const;

    // Object handlers, one per Tiled type.
    void createCollisionPolygon(const TiledObject& object);
    void createCollisionBox(const TiledObject& object);
    void createGenericObject(const TiledObject& object);
    void createShaderSurface(const TiledObject& object);
    void createProp(const TiledObject& object);
    void createLight(const TiledObject& object);
    void createEnemyZone(const TiledObject& object);
    void createCheckpoint(const TiledObject& object);
    void createEndZone(const TiledObject& object);
    void createVine(const TiledObject& object);
    void createTeleporter(const TiledObject& object);
    void createDeathZone(const TiledObject& object);
    void createMapSwapper(const TiledObject& object);
    void createLifeDropper(const TiledObject& object, int index);
    void createMovingPlateform(const TiledObject& object);
    void createTreeTrigger(const TiledObject& object);
    void createBumper(const TiledObject& object);
    void createBossTransition(const TiledObject& object);
    void createLauncher(const TiledObject& object);
    void createEnemy(const TiledObject& object, int index);
    void createStaticEnemy(const TiledObject& object, int index);
    void createBossRat(const TiledObject& object);
    void createBossOwl(const TiledObject& object);

    // The first enemy zone holding the map point (x, y) in pixels, left and
    // top edges inside, right and bottom outside; (0, 0, 0, 0) when none does.
    static sf::FloatRect findEnemyZone(float x, float y);
    static std::vector<MapRect> getRectsByType(const std::string& type);
    // Debug: puts the rat back at its spawn point, or builds a new one there.
    static void respawnBossRat();
    // The bumper the owl leaves at its death (position in metres).
    static void spawnBumper(sf::Vector2f position);

    void update(float dt);
    void draw(sf::RenderTarget& target, sf::Vector2f camera);
    void drawLayers(sf::RenderTarget& target, sf::Vector2f camera, const std::vector<sf::FloatRect>& exclusions);
    void drawTileLayer(sf::RenderTarget& target, sf::Vector2f camera, const TiledLayer& layer,
                       const std::vector<sf::FloatRect>& exclusions);
    void drawCompanionPoint(sf::RenderTarget& target, sf::Vector2f camera, const MapRect& point);

    sf::Vector2f bossSpawn;           // map pixels
    TiledMap* tiledMap = nullptr;     // owned; null while not loaded
    std::vector<sf::Texture> tilesetTextures;
    // Per tileset, per tile of its picture: whether every pixel is opaque.
    // Such a tile covers what is under it whatever the blending, so it is
    // written without reading the target first.
    std::vector<std::vector<bool>> opaqueTiles;
    int width = 0;                    // tiles
    int height = 0;
    int tileWidth = 0;                // pixels
    int tileHeight = 0;
    std::string directory;
    bool isLoaded = false;
    AmbientEffect ambientEffect;

    static Map* current;
    static Map* loaded;
    static std::string music;
    static std::string currentLayerName;

    // Zone records: each list owns its records (deleted by the level teardown).
    static std::vector<CheckpointZone*> checkpoints;
    static std::vector<EndZone*> endZones;
    static std::vector<AreaZone*> vines;
    static std::vector<AreaZone*> deathZones;
    static std::vector<Teleporter*> teleporters;
    static MapSwapper* mapSwapper;

    // Shape records, emptied by unload.
    static std::vector<EnemyZone> enemyZones;
    static std::vector<MapPolygon> polygons;
    static std::vector<MapRect> rects;
    static std::vector<ShaderSurfaceRect> shaderSurfaceRects;
    static std::vector<AnimatedSprite*> props; // owns nothing
};

// The teleporter whose centre is nearest to the heroine (the first of equally
// near ones), or null when the map has none.
Teleporter* findNearestTeleporter();
