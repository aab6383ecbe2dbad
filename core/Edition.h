#pragma once

#include <string>
#include <string_view>

// The edition and version texts that the captions, the information window and the printout
// carry, in UTF-8, kept here so that no window has to ask another for them.
inline constexpr std::string_view kEditionText = "Edizione Linux";
inline constexpr std::string_view kVersionText = "versione c.c.g";

// "Qel (" + edition + "): " + the window's own word.
inline std::string QelCaption(std::string_view word)
{
    return "Qel (" + std::string(kEditionText) + "): " + std::string(word);
}
