#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <json/json.h>

// A short file decoded into memory. The sound points at the buffer beside
// it, so an entry never moves once its buffer is attached (the table is a
// node-based map and entries are never copied).
struct SoundEntry {
    sf::SoundBuffer buffer;
    sf::Sound sound;
};

// The volumes every sound and every music get from applyVolumes (0 to 100).
extern float soundVolume;
extern float musicVolume;
// The gain handed to the audio library for a volume as "audio.json" keeps
// it (0 to 1, though the file may hold any finite number): 0 to 100.
float volumeGain(float fileValue);
// One volume member of a parsed "audio.json", as the file keeps it: a missing
// member is silence (0); one that is not a finite number keeps `current`;
// one outside 0 to 1 is kept as it is and said once (the audio library
// only ever gets it held to 0 to 100 by volumeGain), and the file counts as
// damaged, so the audio screen's write over it says so.
float audioFileVolume(const Json::Value& root, const char* key, float current);

// Set once at start-up by SoundManager::probeAudioDevice.
extern bool audioDeviceOk;

// Every sound and music of "assets/audios", addressed by file name without
// extension. Files of more than 10 s stream as music, the rest are sounds.
namespace SoundManager {

// Plays 0.1 s of silence at volume 0 and reports whether it is playing 50 ms
// later; the result is also stored in audioDeviceOk. Run once at start-up.
// When no audio device opens at all it says so in one line instead, and from
// then on nothing is loaded or played: every call finds nothing.
bool probeAudioDevice();

// Loads the folder; nothing when no audio device opens.
void loadAll();
void unloadAll();

// With an extension (".wav", "OGG", ...) the file decides the table: a long
// track is looked up among the musics, anything else among the sounds.
// Without one, the sounds are searched first, then the musics, and nothing
// happens while there is no audio device.
void play(const std::string& name, const std::string& extension = "", bool oneShot = true);
void stop(const std::string& name, const std::string& extension = "");
void setVolume(const std::string& name, float volume, const std::string& extension = "");
bool isPlaying(const std::string& name, const std::string& extension = "");

// Every call to play and stop, in order, as "play NAME" / "stop NAME" (the
// name as the caller gave it, without the extension), while a log is set.
// Tests read it to see which sounds an event asked for; nullptr (the
// default) records nothing.
void setCallLog(std::vector<std::string>* log);

// The file opens as a music stream and lasts more than 10 s.
bool isLongTrack(const std::string& path);
// Trimmed, dot-prefixed, lower-cased; blank gives "".
std::string normalizeExtension(const std::string& extension);
// Every music gets musicVolume, then every sound soundVolume.
void applyVolumes();

// The two tables, ordered by name.
std::map<std::string, SoundEntry>& sounds();
std::map<std::string, std::unique_ptr<sf::Music>>& musics();

} // namespace SoundManager
