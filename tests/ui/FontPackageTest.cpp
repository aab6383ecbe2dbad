// The windows are laid out for the faces they name: a face that falls back to another one cuts
// captions and wraps lines. Each one must come from a package the program's package depends on.
#include "platform/Font.h"
#include "platform/Form.h"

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
    for (Form* window : Windows()) {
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
