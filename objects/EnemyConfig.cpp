/*
 * Builds the fixed table of looks and abilities for the regular enemy types. Every row goes
 * through makeRow, which spreads one argument list over a fresh EnemyConfig, and getTable hands
 * out the finished map by const reference, so callers share one read-only copy. A type with no
 * row, such as 999, is absent from the map.
 */
#include "objects/EnemyConfig.h"

namespace {

// Neither list may exceed seven values, because the copy loops do not check the arrays' size;
// missing values stay zero. loopedStates counts from Idle, so the plant's 1 loops Idle alone.
EnemyConfig makeRow(const char* folder, std::initializer_list<int> counts, std::initializer_list<float> rates,
                    int loopedStates, float scale, bool walk, bool fall, bool ranged, bool block, int hitStart,
                    int hitEnd, float cooldown) {
    EnemyConfig c;
    int i = 0;
    for (int n : counts)
        c.frameCounts[i++] = static_cast<std::int16_t>(n);
    i = 0;
    for (float r : rates)
        c.frameRates[i++] = r;
    // Idle, Walk and Fall are the looping ones, in that order.
    for (int s = 0; s < loopedStates; ++s)
        c.loops[s] = true;
    c.scale[0] = scale;
    c.scale[1] = scale;
    c.folder = folder;
    c.hasWalk = walk;
    c.hasFall = fall;
    c.hasRanged = ranged;
    c.hasBlock = block;
    c.hitFrameStart = hitStart;
    c.hitFrameEnd = hitEnd;
    c.attackCooldown = cooldown;
    return c;
}

}  // namespace

const std::map<std::uint16_t, EnemyConfig>& EnemyConfig::getTable() {
    static const std::map<std::uint16_t, EnemyConfig> table = {
        {0, makeRow("assets/Enemies/0/", {5, 5, 1, 11, 7, 5, 1}, {10, 10, 10, 10, 10, 10, 0}, 3, 0.75f, true,
                    true, true, false, 6, 8, 2.0f)},
        {1, makeRow("assets/Enemies/1/", {1, 0, 0, 7, 0, 7, 1}, {10, 0, 0, 10, 0, 10, 10}, 1, 0.75f, false, false,
                    false, false, 3, 5, 1.5f)},
        {2, makeRow("assets/Enemies/2/", {5, 5, 1, 11, 7, 5, 1}, {10, 10, 10, 10, 10, 10, 10}, 3, 0.75f, true,
                    true, true, false, 6, 8, 2.0f)},
        {3, makeRow("assets/Enemies/3/", {5, 5, 1, 7, 1, 5, 5}, {10, 10, 10, 10, 10, 10, 10}, 3, 1.25f, true,
                    true, false, true, 3, 5, 3.0f)},
    };
    return table;
}
