#pragma once

#include <map>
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

// A save or backup as the game applies it, read and checked once per level
// load: every number is already one its field can hold.
struct SavedGame {
    std::string mapName;       // passed the map path check
    bool hasPosition = false;  // entities.player.pos held two finite numbers
    b2Vec2 position{0.0f, 0.0f};
    int life = 0;              // 1 to the full life; 0: the file gives none
    int deathCount = -1;       // -1: the file gives none
    float timer = -1.0f;       // seconds; below 0: the file gives none
    Json::Value entities;      // the object lists, read by the level load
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

    // A save or backup that is there but cannot be read (a folder, a pipe,
    // no read permission) counts as none for these three, with one console
    // line while it stays as it is.
    // saveExists := "saveFile.json" can be opened.
    void checkSaveFile();
    // "saveFile.json" can be opened (what the main menu offers Continue for).
    bool hasSave() const;
    bool hasBackup() const;

    // Removes the file; for "saveFile.json" also resets the map path to the
    // first level and clears saveExists. A file the game cannot read is
    // never removed (one console line).
    void deleteSave(std::string fileName);

    // Loads the icon image and places the sprite (done by every Game screen).
    void prepareIcon();
    // The icon's fade step, once per play frame.
    void updateIcon(float dt);

    // The save or backup as this level load applies it, or null when the file
    // is missing or cannot be applied at all (reported once). The file is
    // read once: later calls until `forgetReadSaves`, `save` or `deleteSave`
    // of that file give the same result without a second read or line.
    const SavedGame* readSave(const std::string& fileName);
    // Called when a level load is done with the files.
    void forgetReadSaves();

    // One more death; the count stops at the largest int.
    void countDeath();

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

    struct ReadSave {
        bool usable = false;
        SavedGame game;
    };
    std::map<std::string, ReadSave> readSaves;
};
