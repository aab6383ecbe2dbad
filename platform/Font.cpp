/*
 * Builds fonts sized in pixels, so the screen's own resolution plays no part, and registers
 * substitutes for the face names used.
 */
#include "platform/Font.h"

#include <QStringList>

void InstallFontSubstitutions()
{
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("System"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
}

int PointsToPixels(int points)
{
    // Adding half the divisor rounds to the nearest pixel for points of zero or more: 8 gives 804
    // / 72 = 11, 10 gives 996 / 72 = 13.
    return (points * 96 + 36) / 72;
}

QFont WindowFont(bool bold)
{
    return MakeFont(QStringLiteral("MS Sans Serif"), 8, bold);
}

QFont MakeFont(const QString& family, int points, bool bold)
{
    QFont font(family);
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}
