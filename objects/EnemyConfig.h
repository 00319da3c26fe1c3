#pragma once

#include <cstdint>
#include <map>
#include <string>

// What one enemy type looks like and can do. Every array is indexed by
// EnemyState 0-6 (Idle, Walk, Fall, Attack1, Attack2, Death, Block).
struct EnemyConfig {
    std::int16_t frameCounts[7] = {};
    float frameRates[7] = {};
    bool loops[7] = {};
    float scale[2] = {1.0f, 1.0f};
    std::string folder;          // ends in "/"
    bool hasWalk = false;
    bool hasFall = false;
    bool hasRanged = false;      // the ATTACK2 sheet exists and the enemy shoots
    bool hasBlock = false;       // the BLOCK sheet exists and the enemy blocks
    int hitFrameStart = 0;       // melee frames that hold the hit box, inclusive
    int hitFrameEnd = 0;
    float attackCooldown = 0.0f; // seconds between melee attacks

    // Type -> configuration: the knights (0, 2), the plant (1) and the golem
    // (3). Filled on the first call and kept until exit.
    static const std::map<std::uint16_t, EnemyConfig>& getTable();
};
