#pragma once

#include <string>

// Each group writes its images under root (the assets folder) and returns
// false when any file could not be written.
bool makeInterface(const std::string& root);
bool makeHud(const std::string& root);
bool makeHeroine(const std::string& root);
bool makeCompanion(const std::string& root);
bool makeEnemies(const std::string& root);
bool makeBosses(const std::string& root);
bool makeProps(const std::string& root);
bool makeEffects(const std::string& root);
