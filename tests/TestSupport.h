#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Color.hpp>

// Moves the test process into a fresh scratch folder that sees the game's
// real assets (assets/ and Assets/ link to the source tree), so files the
// game writes in its working folder never touch the source tree or another
// test. The folder is removed on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // Gives the folder an assets/ of its own (Assets/ links to it) in place
    // of the game's real one, for tests that need a fixture asset set.
    void useOwnAssets() const;
    // Gives the folder an assets/ that links every real asset but the maps,
    // with an empty assets/map of its own for fixture levels.
    void useOwnMaps() const;
    // Writes a file relative to the scratch folder, making its folders.
    void write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

std::string sourcePath(const std::string& relative);

// True when the test process holds its connection to the shared test
// display (every case but those of a suite named "...OnOwnDisplay", which
// point DISPLAY at a VirtualDisplay before SFML connects; such a case skips
// itself when run in one process together with others).
bool sharedDisplayHeld();

// Opens a connection of the process's own to the X server `display` names,
// trying again for up to five seconds, and keeps it until the process ends.
// The graphics library aborts the process when its own first connection
// fails, and a busy or freshly started server now and then refuses one; once
// a connection has been taken the library's own succeeds.
void holdDisplayConnection(const std::string& display);

// The contrast ratio of two colours as legibility guidelines define it, from
// 1 (the same) to 21 (black on white); 4.5 is the usual threshold for text.
double contrastRatio(sf::Color a, sf::Color b);

// How many times word stands in text (overlaps counted).
int occurrences(const std::string& text, const std::string& word);

// The lines of text (each with its newline) that hold word, in their order.
std::string linesHolding(const std::string& text, const std::string& word);

// The calls of a sound log ("play NAME" / "stop NAME", as the sound manager
// records them) whose NAME is one of names, in their order.
std::vector<std::string> soundCallsAmong(const std::vector<std::string>& log, const std::vector<std::string>& names);
