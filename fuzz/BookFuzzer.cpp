// Arbitrary bytes as QEL.TXT: the book is split into lines and every query runs for every sign,
// every position key and every line-text header. Nothing may read outside the book, and each
// query keeps the promises its header makes.
#include "FuzzCheck.h"

#include "core/oracle/TextBook.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The suits of moving lines, the only ones whose headers the printout looks for.
constexpr std::array<std::string_view, 2> kMovingSuits{"Cuori", "Fiori"};
// Set in every entry before a query: what a query leaves alone still holds it afterwards.
constexpr std::string_view kUntouched = "\x01untouched";

void CheckBlock(const TextBlock& block)
{
    for (const auto& entry : block)
        QEL_FUZZ_CHECK(entry.size() <= kShortStringMax);
}

void Fill(TextBlock& block)
{
    for (auto& entry : block)
        entry = kUntouched;
}

// The keys and headers the queries take, made once: they are the same for every input.
struct Keys {
    std::array<ShortString, kLineCount> position;
    std::array<std::array<ShortString, kLineCount>, kMovingSuits.size()> moving;
};

const Keys& QueryKeys()
{
    static const Keys keys = [] {
        Keys k;
        for (int position = 0; position < kLineCount; ++position) {
            const auto p = static_cast<std::size_t>(position);
            k.position[p] = PositionKey(position);
            for (std::size_t suit = 0; suit < kMovingSuits.size(); ++suit)
                k.moving[suit][p] = LineTextHeader(kMovingSuits[suit], position);
        }
        return k;
    }();
    return keys;
}

bool AllEmpty(const TextBlock& block)
{
    for (const auto& entry : block)
        if (!entry.empty())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TextBook book = ParseTextBook(bytes);

    std::size_t kept = 0;
    for (const auto& line : book) {
        QEL_FUZZ_CHECK(line.size() <= kShortStringMax);
        QEL_FUZZ_CHECK(line.find_first_of("\r\n\x1A") == ShortString::npos);
        kept += line.size();
    }
    QEL_FUZZ_CHECK(kept <= size);

    TextBlock block;
    for (int i = 0; i < 64; ++i) {
        const auto index = static_cast<HexagramIndex>(i);

        Fill(block);
        ReadSignHeader(book, index, block);
        CheckBlock(block);
        for (std::size_t e = 4; e < block.size(); ++e)
            QEL_FUZZ_CHECK(block[e] == kUntouched);

        // These start from an empty block: what they leave is theirs alone.
        ReadSentence(book, index, block);
        CheckBlock(block);
        QEL_FUZZ_CHECK(ShownLines(block).size() <= block.size());

        ReadImage(book, index, block);
        CheckBlock(block);

        const Keys& keys = QueryKeys();
        for (int position = 0; position < kLineCount; ++position) {
            const auto p = static_cast<std::size_t>(position);
            ShortString key = keys.position[p];
            ReadLineText(book, index, key, block);
            CheckBlock(block);
            QEL_FUZZ_CHECK(key.size() <= 5);

            for (const auto& header : keys.moving) {
                Fill(block);
                const bool found = FindMovingLineText(book, index, header[p], block);
                CheckBlock(block);
                QEL_FUZZ_CHECK(found || AllEmpty(block));
            }
        }
    }
    return 0;
}
