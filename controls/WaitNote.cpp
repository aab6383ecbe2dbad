#include "controls/WaitNote.h"

#include "platform/Color.h"
#include "platform/Font.h"

#include <QAccessible>

TWaitNote::TWaitNote(QWidget* parent, const QRect& place, const QString& text) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("WaitNote"));
    setGeometry(place);
    setFont(WindowFont(true));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setMargin(4);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(RGB(255, 255, 225)));
    p.setColor(QPalette::WindowText, ToQColor(clNavy));
    setPalette(p);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
    hide();
}

void TWaitNote::Appear()
{
    raise();
    show();
    QAccessibleEvent shown(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}
