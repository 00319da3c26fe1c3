/*
 * Decodes one Windows-1252 string and compares code points: 0x80 must give U+20AC, not U+0080.
 */
#include "app/TextEncoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, Windows1252BytesBecomeTheirCharacters)
{
    const sf::String s = fromWindows1252("Paramètres \x80 \x9c");
    const std::u32string u(reinterpret_cast<const char32_t*>(s.getData()), s.getSize());
    EXPECT_EQ(u, U"Paramètres € œ");
}
