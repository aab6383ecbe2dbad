#pragma once

#include "oracle/TextBook.h"

class QPlainTextEdit;

// The look of the memos that show the book's texts: white, flat, read-only, not a tab stop,
// long lines wrapped, no scroll bars, the 8-point font.
void ConfigureTextMemo(QPlainTextEdit& memo);

// Empties the memo, then adds the block's entries as lines up to the first empty one.
void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo);
