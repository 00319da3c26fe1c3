#pragma once

#include <string>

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
    // Writes a file relative to the scratch folder.
    void write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

std::string sourcePath(const std::string& relative);
