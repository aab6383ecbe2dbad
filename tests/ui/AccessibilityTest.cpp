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
#include "oracle/ReadingView.h"
#include "platform/Accessible.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "windows/Qel_Sel.h"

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
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            Walk(child, visit);
}

// The own controls a screen reader finds below a window, by widget.
std::set<QWidget*> ReadableOwnControls(QWidget* window)
{
    std::set<QWidget*> found;
    Walk(QAccessible::queryAccessibleInterface(window), [&found](QAccessibleInterface* node) {
        auto* widget = qobject_cast<QWidget*>(node->object());
        if (!widget || !dynamic_cast<AccessibleControl*>(widget))
            return;
        EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
        EXPECT_NE(node->role(), QAccessible::Client) << widget->objectName().toStdString();
        found.insert(widget);
    });
    return found;
}

QAccessibleInterface* Read(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

using Accessibility = ProgramTest;

TEST(AccessibleText, CaptionsReadWithoutTheirMarks)
{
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
    // Hidden controls are in the tree too; what shows depends on the state.
    const std::set<QWidget*> found = ReadableOwnControls(&main());
    for (QWidget* widget : main().findChildren<QWidget*>()) {
        if (dynamic_cast<AccessibleControl*>(widget)) {
            EXPECT_TRUE(found.count(widget)) << widget->objectName().toStdString() << " is not in the tree";
        }
    }
    EXPECT_EQ(Read(main().hbQel)->text(QAccessible::Name), QStringLiteral("Dai carte"));
    EXPECT_EQ(Read(main().hbQel)->role(), QAccessible::Button);
    EXPECT_EQ(Read(main().hpnlCpn)->role(), QAccessible::StaticText);
    EXPECT_EQ(Read(main().hpnlCpn)->text(QAccessible::Name), main().hpnlCpn->Caption());
}

TEST_F(Accessibility, StatesFollowTheReading)
{
    EXPECT_FALSE(Read(main().hbQel)->state().disabled);
    // The screen reader's press deals the cards, as a click does.
    Read(main().hbQel)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(main().img[0]->isVisible());
    EXPECT_EQ(Read(main().img[0])->text(QAccessible::Name), QStringLiteral("carta coperta"));
    for (TImage* slot : main().img)
        QTest::mouseClick(slot, Qt::LeftButton, {}, slot->rect().center());
    for (TImage* slot : main().img)
        EXPECT_EQ(Read(slot)->text(QAccessible::Name), CardName(slot->Tag()));
    EXPECT_TRUE(Read(main().hbQel)->state().disabled);

    TReadingView& view = main().View();
    QAccessibleInterface* segno = Read(view.hbSegno);
    QAccessibleInterface* muta = Read(view.hbMuta);
    EXPECT_EQ(segno->role(), QAccessible::RadioButton);
    EXPECT_TRUE(segno->state().checkable);
    EXPECT_TRUE(segno->state().checked);
    EXPECT_FALSE(muta->state().checked);
    EXPECT_EQ(muta->state().disabled, !view.hbMuta->isEnabled());
    if (view.hbMuta->isEnabled()) {
        muta->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(muta->state().checked);
        EXPECT_FALSE(segno->state().checked);
    }
}

TEST(AccessibilityOfTheJournal, EveryControlOfTheJournalWindowIsReadable)
{
    ProgramWindows p;
    p.folder.PutBook(kShippedBook);
    JournalEntry entry;
    entry.SavedAt = 739000.5;
    entry.Question = "viaggio";
    entry.SignIndex = 26;
    entry.ChangedIndex = 11;
    entry.Moving = true;
    entry.SuitNames = {"Cuori", "Quadri", "Picche", "Quadri", "Fiori", "Picche"};
    p.folder.PutJournal({entry});
    p.StartProgram();
    TfrmGiCo& journal = *p.w.frmGiCo;
    journal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&journal));
    QTest::mouseClick(journal.lstGrn->viewport(), Qt::LeftButton, {},
                      journal.lstGrn->visualRect(journal.lstGrn->model()->index(0, 0)).center());
    ASSERT_TRUE(journal.pnlR->isVisible()) << "the entry shows";

    const std::set<QWidget*> found = ReadableOwnControls(&journal);
    for (QWidget* widget : journal.findChildren<QWidget*>()) {
        if (dynamic_cast<AccessibleControl*>(widget)) {
            EXPECT_TRUE(found.count(widget)) << widget->objectName().toStdString() << " is not in the tree";
        }
    }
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
    EXPECT_EQ(tabs->text(QAccessible::Name), signs.tpSel->Tabs().at(signs.tpSel->TabIndex()));
    signs.tpSel->SetTabIndex(3);
    EXPECT_EQ(tabs->text(QAccessible::Name), signs.tpSel->Tabs().at(3));
    signs.hide();
}

} // namespace
