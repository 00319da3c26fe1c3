#pragma once

#include <string>

// The achievements file "achivments.tolvemar": plain text the game only reads
// and prints (each level unload shows it on the console).
class Achievement {
public:
    // Reads the file, prints its non-empty lines (one trailing CR removed from
    // each) and returns them, each followed by a line feed. A file that cannot
    // be opened is reported on stderr and reads as empty.
    static std::string readFile();
};
