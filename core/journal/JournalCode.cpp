#include "core/journal/JournalCode.h"

ShortString ApplyJournalCode(const JournalCode& code, std::string_view text)
{
    ShortString out(text);
    const ShortString& key = code.Text();
    if (key.empty())
        return out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^
                                   static_cast<unsigned char>(key[i % key.size()]));
    return out;
}
