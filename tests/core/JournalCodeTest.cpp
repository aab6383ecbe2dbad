/*
 * Checks that the journal code XORs a text character by character, repeating the code as needed,
 * that applying it twice restores the text, and that overlong codes are cut.
 */
#include "core/journal/JournalCode.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(JournalCode, ScramblesByXorWithTheCodeInTurn)
{
    struct Case {
        const char* what;
        std::string code;
        std::string text;
        std::string expected;
    };
    // The s suffix on the expected "\0\x04\0" keeps its three bytes; a plain literal would end at
    // the first zero and give an empty string.
    const Case cases[] = {
        {"empty code changes nothing", "", "Che fare?", "Che fare?"},
        {"one character XORs every character", " ", "aBc", "AbC"},
        // 'a' ^ 'x' = 0x19, 'b' ^ 'y' = 0x1B: the rest of the code goes unused.
        {"code longer than the text", "xyz12345", "ab", "\x19\x1B"},
        {"code starts over after its last character", "\x01\x02", "aaaaa", "\x60\x63\x60\x63\x60"},
        {"equal characters give the byte 0", "k", "kok", "\0\x04\0"s},
        {"high bytes", "\xFF", "\xE0\x01", "\x1F\xFE"},
        {"empty text", "abc", "", ""},
    };
    for (const Case& c : cases) {
        const JournalCode code(c.code);
        const ShortString out = ApplyJournalCode(code, c.text);
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(ApplyJournalCode(code, out), c.text) << c.what << ": twice gives the text back";
    }
}

// With two different codes the XORs do not cancel: 'a' ^ 'b' = 3, which turns the 'd' of "domanda"
// into 'g'.
TEST(JournalCode, EmptyAtStartAndCutTo127Characters)
{
    EXPECT_TRUE(JournalCode().Empty());
    const JournalCode code(std::string(200, 'c'));
    EXPECT_EQ(code.Text(), std::string(127, 'c'));
    // A wrong code only garbles: nothing fails.
    EXPECT_NE(ApplyJournalCode(JournalCode("b"), ApplyJournalCode(JournalCode("a"), "domanda")), "domanda");
}
