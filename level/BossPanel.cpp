/*
 * Formats a fraction as a whole percentage, such as 0.25 to "25%".
 */
#include "level/BossPanel.h"

#include <iomanip>

std::string formatPercent(std::ostringstream& stream, float value)
{
    stream.str("");
    // Resets the error flags, which str leaves alone.
    stream.clear();
    stream << std::fixed << std::setprecision(0) << value * 100.f << "%";
    return stream.str();
}
