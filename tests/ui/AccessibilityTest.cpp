/*
 * Reads the program's windows through Qt's accessibility interfaces, as a screen reader would, and
 * checks the name, role, state and place in the tree that come back. Walk and ReadableOwnControls
 * go through a whole window and gather the program's own controls, while Read, ListedUnder and
 * ExpectSaid look at one widget, one level or a table of expected answers. Tests drive the windows
 * by clicks, keys or the interface's own press action and then read again, so each expectation
 * depends on the steps before it. The first two tests need no window and check only the text
 * helpers.
 */
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "art/CardArt.h"
#include "controls/BitBtn.h"
#include "controls/ShadeBtn.h"
#include "controls/ShadeSpd.h"
#include "controls/SpeedButton.h"
#include "controls/TabPanel.h"
#include "core/journal/JournalFile.h"
#include "journal/JournalList.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Accessible.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "print/ReadingPrintout.h"
#include "reading/ReadingView.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include "PrintTestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "UiTestSupport.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Every interface below the window's, as a screen reader walks them.
void Walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit)
{
    // The node itself comes first, then its children depth first, so the root passed in is visited
    // too. A child index that gives no interface is skipped.
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            Walk(child, visit);
}

// The own controls a screen reader finds below a window, by widget.
std::set<QWidget*> ReadableOwnControls(QWidget* window)
{
    // A set keyed by widget lets the callers ask count(widget), which is 0 or 1, and compare it
    // directly with whether the widget shows.
    std::set<QWidget*> found;
    Walk(QAccessible::queryAccessibleInterface(window), [&found](QAccessibleInterface* node) {
        auto* widget = qobject_cast<QWidget*>(node->object());
        // Some interfaces stand for no widget, such as the items of a list, and others for plain
        // Qt widgets. Both casts must succeed before a node counts as one of the program's own
        // controls.
        if (!widget || !dynamic_cast<AccessibleControl*>(widget))
            return;
        EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
        // Client is the role a QAccessibleWidget has when none is given, so finding it means the
        // control never said what it is. Both checks are non-fatal: a failing control is still
        // added and the walk goes on.
        EXPECT_NE(node->role(), QAccessible::Client) << widget->objectName().toStdString();
        found.insert(widget);
    });
    return found;
}

// Qt creates the interface on first request and keeps it in its own cache, so callers hold a
// borrowed pointer and must not delete it.
QAccessibleInterface* Read(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

using Accessibility = ProgramTest;

TEST(AccessibleText, CaptionsReadWithoutTheirMarks)
{
    // A single mark is dropped wherever it stands, even at the very end, and a doubled one reads
    // as one ampersand. Leading blanks go too: "   &Giornale..." gives "Giornale...".
    const std::pair<const char*, const char*> cases[] = {{"&Salva", "Salva"},
                                                         {"Stam&pa", "Stampa"},
                                                         {"   &Giornale...", "Giornale..."},
                                                         {"Fiori && Cuori", "Fiori & Cuori"},
                                                         {"fine&", "fine"},
                                                         {"", ""}};
    for (const auto& [caption, read] : cases)
        EXPECT_EQ(AccessibleText(QString::fromUtf8(caption)), QString::fromUtf8(read)) << caption;
}

TEST(AccessibleText, CardsAreNamedAsAPersonNamesThem)
{
    // The numbers run six to a suit, from Otto up to Re, with the suits in the order Cuori,
    // Quadri, Fiori, Picche. Card 22 is 3 * 6 + 4: the fourth suit and its fifth rank, Donna di
    // Picche. Valid numbers are 0 to 23, and the values just outside give an empty name.
    const std::pair<int, const char*> cases[] = {{0, "Otto di Cuori"},
                                                 {5, "Re di Cuori"},
                                                 {9, "Fante di Quadri"},
                                                 {14, "Dieci di Fiori"},
                                                 {22, "Donna di Picche"},
                                                 {-1, ""},
                                                 {24, ""}};
    for (const auto& [card, name] : cases)
        EXPECT_EQ(CardName(card), QString::fromUtf8(name)) << card;
}

TEST_F(Accessibility, EveryOwnControlOfTheMainWindowIsReadable)
{
    // What shows is in the tree, what is hidden is not.
    const std::set<QWidget*> found = ReadableOwnControls(&main());
    // findChildren also returns hidden widgets, which the walk should miss, so the comparison
    // works both ways: a shown control that is absent fails, and so does a hidden one that is
    // present.
    for (QWidget* widget : main().findChildren<QWidget*>()) {
        if (dynamic_cast<AccessibleControl*>(widget)) {
            EXPECT_EQ(found.count(widget) == 1, widget->isVisibleTo(&main()))
                << widget->objectName().toStdString();
        }
    }
    EXPECT_EQ(Read(main().hbQel)->text(QAccessible::Name), QStringLiteral("Dai carte"));
    EXPECT_EQ(Read(main().hbQel)->role(), QAccessible::Button);
    EXPECT_EQ(Read(main().hpnlCpn)->role(), QAccessible::StaticText);
    EXPECT_EQ(Read(main().hpnlCpn)->text(QAccessible::Name), main().hpnlCpn->Caption());
}

TEST_F(Accessibility, StatesFollowTheReading)
{
    // The deal button is the gauge of the reading here: enabled before the deal, disabled once the
    // six cards are turned.
    EXPECT_FALSE(Read(main().hbQel)->state().disabled);
    // The screen reader's press deals the cards, as a click does.
    Read(main().hbQel)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(main().img[0]->isVisible());
    // A covered card must not give away which card it is, so its name is the same fixed text
    // whatever its Tag holds.
    EXPECT_EQ(Read(main().img[0])->text(QAccessible::Name), QStringLiteral("carta coperta"));
    for (TImage* slot : main().img)
        QTest::mouseClick(slot, Qt::LeftButton, {}, slot->rect().center());
    // Turned from the left, each card's name says the position it gave its line.
    for (std::size_t i = 0; i < main().img.size(); ++i)
        EXPECT_EQ(Read(main().img[i])->text(QAccessible::Name), QString::fromLatin1(PositionCaption.at(i)) +
                                                                    QStringLiteral(": ") +
                                                                    CardName(main().img[i]->Tag()));
    EXPECT_TRUE(Read(main().hbQel)->state().disabled);

    TReadingView& view = main().View();
    QAccessibleInterface* segno = Read(view.hbSegno);
    QAccessibleInterface* muta = Read(view.hbMuta);
    EXPECT_EQ(segno->role(), QAccessible::RadioButton);
    EXPECT_TRUE(segno->state().checkable);
    EXPECT_TRUE(segno->state().checked);
    EXPECT_FALSE(muta->state().checked);
    // The hand is not chosen by this test, so the Mutamento may or may not be available. Its
    // reported state must match the widget either way, and the press below is tried only when the
    // button is enabled.
    EXPECT_EQ(muta->state().disabled, !view.hbMuta->isEnabled());
    if (view.hbMuta->isEnabled()) {
        muta->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(muta->state().checked);
        // The two view buttons exclude each other: checking one has to clear the other in what the
        // reader hears, not only on the screen.
        EXPECT_FALSE(segno->state().checked);
    }
}

TEST(AccessibilityOfTheJournal, EveryControlOfTheJournalWindowIsReadable)
{
    // This test sets up its own windows instead of using the fixture, because the book and the
    // journal must be in the folder before the program starts.
    ProgramWindows p;
    p.folder.PutBook(kShippedBook);
    p.folder.PutJournal({SavedJourney()});
    p.StartProgram();
    TfrmGiCo& journal = *p.w.frmGiCo;
    journal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&journal));
    // An item view takes its mouse events on the viewport, and visualRect is in viewport
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(journal.lstGrn->viewport(), Qt::LeftButton, {},
                      journal.lstGrn->visualRect(journal.lstGrn->model()->index(0, 0)).center());
    // Fatal on purpose: the entry's controls are expected in the tree below only while this panel
    // shows.
    ASSERT_TRUE(journal.pnlR->isVisible()) << "the entry shows";

    const std::set<QWidget*> found = ReadableOwnControls(&journal);
    for (QWidget* widget : journal.findChildren<QWidget*>()) {
        if (dynamic_cast<AccessibleControl*>(widget)) {
            EXPECT_EQ(found.count(widget) == 1, widget->isVisibleTo(&journal))
                << widget->objectName().toStdString();
        }
    }
    // Two parts of one window, never windows of their own.
    EXPECT_EQ(Read(journal.Panel1)->role(), QAccessible::Pane);
    EXPECT_EQ(Read(journal.pnlR)->role(), QAccessible::Pane);
    EXPECT_EQ(Read(journal.lstGrn)->text(QAccessible::Name), QStringLiteral("Letture salvate"));
    EXPECT_EQ(Read(journal.edGDom)->text(QAccessible::Name), QStringLiteral("Domanda"));
    EXPECT_EQ(Read(journal.edGDom)->text(QAccessible::Value), QStringLiteral("viaggio"));
    EXPECT_EQ(Read(journal.sbCode)->text(QAccessible::Name), QStringLiteral("Codice..."));
    EXPECT_EQ(Read(journal.sbCode)->role(), QAccessible::Button);
    // The view buttons are read as chosen or not; the Segno shows first.
    EXPECT_TRUE(Read(journal.sbSegno)->state().checkable);
    EXPECT_TRUE(Read(journal.sbSegno)->state().checked);
    EXPECT_FALSE(Read(journal.sbMuda)->state().checked);
    EXPECT_EQ(Read(journal.bbElimina)->text(QAccessible::Name), QStringLiteral("Elimina"));
    EXPECT_EQ(Read(journal.bbElimina)->role(), QAccessible::Button);
    EXPECT_FALSE(Read(journal.lstGrn)->text(QAccessible::Name).isEmpty() &&
                 Read(journal.lstGrn)->childCount() == 0)
        << "the list reads its lines";
    journal.hide();
}

TEST_F(Accessibility, TheSignsWindowReadsItsChosenTab)
{
    TfrmSEl& signs = *w.frmSEl;
    signs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&signs));
    EXPECT_FALSE(ReadableOwnControls(&signs).empty());
    QAccessibleInterface* tabs = Read(signs.tpSel);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    // The tab row as a whole takes the caption of its chosen tab as its name. The same interface
    // is read again after the index changes, so the name has to be worked out at each request.
    EXPECT_EQ(tabs->text(QAccessible::Name), signs.tpSel->Tabs().at(signs.tpSel->TabIndex()));
    signs.tpSel->SetTabIndex(3);
    EXPECT_EQ(tabs->text(QAccessible::Name), signs.tpSel->Tabs().at(3));
    signs.hide();
}

// The interfaces directly below a widget's, as a reader lists them.
std::vector<QAccessibleInterface*> Children(QWidget* widget)
{
    // Null children are kept in the result, so a position in the vector equals the child index.
    // ListedUnder tests for null before it looks at the object.
    std::vector<QAccessibleInterface*> out;
    QAccessibleInterface* node = Read(widget);
    for (int i = 0; i < node->childCount(); ++i)
        out.push_back(node->child(i));
    return out;
}

// Looks one level down only: a widget nested deeper gives false even though a full walk would find
// it. The parent named in a check is therefore part of what is checked.
bool ListedUnder(QWidget* parent, QWidget* child)
{
    for (QAccessibleInterface* node : Children(parent))
        if (node && node->object() == child)
            return true;
    return false;
}

// One row of expectations for ExpectSaid. An empty name is an expectation too: it says that the
// widget must report no name, as the plain panes do.
struct Said {
    QWidget* widget;
    QAccessible::Role role;
    QString name;
};

void ExpectSaid(const std::vector<Said>& table)
{
    for (const Said& said : table) {
        QAccessibleInterface* node = Read(said.widget);
        // A missing interface ends this helper at that row, leaving the later rows unchecked, but
        // the calling test carries on. Wrong roles and names are only noted.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), said.role) << said.widget->objectName().toStdString();
        EXPECT_EQ(node->text(QAccessible::Name), said.name) << said.widget->objectName().toStdString();
    }
}

// Every window in each of its states: what it is called, what it is, and that what does not
// show is not there to be found.
TEST_F(Accessibility, EachWindowSaysWhatItIsAndLeavesOutWhatItDoesNotShow)
{
    TfrmQel& m = main();
    ExpectSaid({
        {&m, QAccessible::Window, QStringLiteral("Qel: Il Programma dei Mutamenti")},
        {m.pnlD, QAccessible::Pane, QString()},
        {m.hbHlp, QAccessible::Button, QStringLiteral("Guida")},
        {m.hbInf, QAccessible::Button, QStringLiteral("Informazioni")},
        {m.hbEsc, QAccessible::Button, QStringLiteral("Esci")},
        {m.edD, QAccessible::EditableText, QStringLiteral("Domanda")},
        {m.pnlManoC, QAccessible::Pane, QString()},
    });
    for (TImage* slot : m.img)
        EXPECT_FALSE(ListedUnder(m.pnlManoC, slot)) << "no card before a deal";
    EXPECT_FALSE(ListedUnder(m.pnlManoC, m.pnlManoL));

    // From here the states build on one another: covered cards, turned cards, the Semi, the
    // Immagine, then the Mutamento. Moving a step changes what the later checks find.
    Deal(kMoving);
    for (TImage* slot : m.img) {
        EXPECT_TRUE(ListedUnder(m.pnlManoC, slot));
        ExpectSaid({{slot, QAccessible::Button, QStringLiteral("carta coperta")}});
    }
    for (TImage* slot : m.img)
        Click(slot);
    ASSERT_TRUE(m.Finished());
    // The faces the slots copy from are never shown, and nowhere in the window.
    std::function<void(QAccessibleInterface*)> noFace = [&](QAccessibleInterface* node) {
        // The walk calls itself, which is why it is held in a std::function captured by reference.
        // It compares objects and not names, because a slot and the face it copies could read
        // alike.
        for (TImage* face : m.faces)
            EXPECT_NE(node->object(), face);
        for (int i = 0; i < node->childCount(); ++i)
            noFace(node->child(i));
    };
    noFace(Read(&m));

    TReadingView& view = m.View();
    ExpectSaid({
        {m.pnlR, QAccessible::Pane, QString()},
        {view.gbSegno, QAccessible::Grouping, view.gbSegno->title()},
        {view.mmSegno, QAccessible::EditableText, QStringLiteral("Sentenza del Segno")},
        {view.mmMuda, QAccessible::EditableText, QStringLiteral("Sentenza del Mutamento")},
    });
    EXPECT_FALSE(ListedUnder(view.gbSegno, view.gbSemi)) << "the Semi are hidden";
    EXPECT_FALSE(ListedUnder(m.pnlR, view.gbMuta)) << "the Mutamento lies hidden under the Segno";
    EXPECT_FALSE(Read(view.mmSegno)->text(QAccessible::Value).isEmpty()) << "the memo reads its text";

    Click(view.hbSem);
    EXPECT_TRUE(ListedUnder(view.gbSegno, view.gbSemi));
    Click(view.hsSeme[2]);
    // The memo's name follows what it currently holds. hsSeme counts from zero, so index 2 is
    // announced as "terzo", followed by the title of the Semi group in brackets.
    ExpectSaid({{view.mmSegno, QAccessible::EditableText,
                 QStringLiteral("Semi del Segno, terzo (") + view.gbSemi->title() + QLatin1Char(')')}});
    Click(view.hbS_Imm);
    EXPECT_FALSE(ListedUnder(view.gbSegno, view.gbSemi));
    ExpectSaid({{view.mmSegno, QAccessible::EditableText, QStringLiteral("Immagine del Segno")}});
    Click(view.hbMuta);
    EXPECT_TRUE(ListedUnder(m.pnlR, view.gbMuta));
    EXPECT_FALSE(ListedUnder(m.pnlR, view.gbSegno));
}

TEST_F(Accessibility, TheOtherWindowsNameTheirTextsAndPictures)
{
    // The table below copies the widget pointers as it is built, so the windows must be built
    // first; this test has not shown any of them.
    for (Form* window : std::initializer_list<Form*>{w.frmGda, w.frmInf, w.frmSEl, w.frmOpz, w.frmCode})
        window->EnsureBuilt();
    ExpectSaid({
        {w.frmGda->Memo1, QAccessible::EditableText, QStringLiteral("Istruzioni")},
        {w.frmGda->Memo2, QAccessible::EditableText, QStringLiteral("Note")},
        {w.frmInf->imgLt, QAccessible::Graphic, QStringLiteral("Testa di giullare, rossa e blu")},
        {w.frmInf->Image3, QAccessible::Graphic, QStringLiteral("Simbolo yin-yang, rosso e blu")},
        {w.frmSEl->Memo[0], QAccessible::EditableText, QStringLiteral("il Creativo")},
        {w.frmSEl->imgSegno[0], QAccessible::Graphic,
         QStringLiteral("Figura di tre linee, dal basso: intera, intera, intera")},
        {w.frmSEl->imgSegno[2], QAccessible::Graphic,
         QStringLiteral("Figura di tre linee, dal basso: intera, spezzata, spezzata")},
        {w.frmOpz->lstD, QAccessible::List, QStringLiteral("Dorso delle carte")},
    });

    // The code field is a password field, named and labelled by the words above it.
    TfrmCode& code = *w.frmCode;
    // The script has to be in place before AskJournalCode, which does not return until its window
    // closes. The checks run while the window is open, and the click on hbAnnulla ends it.
    ModalScript script{[&code](QWidget*) {
        QAccessibleInterface* field = Read(code.edCode);
        EXPECT_EQ(field->role(), QAccessible::EditableText);
        EXPECT_TRUE(field->state().passwordEdit);
        EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Nuovo codice:"));
        const auto labels = field->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->object(), code.lblIns);
        code.hbAnnulla->Click();
    }};
    code.AskJournalCode(QStringLiteral("Giornale"), QStringLiteral("Nuovo codice:"));
    // Without this, a script that never ran would let the test pass with none of the checks inside
    // it made.
    EXPECT_TRUE(script.Done());
}

TEST_F(Accessibility, TheTabsArePageTabsTheChosenOneSelected)
{
    TfrmSEl& signs = *w.frmSEl;
    signs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&signs));
    QAccessibleInterface* row = Read(signs.tpSel);
    const QStringList tabs = signs.tpSel->Tabs();
    // Fatal because the loop and the press below use children 0 to 7 without testing them for
    // null.
    ASSERT_EQ(tabs.size(), 8);
    // Returns all the selected tabs and not just the first, so that two at once, or none, fail the
    // comparison. On the way it checks that parent and child agree in both directions.
    const auto chosen = [&] {
        std::vector<int> selected;
        for (int i = 0; i < tabs.size(); ++i) {
            QAccessibleInterface* tab = row->child(i);
            EXPECT_EQ(tab->role(), QAccessible::PageTab);
            EXPECT_EQ(tab->text(QAccessible::Name), tabs.at(i));
            EXPECT_EQ(tab->parent(), row);
            EXPECT_EQ(row->indexOfChild(tab), i);
            if (tab->state().selected)
                selected.push_back(i);
        }
        return selected;
    };
    EXPECT_EQ(chosen(), std::vector<int>{0});
    QTest::keyClick(signs.tpSel, Qt::Key_Right);
    EXPECT_EQ(chosen(), std::vector<int>{1});
    // The reader's own press chooses a tab, as a click does.
    row->child(7)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(signs.tpSel->TabIndex(), 7);
    EXPECT_EQ(chosen(), std::vector<int>{7});
    // Accessible rectangles are in screen coordinates, so the row's own rectangle is mapped to the
    // screen before comparing. Touching the row is enough; the tab need not lie wholly inside it.
    EXPECT_TRUE(
        row->child(7)->rect().intersects(QRect(signs.tpSel->mapToGlobal(QPoint(0, 0)), signs.tpSel->size())));
    signs.tpSel->SetTabIndex(0);
    signs.hide();
}

TEST_F(Accessibility, TheBacksAreAListTheChosenOneSelected)
{
    TfrmOpz& options = *w.frmOpz;
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    // Gives the chosen backs numbered from one, while imgD counts from zero: imgD[1] selected
    // gives {2}. As with the tabs, several or none would show in the result.
    const auto selected = [&] {
        std::vector<int> out;
        for (std::size_t i = 0; i < options.imgD.size(); ++i) {
            QAccessibleInterface* back = Read(options.imgD[i]);
            EXPECT_EQ(back->role(), QAccessible::ListItem);
            EXPECT_EQ(back->parent(), Read(options.lstD));
            if (back->state().selected)
                out.push_back(static_cast<int>(i) + 1);
        }
        return out;
    };
    EXPECT_EQ(selected(), std::vector<int>{1});
    options.lstD->setFocus(Qt::TabFocusReason);
    QTest::keyClick(options.lstD, Qt::Key_Right);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // The keyboard focus stays on the list widget, yet the reader must be told which item it is
    // on, so the chosen item reports itself focused.
    EXPECT_TRUE(Read(options.imgD[1])->state().focused) << "the chosen back has the list's focus";
    QTest::keyClick(options.lstD, Qt::Key_End);
    EXPECT_EQ(selected(), std::vector<int>{4});
    options.hbAnnulla->Click();
    options.SetTag(1);
}

// What moves no focus reaches the reader through the window's notification.
TEST_F(Accessibility, EveryChangeIsAnnounced)
{
    TfrmQel& m = main();
    Deal(kMoving);
    EXPECT_EQ(LastAnnouncement(&m),
              QStringLiteral("Sei carte coperte: girale una alla volta, nell'ordine che vuoi."));
    for (TImage* slot : m.img)
        Click(slot);
    EXPECT_EQ(LastAnnouncement(&m), QStringLiteral("Responso. Segno: ") + m.View().gbSegno->title() +
                                        QStringLiteral(". Mutamento: ") + m.View().gbMuta->title() +
                                        QLatin1Char('.'));

    // Saving opens a window that waits for an answer, so the press of its OK button is prepared
    // before the click that opens it.
    ModalScript script{Press(QStringLiteral("hbOK"))};
    m.hbSalva->Click();
    WaitForJournal();
    // Lets events still queued be handled before the announcement is read, since WaitForJournal
    // covers the journal's work only.
    QTest::qWait(0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(LastAnnouncement(&m), QStringLiteral("Lettura salvata nel giornale."));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lettura.pdf"));
    // The printer is pointed at a file before the menu command runs. The file lies in a temporary
    // folder that is removed when the test ends.
    PrintToPdf(m.Printer(), pdf);
    m.mnuStampa->trigger();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(LastAnnouncement(&m), QStringLiteral("Stampa terminata."));

    m.hbFinito->Click();
    EXPECT_EQ(LastAnnouncement(&m), QStringLiteral("Pronto per una nuova domanda."));

    // A reading without a moving line says so.
    Finish({Of(Suit::Quadri, 0), Of(Suit::Picche, 1), Of(Suit::Quadri, 2), Of(Suit::Picche, 3),
            Of(Suit::Quadri, 4), Of(Suit::Picche, 5)});
    // Only the ending is compared, because the sign's title comes before it. With no moving line
    // this sentence stands where the Mutamento's title would be.
    EXPECT_TRUE(LastAnnouncement(&m).endsWith(QStringLiteral(". Nessuna linea muta.")))
        << LastAnnouncement(&m).toStdString();
}

} // namespace
