/*
 * Converts colours between packed TColor and QColor, carrying no alpha across.
 */
#include "platform/Color.h"

QColor ToQColor(TColor color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

TColor FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}
