#pragma once

#include "core/journal/JournalCode.h"
#include "core/journal/JournalFile.h"
#include "core/oracle/TextBook.h"

#include <vector>

// Everything the journal window shows of one entry, as text: its line in the list, its question
// under the code in force, and each text of the reading view for its signs.
struct JournalEntryView {
    ShortString listLine;
    ShortString question;
    std::vector<ShortString> texts;
};

// The views the window offers for the entry: the Segno with its Sentenza, Immagine and six
// Semi, the Mutamento with its Sentenza and Immagine when a line moves.
JournalEntryView ViewJournalEntry(const TextBook& book, const JournalEntry& entry, const JournalCode& code);
