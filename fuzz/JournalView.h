#pragma once

#include "journal/JournalCode.h"
#include "journal/JournalFile.h"
#include "oracle/TextBook.h"

#include <vector>

// Everything the journal window shows of one entry, as text: its line in the list, its question
// under the code in force, and each text of the reading view for its signs.
struct JournalEntryView {
    ShortString listLine;
    ShortString question;
    std::vector<ShortString> texts;
};

// The list line, e.g. "05-03-1998 alle 14:07 Cuori, Quadri, Fiori, Picche, Quadri, Picche".
// A date the entry cannot hold shows as "data sconosciuta". Once the journal window's
// own list line is standard C++, the fuzzer should call that instead.
ShortString EntryCaption(const JournalEntry& entry);

// The views the window offers for the entry: the Segno with its Sentenza, Immagine and six
// Semi, the Mutamento with its Sentenza and Immagine when a line moves.
JournalEntryView ViewJournalEntry(const TextBook& book, const JournalEntry& entry, const JournalCode& code);
