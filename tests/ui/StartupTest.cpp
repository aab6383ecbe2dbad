#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include "UiTestSupport.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

int g_argc = 1;
char g_name[] = "qel";
char* g_argv[] = {g_name, nullptr};

const QString kFixtureBook = QStringLiteral(QEL_FIXTURES "/mini.txt");

} // namespace

TEST(Startup, WithTheBook)
{
    ProgramFolder folder;
    folder.PutBook(kFixtureBook);
    Application app(g_argc, g_argv);
    const QelWindows w = CreateQelWindows(app, folder.Path());

    EXPECT_EQ(app.MainForm(), w.frmQel);
    EXPECT_EQ(w.frmQel->BookPath(), folder.Path() + QStringLiteral("QEL.TXT"));
    EXPECT_FALSE(w.frmQel->Book().empty());
    EXPECT_TRUE(w.frmQel->hbQel->isEnabled());
    EXPECT_EQ(w.frmQel->edD->text(), QStringLiteral("Scrivi qui la domanda a Qel..."));
    EXPECT_FALSE(w.frmQel->mnuG->isEnabled());
}

TEST(Startup, WithoutTheBook)
{
    ProgramFolder folder;
    Application app(g_argc, g_argv);
    const QelWindows w = CreateQelWindows(app, folder.Path());

    // Only a-z are raised: the rest of the path stays as it is.
    QString upper = folder.Path() + QStringLiteral("QEL.TXT");
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    EXPECT_EQ(w.frmQel->edD->text(), QStringLiteral("Non trovo ") + upper);
    EXPECT_TRUE(w.frmQel->Book().empty());
    EXPECT_FALSE(w.frmQel->hbQel->isEnabled());
}

TEST(Startup, UnreadableBookIsReportedAndTheProgramGoesOn)
{
    ProgramFolder folder;
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), folder.Path() + QStringLiteral("QEL.TXT")));
    Application app(g_argc, g_argv);
    auto seen = AnswerNextModal(QStringLiteral("OK"));
    const QelWindows w = CreateQelWindows(app, folder.Path());

    ASSERT_TRUE(seen->answered);
    EXPECT_EQ(seen->text, folder.Path() + QStringLiteral("QEL.TXT\nErrore nella lettura."));
    EXPECT_EQ(seen->title, QStringLiteral("qel_ui_tests"));
    EXPECT_TRUE(w.frmQel->edD->text().isEmpty());
    EXPECT_FALSE(w.frmQel->hbQel->isEnabled());
}

TEST(Startup, SevenWindowsInOrderFreedLastFirst)
{
    ProgramFolder folder;
    folder.PutBook(kFixtureBook);
    QStringList freed;
    QStringList captions;
    {
        Application app(g_argc, g_argv);
        const QelWindows w = CreateQelWindows(app, folder.Path());
        const std::vector<QWidget*> order{w.frmQel, w.frmGiCo, w.frmGda, w.frmInf,
                                          w.frmSEl, w.frmOpz,  w.frmCode};
        for (QWidget* window : order) {
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(window->isVisible()) << "nothing shows before the message loop";
            captions << window->windowTitle();
            QObject::connect(window, &QObject::destroyed,
                             [&freed, name = window->objectName()] { freed << name; });
        }
        EXPECT_EQ(w.frmQel->size(), QSize(596, 453));
        EXPECT_TRUE(w.frmQel->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(w.frmQel->palette().color(QPalette::Window), QColor(224, 224, 224));
        EXPECT_EQ(w.frmQel->edD->geometry(), QRect(92, 33, 389, 20));
        EXPECT_EQ(w.frmQel->hbQel->geometry(), QRect(8, 33, 73, 20));
    }
    EXPECT_EQ(freed, (QStringList{"frmCode", "frmOpz", "frmSEl", "frmInf", "frmGda", "frmGiCo", "frmQel"}));
    EXPECT_EQ(captions,
              (QStringList{"", "Qel (Edizione Linux): Giornale", "Qel (Edizione Linux): Guida",
                           "Qel (Il Programma dei Mutamenti): Info", "Qel (Edizione Linux): Segni Elementari",
                           "Qel (Edizione Linux): Dorso delle Carte", ""}));
}

TEST(Startup, EscEndsTheMessageLoopWithExitCodeZero)
{
    ProgramFolder folder;
    folder.PutBook(kFixtureBook);
    Application app(g_argc, g_argv);
    const QelWindows w = CreateQelWindows(app, folder.Path());
    bool shownCentred = false;
    QTimer::singleShot(0, w.frmQel, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.frmQel));
        shownCentred = w.frmQel->isVisible() && w.frmQel->edD->hasFocus();
        QTest::keyClick(w.frmQel->edD, Qt::Key_Escape);
    });
    // Should the key go astray, the loop still ends, and the check below fails.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(shownCentred);
    EXPECT_FALSE(w.frmQel->isVisible());
}
