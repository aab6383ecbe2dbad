/*
 * Checks the journal from the code prompt to the bytes of QEL.LOG. Expected files are put together
 * by hand from 130-byte records, so the tests do not lean on the code that writes them. A
 * ModalScript is set up before the call that opens a dialog, because it answers the prompt and any
 * message while that call is running. Loading, saving and rewriting go through a runner that must
 * be waited for before entries or file are compared. Failures are provoked with a file size limit,
 * a full device, a directory in the way or a link, and must leave the earlier records intact.
 */
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "controls/ShadeBtn.h"
#include "journal/JournalList.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/ProgramDirectory.h"

#include "../core/JournalFaults.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

#include <sys/resource.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// The length is passed explicitly because records contain zero bytes, at which a conversion from a
// C string would stop.
QByteArray Bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Zeros(std::size_t n)
{
    return std::string(n, '\0');
}

// clang-format off
const std::string kSuitBytes = "\x05" "Cuori" + Zeros(3) + "\x06" "Quadri" + Zeros(2) + "\x05" "Fiori" + Zeros(3) +
                               "\x06" "Picche" + Zeros(2) + "\x06" "Quadri" + Zeros(2) + "\x05" "Cuori" + Zeros(3);
// clang-format on

// "Andrà bene?" scrambled with the code "ab", worked out by hand: 'A' ^ 'a' = 20, 'n' ^ 'b' = 0C ...
const std::string kScrambled = "\x20\x0C\x05\x10\x81\x42\x03\x07\x0F\x07\x5E";

// Saved at 12:00 on 1 January 2000 (730120.5) and at 0:00 on 2 January 2000 (730121.0).
const std::string kNoon = "\x00\x00\x00\x00\x11\x48\x26\x41"s;
// A little-endian double counting days. Half a day more than kNoon raises the fifth byte from 11
// to 12. The s suffix keeps the leading zero bytes, which would otherwise end the string at once.
const std::string kMidnight = "\x00\x00\x00\x00\x12\x48\x26\x41"s;

// Builds a whole record: 8 bytes of time, 1 of length, 64 of question padded with zeros, 3 for the
// signs and the moving flag, and 6 suits of 9 bytes, 130 in all. The question may have at most 64
// bytes, since the padding length is unsigned and would wrap round to a huge number.
std::string Record(const std::string& savedAt, const std::string& question)
{
    return savedAt + static_cast<char>(question.size()) + question + Zeros(64 - question.size()) +
           "\x2A\x0B\x01" + kSuitBytes;
}

// Bytes 73 to 129 of the record of any reading: the two signs, the moving flag, the suits.
std::string ReadingBytes(const Reading& r)
{
    // Gives 3 + 6 * 9 = 57 bytes. Each suit is a length byte and a name filled up to 8 bytes, so a
    // longer name would make the padding length wrap round.
    std::string out{static_cast<char>(r.signIndex), static_cast<char>(r.changedIndex),
                    r.moving ? '\x01' : '\x00'};
    for (const std::string& suit : r.suitNames)
        out += static_cast<char>(suit.size()) + suit + Zeros(8 - suit.size());
    return out;
}

QDateTime At(int day, int hour)
{
    return QDateTime(QDate(2000, 1, day), QTime(hour, 0));
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that care about
// the difference ask QFile::exists.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's windows in a folder of their own, the journal's clock fixed.
class Journal_ : public ::testing::Test, public ProgramWindows {
protected:
    void Start()
    {
        StartProgram();
        // The clock reads the member now at each call, so a test can assign a new time between two
        // saves without starting the program again. It is set after StartProgram, which makes the
        // window it belongs to.
        w.frmQel->SetClock([this] { return now; });
    }
    void Restart()
    {
        // The old windows go first, so the new ones learn about the journal from the file alone.
        // The start-up test calls this before anything was started, so ending must also work with
        // no program running.
        EndProgram();
        Start();
    }
    TfrmGiCo& journal() { return *w.frmGiCo; }
    QString LogPath() const { return folder.Path() + QStringLiteral("QEL.LOG"); }
    // The text of an error box about the journal: the path of the file, a line break and the
    // message.
    QString Message(const char* text) const { return LogPath() + QLatin1Char('\n') + QLatin1String(text); }

    // A code prompt step: types the text (replacing the code shown), then presses the button.
    static ModalStep Code(const QString& typed, const char* button)
    {
        // The step runs later, inside the modal loop, so it holds copies of its arguments. The
        // prompt opens with its code selected, so typing replaces it, while an empty text leaves
        // the code in force as it is.
        return [typed, button](QWidget* modal) {
            auto* edCode = modal->findChild<QLineEdit*>(QStringLiteral("edCode"));
            ASSERT_NE(edCode, nullptr);
            QTest::keyClicks(edCode, typed);
            Press(QLatin1String(button))(modal);
        };
    }

    // Reads the file again, as a deletion's reload does.
    void Reload()
    {
        // Loading finishes through the runner, so without the wait the caller would still see the
        // old entries.
        runner().Load();
        WaitForJournal();
    }
    void Rewrite(const std::vector<std::size_t>& lines)
    {
        // The numbers are positions, counted from 0, of the entries to delete and not of those to
        // keep: {1} removes the second.
        journal().RewriteJournal(lines);
        WaitForJournal();
    }

    // Noon on 1 January 2000, the time that kNoon holds, so a record saved without touching the
    // clock starts with kNoon.
    QDateTime now = At(1, 12);
};

// A code prompt over a journal of its own, with no file.
class CodePrompt {
public:
    // Each member needs the one declared before it: the journal's path lies in the folder and the
    // window refers to the journal. Destruction runs the other way, so the folder is removed last.
    // Changing the order of the declarations would break both.
    CodePrompt() : journal(std::filesystem::path(dir.path().toStdString()) / "QEL.LOG"), w(journal) {}
    QTemporaryDir dir;
    TJournalRunner journal;
    TfrmCode w;
};

using JournalStartup = Journal_;
using JournalSave = Journal_;
using JournalRewrite = Journal_;

} // namespace

TEST(JournalCodePrompt, Layout)
{
    CodePrompt prompt;
    TfrmCode& w = prompt.w;
    EXPECT_EQ(w.size(), QSize(201, 98));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(224, 224, 224));
    // The size and colour above hold before building, but the controls below are reached through
    // pointers that need EnsureBuilt first.
    w.EnsureBuilt();
    EXPECT_EQ(w.lblIns->pos(), QPoint(8, 6));
    EXPECT_EQ(w.edCode->geometry(), QRect(8, 24, 185, 20));
    EXPECT_EQ(w.edCode->maxLength(), 127);
    EXPECT_TRUE(w.edCode->font().bold());
    EXPECT_FALSE(w.edCode->hasFrame());
    w.edCode->setText(QStringLiteral("abc"));
    // The edit shows masks while its text keeps the real characters, which is why later tests read
    // displayText to see what the user sees.
    EXPECT_EQ(w.edCode->displayText(), QStringLiteral("***"));
    EXPECT_EQ(w.hbOK->geometry(), QRect(8, 57, 89, 28));
    // The buttons line up with the edit: 104 + 89 = 193 is also where the edit ends, at 8 + 185.
    EXPECT_EQ(w.hbAnnulla->geometry(), QRect(104, 57, 89, 28));
    EXPECT_EQ(w.hbOK->Caption(), QStringLiteral("OK"));
    EXPECT_EQ(w.hbAnnulla->Caption(), QStringLiteral("Annulla"));
    EXPECT_TRUE(w.hbOK->Confirm());
    EXPECT_TRUE(w.hbAnnulla->Cancel());
    EXPECT_EQ(w.hbOK->ModalResult(), mrOk);
    EXPECT_EQ(w.hbAnnulla->ModalResult(), mrCancel);
    EXPECT_EQ(w.hbOK->Kind(), TBitBtnKind::bkOK);
    EXPECT_EQ(w.hbAnnulla->Kind(), TBitBtnKind::bkCancel);
    EXPECT_EQ(w.hbOK->ColorBack(), clSilver);
    EXPECT_EQ(w.hbAnnulla->BorderColor(), clRed);
    EXPECT_EQ(w.hbAnnulla->Margin(), 6);
    EXPECT_TRUE(w.Code().Empty());
}

TEST(JournalCodePrompt, OnlyOKChangesTheCode)
{
    CodePrompt prompt;
    TfrmCode& w = prompt.w;
    struct Case {
        const char* what;
        ModalStep step;
        bool result;
        std::string code;
    };
    // Makes a step that types the text and then ends the prompt in the given way. The text and the
    // ending are copied because the step outlives this call.
    auto typeThen = [&w](QString typed, std::function<void()> end) {
        return [&w, typed, end](QWidget*) {
            QTest::keyClicks(w.edCode, typed);
            end();
        };
    };
    const auto ok = [&w] { Click(w.hbOK); };
    const auto annulla = [&w] { Click(w.hbAnnulla); };
    // The cases share one window and run in order, each starting from the code the previous one
    // left. After "luna" is accepted, the three ways of backing out must all still find "luna", so
    // a case cannot be moved without changing its neighbours.
    const Case cases[] = {
        {"OK with nothing typed keeps the empty code", typeThen("", ok), true, ""},
        {"OK takes the text", typeThen("luna", ok), true, "luna"},
        {"Annulla after typing keeps the old code", typeThen("sole", annulla), false, "luna"},
        {"Esc keeps it", typeThen("sole", [&w] { QTest::keyClick(w.edCode, Qt::Key_Escape); }), false,
         "luna"},
        {"closing the window keeps it", typeThen("sole", [&w] { w.close(); }), false, "luna"},
        {"Enter is OK", typeThen("stella", [&w] { QTest::keyClick(w.edCode, Qt::Key_Return); }), true,
         "stella"},
        {"OK with the edit emptied clears the code",
         [&w, ok](QWidget*) {
             // One Delete is enough, because the whole code is selected when the prompt opens.
             QTest::keyClick(w.edCode, Qt::Key_Delete);
             ok();
         },
         true, ""},
        {"at most 127 characters", typeThen(QString(130, QLatin1Char('x')), ok), true, std::string(127, 'x')},
    };
    std::string shownBefore;
    for (const Case& c : cases) {
        bool focused = false;
        QString prefilled;
        ModalScript script;
        // The focus and the prefilled text are taken before the step types. A text that is shown
        // but not selected is recorded as empty, so it fails the comparison with the code that was
        // in force.
        script.Then([&](QWidget* modal) {
            focused = w.edCode->hasFocus();
            // The code in force is shown and selected, so that typing replaces it.
            prefilled =
                w.edCode->hasSelectedText() || w.edCode->text().isEmpty() ? w.edCode->text() : QString();
            c.step(modal);
        });
        // Read before the prompt opens, as OK replaces the code.
        const std::string before = w.Code().Text();
        EXPECT_EQ(w.AskJournalCode(QStringLiteral("Giornale"), QStringLiteral("Nuovo codice:")), c.result)
            << c.what;
        EXPECT_EQ(w.Code().Text(), c.code) << c.what;
        EXPECT_TRUE(focused) << c.what;
        EXPECT_EQ(prefilled.toStdString(), before) << c.what;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Giornale"));
        EXPECT_EQ(w.lblIns->text(), QStringLiteral("Nuovo codice:"));
        ASSERT_EQ(script.Seen().size(), 1u) << c.what;
    }
}

TEST(JournalCodePrompt, TakesOnlyWhatWindows1252Holds)
{
    CodePrompt prompt;
    TfrmCode& w = prompt.w;
    ModalScript script;
    QString typed;
    script.Then([&](QWidget*) {
        for (const QString& c : {QStringLiteral("€"), QStringLiteral("ж"), QStringLiteral("à")})
            QTest::sendKeyEvent(QTest::Click, w.edCode, Qt::Key_unknown, c, Qt::NoModifier);
        typed = w.edCode->text();
        Click(w.hbOK);
    });
    EXPECT_TRUE(w.AskJournalCode(QStringLiteral("Codice giornale"), QStringLiteral("Nuovo:")));
    EXPECT_EQ(typed, QStringLiteral("€à")) << "a character the code cannot hold is not typed";
    // In Windows-1252 the euro sign is the byte 80 and the accented a is E0, so two typed
    // characters give two bytes. The Cyrillic letter has no byte there and must not appear.
    EXPECT_EQ(w.Code().Text(), "\x80\xE0");
}

TEST_F(JournalStartup, LoadsTheFileAndSetsTheJournalCommand)
{
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::size_t entries;
        bool mnuG;
        std::vector<QString> messages;
    };
    // A full record of 130 bytes, so its first 65 are half of one. Two and a half records make 325
    // bytes: the two whole ones are kept and the remainder causes the message.
    const std::string rec = Record(kNoon, "Andr\xE0 bene?");
    const Case cases[] = {
        {"no file", std::nullopt, 0, false, {}},
        {"an empty file", "", 0, false, {}},
        {"two records", rec + rec, 2, true, {}},
        {"two and a half records",
         rec + rec + rec.substr(0, 65),
         2,
         true,
         {Message("Errore nella lettura.")}},
        {"half a record", rec.substr(0, 65), 0, false, {Message("Errore nella lettura.")}},
    };
    for (const Case& c : cases) {
        // Clears the file of the previous case, so that a case without one really starts with
        // none. An empty string, unlike nullopt, creates a file of no bytes.
        QFile::remove(LogPath());
        if (c.file)
            folder.PutFile(QStringLiteral("QEL.LOG"), Bytes(*c.file));
        // Has to be in place before the restart, as the message may come up as soon as the program
        // runs. The cases without messages prove by an empty Seen() that no dialog appeared.
        ModalScript script;
        if (!c.messages.empty())
            script.Press(QStringLiteral("OK"));
        Restart();
        // A read error is told once the main window has been painted.
        ShowMain();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000)) << c.what;
        EXPECT_EQ(journal().Entries().size(), c.entries) << c.what;
        EXPECT_EQ(w.frmQel->mnuG->isEnabled(), c.mnuG) << c.what;
        std::vector<QString> messages;
        for (const auto& seen : script.Seen()) {
            messages.push_back(seen.text);
            EXPECT_EQ(seen.title, QStringLiteral("qel_ui_tests"));
        }
        EXPECT_EQ(messages, c.messages) << c.what;
    }
}

// Start-up learns only whether "Giornale..." is enabled; the entries are read once the main
// window has been painted, or when the journal window opens first.
TEST_F(JournalStartup, TheEntriesAreReadAfterTheFirstPaintOrAtTheFirstOpening)
{
    const std::string rec = Record(kNoon, "Andr\xE0 bene?");
    for (const bool mainFirst : {true, false}) {
        SCOPED_TRACE(mainFirst ? "the main window painted first" : "the journal window opened first");
        folder.PutFile(QStringLiteral("QEL.LOG"), Bytes(rec + rec + rec));
        EndProgram();
        StartProgram(false);
        // Waiting until the runner is idle makes the next two checks meaningful: the list is empty
        // because no reading was asked for, not because one is still under way.
        ASSERT_TRUE(runner().WaitUntilIdle());
        EXPECT_TRUE(w.frmQel->mnuG->isEnabled()) << "known without reading a record";
        EXPECT_TRUE(journal().Entries().empty()) << "nothing read before the window is painted";
        if (mainFirst)
            ShowMain();
        else
            journal().show();
        // The reading goes on after the window shows, so the entries are polled for instead of
        // being expected at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return journal().Entries().size() == 3; }, 5000));
        if (!mainFirst) {
            EXPECT_EQ(journal().lstGrn->Count(), 3) << "the list open meanwhile takes them in";
            journal().hide();
        }
    }
}

TEST_F(JournalSave, EachSaveAppendsOneRecordUnderTheCodeInForce)
{
    Start();
    EXPECT_FALSE(w.frmQel->mnuG->isEnabled());
    const QString question = QStringLiteral("Andrà bene?");
    {
        ModalScript script;
        QString caption, label, shown;
        script.Then([&](QWidget* modal) {
            caption = modal->windowTitle();
            label = w.frmCode->lblIns->text();
            shown = w.frmCode->edCode->text();
            // Code returns a step, which is called here directly once the prompt's texts have been
            // noted.
            Code(QStringLiteral("ab"), "hbOK")(modal);
        });
        EXPECT_TRUE(SaveReading(FinishedReading(), question));
        EXPECT_EQ(caption, QStringLiteral("Codice giornale"));
        EXPECT_EQ(label, QStringLiteral("Nuovo:"));
        EXPECT_TRUE(shown.isEmpty()) << "the code is empty at start";
        EXPECT_EQ(script.Seen().size(), 1u) << "no message";
    }
    // The stored length is that of the scrambled question, 11 bytes, the same as in clear. The
    // scrambling changes bytes one by one and leaves the zeros after them alone.
    const QByteArray first = Bytes(Record(kNoon, kScrambled));
    EXPECT_EQ(ReadFile(LogPath()), first);
    EXPECT_TRUE(w.frmQel->mnuG->isEnabled());

    // Annulla after typing another code: saved all the same, under the old code.
    now = At(2, 0);
    {
        ModalScript script;
        QString shown;
        script.Then([&](QWidget* modal) {
            shown = w.frmCode->edCode->displayText();
            Code(QStringLiteral("zz"), "hbAnnulla")(modal);
        });
        // The result is false although a record is written: it tells whether "Salva" is finished
        // with, and Annulla leaves it open. The file check below is what proves the save.
        EXPECT_FALSE(SaveReading(FinishedReading(), question));
        EXPECT_EQ(shown, QStringLiteral("**"));
    }
    EXPECT_EQ(ReadFile(LogPath()), first + Bytes(Record(kMidnight, kScrambled)));

    // With the code emptied the question is stored in clear; an empty question has length 0.
    {
        ModalScript script;
        script.Then([](QWidget* modal) {
            QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("edCode")), Qt::Key_Delete);
            Press(QStringLiteral("hbOK"))(modal);
        });
        EXPECT_TRUE(SaveReading(FinishedReading(), QString()));
        // The code is now empty and the prompt is left as it is, so the question of this save goes
        // to the file in clear.
        script.Then(Code(QString(), "hbOK"));
        EXPECT_TRUE(SaveReading(FinishedReading(), question));
    }
    const QByteArray all = ReadFile(LogPath());
    // Checked first because the slices below rely on it: the third record starts at 2 * 130 = 260
    // and the fourth at 390.
    ASSERT_EQ(all.size(), 4 * 130);
    EXPECT_EQ(all.mid(260, 130), Bytes(Record(kMidnight, "")));
    EXPECT_EQ(all.mid(390, 130), Bytes(Record(kMidnight, "Andr\xE0 bene?")));
    EXPECT_EQ(journal().Entries().size(), 4u);

    // After a restart the journal is there and its command enabled.
    Restart();
    EXPECT_EQ(journal().Entries().size(), 4u);
    EXPECT_TRUE(w.frmQel->mnuG->isEnabled());
    // The entries hold the question as it stands in the file, still scrambled. Loading needs no
    // code.
    EXPECT_EQ(journal().Entries()[0].Question, kScrambled);
}

TEST_F(JournalSave, AFailedWriteIsReportedAndLeavesFileAndJournalAsTheyWere)
{
    Start();
    folder.PutFile(QStringLiteral("QEL.LOG"), Bytes(Record(kNoon, "prima")));
    // The file was replaced behind the running program, so the journal has to read it before the
    // test can tell whether a failed save changes the entries.
    Reload();
    const QByteArray before = ReadFile(LogPath());
    {
        // Room for 50 bytes more: the record is cut short, then cut back off.
        ModalScript script;
        script.Then(Code(QStringLiteral("ab"), "hbOK")).Press(QStringLiteral("OK"));
        bool saved = true;
        {
            // The file already has 130 bytes, so 180 leaves 50 for a record that needs 130. The
            // inner scope lifts the limit as soon as the save is over.
            FileSizeLimit limit(130 + 50);
            saved = SaveReading(FinishedReading(), QStringLiteral("Andrà bene?"));
        }
        EXPECT_FALSE(saved) << "OK, but nothing was saved: \"Salva\" stays enabled";
        // Two dialogs: the code prompt, then the error box at index 1.
        ASSERT_EQ(script.Seen().size(), 2u);
        EXPECT_EQ(script.Seen()[1].text, Message("Errore nella scrittura."));
        EXPECT_EQ(script.Seen()[1].title, QStringLiteral("qel_ui_tests"));
    }
    EXPECT_EQ(ReadFile(LogPath()), before);
    ASSERT_EQ(journal().Entries().size(), 1u) << "the Journal holds what the file holds";
    EXPECT_EQ(journal().Entries()[0].Question, "prima");
    EXPECT_TRUE(w.frmQel->mnuG->isEnabled());
    EXPECT_EQ(w.frmCode->Code().Text(), "ab") << "the code taken with OK stays in force";

    // Saved again with room, under the code in force, it lands on a record boundary.
    {
        ModalScript script;
        script.Then(Code(QString(), "hbOK"));
        EXPECT_TRUE(SaveReading(FinishedReading(), QStringLiteral("Andrà bene?")));
        EXPECT_EQ(script.Seen().size(), 1u);
    }
    // Starting exactly at byte 130 shows that nothing of the 50 bytes was left behind. A remainder
    // would shift this record and those after it.
    EXPECT_EQ(ReadFile(LogPath()), before + Bytes(Record(kNoon, kScrambled)));
    EXPECT_EQ(journal().Entries().size(), 2u);
}

TEST_F(JournalSave, FullDiskAReadOnlyFolderAndAFolderInTheWay)
{
    Start();
    // Each case brings about its obstacle in spoil. Where a folder has to be made writable again,
    // spoil returns the object that does it, otherwise null.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<ReadOnlyFolder>()> spoil;
    };
    const Case cases[] = {
        {"full disk",
         [this]() -> std::unique_ptr<ReadOnlyFolder> {
             // Writes to this device fail for lack of space, which stands in for a full disk
             // without filling one.
             EXPECT_TRUE(QFile::link(QStringLiteral("/dev/full"), LogPath()));
             return nullptr;
         }},
        {"a folder where the file goes",
         [this]() -> std::unique_ptr<ReadOnlyFolder> {
             EXPECT_TRUE(QDir().mkdir(LogPath()));
             return nullptr;
         }},
        {"a read-only folder",
         [this]() -> std::unique_ptr<ReadOnlyFolder> {
             return std::make_unique<ReadOnlyFolder>(ToFsPath(folder.Path()));
         }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<ReadOnlyFolder> readOnly = c.spoil();
        // Skipping leaves the whole test, so the read-only case comes last, after the other two
        // have run.
        if (readOnly && !readOnly->Set())
            GTEST_SKIP() << "this file system cannot make a folder read-only for root";
        ModalScript script;
        script.Then(Code(QString(), "hbOK")).Press(QStringLiteral("OK"));
        EXPECT_FALSE(SaveReading(FinishedReading(), QStringLiteral("domanda"))) << c.what;
        ASSERT_EQ(script.Seen().size(), 2u) << c.what;
        EXPECT_EQ(script.Seen()[1].text, Message("Errore nella scrittura.")) << c.what;
        EXPECT_TRUE(journal().Entries().empty()) << c.what;
        EXPECT_FALSE(w.frmQel->mnuG->isEnabled()) << c.what;
        if (readOnly) {
            EXPECT_FALSE(QFile::exists(LogPath())) << c.what;
        }
        // The first call clears a link and the second a directory. The one that does not apply
        // fails without harm, and the next case starts with the path free.
        QFile::remove(LogPath());
        QDir().rmdir(LogPath());
    }
}

TEST_F(JournalSave, SalvaInTheMainWindow)
{
    folder.PutBook(kShippedBook);
    Start();
    ShowMain();
    TfrmQel& main = *w.frmQel;
    Click(main.hbQel);
    for (TImage* slot : main.img)
        Click(slot);
    ASSERT_TRUE(main.Finished());
    ASSERT_TRUE(main.hbSalva->isEnabled());
    main.edD->setText(QStringLiteral("Andrà bene?"));
    // The reading comes from the window's own cards, so its bytes are taken from it instead of
    // from Record. The sizes add up to 8 + 1 + 11 + 53 + 57 = 130, where 0B is the length 11 and
    // 53 fills the question up to 64.
    const std::string record = kNoon + "\x0B" + kScrambled + Zeros(53) + ReadingBytes(main.CurrentReading());

    // The code typed at the first save stays in force for the others.
    struct Step {
        const char* what;
        QString typed;
        const char* button;
        rlim_t limit;
        std::size_t messages;
        bool salva;
        int records;
    };
    // The steps build on each other. The first types "ab" and fails to write, the second discards
    // "zz" and saves under "ab", the third accepts the code as shown. The messages count includes
    // the prompt, so 2 means an error box followed, and records is the total in the file after the
    // step.
    const Step steps[] = {
        {"a write cut short: \"Salva\" stays enabled to try again", "ab", "hbOK", 60, 2, true, 0},
        {"Annulla saves under the code in force, \"Salva\" stays enabled", "zz", "hbAnnulla", RLIM_INFINITY,
         1, true, 1},
        {"OK saves and disables \"Salva\"", "", "hbOK", RLIM_INFINITY, 1, false, 2},
    };
    for (const Step& step : steps) {
        ModalScript script{Code(step.typed, step.button)};
        if (step.messages == 2)
            script.Press(QStringLiteral("OK"));
        {
            // The limit must stay until the journal is idle, because the write may still be under
            // way when the click returns. With 60 bytes a first record of 130 cannot fit.
            FileSizeLimit limit(step.limit);
            Click(main.hbSalva);
            EXPECT_FALSE(main.hbSalva->isEnabled()) << "no second save while one is under way";
            WaitForJournal();
        }
        EXPECT_EQ(script.Seen().size(), step.messages) << step.what;
        EXPECT_EQ(main.hbSalva->isEnabled(), step.salva) << step.what;
        QByteArray expected;
        for (int i = 0; i < step.records; ++i)
            expected += Bytes(record);
        EXPECT_EQ(ReadFile(LogPath()), expected) << step.what;
        EXPECT_EQ(journal().Entries().size(), static_cast<std::size_t>(step.records)) << step.what;
        // The code prompt and the error box give the keyboard back to the main window.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &main; },
            1000))
            << step.what;
    }
}

TEST_F(JournalRewrite, KeptEntriesSurviveAFailedRewrite)
{
    const std::string a = Record(kNoon, "uno"), b = Record(kNoon, "due"), c = Record(kMidnight, "tre");
    folder.PutFile(QStringLiteral("QEL.LOG"), Bytes(a + b + c));
    Start();
    ASSERT_EQ(journal().Entries().size(), 3u);

    // Deleting "due" while the new file can grow to 200 bytes only: the rewrite fails half way.
    {
        ModalScript script;
        script.Press(QStringLiteral("OK"));
        {
            // The file without "due" needs 2 * 130 = 260 bytes, so 200 stops the rewrite inside
            // the second record.
            FileSizeLimit limit(200);
            Rewrite({1});
        }
        ASSERT_EQ(script.Seen().size(), 1u);
        EXPECT_EQ(script.Seen()[0].text, Message("Errore nella scrittura."));
        EXPECT_EQ(script.Seen()[0].title, QStringLiteral("Attenzione"));
    }
    // All three records are still there, byte for byte: a rewrite that fails must not touch the
    // existing file.
    EXPECT_EQ(ReadFile(LogPath()), Bytes(a + b + c));
    Reload();
    EXPECT_EQ(journal().Entries().size(), 3u) << "the reload shows what the file holds";

    // With room the same deletion goes through, without a message.
    {
        ModalScript script;
        Rewrite({1});
        EXPECT_TRUE(script.Seen().empty());
    }
    EXPECT_EQ(ReadFile(LogPath()), Bytes(a + c));
    // Hidden files are listed too, so this also shows that neither the failed nor the successful
    // rewrite left a working file behind.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"QEL.LOG"}));
    Reload();

    // Deleting the rest removes the file; the reload finds none and leaves the command enabled.
    Rewrite({0, 1});
    EXPECT_FALSE(QFile::exists(LogPath()));
    Reload();
    EXPECT_TRUE(journal().Entries().empty());
    EXPECT_TRUE(w.frmQel->mnuG->isEnabled());
}

// Another user put a link to one of this user's files where the journal goes: it is never
// followed, and both the load and a save say so with the journal's path.
TEST_F(JournalStartup, ALinkAnotherUserPlantedIsRefusedAndItsTargetLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_FAIL() << "needs root, to plant a link as another user";
    // The target lies outside the journal's folder, so a change to it could come only through the
    // link.
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.path() + QStringLiteral("/.profile");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("umask 022\n");
    }
    ASSERT_TRUE(QFile::link(secret, LogPath()));
    // lchown changes the owner of the link itself. chown would follow it and change the target
    // instead, leaving the link owned by the current user.
    ASSERT_EQ(::lchown(QFile::encodeName(LogPath()).constData(), 65533, 65533), 0);
    {
        // Made before Start, so that the read error shown after the main window is painted finds
        // its answer waiting.
        ModalScript script{Press(QStringLiteral("OK"))};
        Start();
        ShowMain();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000));
        EXPECT_EQ(script.Text(), Message("Errore nella lettura."));
    }
    {
        ModalScript script{Code(QString(), "hbOK"), Press(QStringLiteral("OK"))};
        EXPECT_FALSE(SaveReading(FinishedReading(), QStringLiteral("segreta")));
        // Index 1 is the error box, as the code prompt comes first at index 0.
        EXPECT_EQ(script.Text(1), Message("Errore nella scrittura."));
    }
    // Read through its own path and not through the link. The same bytes as before show that the
    // save added nothing to the target.
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("umask 022\n"));
    EXPECT_FALSE(w.frmQel->mnuG->isEnabled());
}
