#include "oracle/ReadingView.h"

#include "platform/Font.h"
#include "platform/Text.h"

#include <QPlainTextEdit>
#include <QStringList>

void ConfigureTextMemo(QPlainTextEdit& memo)
{
    memo.setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
    memo.setFrameShape(QFrame::NoFrame);
    memo.setReadOnly(true);
    memo.setFocusPolicy(Qt::NoFocus);
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = memo.palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    memo.setPalette(p);
}

void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo)
{
    QStringList lines;
    for (const ShortString& line : ShownLines(block))
        lines << ToQString(line);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
}
