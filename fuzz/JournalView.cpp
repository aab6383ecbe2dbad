/*
 * Flattens one journal entry into a list of strings by running the book's queries in a fixed order
 * through one reused TextBlock, copying each result out before the next query overwrites it.
 */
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
    // A header query sets only the first four entries; later ones may still hold an earlier text,
    // so ShownLines is not used here.
    for (int i = 0; i < 4; ++i)
        view.texts.push_back(block[static_cast<std::size_t>(i)]);
    ReadSentence(book, index, block);
    AddShown(view, block);
    ReadImage(book, index, block);
    AddShown(view, block);
}

} // namespace

JournalEntryView ViewJournalEntry(const TextBook& book, const JournalEntry& entry, const JournalCode& code)
{
    JournalEntryView view;
    view.listLine = EntryCaptionBytes(entry);
    view.question = ApplyJournalCode(code, entry.Question);

    TextBlock block;
    AddSign(view, book, entry.SignIndex, block);
    for (int position = 0; position < kLineCount; ++position) {
        ShortString key = PositionKey(position);
        ReadLineText(book, entry.SignIndex, key, block);
        // Pushed after the read, since ReadLineText may change the key it is given.
        view.texts.push_back(key);
        AddShown(view, block);
    }
    // With no moving lines, ChangedIndex has no effect on the view.
    if (entry.Moving)
        AddSign(view, book, entry.ChangedIndex, block);
    return view;
}
