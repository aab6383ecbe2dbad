#pragma once

#include "core/oracle/Deck.h"
#include "core/oracle/ShortString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

// QEL.TXT as a list of lines, in file order, with where each section's marker is as the book was
// read (ParseTextBook), so that a query goes straight to its section instead of reading the
// book from its start. A book made or grown otherwise is searched line by line.
struct TextBook : std::vector<ShortString> {
    using std::vector<ShortString>::vector;

    // By sign index, the line of the first "[index + 1]" plus one, 0 for none; it holds for the
    // lines the book had when it was read, and for no other number of lines.
    std::array<std::uint32_t, 256> markerLine{};
    std::size_t indexedLines = SIZE_MAX;
};

// Ten lines copied out of the book; the text ends at the first empty entry.
inline constexpr int kTextBlockSize = 10;
using TextBlock = std::array<ShortString, kTextBlockSize>;

// " all'inizio" ... " alla fine", by line position 0..5.
extern const std::array<std::string_view, kLineCount> PositionPhrase;
// The positions' names, "inizio" to "fine": the labels over the cards and the Semi buttons,
// and the book's line keys.
extern const std::array<std::string_view, kLineCount> PositionCaption;

// "[" + (index + 1) + "]"
ShortString SectionMarker(HexagramIndex index);

// The Semi view's search key of a line position: "inizio]", "secondo posto]", ... "fine]".
ShortString PositionKey(int position);

// "[" + suit name + PositionPhrase[position] + "]", e.g. "[Fiori al terzo posto]".
ShortString LineTextHeader(std::string_view suitName, int position);

// Splits the file's bytes into lines: CR LF, lone CR and lone LF end a line, a line keeps its
// first 255 characters, and a Ctrl-Z ends the text.
TextBook ParseTextBook(std::string_view bytes);

enum class BookStatus { Loaded, Missing, ReadError };

// Far more than any book: the shipped one is about 110 kB in some 3,000 lines. A larger file is
// a read error, so that reading it takes bounded time and memory.
inline constexpr std::size_t kBookBytesMax = std::size_t{4} << 20;
inline constexpr std::size_t kBookLinesMax = 100'000;

struct BookFile {
    BookStatus status = BookStatus::Missing;
    TextBook book;
};

// Missing when there is no file; a read error when it cannot be read, is larger than a book can
// be, or cannot be held in memory.
BookFile ReadTextBookFile(const std::filesystem::path& path);

// The queries. None reads outside the book: a missing marker leaves the entries empty, and a
// line beyond the last counts as empty.
void ReadSignHeader(const TextBook& book, HexagramIndex index, TextBlock& block);
void ReadSentence(const TextBook& book, HexagramIndex index, TextBlock& block);
void ReadImage(const TextBook& book, HexagramIndex index, TextBlock& block);
// On return key holds the five characters after the "[" of the header found (the suit word).
void ReadLineText(const TextBook& book, HexagramIndex index, ShortString& key, TextBlock& block);
bool FindMovingLineText(const TextBook& book, HexagramIndex index, std::string_view header, TextBlock& block);

// The lines a memo shows of a block: entries 0, 1, 2 ... up to the first empty one.
std::vector<ShortString> ShownLines(const TextBlock& block);
