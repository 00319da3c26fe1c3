#pragma once

#include <functional>
#include <string_view>

// The developer's diagnostic channel (token dumps of prompts, dialog dumps).
// It is silent unless a sink is installed and never writes to the console.
using DebugOutputSink = std::function<void(std::string_view)>;

// Sends one piece of text (usually a whole line ending in '\n').
void debugOutput(std::string_view text);

// Installs a sink (an empty function switches the channel off again).
void setDebugOutputSink(DebugOutputSink sink);
