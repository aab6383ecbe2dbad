#include "platform/Color.h"

#include <QPalette>
#include <QWidget>

QColor ToQColor(TColor color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

TColor FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

void UseClassicTextColours(QWidget& widget)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::WindowText, ToQColor(clWindowText));
    p.setColor(QPalette::Text, ToQColor(clWindowText));
    p.setColor(QPalette::ButtonText, ToQColor(clWindowText));
    p.setColor(QPalette::Base, ToQColor(clWindow));
    widget.setPalette(p);
}
