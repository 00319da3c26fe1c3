#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/AudioFile.h"
#include "tools/soundgen/Rng.h"

// One generated file of "assets/audios": its exact file name and the recipe.
struct CatalogEntry {
    std::string file;
    std::function<Clip(Rng&)> make;
};

std::vector<CatalogEntry> effectEntries();
std::vector<CatalogEntry> musicEntries();
// Every file, effects first, then music.
const std::vector<CatalogEntry>& catalog();
