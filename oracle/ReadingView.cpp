#include "oracle/ReadingView.h"

#include "platform/Text.h"

#include <QPlainTextEdit>
#include <QStringList>

void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo)
{
    QStringList lines;
    for (const ShortString& line : ShownLines(block))
        lines << ToQString(line);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
}
