/*
 * Drives the program's main window with simulated clicks and key presses and checks what the user
 * would see: which controls show, are enabled or hold the focus, and which texts are read. Tests
 * on the shown window go through the same cycle: a deal lays six face-down cards, each turn takes
 * the next card of the deck, the sixth opens the reading panel, and "Finito" returns to the start.
 * A chosen deck passed to Deal fixes the signs, so texts and titles can be compared word for word.
 * Tests without a book build their own windows instead, and modal windows are answered by a script
 * set up before the command that opens them.
 */
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "controls/ShadeSpd.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "reading/ReadingView.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include "UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The main window on the shipped book, shown, with the deals under the test's control.
class MainWindow : public ProgramTest {
protected:
    // The slot is only a place on the table. Which card appears there depends on how many were
    // turned before, so Turn(4) as the first turn shows the deck's first card in the fifth place.
    void Turn(int slot) { Click(main().img[slot]); }
    // The order lists slots, not cards: the first slot named receives deck card 0, the next one
    // card 1, and so on. With six different slots the reading is finished on return.
    void TurnAll(const std::vector<int>& order)
    {
        for (int slot : order)
            Turn(slot);
    }

    // isHidden asks whether the slot itself was hidden, so the answer does not change when a
    // parent panel is not on screen.
    bool SlotsHidden()
    {
        return std::all_of(main().img.begin(), main().img.end(), [](TImage* s) { return s->isHidden(); });
    }

    QString MemoText(QPlainTextEdit* memo) { return memo->toPlainText(); }
};

// No moving line: lines 0,1,0,1,0,1 from the bottom, section [43], sign 64.
const std::vector<Card> kStill{Of(Suit::Picche, 0), Of(Suit::Quadri, 1), Of(Suit::Picche, 2),
                               Of(Suit::Quadri, 3), Of(Suit::Picche, 4), Of(Suit::Quadri, 5)};

// The shipped book's texts these readings show, as the memo shows them.
const QString kAngustiaSentenza = QStringLiteral("L'Angustia. Riuscita. Perseveranza.\n"
                                                 "Il grande uomo ha fortuna; nessuna macchia.\n"
                                                 "Quando si ha da dire qualcosa, non si è creduti.\n"
                                                 "Nella strettezza il meschino si spezza;\n"
                                                 "il nobile resta sereno e ne esce temprato.\n"
                                                 "Parli poco: la sua forza è nel silenzio e nella fermezza.");
// Expected twice over in meaning: after a new reading this text must be loaded again, even though
// the reading before it ended on the same view.
const QString kAngustiaImmagine = QStringLiteral("Il lago è senz'acqua: l'immagine dell'Angustia.\n"
                                                 "L'acqua è scesa sotto il lago e lo ha lasciato vuoto.\n"
                                                 "Così il nobile è pronto a dare la vita\n"
                                                 "pur di portare a compimento ciò che vuole.");
// Text of the lowest line, the one "Semi" opens on.
const QString kAngustiaInizio = QStringLiteral("Ci si siede, oppressi, sotto un albero spoglio\n"
                                               "e ci si smarrisce in una valle oscura.\n"
                                               "Per tre anni non si vede nessuno.\n"
                                               "Chi si abbandona all'angustia si chiude in una tristezza\n"
                                               "che rende la notte più lunga di quanto sia.");
const QString kSposaSentenza = QStringLiteral("La Sposa giovane. Intraprendere porta sciagura.\n"
                                              "Nulla è propizio.\n"
                                              "La fanciulla che entra nella casa non come prima sposa\n"
                                              "deve conoscere il suo posto e non pretendere\n"
                                              "ciò che non le spetta.\n"
                                              "Le unioni nate dall'inclinazione e non dal dovere\n"
                                              "chiedono riserbo e tatto per durare.");
const QString kStillSentenza = QStringLiteral("Prima del compimento. Riuscita.\n"
                                              "Ma se la piccola volpe, quasi giunta all'altra riva,\n"
                                              "si bagna la coda, nulla è propizio.\n"
                                              "Il tempo è di passaggio dal disordine all'ordine:\n"
                                              "tutto è ancora da compiere.\n"
                                              "Si proceda come chi attraversa un fiume gelato,\n"
                                              "saggiando la tenuta di ogni passo.");
// Read before the sentence in the test without moving lines, so that going back to the sentence
// has a different text to replace.
const QString kStillImmagine = QStringLiteral("Il fuoco sta sopra l'acqua: ciascuno tende verso la sua\n"
                                              "parte, e nessuno dei due incontra l'altro.\n"
                                              "Così il nobile è accorto nel distinguere le cose,\n"
                                              "affinché ognuna trovi il luogo che le spetta.");

} // namespace

TEST_F(MainWindow, ReadyLayoutAndMenu)
{
    EXPECT_TRUE(main().hbQel->isEnabled());
    EXPECT_TRUE(SlotsHidden());
    EXPECT_TRUE(main().pnlManoL->isHidden());
    // Has to be checked before EnsureReadingPanel, which creates the panel.
    EXPECT_EQ(main().pnlR, nullptr) << "the reading panel waits for the first deal";
    EXPECT_TRUE(main().edD->hasFocus());
    // Creating the panel early lets its geometry be checked without a reading. It must stay hidden
    // and leave the focus in the question, as the next two checks ask.
    main().EnsureReadingPanel();
    EXPECT_TRUE(main().pnlR->isHidden());
    EXPECT_TRUE(main().edD->hasFocus());
    // The card area starts at 61 and is 126 high, so it ends at 187, exactly where the reading
    // panel begins. A change to one of these heights has to move the other panel too.
    EXPECT_EQ(main().pnlManoC->geometry(), QRect(0, 61, 596, 126));
    EXPECT_EQ(main().pnlR->geometry(), QRect(0, 187, 596, 266));
    EXPECT_EQ(main().img[5]->geometry(), QRect(408, 22, 71, 96));
    EXPECT_EQ(main().hbSalva->geometry(), QRect(496, 141, 93, 30));

    // Each menu entry becomes "text|shortcut" and each separator "-", so one comparison covers
    // order, wording and keys. The ampersands of the mnemonics are part of the text, and an entry
    // without a shortcut ends with the bar.
    QStringList items;
    for (QAction* a : main().popOpz->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : a->text() + QLatin1Char('|') + a->shortcut().toString());
    EXPECT_EQ(items, (QStringList{"Menu Opzioni|", "-", "   &Giornale...|Alt+G", "   &Segni...|Alt+S",
                                  "   &Mazzo...|Alt+M", "-", "   Stam&pa|Alt+P", "   Imp&osta...|Alt+O", "-",
                                  "   Aiuto...|F1", "   &Info...|Alt+I", "-", "&Esci|Esc"}));
    // There is no journal to open here, and no finished reading to print; the commands that need
    // neither are enabled from the start.
    EXPECT_FALSE(main().mnuG->isEnabled());
    EXPECT_FALSE(main().mnuStampa->isEnabled());
    EXPECT_TRUE(main().mnuS->isEnabled() && main().mnuM->isEnabled() && main().Imposta->isEnabled());
}

// The same key is pressed in the three states in turn, because its effect depends on the state
// alone: it deals, deals again, then does nothing.
TEST_F(MainWindow, EnterDealsInReadyAndTurningOnly)
{
    QTest::keyClick(main().edD, Qt::Key_Return);
    EXPECT_FALSE(SlotsHidden()) << "Ready: Enter deals";
    Turn(2);
    Turn(0);
    // Slots 2 and 0 were turned, and the count is 2: it counts cards turned, not the highest slot
    // reached.
    EXPECT_EQ(main().CurrentReading().turnedCount, 2);
    QTest::keyClick(main().edD, Qt::Key_Return);
    EXPECT_EQ(main().CurrentReading().turnedCount, 0) << "Turning: Enter deals afresh";
    // A Tag of -1 marks a face-down slot; once turned, the Tag holds the card's number.
    for (TImage* slot : main().img)
        EXPECT_EQ(slot->Tag(), -1);

    TurnAll({0, 1, 2, 3, 4, 5});
    // The check of Enter below has a meaning only in the finished state, so the test stops here if
    // it was not reached.
    ASSERT_TRUE(main().Finished());
    // A copy, not a reference: the deck as it was before the key is what the later one is compared
    // with.
    const Deck before = main().CurrentReading().deck;
    QTest::keyClick(main().edD, Qt::Key_Return);
    EXPECT_EQ(main().CurrentReading().deck, before) << "Finished: Enter does nothing";
    EXPECT_TRUE(main().Finished());
}

// Slots are clicked out of order (4, 0, 5) so that place and turn cannot be confused: cards and
// position labels must follow the turn.
TEST_F(MainWindow, TurningOrderAndLabels)
{
    Deal(kMoving);
    Turn(4);
    // The first slot clicked gets Deck[0], and "inizio" moves above it.
    EXPECT_EQ(main().img[4]->Tag(), kMoving[0]);
    EXPECT_EQ(main().lblPos[0]->x(), main().img[4]->x());
    // Equal cache keys mean both pixmaps share the same image data, which is a stricter test than
    // looking alike.
    EXPECT_EQ(main().img[4]->pixmap().cacheKey(), main().faces[kMoving[0]]->pixmap().cacheKey());
    // A turned slot ignores clicks.
    Turn(4);
    // Slot 4 was clicked twice, yet only one card counts; otherwise a double click would use up
    // two cards of the deck.
    EXPECT_EQ(main().CurrentReading().turnedCount, 1);
    Turn(0);
    Turn(5);
    EXPECT_EQ(main().img[0]->Tag(), kMoving[1]);
    // Index 2 is the third card turned, and it went to slot 5, so the third label stands above
    // that slot.
    EXPECT_EQ(main().lblPos[2]->x(), main().img[5]->x());
    EXPECT_TRUE(main().pnlManoL->isHidden()) << "the labels wait for the sixth card";

    // "Dai carte" after three turns starts afresh.
    Click(main().hbQel);
    EXPECT_EQ(main().CurrentReading().turnedCount, 0);
    EXPECT_FALSE(main().CurrentReading().moving);
    for (TImage* slot : main().img) {
        EXPECT_EQ(slot->Tag(), -1);
        // The slots stay on the table, face down: a new deal leads to the turning state, not back
        // to the empty table.
        EXPECT_FALSE(slot->isHidden());
    }
}

TEST_F(MainWindow, FinishedReadingShowsBothSigns)
{
    Deal(kMoving);
    // Turned from right to left on purpose. Other tests turn the same deck from left to right and
    // get the same sign, since only the order of turning builds the lines.
    TurnAll({5, 4, 3, 2, 1, 0});
    const Reading& r = main().CurrentReading();
    // The index is not the number in the title. It fits the lines read as bits, the bottom one
    // lowest: 0,1,0,1,1,0 gives 2 + 8 + 16 = 26, titled 47, and 1,1,0,1,0,0 gives 1 + 2 + 8 = 11,
    // titled 54.
    ASSERT_EQ(r.signIndex, 26);
    ASSERT_EQ(r.changedIndex, 11);
    TReadingView& v = main().View();
    // No deal can start over a finished reading; "Finito" has to close it first.
    EXPECT_FALSE(main().hbQel->isEnabled());
    EXPECT_TRUE(main().hbSalva->isEnabled());
    EXPECT_TRUE(main().hbStampa->isEnabled());
    EXPECT_TRUE(main().mnuStampa->isEnabled());
    EXPECT_TRUE(main().pnlManoL->isVisible());
    EXPECT_TRUE(main().pnlR->isVisible());
    // Water under the lake, L'Angustia; thunder over the lake, La Sposa giovane.
    EXPECT_EQ(v.gbSegno->title(), QStringLiteral("47. L'Angustia (Kun)"));
    EXPECT_EQ(v.gbMuta->title(), QStringLiteral("54. La Sposa giovane (Gui Mei)"));
    // lblS_Su names the upper trigram and lblS_Giu the lower one; lblM_Su is the upper trigram of
    // the changed sign.
    EXPECT_TRUE(v.lblS_Su->text().startsWith(QStringLiteral("il Sereno")));
    EXPECT_TRUE(v.lblS_Giu->text().startsWith(QStringLiteral("l'Abissale")));
    EXPECT_TRUE(v.lblM_Su->text().startsWith(QStringLiteral("l'Eccitante")));
    EXPECT_EQ(MemoText(v.mmSegno), kAngustiaSentenza);
    EXPECT_EQ(MemoText(v.mmMuda), kSposaSentenza);
    // Both buttons depend on the reading having a moving line; the test with kStill shows the
    // opposite case.
    EXPECT_TRUE(v.hbMuta->isEnabled());
    EXPECT_TRUE(v.hbSem->isEnabled());

    // The two boxes take turns in the panel: showing the changed sign hides the first one, and its
    // own button brings it back.
    Click(v.hbMuta);
    EXPECT_TRUE(v.gbMuta->isVisible());
    EXPECT_FALSE(v.gbSegno->isVisible());
    Click(v.hbSegno);
    EXPECT_TRUE(v.gbSegno->isVisible());
}

TEST_F(MainWindow, NoMovingLineDisablesMutamentoAndSemi)
{
    Deal(kStill);
    TurnAll({0, 1, 2, 3, 4, 5});
    TReadingView& v = main().View();
    // With no moving line there is no second sign to show, so the two buttons that lead to it and
    // to the single lines are disabled, while sentence and image still answer.
    EXPECT_FALSE(main().CurrentReading().moving);
    EXPECT_FALSE(v.hbMuta->isEnabled());
    EXPECT_FALSE(v.hbSem->isEnabled());
    Click(v.hbS_Imm);
    EXPECT_EQ(MemoText(v.mmSegno), kStillImmagine);
    Click(v.hbS_Sen);
    EXPECT_EQ(MemoText(v.mmSegno), kStillSentenza);
}

TEST_F(MainWindow, RecordedViewsAndSemi)
{
    Deal(kMoving);
    TurnAll({0, 1, 2, 3, 4, 5});
    TReadingView& v = main().View();
    // The document's revision grows when the text is set again, even to the same words. Comparing
    // the text alone could not tell a skipped reload from a repeated one.
    QTextDocument* doc = v.mmSegno->document();

    // "Immagine" twice reads once: the second click leaves the memo alone.
    Click(v.hbS_Imm);
    const int revision = doc->revision();
    Click(v.hbS_Imm);
    EXPECT_EQ(doc->revision(), revision);
    // View 1 is the image. This record is what lets a second click on the same button be
    // recognised as a repeat.
    EXPECT_EQ(v.SegnoView(), 1);

    // "Semi" always starts at "inizio", with its button down.
    Click(v.hbSem);
    EXPECT_TRUE(v.gbSemi->isVisible());
    EXPECT_TRUE(v.hsSeme[0]->Down());
    // Line 0 of the Segno has the value 0: its text stands under Cuori.
    EXPECT_EQ(v.gbSemi->title(), QStringLiteral("Cuori"));
    EXPECT_EQ(MemoText(v.mmSegno), kAngustiaInizio);
    // Position 3 is the fourth line from the bottom. The lines are 0,1,0,1,1,0, so its value is 1
    // and the title changes from Cuori to Fiori.
    Click(v.hsSeme[3]);
    EXPECT_EQ(v.gbSemi->title(), QStringLiteral("Fiori")) << "line 3 has the value 1";
    EXPECT_TRUE(v.hsSeme[3]->Down());
    EXPECT_FALSE(v.hsSeme[0]->Down());
    // Kept to show later that leaving "Semi" and returning does not come back to this line.
    const QString fourth = MemoText(v.mmSegno);
    const int semiRevision = doc->revision();
    Click(v.hbSem);
    EXPECT_EQ(doc->revision(), semiRevision) << "Semi again while shown changes nothing";
    Click(v.hbS_Sen);
    EXPECT_FALSE(v.gbSemi->isVisible()) << "leaving the Semi hides the positions";
    Click(v.hbSem);
    EXPECT_TRUE(v.hsSeme[0]->Down());
    EXPECT_NE(MemoText(v.mmSegno), fourth);

    // A second reading after one that ended on the Immagine shows the Immagine when asked.
    Click(v.hbS_Imm);
    // The order matters: the reading must end while the image is the recorded view, or the check
    // below would not exercise a record left over from it.
    Click(main().hbFinito);
    Deal(kMoving);
    TurnAll({0, 1, 2, 3, 4, 5});
    // The record has been cleared to -1. If 1 had survived, the click on the image would pass for
    // a repeat and the memo would keep the sentence.
    EXPECT_EQ(v.SegnoView(), -1);
    Click(v.hbS_Imm);
    EXPECT_EQ(MemoText(v.mmSegno), kAngustiaImmagine);
}

TEST_F(MainWindow, FinitoBringsBackTheSegnoWithSentenzaDown)
{
    Deal(kMoving);
    TurnAll({0, 1, 2, 3, 4, 5});
    TReadingView& v = main().View();
    // Both the sign and the view are moved away from their defaults first, so the checks after
    // "Finito" prove a reset and not a state that was never touched.
    Click(v.hbMuta);
    Click(v.hbM_Imm);
    EXPECT_TRUE(v.hbM_Imm->Down());
    Click(main().hbFinito);

    EXPECT_TRUE(main().edD->text().isEmpty());
    EXPECT_TRUE(SlotsHidden());
    EXPECT_TRUE(main().pnlManoL->isHidden());
    EXPECT_TRUE(main().pnlR->isHidden());
    EXPECT_TRUE(main().hbQel->isEnabled());
    EXPECT_FALSE(main().hbStampa->isEnabled());
    EXPECT_TRUE(main().edD->hasFocus());
    EXPECT_FALSE(main().mnuStampa->isEnabled());
    // The panel itself is hidden by now, so isVisible would be false for both boxes. isVisibleTo
    // asks whether each would show if the panel did.
    EXPECT_FALSE(v.gbMuta->isVisibleTo(main().pnlR));
    EXPECT_TRUE(v.gbSegno->isVisibleTo(main().pnlR));
    EXPECT_TRUE(v.hbSegno->Down());
    EXPECT_FALSE(v.hbMuta->Down());
    EXPECT_TRUE(v.hbS_Sen->Down());
    EXPECT_TRUE(v.hbM_Sen->Down());
    EXPECT_FALSE(v.hbM_Imm->Down());
}

TEST_F(MainWindow, PrintItemOnlyInFinished)
{
    // Emits the menu's signal by hand, so whatever it updates on opening runs without a popup on
    // screen, then reports whether printing is enabled.
    auto popupRule = [this] {
        emit main().popOpz->aboutToShow();
        return main().mnuStampa->isEnabled();
    };
    EXPECT_FALSE(popupRule());
    Deal(kMoving);
    TurnAll({0, 1, 2});
    EXPECT_FALSE(popupRule());
    EXPECT_FALSE(main().mnuStampa->isEnabled()) << "the shortcut obeys the same rule";
    TurnAll({3, 4, 5});
    // Read before popupRule emits the signal: turning the sixth card must enable the item by
    // itself, since the shortcut works with the menu never opened. The same order is used after
    // "Finito".
    EXPECT_TRUE(main().mnuStampa->isEnabled());
    EXPECT_TRUE(popupRule());
    Click(main().hbFinito);
    EXPECT_FALSE(main().mnuStampa->isEnabled());
    EXPECT_FALSE(popupRule());
}

TEST_F(MainWindow, NewBackRepaintsOnlyFaceDownSlotsAndAnnullaRestores)
{
    Deal(kMoving);
    // Slots 0, 2 and 4 now show faces, and 1, 3 and 5 still show the back that is about to change.
    TurnAll({0, 2, 4});
    TfrmOpz& options = *w.frmOpz;
    const qint64 turned = main().img[0]->pixmap().cacheKey();

    {
        // The script has to exist before the command is triggered, because it does the clicking
        // while the modal window is open.
        ModalScript script{[&options](QWidget*) {
            QTest::mouseClick(options.imgD[2], Qt::LeftButton);
            QTest::mouseClick(options.hbOK, Qt::LeftButton);
        }};
        main().mnuM->trigger();
    }
    // Backs are numbered from 1: the picture at index 2 gives Tag 3.
    EXPECT_EQ(options.Tag(), 3);
    // The same cache key as before the choice: the turned card was not repainted with the new
    // back.
    EXPECT_EQ(main().img[0]->pixmap().cacheKey(), turned);
    for (int slot : {1, 3, 5})
        EXPECT_EQ(main().img[slot]->pixmap().cacheKey(), options.BackPicture(3).cacheKey()) << slot;

    {
        ModalScript script{[&options](QWidget*) {
            // Picks another back and then cancels, so both the chosen number and the pictures on
            // the table must be back 3 again.
            QTest::mouseClick(options.imgD[1], Qt::LeftButton);
            QTest::mouseClick(options.hbAnnulla, Qt::LeftButton);
        }};
        main().mnuM->trigger();
    }
    EXPECT_EQ(options.Tag(), 3) << "Annulla puts the previous back back";
    EXPECT_EQ(main().img[1]->pixmap().cacheKey(), options.BackPicture(3).cacheKey());

    // The next deal uses the chosen back.
    Click(main().hbQel);
    // All six slots this time, including the three that showed faces before the deal.
    for (TImage* slot : main().img)
        EXPECT_EQ(slot->pixmap().cacheKey(), options.BackPicture(3).cacheKey());
}

TEST_F(MainWindow, QuestionHoldsOnlyWhatTheJournalCanStore)
{
    main().edD->clear();
    // Goes in through insert, as an edit of the field. The symbol is dropped but the spaces on
    // both sides stay, which is why two spaces are expected, while ò and € are kept.
    main().edD->insert(QStringLiteral("Che cosa farò ☯ domani? €"));
    EXPECT_EQ(main().edD->text(), QStringLiteral("Che cosa farò  domani? €"));
    // Converting to the program's own string and back must lose nothing of what the field
    // accepted.
    EXPECT_EQ(ToQString(FromQString(main().edD->text())), main().edD->text());
}

// No book is put in the folder, so neither Enter in the question nor the button may lay out cards.
TEST(MainWindowNoBook, NothingDeals)
{
    ProgramWindows p;
    p.StartProgram();
    p.main().show();
    QTest::keyClick(p.main().edD, Qt::Key_Return);
    for (TImage* slot : p.main().img)
        EXPECT_TRUE(slot->isHidden());
    EXPECT_FALSE(p.main().hbQel->isEnabled());
}

TEST_F(MainWindow, ShortcutsActWithTheMenuClosedAndOnlyWhenEnabled)
{
    struct Case {
        QKeySequence keys;
        QWidget* window;
    };
    const Case cases[] = {{QKeySequence(QStringLiteral("Alt+M")), w.frmOpz},
                          {QKeySequence(QStringLiteral("Alt+S")), w.frmSEl},
                          {QKeySequence(QStringLiteral("F1")), w.frmGda},
                          {QKeySequence(QStringLiteral("Alt+I")), w.frmInf}};
    for (const Case& c : cases) {
        QWidget* opened = nullptr;
        // Notes which window opened and closes it at once, so that the command that opened it can
        // return.
        ModalScript script{[&opened](QWidget* modal) {
            opened = modal;
            modal->close();
        }};
        QTest::keySequence(main().edD, c.keys);
        // Waits up to three seconds for the window, and stops the test if none came, since the
        // remaining checks compare that window.
        ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened != nullptr; }, 3000))
            << c.keys.toString().toStdString() << " opened no window";
        // The main window gets the activation back, or its next shortcut would not act.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main(), 1000));
        EXPECT_EQ(opened, c.window) << c.keys.toString().toStdString();
        EXPECT_TRUE(main().edD->text().startsWith(QStringLiteral("Scrivi")))
            << "no letter reached the question";
    }
    // "Giornale..." is disabled with no journal: its shortcut does nothing.
    QTest::keySequence(main().edD, QKeySequence(QStringLiteral("Alt+G")));
    // Gives pending events time to run, so that a window opened late would be seen by the check
    // below.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindow, RightClickAnywhereOpensTheMenu)
{
    Deal(kMoving);
    TurnAll({0, 1, 2, 3, 4, 5});
    // The reading's text too: no menu of its own there.
    QWidget* text = main().View().mmSegno->viewport();
    // The cast gives the list a single element type, which the loop needs.
    for (QWidget* target : {static_cast<QWidget*>(main().edD), main().pnlManoC, text}) {
        QWidget* popup = nullptr;
        // Set before the event is sent, since opening the menu may not return until it is closed.
        // The timer notes the popup and closes it.
        QTimer::singleShot(50, [&popup] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, {5, 5}, target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        // Compares the popup itself, not just its presence: a text field's own context menu would
        // be a different widget.
        EXPECT_EQ(popup, main().popOpz) << target->objectName().toStdString();
    }
}

// Alt+letter is a command key: where its command is disabled or there is none, it does nothing,
// in every state of the reading, and the letter never reaches the question.
TEST_F(MainWindow, AnAltLetterWithNoCommandTypesNothing)
{
    struct State {
        const char* what;
        std::function<void()> reach;
    };
    // The states are reached one after the other in the same window, so each step starts from what
    // the one before left: the last one deals again over a half-turned row.
    const State states[] = {
        {"ready, with no journal", [] {}},
        {"turning",
         [this] {
             Deal(kMoving);
             Turn(0);
         }},
        {"after Finito",
         [this] {
             Deal(kMoving);
             TurnAll({0, 1, 2, 3, 4, 5});
             Click(main().hbFinito);
         }},
    };
    for (const State& state : states) {
        state.reach();
        // Set again for each state, so that every comparison starts from the same word whatever
        // the state did to the question.
        main().edD->setText(QStringLiteral("domanda"));
        main().edD->setFocus();
        // G and P belong to commands that are disabled in these states, without a journal or a
        // finished reading; X and Q belong to none.
        for (const Qt::Key key : {Qt::Key_G, Qt::Key_P, Qt::Key_X, Qt::Key_Q}) {
            QTest::keyClick(main().edD, key, Qt::AltModifier);
            QTest::qWait(20);
            EXPECT_EQ(main().edD->text(), QStringLiteral("domanda"))
                << state.what << ", Alt+" << QKeySequence(key).toString().toStdString();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << state.what;
        }
    }
    // Letters typed as such, and AltGr's characters (Ctrl+Alt on some systems), still type.
    QTest::keyClick(main().edD, Qt::Key_A);
    // Ctrl and Alt together with a text is how AltGr characters can arrive, so blocking every key
    // with Alt would lose the @. The word ends as "domanda" plus "a" plus "@".
    QTest::sendKeyEvent(QTest::Click, main().edD, Qt::Key_At, QStringLiteral("@"),
                        Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(main().edD->text(), QStringLiteral("domandaa@"));
}

// What the journal cannot hold is left out of the question, and said beside it, not in a box
// that would stop the typing.
TEST_F(MainWindow, CharactersTheJournalCannotHoldAreLeftOutAndTold)
{
    QLineEdit& question = *main().edD;
    // Typed a character at a time, as a keyboard of any layout sends them.
    const auto type = [&question](const QString& text) {
        // Splits by code point, not by QChar: the emoji is two UTF-16 units, and half of it in
        // each event would not be a character.
        for (uint code : text.toUcs4())
            QTest::sendKeyEvent(QTest::Click, &question, Qt::Key_unknown,
                                QStringView(QChar::fromUcs4(code)).toString(), Qt::NoModifier);
    };
    question.clear();
    type(QStringLiteral("Andrà "));
    EXPECT_TRUE(main().lblNota->isHidden());
    // Four characters in four separate key events, none of which can be held. The note must gather
    // them all, not show only the last.
    type(QStringLiteral("да😀ω"));
    // Accepted letters typed afterwards must not take the note away before it has been read.
    type(QStringLiteral("bene?"));
    EXPECT_EQ(question.text(), QStringLiteral("Andrà bene?"));
    EXPECT_TRUE(main().lblNota->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(question.hasFocus());
    for (const QString& c :
         {QStringLiteral("д"), QStringLiteral("а"), QStringLiteral("😀"), QStringLiteral("ω")}) {
        EXPECT_TRUE(main().lblNota->text().contains(c)) << c.toStdString();
        EXPECT_TRUE(question.toolTip().contains(c)) << c.toStdString();
    }
    EXPECT_TRUE(main().lblNota->text().startsWith(QStringLiteral("Caratteri omessi")));
    // A pasted text too: what can be held is kept, in its place.
    question.setCursorPosition(5);
    question.insert(QStringLiteral(" Ж très"));
    EXPECT_EQ(question.text(), QStringLiteral("Andrà  très bene?"));
    EXPECT_TRUE(main().lblNota->text().contains(QStringLiteral("Ж")));
    // A new question starts with no note.
    question.clear();
    EXPECT_TRUE(main().lblNota->isHidden());
    EXPECT_TRUE(question.toolTip().isEmpty());
}

// The program's own message in the question shows a path as it is, whatever its characters.
TEST(MainWindowNoBook, TheMissingBookIsNamedWithItsWholePath)
{
    // The folder name joins characters the question would refuse when typed with 200 more letters,
    // so a filtered or shortened message would not match.
    ProgramWindows p(QStringLiteral("КНИГА Ω 😀 ") + QString(200, QLatin1Char('x')));
    p.StartProgram();
    // The path is shown in capitals, and the file name follows with nothing between: the folder's
    // path already ends with its separator.
    EXPECT_EQ(p.main().edD->text(),
              QStringLiteral("Non trovo ") + p.folder.Path().toUpper() + QStringLiteral("QEL.TXT"));
}

// The whole consultation from the keyboard: Tab reaches the row of face-down cards, Left and
// Right move between them, Space turns the one that has the focus.
TEST_F(MainWindow, TheCardsAreReachedAndTurnedFromTheKeyboard)
{
    Deal(kMoving);
    TImage* first = main().img[0];
    // Limited to 30 presses, so a tab order that never reaches the cards fails at the check below
    // instead of looping for ever.
    for (int tabs = 0; tabs < 30 && !first->hasFocus(); ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(first->hasFocus()) << "Tab reaches the first card";
    EXPECT_EQ(first->accessibleName(), QStringLiteral("carta coperta"));

    QTest::keyClick(first, Qt::Key_Right);
    QTest::keyClick(main().img[1], Qt::Key_Right);
    ASSERT_TRUE(main().img[2]->hasFocus());
    QTest::keyClick(main().img[2], Qt::Key_Space);
    EXPECT_NE(main().img[2]->Tag(), -1) << "Space turns the card that has the focus";
    // Passing over a card with the arrows must not turn it.
    EXPECT_EQ(main().img[0]->Tag(), -1);
    QTest::keyClick(main().img[2], Qt::Key_Left);
    ASSERT_TRUE(main().img[1]->hasFocus());
    QTest::keyClick(main().img[1], Qt::Key_Left);
    // Pressed on the first card already: the focus neither wraps round to the last card nor leaves
    // the row.
    QTest::keyClick(main().img[0], Qt::Key_Left);
    EXPECT_TRUE(main().img[0]->hasFocus()) << "Left stops at the first card";
    // Visits all six slots from the left. Slot 2 is already turned, so Space there changes
    // nothing, but it must still take the focus or Right could not get past it. The other five
    // turns complete the reading.
    for (int slot = 0; slot < kLineCount; ++slot) {
        if (slot > 0)
            QTest::keyClick(main().img[slot - 1], Qt::Key_Right);
        ASSERT_TRUE(main().img[slot]->hasFocus());
        QTest::keyClick(main().img[slot], Qt::Key_Space);
    }
    EXPECT_TRUE(main().Finished());
    // The accessible name must change with the face, or a screen reader would go on calling a
    // turned card covered.
    EXPECT_NE(main().img[5]->accessibleName(), QStringLiteral("carta coperta"));
    EXPECT_TRUE(main().hbSalva->isEnabled());
}
