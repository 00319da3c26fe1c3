#pragma once

#include <string>

class Cel;

// A 5x7 block alphabet (capitals, digits, a little punctuation) drawn into a
// cel with the cel's current material and part: titles stay pixel art and do
// not depend on any font file or GPU.
class PixelFont {
public:
    // Width in cel pixels of a text at the given block size and letter gap.
    static int width(const std::string& text, int block, int gap);
    // Draws from the top-left corner (x, y).
    static void draw(Cel& cel, const std::string& text, int x, int y, int block, int gap);
};
