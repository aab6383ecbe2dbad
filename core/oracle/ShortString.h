#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The unit of every text the program handles: Windows-1252 bytes, at most 255 of them.
using ShortString = std::string;

inline constexpr std::size_t kShortStringMax = 255;

inline ShortString ToShortString(std::string_view bytes)
{
    return ShortString(bytes.substr(0, kShortStringMax));
}
