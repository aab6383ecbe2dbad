#pragma once

#include "core/oracle/Deck.h"
#include "core/oracle/ShortString.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

// QEL.TXT as a list of lines, in file order.
using TextBook = std::vector<ShortString>;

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

struct BookFile {
    BookStatus status = BookStatus::Missing;
    TextBook book;
};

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
