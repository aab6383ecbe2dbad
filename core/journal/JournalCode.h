#pragma once

#include "core/oracle/ShortString.h"

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kJournalCodeMax = 127;

// The code that scrambles the saved questions. It is no password: nothing checks it, and it
// lives in memory only, empty at every start of the program.
class JournalCode {
public:
    JournalCode() = default;
    // Keeps the first 127 characters.
    explicit JournalCode(std::string_view text) : m_text(text.substr(0, kJournalCodeMax)) {}

    const ShortString& Text() const { return m_text; }
    bool Empty() const { return m_text.empty(); }

private:
    ShortString m_text;
};

// XOR with the code's characters in turn, starting over after the last; the same call gives
// the text back. The result has the text's length and may hold any byte, 0 included.
ShortString ApplyJournalCode(const JournalCode& code, std::string_view text);
