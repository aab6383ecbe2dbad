#include "platform/Text.h"

#include <array>

namespace {

// 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined, which read as Latin-1
// control characters so that no byte is lost.
constexpr std::array<char16_t, 32> kHigh{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t Decode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        // Byte 0x80 gives 0x20AC, the euro sign; 0x81 has no entry and gives itself.
        const char16_t mapped = kHigh[byte - 0x80];
        return mapped ? mapped : byte;
    }
    return byte;
}

// The byte of a character, or -1 when Windows-1252 has none.
int EncodeOrNone(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // U+0081 matches the zero at index 1 and returns to byte 0x81, while U+0080 finds the euro
    // sign in its place and gets -1.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c || (kHigh[i] == 0 && c == 0x80 + i))
            return static_cast<int>(0x80 + i);
    return -1;
}

char Encode(char16_t c)
{
    const int byte = EncodeOrNone(c);
    return byte < 0 ? '?' : static_cast<char>(byte);
}

} // namespace

QString ToQString(std::string_view cp1252)
{
    QString text;
    text.reserve(static_cast<qsizetype>(cp1252.size()));
    for (char byte : cp1252)
        text.append(QChar(Decode(static_cast<unsigned char>(byte))));
    return text;
}

ShortString FromQString(const QString& text)
{
    ShortString bytes;
    for (QChar c : text) {
        if (bytes.size() == kShortStringMax)
            break;
        bytes.push_back(Encode(c.unicode()));
    }
    return bytes;
}

bool IsWindows1252(QChar c)
{
    return EncodeOrNone(c.unicode()) >= 0;
}
