#pragma once

#include <string>

namespace sf {
class Shader;
}

// What the application frame asks of the engine services and of the level
// code, in one place: start-up, the per-frame steps and shut-down.

void loadSounds();
void unloadSounds();
void playSound(const std::string& name, const std::string& extension, bool oneShot);
// Volumes 0..100 for every sound and every music.
void applyAudioVolumes(float soundVolume, float musicVolume);
float currentSoundVolume();
float currentMusicVolume();

// Loads every shader and one material per shader; true when all loaded.
bool loadShadersAndMaterials();
void unloadShadersAndMaterials();
// The post pass over every frame, or null (with the manager's warning).
sf::Shader* postShader();
// Gives every material the play time as "u_time".
void pushPlayTime(float seconds);

void updateDebugToggles();
bool showHitbox();
void deleteInputMapping();

void stepLevelChange();
// Advances the play timer when it runs and returns its seconds.
float advancePlayTimer(float dt);
