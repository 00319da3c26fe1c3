/*
 * Forwards text to one process-wide function object, built on first use, and drops it while empty.
 */
#include "app/DebugOutput.h"

#include <utility>

namespace {

DebugOutputSink& sink()
{
    static DebugOutputSink current;
    return current;
}

} // namespace

void debugOutput(std::string_view text)
{
    if (sink())
        sink()(text);
}

void setDebugOutputSink(DebugOutputSink newSink)
{
    sink() = std::move(newSink);
}
