#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <SFML/Audio/SoundBuffer.hpp>

// Small sound files made on the spot: a quiet sine tone of the given length,
// saved in whatever format the extension names (.wav, .ogg, .flac).
inline bool writeTone(const std::string& path, float seconds, unsigned rate = 22050, unsigned channels = 1)
{
    const size_t frames = static_cast<size_t>(seconds * static_cast<float>(rate));
    std::vector<sf::Int16> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<sf::Int16>(3000.0 * std::sin(i * 0.05));
    sf::SoundBuffer buffer;
    return buffer.loadFromSamples(samples.data(), samples.size(), channels, rate) && buffer.saveToFile(path);
}

// Replaces the test folder's link to the real assets with an empty folder
// of its own, so a test decides exactly which files the game finds.
inline void useOwnAssetsFolder()
{
    std::error_code ec;
    std::filesystem::remove("assets", ec);
    std::filesystem::create_directories("assets", ec);
}
