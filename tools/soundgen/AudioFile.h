#pragma once

#include <string>

#include "tools/soundgen/Voice.h"

// A finished sound: interleaved samples in [-1, 1] at kSampleRate.
struct Clip {
    unsigned channels = 1;
    Samples samples;
};

// Writes the clip in the format its file name's extension asks for: WAV, OGG
// and FLAC through SFML, MP3 through the lame encoder from a temporary WAV.
// Returns false (with a line on stderr) when it could not.
bool writeClip(const std::string& path, const Clip& clip);
