#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <json/json.h>

#include "app/physics/PhysicsApi.h"

// Everything a save or backup file holds, gathered from the level at the time
// of the save. Enemy and static-enemy slots are list positions: the map index
// of a living one, or -1 for a slot the file leaves null.
struct SaveContents {
    float timer = 0.0f;
    std::string mapName;
    int life = 0;
    int deathCount = 0;
    float posX = 0.0f;
    float posY = 0.0f;
    std::vector<int> enemies;
    std::vector<int> staticEnemies;
    bool ratAlive = false;
    bool owlAlive = false;
    std::vector<bool> checkpoints;
    std::vector<int> lifeDroppers;

    // The file's JSON object ("saveFile.json" and "backupFile.json" share it).
    Json::Value toJson() const;
};

// Progress in "saveFile.json" (checkpoints, level changes; resumed by the
// menu's Continue) and "backupFile.json" (the pause menu's Settings, read back
// by the Game screen built on the way back). Also counts deaths and shows the
// save icon.
class SaveManager {
public:
    // The singleton, created on the first call; it lives until the process ends.
    static SaveManager& instance();

    // Writes the whole file with `position` (metres) as the heroine's place.
    // The old file is replaced only once the new one is complete; a failed
    // write is reported, keeps the old file and shows no icon.
    bool save(b2Vec2 position, const std::string& fileName);
    // What `save` writes, read from the level as it is now.
    SaveContents gather(b2Vec2 position) const;

    // saveExists := "saveFile.json" can be opened.
    void checkSaveFile();
    bool hasBackup() const;
    // Removes the file; for "saveFile.json" also resets the map path to the
    // first level and clears saveExists.
    void deleteSave(std::string fileName);

    // Loads the icon image and places the sprite (done by every Game screen).
    void prepareIcon();
    // The icon's fade step, once per play frame.
    void updateIcon(float dt);

    // Opens a save or backup for restoring. False when the file is missing
    // (silently), is not a JSON object, or names a map outside "assets/map/"
    // (with a console line): such a file is not applied, and it stays on disk
    // untouched until the next good save replaces it.
    static bool readSaveFile(const std::string& fileName, Json::Value& root);
    // A map path read from a file: relative, under "assets/map/", no "..",
    // ending in ".json".
    static bool isSafeMapPath(const std::string& path);

    sf::Sprite iconSprite;
    sf::Texture iconTexture;
    bool saveExists = false;   // a save is being continued
    bool iconVisible = false;
    bool iconFadingIn = false; // fade-in and hold (false: fade-out)
    float iconTimer = 0.0f;    // seconds in the current icon phase
    int deathCount = 0;
    float iconHoldTime = 2.0f;
    float iconFadeTime = 1.0f;

private:
    SaveManager() = default;
};
