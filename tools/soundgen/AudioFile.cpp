#include "tools/soundgen/AudioFile.h"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool saveThroughSfml(const std::string& path, const Clip& clip)
{
    std::vector<sf::Int16> pcm(clip.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        const float s = std::clamp(clip.samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<sf::Int16>(std::lrint(s * 32767.0f));
    }
    // The OGG writer draws its stream serial number from rand(): a fixed seed
    // per file keeps the bytes the same from run to run.
    std::srand(1);
    // The file writer behind sf::SoundBuffer::saveToFile, used directly so no
    // audio device is needed to make the files.
    sf::OutputSoundFile file;
    if (!file.openFromFile(path, kSampleRate, clip.channels))
        return false;
    file.write(pcm.data(), pcm.size());
    return true;
}

// Runs lame with a fixed argument list (no shell) and waits for it.
bool encodeMp3(const std::string& wavPath, const std::string& mp3Path)
{
    std::vector<std::string> args = {"lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", wavPath, mp3Path};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) {
        std::cerr << "soundgen: cannot start lame (is the Debian package installed?)\n";
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "soundgen: lame failed for " << mp3Path << "\n";
        return false;
    }
    return true;
}

} // namespace

bool writeClip(const std::string& path, const Clip& clip)
{
    namespace fs = std::filesystem;
    const std::string extension = fs::path(path).extension().string();
    if (extension != ".mp3") {
        if (saveThroughSfml(path, clip))
            return true;
        std::cerr << "soundgen: cannot write " << path << "\n";
        return false;
    }
    // The WAV goes to the temporary folder, never into the scanned audio folder.
    const fs::path wav = fs::temp_directory_path() /
                         ("soundgen-" + std::to_string(getpid()) + "-" + fs::path(path).stem().string() + ".wav");
    bool ok = saveThroughSfml(wav.string(), clip) && encodeMp3(wav.string(), path);
    std::error_code ec;
    fs::remove(wav, ec);
    if (!ok)
        std::cerr << "soundgen: cannot write " << path << "\n";
    return ok;
}
