#pragma once

#include "core/journal/JournalFile.h"

#include <cstddef>
#include <filesystem>

// A journal of saved readings as a user builds it over the years: questions of every length
// scrambled with a code, six suits each and the signs they give, about ten saves a day (100,000
// entries reach from 1995 into the 2020s).
// The same count always gives the same journal.
JournalEntries MakeBenchJournal(std::size_t count);

// Writes the journal to the file with the program's own record codec; false when it failed.
bool WriteBenchJournal(const std::filesystem::path& path, const JournalEntries& journal);
