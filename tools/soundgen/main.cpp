// soundgen: writes every sound and music file of the game into
// ASSETS/audios, synthesised from the recipes in this folder with fixed
// seeds, so the same build always writes the same bytes.
//
//   soundgen ASSETS                 all files
//   soundgen ASSETS --only FILE     one file (e.g. jump.wav)
//   soundgen --list                 the file names, one a line
//   soundgen --help                 how to call it
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "tools/soundgen/Catalog.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage = "usage: soundgen ASSETS_DIR [--only FILE] | soundgen --list\n";

int usage()
{
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage
                  << "Writes every sound and music of the game into ASSETS_DIR/audios (normally \"assets\"),\n"
                     "or only FILE; --list prints the file names. The MP3 is encoded by lame (Debian package lame).\n";
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const CatalogEntry& e : catalog())
            std::cout << e.file << "\n";
        return 0;
    }
    // An option it does not know is never taken for the folder.
    for (int i = 1; i < argc && i < 3; ++i) {
        const std::string arg = argv[i];
        const bool known = i == 1 ? arg == "--help" || arg == "--list" : arg == "--only";
        if (arg[0] == '-' && !known) {
            std::cerr << "soundgen: unknown option " << argv[i] << "\n";
            return usage();
        }
    }
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--only"))
        return usage();
    const std::string only = argc == 4 ? argv[3] : "";

    const fs::path folder = fs::path(argv[1]) / "audios";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::cerr << "soundgen: cannot create " << folder.string() << ": " << ec.message() << "\n";
        return 1;
    }

    int written = 0;
    bool failed = false;
    std::set<std::string> known;
    for (const CatalogEntry& e : catalog()) {
        known.insert(e.file);
        if (!only.empty() && e.file != only)
            continue;
        Rng rng = Rng::forName(e.file);
        const Clip clip = e.make(rng);
        if (writeClip((folder / e.file).string(), clip)) {
            ++written;
            std::cout << e.file << "  " << clip.samples.size() / clip.channels / 44100.0 << " s\n";
        } else {
            failed = true;
        }
    }
    if (!only.empty() && written == 0 && !failed) {
        std::cerr << "soundgen: no sound is called " << only << "\n";
        return 1;
    }
    // The game loads every file of the folder: anything unknown would be
    // loaded too (or reported as broken).
    if (only.empty()) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            if (!known.count(entry.path().filename().string()))
                std::cerr << "soundgen: warning: " << entry.path().string() << " is not a generated file\n";
        }
    }
    return failed ? 1 : 0;
}
