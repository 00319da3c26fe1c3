/*
 * Supplies frame services that do nothing or give a fixed answer, except for the two volumes,
 * which are stored and read back.
 */
#include "app/FrameServices.h"

namespace {

// Both start at the top of the range; new values are stored without clamping.
float soundVolumeNow = 100.f;
float musicVolumeNow = 100.f;

} // namespace

void loadSounds() {}
void unloadSounds() {}
void playSound(const std::string&, const std::string&, bool) {}

void applyAudioVolumes(float soundVolume, float musicVolume)
{
    soundVolumeNow = soundVolume;
    musicVolumeNow = musicVolume;
}

float currentSoundVolume() { return soundVolumeNow; }
float currentMusicVolume() { return musicVolumeNow; }

bool loadShadersAndMaterials() { return true; }
void unloadShadersAndMaterials() {}
sf::Shader* postShader() { return nullptr; }
void pushPlayTime(float) {}

void updateDebugToggles() {}
bool showHitbox() { return false; }
void deleteInputMapping() {}

void stepLevelChange() {}
float advancePlayTimer(float) { return 0.f; }
