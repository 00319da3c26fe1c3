/*
 * Two builders, each returning by value a Level ready to write.
 */
#pragma once

#include "tools/mapgen/LevelBuilder.h"

namespace mapgen {

Level buildMap4();
Level buildAirLvl();

} // namespace mapgen
