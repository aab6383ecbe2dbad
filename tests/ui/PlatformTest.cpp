/*
 * Checks the platform helpers one group at a time: conversion between Windows-1252 byte strings
 * and QString, the directory part of a path, font sizes in pixels, message boxes and modal forms.
 * A call that shows a modal window returns only when that window has been answered, so the answer
 * is arranged before the call: a ModalScript for the message boxes, a zero timer for the form.
 */
#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/ProgramDirectory.h"
#include "platform/Text.h"

#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTimer>

#include <gtest/gtest.h>

TEST(PlatformText, Windows1252BothWays)
{
    // Every byte reads as a character and writes back as itself.
    std::string all;
    // Starts at 1, so the zero byte is left out and 255 characters are expected.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString text = ToQString(all);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(FromQString(text), all);

    EXPECT_EQ(ToQString("\xe8 pi\xf9 \x80 \x93x\x94 \x85"), QStringLiteral("è più € “x” …"));
    EXPECT_EQ(FromQString(QStringLiteral("città È")), "citt\xe0 \xc8");
    // A character with no byte in the code page becomes one question mark; the space between the
    // two survives.
    EXPECT_EQ(FromQString(QStringLiteral("漢 ☯")), "? ?");
    EXPECT_EQ(FromQString(QString(300, QLatin1Char('a'))).size(), kShortStringMax);
}

TEST(PlatformDirectory, UpToTheLastSlash)
{
    EXPECT_EQ(DirectoryOf(QStringLiteral("/usr/lib/qel/qel")), QStringLiteral("/usr/lib/qel/"));
    EXPECT_EQ(DirectoryOf(QStringLiteral("/qel")), QStringLiteral("/"));
    EXPECT_EQ(DirectoryOf(QStringLiteral("qel")), QString());
    const QString own = ProgramDirectory();
    EXPECT_TRUE(own.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(own).isDir());
}

TEST(PlatformFont, EightPointsIsElevenPixels)
{
    InstallFontSubstitutions();
    // The sizes follow 96 pixels to 72 points, rounded: 8 points are 10.67, so 11; 10 are 13.33,
    // so 13; 14 are 18.67, so 19.
    EXPECT_EQ(PointsToPixels(8), 11);
    EXPECT_EQ(PointsToPixels(10), 13);
    EXPECT_EQ(PointsToPixels(14), 19);
    const QFont font = MakeFont(QStringLiteral("MS Sans Serif"), 8);
    EXPECT_EQ(font.pixelSize(), 11);
    // The face resolves to an installed sans serif, not to whatever the default is.
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family.contains(QStringLiteral("Liberation Sans")) ||
                family.contains(QStringLiteral("DejaVu Sans")))
        << family.toStdString();
}

TEST(PlatformDialogs, MessageBoxCaptionIsTheProgramFileName)
{
    ModalScript seen{Press(QStringLiteral("OK")), Press(QStringLiteral("Yes")), Press(QStringLiteral("No"))};
    ShowMessage(QStringLiteral("/tmp/QEL.TXT\rErrore nella lettura."));
    EXPECT_EQ(seen.Title(0), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // The carriage return in the message reaches the box as a newline.
    EXPECT_EQ(seen.Text(0), QStringLiteral("/tmp/QEL.TXT\nErrore nella lettura."));

    EXPECT_TRUE(ConfirmYesNo(QStringLiteral("Interrompere la Stampa..")));
    EXPECT_FALSE(ConfirmYesNo(QStringLiteral("Interrompere la Stampa..")));
    EXPECT_TRUE(seen.Done());
}

TEST(PlatformForm, ModalResults)
{
    Form form;
    form.SetClientSize(201, 98);
    EXPECT_EQ(form.size(), QSize(201, 98));

    // The timer fires only once ShowModal runs its event loop, so it has to be set before the
    // call.
    QTimer::singleShot(0, &form, [&form] { form.SetModalResult(mrYes); });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_FALSE(form.isVisible());

    // Closing by the window button is a Cancel.
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(form.GetModalResult(), mrCancel);
}
