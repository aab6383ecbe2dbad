#pragma once

#include "oracle/TextBook.h"

class QPlainTextEdit;

// Empties the memo, then adds the block's entries as lines up to the first empty one.
void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo);
