#pragma once

#include "core/oracle/Deck.h"

#include <QString>

// What the main window asks of the journal: to keep a finished reading. The journal window
// answers it, with its code prompt and its messages, so that no other window touches its
// controls.
class ReadingJournal {
public:
    virtual ~ReadingJournal() = default;
    // True when the code prompt was left with OK and the reading is in the file.
    virtual bool SaveReading(const Reading& reading, const QString& question) = 0;
};
