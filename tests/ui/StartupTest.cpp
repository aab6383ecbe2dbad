#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include "UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(Startup, WithTheBook)
{
    ProgramWindows p;
    p.folder.PutBook(kMiniBook);
    p.StartProgram();

    EXPECT_EQ(p.app->MainForm(), p.w.frmQel);
    EXPECT_EQ(p.main().BookPath(), p.folder.Path() + QStringLiteral("QEL.TXT"));
    EXPECT_FALSE(p.main().Book().empty());
    EXPECT_TRUE(p.main().hbQel->isEnabled());
    EXPECT_EQ(p.main().edD->text(), QStringLiteral("Scrivi qui la domanda a Qel..."));
    EXPECT_FALSE(p.main().mnuG->isEnabled());
}

TEST(Startup, WithoutTheBook)
{
    ProgramWindows p;
    p.StartProgram();

    // Only a-z are raised: the rest of the path stays as it is.
    QString upper = p.folder.Path() + QStringLiteral("QEL.TXT");
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    EXPECT_EQ(p.main().edD->text(), QStringLiteral("Non trovo ") + upper);
    EXPECT_TRUE(p.main().Book().empty());
    EXPECT_FALSE(p.main().hbQel->isEnabled());
}

TEST(Startup, UnreadableBookIsReportedAndTheProgramGoesOn)
{
    ProgramWindows p;
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), p.folder.Path() + QStringLiteral("QEL.TXT")));
    ModalScript seen{Press(QStringLiteral("OK"))};
    p.StartProgram(false);
    // Told just after the main window's first paint.
    p.ShowMain();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.Done(); }, 5000));
    EXPECT_EQ(seen.Text(), p.folder.Path() + QStringLiteral("QEL.TXT\nErrore nella lettura."));
    EXPECT_EQ(seen.Title(), QStringLiteral("qel_ui_tests"));
    EXPECT_TRUE(p.main().edD->text().isEmpty());
    EXPECT_FALSE(p.main().hbQel->isEnabled());
}

// The first paint needs only to know that the book is there: it is read just after, or at a
// deal before that; one that cannot be read is told then, and nothing is dealt.
TEST(Startup, TheBookIsReadJustAfterTheFirstPaintOrAtAnEarlierDeal)
{
    {
        ProgramWindows p;
        p.folder.PutBook(kMiniBook);
        p.StartProgram(false);
        EXPECT_TRUE(p.main().Book().empty()) << "nothing read before the first paint";
        EXPECT_EQ(p.main().edD->text(), QStringLiteral("Scrivi qui la domanda a Qel..."));
        EXPECT_TRUE(p.main().hbQel->isEnabled());
        p.ShowMain();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main().Book().empty(); }, 5000));
    }
    {
        ProgramWindows p;
        p.folder.PutBook(kMiniBook);
        p.StartProgram(false);
        p.Deal({Of(Suit::Cuori, 0), Of(Suit::Fiori, 1), Of(Suit::Quadri, 2), Of(Suit::Picche, 3),
                Of(Suit::Cuori, 4), Of(Suit::Fiori, 5)});
        EXPECT_FALSE(p.main().Book().empty()) << "the deal read it";
    }
    {
        ProgramWindows p;
        ASSERT_TRUE(
            QFile::link(QStringLiteral("/proc/self/mem"), p.folder.Path() + QStringLiteral("QEL.TXT")));
        p.StartProgram(false);
        ModalScript seen{Press(QStringLiteral("OK"))};
        Click(p.main().hbQel);
        EXPECT_TRUE(seen.Done());
        EXPECT_EQ(seen.Text(), p.folder.Path() + QStringLiteral("QEL.TXT\nErrore nella lettura."));
        EXPECT_FALSE(p.main().hbQel->isEnabled());
        EXPECT_TRUE(p.main().edD->text().isEmpty());
        EXPECT_TRUE(p.main().img[0]->isHidden()) << "nothing dealt";
    }
}

TEST(Startup, SevenWindowsInOrderFreedLastFirst)
{
    QStringList freed;
    QStringList captions;
    {
        ProgramWindows p;
        p.folder.PutBook(kMiniBook);
        p.StartProgram();
        const QelWindows& w = p.w;
        const std::vector<QWidget*> order{w.frmQel, w.frmGiCo, w.frmGda, w.frmInf,
                                          w.frmSEl, w.frmOpz,  w.frmCode};
        for (QWidget* window : order) {
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(window->isVisible()) << "nothing shows before the message loop";
            captions << window->windowTitle();
            // Only the main window builds what it shows; the others wait for their first showing.
            if (window != w.frmQel) {
                EXPECT_FALSE(static_cast<Form*>(window)->Built()) << window->objectName().toStdString();
                EXPECT_TRUE(window->findChildren<QWidget*>().isEmpty()) << window->objectName().toStdString();
            }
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

TEST(Startup, TheMessageLoopShowsTheMainWindowAndEndsWhenEscClosesIt)
{
    ProgramWindows p;
    p.folder.PutBook(kMiniBook);
    p.StartProgram();
    TfrmQel& main = p.main();
    // What happened inside the loop, as it happened: the window painted, then Esc closed it.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } painted;
    main.installEventFilter(&painted);
    bool shownWithFocus = false;
    int paintsBeforeEsc = 0;
    bool lostItsWay = false;
    QTimer::singleShot(0, &main, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        ASSERT_TRUE(QTest::qWaitFor([&] { return painted.paints > 0; }, 2000));
        paintsBeforeEsc = painted.paints;
        shownWithFocus = main.isVisible() && main.edD->hasFocus();
        QTest::keyClick(main.edD, Qt::Key_Escape);
    });
    // Should the key go astray, the loop still ends, with a code the program never gives. The
    // watchdog ends with the test, so that it cannot end a later test's loop.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&lostItsWay] {
        lostItsWay = true;
        QCoreApplication::exit(3);
    });
    watchdog.start(5000);
    const int exitCode = p.app->Run();
    EXPECT_FALSE(lostItsWay) << "the loop ran until the watchdog ended it";
    EXPECT_EQ(exitCode, 0);
    EXPECT_GT(paintsBeforeEsc, 0) << "the main window was painted inside the loop";
    EXPECT_TRUE(shownWithFocus);
    EXPECT_FALSE(main.isVisible());
    main.removeEventFilter(&painted);
}

// The desktop draws the icon at all its sizes as the window gets its native window: the
// windows get it only once the main window has been painted, so that its first paint comes
// sooner.
TEST(Startup, TheIconComesAfterTheFirstPaint)
{
    QApplication::setWindowIcon(QIcon());
    ProgramWindows p;
    p.folder.PutBook(kMiniBook);
    p.StartProgram();
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    p.ShowMain();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }, 2000));
    EXPECT_FALSE(p.main().windowIcon().pixmap(32, 32).isNull());
}

// The program as a user starts it from a terminal: the two options answer without a screen,
// and with no screen at all the window's absence is said in a sentence, not a core dump.
TEST(CommandLine, VersionHelpAndNoScreen)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out; // the start of standard output
        const char* err; // the start of standard error
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "Qel 1.0\n", ""},
        {{QStringLiteral("--help")}, 0, "Uso: qel [--help | --version]\n", ""},
        {{}, 1, "", "qel: non riesco ad aprire la finestra: nessuno schermo grafico risponde.\n"},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess qel;
        qel.setProcessEnvironment(env);
        qel.setWorkingDirectory(folder.path());
        qel.start(QStringLiteral(QEL_PROGRAM), c.arguments);
        ASSERT_TRUE(qel.waitForFinished(20000));
        EXPECT_EQ(qel.exitStatus(), QProcess::NormalExit) << "no crash";
        EXPECT_EQ(qel.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(qel.readAllStandardOutput());
        const QString err = QString::fromUtf8(qel.readAllStandardError());
        // Nothing at all where nothing is expected.
        const auto begins = [](const QString& text, const char* start) {
            return *start ? text.startsWith(QString::fromUtf8(start)) : text.isEmpty();
        };
        EXPECT_TRUE(begins(out, c.out)) << out.toStdString();
        EXPECT_TRUE(begins(err, c.err)) << err.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing written where it was started";
}

// A window opened while none of the program's is active (the desktop has not told yet, or has
// given the activation elsewhere) still belongs to the main window, so that the desktop puts it
// over it; and a window of fixed size offers neither minimise nor maximise.
class OwnedWindows : public ProgramTest {};

TEST_F(OwnedWindows, EveryWindowBelongsToTheMainWindowAndHasOnlyAClose)
{
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Aiuto", [this] { main().mnuA->trigger(); }},
        {"Info", [this] { main().mnuI->trigger(); }},
        {"Segni", [this] { main().mnuS->trigger(); }},
        {"Mazzo", [this] { main().mnuM->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(nullptr);
        QWindow* owner = nullptr;
        Qt::WindowFlags flags;
        bool seen = false;
        bool fixed = false;
        ModalScript script{[&](QWidget* modal) {
            seen = true;
            owner = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
            flags = modal->windowFlags();
            fixed = modal->minimumSize() == modal->maximumSize();
            modal->close();
        }};
        c.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 5000));
        EXPECT_EQ(owner, main().windowHandle());
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        if (fixed) {
            EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        }
    }
    // And the message a window gives.
    QApplication::setActiveWindow(nullptr);
    QWindow* owner = nullptr;
    ModalScript message{[&](QWidget* modal) {
        owner = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
        modal->close();
    }};
    ShowMessage(QStringLiteral("Una prova"));
    EXPECT_EQ(owner, main().windowHandle());
}
