/*
 * Hands every caller the same function-local static, so its fields are shared state.
 */
#include "level/GameTimer.h"

GameTimer& GameTimer::instance()
{
    static GameTimer timer;
    return timer;
}
