#include "JournalView.h"

#include <cstdio>

namespace {

void AddShown(JournalEntryView& view, const TextBlock& block)
{
    for (auto& line : ShownLines(block))
        view.texts.push_back(std::move(line));
}

// Name, upper, lower and intrinsic signs, then the Sentenza and the Immagine.
void AddSign(JournalEntryView& view, const TextBook& book, HexagramIndex index, TextBlock& block)
{
    ReadSignHeader(book, index, block);
    for (int i = 0; i < 4; ++i)
        view.texts.push_back(block[static_cast<std::size_t>(i)]);
    ReadSentence(book, index, block);
    AddShown(view, block);
    ReadImage(book, index, block);
    AddShown(view, block);
}

} // namespace

ShortString EntryCaption(const JournalEntry& entry)
{
    char date[64] = "data sconosciuta ";
    if (const auto when = CivilFromSavedAt(entry.SavedAt))
        std::snprintf(date, sizeof date, "%02d-%02d-%04d alle %02d:%02d ", when->day, when->month, when->year,
                      when->hour, when->minute);
    ShortString line = date;
    for (std::size_t i = 0; i < entry.SuitNames.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += entry.SuitNames[i];
    }
    return ToShortString(line);
}

JournalEntryView ViewJournalEntry(const TextBook& book, const JournalEntry& entry, const JournalCode& code)
{
    JournalEntryView view;
    view.listLine = EntryCaption(entry);
    view.question = ApplyJournalCode(code, entry.Question);

    TextBlock block;
    AddSign(view, book, entry.SignIndex, block);
    for (int position = 0; position < kLineCount; ++position) {
        ShortString key = PositionKey(position);
        ReadLineText(book, entry.SignIndex, key, block);
        view.texts.push_back(key);
        AddShown(view, block);
    }
    if (entry.Moving)
        AddSign(view, book, entry.ChangedIndex, block);
    return view;
}
