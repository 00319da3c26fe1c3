#include "app/SoundManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include "app/DirectoryListing.h"
#include "app/JsonFile.h"
#include "app/Mp3Reader.h"

float soundVolume = 100.f;
float musicVolume = 100.f;
bool audioDeviceOk = false;

float volumeGain(float fileValue)
{
    // NaN has to be caught before the clamp, whose comparisons with it are all false and would let
    // it through. Otherwise 0.5 gives 50, 1.5 gives 100 and -1 gives 0.
    if (std::isnan(fileValue))
        return 0.f;
    return std::clamp(fileValue * 100.f, 0.f, 100.f);
}

float audioFileVolume(const Json::Value& root, const char* key, float current)
{
    if (!root.isMember(key))
        return 0.f;
    const float value = jsonFloat(root, key, current, "audio.json");
    if (value < 0.f || value > 1.f) {
        std::ostringstream shown;
        shown << value;
        reportFileProblem("audio.json", "member \"" + std::string(key) + "\" is " + shown.str() + ", outside 0 to 1",
                          "the volume used is " + std::to_string(static_cast<int>(volumeGain(value))) + " %");
        // The audio screen writes the volume in use over it, and says so.
        markJsonFileDamaged("audio.json");
    }
    return value;
}

namespace {

std::vector<std::string>* callLog = nullptr;

const std::string kFolder = "assets/audios";

// Longer than this (strictly) streams from disk.
constexpr float kLongTrackSeconds = 10.f;

std::string joined(const std::string& name)
{
    return (std::filesystem::path(kFolder) / name).generic_string();
}

std::string baseName(const std::string& fileName)
{
    // Cuts at the last dot only: "theme.boss.ogg" becomes "theme.boss". Files that differ only in
    // extension therefore share a name.
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// No audio device opens at all. The audio library then fails every call,
// printing a block each time, and tries to open the device again for every
// sound it decodes and every stream it opens (each attempt printing its own
// lines and the sound system's). So once that is known, nothing more is
// asked of it: nothing is loaded and every call finds nothing.
bool noAudioDevice = false;

const char* const kNoDeviceLine = "No audio device could be opened: the game runs without sound.";

// Whether OpenAL opens its default device, asked of OpenAL directly (SFML
// loaded it) so that a failure is met once, without SFML's retries. True
// when OpenAL cannot be reached this way: SFML's own probe then decides.
bool defaultAudioDeviceOpens()
{
    using OpenDevice = void* (*)(const char*);
    using CloseDevice = char (*)(void*);
    const auto open = reinterpret_cast<OpenDevice>(dlsym(RTLD_DEFAULT, "alcOpenDevice"));
    const auto close = reinterpret_cast<CloseDevice>(dlsym(RTLD_DEFAULT, "alcCloseDevice"));
    if (!open || !close)
        return true;
    void* device = open(nullptr);
    if (!device)
        return false;
    close(device);
    return true;
}

// The entry a call names: a sound, a music, or neither.
struct Found {
    // At most one of the two is set. Both borrow from the tables and dangle after unloadAll.
    sf::Sound* sound = nullptr;
    sf::Music* music = nullptr;
};

Found lookUp(const std::string& name, const std::string& extension, bool needsDevice)
{
    Found found;
    if (noAudioDevice)
        return found;
    const std::string ext = SoundManager::normalizeExtension(extension);
    auto& sounds = SoundManager::sounds();
    auto& musics = SoundManager::musics();
    if (!ext.empty()) {
        // The file on disk decides which table, and only that one is tried.
        // Opening it costs a stream (about 13 ms); the folder does not change
        // while the game runs, so each file is classified once.
        static std::map<std::string, bool> longTrack;
        const std::string path = kFolder + "/" + name + ext;
        auto known = longTrack.find(path);
        if (known == longTrack.end())
            known = longTrack.emplace(path, SoundManager::isLongTrack(path)).first;
        if (known->second) {
            auto it = musics.find(name);
            if (it != musics.end())
                found.music = it->second.get();
        } else {
            auto it = sounds.find(name);
            if (it != sounds.end())
                found.sound = &it->second.sound;
        }
        return found;
    }
    if (needsDevice && !audioDeviceOk)
        return found;
    auto s = sounds.find(name);
    if (s != sounds.end()) {
        found.sound = &s->second.sound;
        return found;
    }
    auto m = musics.find(name);
    if (m != musics.end())
        found.music = m->second.get();
    return found;
}

} // namespace

namespace SoundManager {

std::map<std::string, SoundEntry>& sounds()
{
    static std::map<std::string, SoundEntry> table;
    return table;
}

std::map<std::string, std::unique_ptr<sf::Music>>& musics()
{
    static std::map<std::string, std::unique_ptr<sf::Music>> table;
    return table;
}

bool probeAudioDevice()
{
    registerMp3Reader();
    if (!defaultAudioDeviceOpens()) {
        if (!noAudioDevice)
            std::cerr << kNoDeviceLine << std::endl;
        noAudioDevice = true;
        audioDeviceOk = false;
        return false;
    }
    std::vector<sf::Int16> silence(4410, 0);
    sf::SoundBuffer buffer;
    if (!buffer.loadFromSamples(silence.data(), silence.size(), 1, 44100)) {
        audioDeviceOk = false;
        return false;
    }
    sf::Sound sound(buffer);
    sound.setVolume(0.f);
    sound.play();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool playing = sound.getStatus() == sf::Sound::Playing;
    sound.stop();
    audioDeviceOk = playing;
    return playing;
}

void loadAll()
{
    registerMp3Reader();
    if (noAudioDevice)
        return;
    std::vector<DirectoryEntry> entries;
    if (!listDirectory(kFolder, entries)) {
        std::cerr << "Info: Aucun fichier audio trouvé dans " << kFolder << std::endl;
        return;
    }
    auto& soundTable = sounds();
    auto& musicTable = musics();
    int loaded = 0;
    bool failed = false;
    for (const DirectoryEntry& entry : entries) {
        const std::string path = joined(entry.name);
        if (entry.isDirectory) {
            // A sub-folder is skipped quietly; one named like a sound file
            // stands where a sound should be.
            if (baseName(entry.name) != entry.name)
                std::cerr << path << ": is a folder, not a sound file; it is skipped." << std::endl;
            continue;
        }
        // A pipe or a device is never handed to the audio library, whose
        // open would wait on a pipe for ever.
        std::string problem;
        const FileCheck check = checkReadableFile(path, problem);
        if (check != FileCheck::Ok) {
            std::cerr << path << ": " << problem << "; it is skipped." << std::endl;
            failed = true;
            continue;
        }
        const std::string name = baseName(entry.name);

        sf::Music probe;
        const bool opened = probe.openFromFile(path);
        if (opened && probe.getDuration().asSeconds() > kLongTrackSeconds) {
            if (musicTable.count(name))
                continue;
            auto music = std::make_unique<sf::Music>();
            if (music->openFromFile(path)) {
                musicTable.emplace(name, std::move(music));
                std::cout << "Info: Musique chargée: " << path << std::endl;
                ++loaded;
            } else {
                std::cerr << "Erreur: Impossible d'ouvrir la musique en streaming: " << path << std::endl;
                failed = true;
            }
            continue;
        }

        if (soundTable.count(name))
            continue;
        auto inserted = soundTable.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple());
        SoundEntry& sound = inserted.first->second;
        if (sound.buffer.loadFromFile(path)) {
            sound.sound.setBuffer(sound.buffer);
            std::cout << "Info: Son chargé: " << path << std::endl;
            ++loaded;
            continue;
        }
        soundTable.erase(inserted.first);
        if (!opened) {
            std::cerr << "Erreur: Impossible de charger le son en mémoire: " << path << std::endl;
            failed = true;
            continue;
        }
        // A short file that streams but does not decode into memory.
        if (musicTable.count(name)) {
            std::cerr << "Erreur: Conflit lors de l'insertion en musique: " << path << std::endl;
            failed = true;
            continue;
        }
        auto music = std::make_unique<sf::Music>();
        if (music->openFromFile(path)) {
            musicTable.emplace(name, std::move(music));
            std::cout << "Info: (fallback) Musique chargée: " << path << std::endl;
            ++loaded;
        } else {
            std::cerr << "Erreur: Impossible d'ouvrir la piste en streaming: " << path << std::endl;
            failed = true;
        }
    }

    if (loaded == 0)
        std::cout << "Info: Aucun audio valide n'a été chargé depuis " << kFolder << std::endl;
    else if (failed)
        std::cout << "Info: Certains audios n'ont pas pu être chargés correctement. Chargés: " << loaded << std::endl;
    else
        std::cout << "Info: Tous les audios ont été chargés correctement (" << loaded << " fichiers)." << std::endl;
}

// Everything is stopped before its table is cleared. Within a SoundEntry the sound is declared
// after the buffer and so is destroyed before it.
void unloadAll()
{
    for (auto& entry : musics())
        entry.second->stop();
    musics().clear();
    for (auto& entry : sounds())
        entry.second.sound.stop();
    sounds().clear();
}

// The log is borrowed, not copied: the caller must set nullptr again before the vector dies.
void setCallLog(std::vector<std::string>* log)
{
    callLog = log;
}

void play(const std::string& name, const std::string& extension, bool oneShot)
{
    // Recorded before the lookup, so the log also holds calls for unknown names and calls made
    // without a device.
    if (callLog)
        callLog->push_back("play " + name);
    const Found found = lookUp(name, extension, true);
    if (found.sound) {
        // The loop flag is set at every play because the entry is shared: a looped call would
        // otherwise carry over into the next one. With one sf::Sound per name, playing it again
        // while it still sounds restarts it rather than overlapping.
        found.sound->setLoop(!oneShot);
        found.sound->play();
    } else if (found.music) {
        found.music->setLoop(!oneShot);
        found.music->play();
    }
}

void stop(const std::string& name, const std::string& extension)
{
    if (callLog)
        callLog->push_back("stop " + name);
    const Found found = lookUp(name, extension, true);
    if (found.sound)
        found.sound->stop();
    else if (found.music)
        found.music->stop();
}

void setVolume(const std::string& name, float volume, const std::string& extension)
{
    const Found found = lookUp(name, extension, true);
    if (found.sound)
        found.sound->setVolume(volume);
    else if (found.music)
        found.music->setVolume(volume);
}

bool isPlaying(const std::string& name, const std::string& extension)
{
    const Found found = lookUp(name, extension, false);
    if (found.sound)
        return found.sound->getStatus() == sf::Sound::Playing;
    if (found.music)
        return found.music->getStatus() == sf::Music::Playing;
    return false;
}

bool isLongTrack(const std::string& path)
{
    registerMp3Reader();
    sf::Music music;
    // A file that cannot be opened gives false, the same answer as a short one. Each call opens
    // the file anew, which is why lookUp keeps the results.
    return music.openFromFile(path) && music.getDuration().asSeconds() > kLongTrackSeconds;
}

std::string normalizeExtension(const std::string& extension)
{
    size_t begin = 0, end = extension.size();
    // The cast matters: isspace and tolower are undefined for negative values, which a plain char
    // above 0x7F can have.
    while (begin < end && std::isspace(static_cast<unsigned char>(extension[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(extension[end - 1])))
        --end;
    if (begin == end)
        return std::string();
    std::string result = extension.substr(begin, end - begin);
    // " OGG " has become "OGG" by now, gets its dot here and leaves as ".ogg"; ".Wav" keeps its
    // own dot.
    if (result[0] != '.')
        result.insert(result.begin(), '.');
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// These calls carry no extension, so they change nothing while audioDeviceOk is false. Run this
// after both the probe and loadAll, and again whenever soundVolume or musicVolume changes, as
// entries do not follow the two variables by themselves.
void applyVolumes()
{
    for (const auto& entry : musics())
        setVolume(entry.first, musicVolume);
    for (const auto& entry : sounds())
        setVolume(entry.first, soundVolume);
}

} // namespace SoundManager
