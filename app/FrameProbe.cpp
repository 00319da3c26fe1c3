/*
 * Defines the probe's static state: no hook, no hold, no stage.
 */
#include "app/FrameProbe.h"

FrameProbe::Hook FrameProbe::hook = nullptr;
int FrameProbe::holds = 0;
FrameProbe::Stage FrameProbe::current = FrameProbe::Stage::None;
