// The windows are laid out for the faces they name: a face that falls back to another one cuts
// captions and wraps lines. Each one must come from a package the program's package depends on.
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Font.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include "DarkPalette.h"
#include "UiTestSupport.h"

#include <QFontInfo>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A face as fontconfig names it: its family and whether bold.
struct Face {
    QString family;
    bool bold = false;

    bool operator==(const Face&) const = default;
};

Face Resolved(const QFont& font)
{
    const QFontInfo info(font);
    return {info.family(), info.bold()};
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The Debian package that holds the face's file, as fontconfig finds the face.
QString PackageOf(const Face& face)
{
    const QString pattern = face.family + (face.bold ? QStringLiteral(":bold") : QStringLiteral(":regular"));
    const QString file =
        Run(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), pattern});
    if (file.isEmpty())
        return {};
    // "fonts-liberation: /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
    const QString owner = Run(QStringLiteral("dpkg"), {QStringLiteral("-S"), file});
    return owner.section(QLatin1Char(':'), 0, 0);
}

} // namespace

TEST(PackageFonts, EveryFaceTheWindowsUseIsItselfAndComesFromAPackageInDepends)
{
    InstallFontSubstitutions();
    QFont cardIndex; // as the cards' corners are drawn
    cardIndex.setFamilies(
        {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
    cardIndex.setPixelSize(13);
    cardIndex.setBold(true);
    struct Case {
        QFont font;
        Face laidOutFor;
    };
    const Case cases[] = {
        {MakeFont(QStringLiteral("MS Sans Serif"), 8), {QStringLiteral("Liberation Sans"), false}},
        {MakeFont(QStringLiteral("MS Sans Serif"), 8, true), {QStringLiteral("Liberation Sans"), true}},
        {MakeFont(QStringLiteral("Arial"), 8), {QStringLiteral("Liberation Sans"), false}},
        {MakeFont(QStringLiteral("Times New Roman"), 26), {QStringLiteral("Liberation Serif"), false}},
        {MakeFont(QStringLiteral("System"), 10), {QStringLiteral("DejaVu Sans"), false}},
        {cardIndex, {QStringLiteral("Liberation Sans Narrow"), true}},
    };
    const QStringList depends = QStringLiteral(QEL_FONT_PACKAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_FALSE(depends.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.laidOutFor.family.toStdString() + (c.laidOutFor.bold ? " bold" : ""));
        EXPECT_EQ(Resolved(c.font), c.laidOutFor) << "resolved to " << Resolved(c.font).family.toStdString();
        const QString package = PackageOf(c.laidOutFor);
        EXPECT_TRUE(depends.contains(package))
            << "from \"" << package.toStdString() << "\", not in " << depends.join(' ').toStdString();
    }
}

// No window uses a face beyond those above: a new one would have to join them.
class WindowFonts : public ProgramTest {};

TEST_F(WindowFonts, EveryWidgetOfEveryWindowUsesOneOfTheCheckedFaces)
{
    const QSet<QString> families{QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"),
                                 QStringLiteral("DejaVu Sans")};
    const std::vector<QWidget*> windows{w.frmQel, w.frmGiCo, w.frmGda, w.frmInf,
                                        w.frmSEl, w.frmOpz,  w.frmCode};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show(); // builds its controls
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const QString family = QFontInfo(widget->font()).family();
            EXPECT_TRUE(families.contains(family))
                << widget->objectName().toStdString() << ": " << family.toStdString();
        }
        window->hide();
    }
}

// A dark desktop theme (GTK's Adwaita-dark, qt6ct's dark schemes) gives the application a dark
// palette: the program's windows look exactly as they do under the style's own colours.
TEST(DarkDesktop, EveryWindowLooksTheSameUnderADarkPalette)
{
    const auto shots = [] {
        ProgramWindows program;
        program.folder.PutBook(kShippedBook);
        program.StartProgram();
        const QelWindows& w = program.w;
        std::vector<QImage> images;
        for (Form* window : std::initializer_list<Form*>{w.frmQel, w.frmGiCo, w.frmGda, w.frmInf, w.frmSEl,
                                                         w.frmOpz, w.frmCode}) {
            window->EnsureBuilt();
            // The code prompt as "Salva" opens it for a new code.
            if (window == w.frmCode) {
                w.frmCode->lblIns->setText(QStringLiteral("Nuovo:"));
                w.frmCode->lblIns->adjustSize();
            }
            window->ensurePolished();
            // Drawn as it is shown, with no caret that blinks in between.
            window->setAttribute(Qt::WA_DontShowOnScreen);
            window->show();
            if (QWidget* focus = window->focusWidget())
                focus->clearFocus();
            images.push_back(window->grab().toImage().convertToFormat(QImage::Format_RGB32));
            window->hide();
        }
        program.EndProgram();
        return images;
    };
    const std::vector<QImage> plain = shots();
    std::vector<QImage> dark;
    {
        DarkPalette theme;
        dark = shots();
    }
    const char* const names[] = {"frmQel", "frmGiCo", "frmGda", "frmInf", "frmSEl", "frmOpz", "frmCode"};
    ASSERT_EQ(plain.size(), dark.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_EQ(plain[i].size(), dark[i].size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < plain[i].height(); ++y)
            for (int x = 0; x < plain[i].width(); ++x)
                if (plain[i].pixel(x, y) != dark[i].pixel(x, y) && differing++ == 0)
                    first = {x, y};
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    }
}
