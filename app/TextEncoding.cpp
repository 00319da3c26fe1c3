/*
 * Widens each Windows-1252 byte to one Unicode code point: 0x80 to 0x9F go through a table, and
 * the other bytes already equal their code point.
 */
#include "app/TextEncoding.h"

// A build without -fexec-charset=CP1252 would print UTF-8 bytes.
static_assert(sizeof("é") == 2 && static_cast<unsigned char>("é"[0]) == 0xE9,
              "the game must be compiled with -fexec-charset=CP1252");

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
const char32_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

sf::String fromWindows1252(const std::string& bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0) {
            const char32_t mapped = kHighTable[b - 0x80];
            // Byte 0x80 reads entry 0 and becomes 0x20AC; byte 0x81 reads a 0 and becomes a
            // question mark.
            out.push_back(mapped ? mapped : U'?');
        } else {
            out.push_back(static_cast<char32_t>(b));
        }
    }
    // This constructor reads up to the first zero, so a zero byte inside the input ends the text
    // there.
    return sf::String(reinterpret_cast<const sf::Uint32*>(out.c_str()));
}
