/*
 * Splits the oracle's book into lines and copies the passages about one sign out of it into
 * ten-entry blocks. ReadTextBookFile loads a bounded number of bytes, ParseTextBook cuts them into
 * lines and notes where the sections start, and the queries ask FindMarker for that place and walk
 * on from it. They expect a section in a fixed order: marker, header lines, sentence, image, then
 * the line texts under bracketed headers.
 */
#include "core/oracle/TextBook.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

const std::array<std::string_view, kLineCount> PositionPhrase{
    " all'inizio",      " al secondo posto", " al terzo posto",
    " al quarto posto", " al quinto posto",  " alla fine",
};

const std::array<std::string_view, kLineCount> PositionCaption{
    "inizio", "secondo", "terzo", "quarto", "quinto", "fine",
};

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kImageMark = "[Immagine]";
// Tails of line headers: this one matches "[Cuori all'inizio]" and closes the image text, while
// kLastLineKey matches "[Cuori alla fine]" and ends the search for a moving line.
constexpr std::string_view kFirstLineKey = "inizio]";
constexpr std::string_view kLastLineKey = "fine]";

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool Contains(std::string_view line, std::string_view text)
{
    return line.find(text) != std::string_view::npos;
}

// A line index outside the book reads as an empty line.
const ShortString& LineAt(const TextBook& book, std::size_t i)
{
    static const ShortString empty;
    return i < book.size() ? book[i] : empty;
}

std::optional<std::size_t> FindMarker(const TextBook& book, HexagramIndex index)
{
    // The index counts only while the book has the number of lines it was built for; a book that
    // was never indexed holds SIZE_MAX there and is searched below.
    if (book.indexedLines == book.size()) {
        const std::uint32_t line = book.markerLine[index];
        return line ? std::optional<std::size_t>(line - 1) : std::nullopt;
    }
    const ShortString marker = SectionMarker(index);
    for (std::size_t i = 0; i < book.size(); ++i)
        if (SameIgnoringAsciiCase(book[i], marker))
            return i;
    return std::nullopt;
}

// First line from `from` on that contains text, else the last line.
std::size_t FindFromOrLast(const TextBook& book, std::size_t from, std::string_view text)
{
    for (std::size_t j = from; j < book.size(); ++j)
        if (Contains(book[j], text))
            return j;
    // The book must hold at least one line, or the subtraction wraps; callers come here with a
    // marker already found.
    return book.size() - 1;
}

// A line text: the lines after the header up to the next line holding a "[".
void CopyLineText(const TextBook& book, std::size_t header, TextBlock& block)
{
    // Entries past the text are left alone, so callers clear the block first.
    for (std::size_t i = 0; i < kTextBlockSize; ++i) {
        const std::size_t at = header + 1 + i;
        if (at >= book.size() || Contains(book[at], "["))
            return;
        block[i] = book[at];
    }
}

void Clear(TextBlock& block)
{
    for (auto& entry : block)
        entry.clear();
}

// Notes the first line of each "[n]" (n from 1 to 256, as SectionMarker spells it: digits
// without a leading zero), as a search from the book's start would find it.
void IndexMarkers(TextBook& book)
{
    for (std::size_t i = 0; i < book.size() && i < UINT32_MAX - 1; ++i) {
        const ShortString& line = book[i];
        // "[1]" has 3 characters and "[256]" has 5, so a line of another length cannot be a
        // marker.
        if (line.size() < 3 || line.size() > 5 || line.front() != '[' || line.back() != ']' || line[1] == '0')
            continue;
        unsigned n = 0;
        bool digits = true;
        for (std::size_t k = 1; k + 1 < line.size(); ++k) {
            if (line[k] < '0' || line[k] > '9') {
                digits = false;
                break;
            }
            n = n * 10 + static_cast<unsigned>(line[k] - '0');
        }
        // The first occurrence wins. "[12]" found at i = 40 stores 41 in markerLine[11], since 0
        // stands for none.
        if (digits && n >= 1 && n <= book.markerLine.size() && book.markerLine[n - 1] == 0)
            book.markerLine[n - 1] = static_cast<std::uint32_t>(i + 1);
    }
    // From here on FindMarker reads the index instead of searching, so this comes after the
    // entries are filled.
    book.indexedLines = book.size();
}

} // namespace

ShortString SectionMarker(HexagramIndex index)
{
    return "[" + std::to_string(static_cast<int>(index) + 1) + "]";
}

ShortString PositionKey(int position)
{
    // at() throws for a position outside 0 to 5, a negative one too, because the cast makes it
    // huge.
    const auto caption = PositionCaption.at(static_cast<std::size_t>(position));
    // The key must be the tail of a header as LineTextHeader spells it, and the two end phrases
    // have no "posto".
    const bool end = position == 0 || position == kLineCount - 1;
    return ShortString(caption) + (end ? "]" : " posto]");
}

ShortString LineTextHeader(std::string_view suitName, int position)
{
    return ToShortString("[" + std::string(suitName) +
                         std::string(PositionPhrase.at(static_cast<std::size_t>(position))) + "]");
}

TextBook ParseTextBook(std::string_view bytes)
{
    const auto end = bytes.find(kCtrlZ);
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);

    TextBook book;
    std::size_t start = 0;
    // A line end that closes the bytes adds no empty line after it.
    while (start < bytes.size()) {
        std::size_t stop = start;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n')
            ++stop;
        book.push_back(ToShortString(bytes.substr(start, stop - start)));
        // Steps over the LF of a CR LF pair, which would otherwise make an empty line. With CR LF
        // LF between "a" and "b" there are three lines, the middle one empty.
        if (stop < bytes.size() && bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n')
            ++stop;
        start = stop + 1;
    }
    IndexMarkers(book);
    return book;
}

BookFile ReadTextBookFile(const std::filesystem::path& path)
{
    std::error_code error;
    // With the error code this does not throw; a folder, or a path that cannot be examined, counts
    // as missing.
    if (!std::filesystem::is_regular_file(path, error))
        return {BookStatus::Missing, {}};

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return {BookStatus::ReadError, {}};
    // Read to one byte past the limit: a file that has it is no book, however it came to be so
    // large (a sparse giant reads as zeros without end).
    std::string bytes;
    char chunk[65536];
    std::size_t got = 0;
    try {
        // The size is tested before each chunk, so the string can pass the limit by at most 65,536
        // bytes.
        while (bytes.size() <= kBookBytesMax && (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
            bytes.append(chunk, got);
        if (std::ferror(file.get()) || bytes.size() > kBookBytesMax)
            return {BookStatus::ReadError, {}};
        // Counted before any line is made: a file of line ends would make millions of them.
        const auto ends = static_cast<std::size_t>(
            std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; }));
        // Twice the line limit, because CR LF is two bytes for one line; 150,000 lone LFs pass
        // here and fail on the exact count below.
        if (ends > 2 * kBookLinesMax)
            return {BookStatus::ReadError, {}};
        TextBook book = ParseTextBook(bytes);
        if (book.size() > kBookLinesMax)
            return {BookStatus::ReadError, {}};
        return {BookStatus::Loaded, std::move(book)};
    } catch (const std::bad_alloc&) {
        // Out of memory is a book that cannot be read, not the end of the program.
        return {BookStatus::ReadError, {}};
    }
}

void ReadSignHeader(const TextBook& book, HexagramIndex index, TextBlock& block)
{
    const auto m = FindMarker(book, index);
    // Only entries 0 to 3 are written; the rest of the block keeps what the caller had in it.
    for (std::size_t i = 0; i < 4; ++i)
        block[i] = m ? LineAt(book, *m + 1 + i) : ShortString();
}

void ReadSentence(const TextBook& book, HexagramIndex index, TextBlock& block)
{
    Clear(block);
    const auto m = FindMarker(book, index);
    if (!m)
        return;
    // The marker is at m, the header lines at m + 1 to m + 4, and m + 5 is passed over.
    const std::size_t s = *m + 6;
    for (std::size_t i = 0; i < kTextBlockSize; ++i) {
        const ShortString& line = LineAt(book, s + i);
        if (Contains(line, kImageMark))
            return;
        block[i] = line;
    }
}

void ReadImage(const TextBook& book, HexagramIndex index, TextBlock& block)
{
    Clear(block);
    const auto m = FindMarker(book, index);
    if (!m)
        return;
    // Without an image mark this is the book's last line, and the lines read after it are empty.
    const std::size_t j = FindFromOrLast(book, *m, kImageMark);
    for (std::size_t i = 0; i < kTextBlockSize; ++i) {
        const ShortString& line = LineAt(book, j + 1 + i);
        if (Contains(line, kFirstLineKey))
            return;
        block[i] = line;
    }
}

void ReadLineText(const TextBook& book, HexagramIndex index, ShortString& key, TextBlock& block)
{
    Clear(block);
    const auto m = FindMarker(book, index);
    if (!m) {
        key.clear();
        return;
    }
    const std::size_t j = FindFromOrLast(book, *m, key);
    const ShortString& header = book[j];
    // The key is replaced only after the search has used it: "terzo posto]" goes in, and the
    // header "[Fiori al terzo posto]" leaves "Fiori".
    key = header.size() > 1 ? header.substr(1, 5) : ShortString();
    CopyLineText(book, j, block);
}

bool FindMovingLineText(const TextBook& book, HexagramIndex index, std::string_view header, TextBlock& block)
{
    Clear(block);
    const auto m = FindMarker(book, index);
    if (!m)
        return false;
    for (std::size_t j = *m; j < book.size(); ++j) {
        if (Contains(book[j], header)) {
            CopyLineText(book, j, block);
            return true;
        }
        // Tested after the header, so that the last line's own header can still match; stopping
        // here keeps the search out of the next section.
        if (Contains(book[j], kLastLineKey))
            return false;
    }
    return false;
}

std::vector<ShortString> ShownLines(const TextBlock& block)
{
    std::vector<ShortString> lines;
    for (const auto& entry : block) {
        if (entry.empty())
            break;
        lines.push_back(entry);
    }
    return lines;
}
