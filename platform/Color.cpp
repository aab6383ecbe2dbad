#include "platform/Color.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

QColor ToQColor(TColor color)
{
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

TColor FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

namespace {

QPalette MakeClassicPalette()
{
    // The style's own palette, not the application's: that one is the desktop theme's.
    const QPalette standard = QApplication::style()->standardPalette();
    QPalette p;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            // Set even where equal, so that nothing is left to inherit.
            p.setColor(g, r, standard.color(g, r));
        }
    // Disabled text keeps the style's grey.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, ToQColor(clWindowText));
        p.setColor(g, QPalette::Text, ToQColor(clWindowText));
        p.setColor(g, QPalette::ButtonText, ToQColor(clWindowText));
        p.setColor(g, QPalette::Base, ToQColor(clWindow));
    }
    return p;
}

} // namespace

QPalette ClassicPalette()
{
    // Made once for the seven windows that start-up makes.
    static const QPalette palette = MakeClassicPalette();
    return palette;
}
