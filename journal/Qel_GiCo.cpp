#include "journal/Qel_GiCo.h"

#include "art/GiCoGlyphs.h"
#include "controls/BitBtn.h"
#include "controls/SpeedButton.h"
#include "controls/StylSped.h"
#include "controls/WaitNote.h"
#include "core/Edition.h"
#include "journal/JournalList.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_code.h"
#include "platform/Accessible.h"
#include "platform/Color.h"
#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/KeyFocus.h"
#include "platform/ProgramDirectory.h"
#include "platform/Text.h"
#include "reading/SignView.h"
#include "windows/Qel_Sel.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>

namespace {

// "Codice..." and "Segni...": speed buttons that only click.
TSpeedButton* SpeedButton(QWidget* parent, const char* name, QRect place, const QString& caption)
{
    auto* b = new TSpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setFont(WindowFont());
    b->SetCaption(caption);
    b->SetFontColor(clWindowText);
    return b;
}

// The sign view as this window lays it out, below the question and its two buttons.
SignViewLook JournalLook()
{
    SignViewLook look;
    look.buttons = SignViewLook::Buttons::Classic;
    look.signs = {{{"sbSegno", {308, 30, 93, 25}}, {"sbMuda", {408, 30, 93, 25}}}};
    look.boxNames = {"gbSegno", "gbMuda"};
    look.box = {8, 60, 493, 241};
    look.flatBoxes = true;
    look.labelTops = {{{18, 39, 63}, {18, 39, 63}}};
    look.texts = {{
        {{{"sbS_Sen", {408, 15, 77, 22}}, {"sbS_Imm", {408, 42, 77, 22}}, {"sbSem", {408, 69, 77, 22}}}},
        {{{"sbM_Sen", {408, 15, 77, 22}}, {"sbM_Imm", {408, 42, 77, 22}}, {}}},
    }};
    look.memo = {104, 99, 381, 133};
    look.semiBox = {12, 93, 81, 139};
    const char* names[kLineCount] = {"ssSeme_1",    "StyleSpeed1", "StyleSpeed2",
                                     "StyleSpeed3", "StyleSpeed4", "StyleSpeed5"};
    for (int i = 0; i < kLineCount; ++i)
        look.positions[static_cast<std::size_t>(i)] = {names[i], {8, 111 - 18 * i, 65, 19}};
    look.semiAfterMemo = true;
    return look;
}

TBitBtn* BitButton(QWidget* parent, const char* name, int top, const QString& caption, bool bold,
                   TBitBtn::GlyphPainter glyph)
{
    auto* b = new TBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(416, top, 85, 28);
    b->setFont(WindowFont(bold));
    b->setText(caption);
    b->SetGlyphSize(kButtonGlyphSize);
    b->SetGlyph(std::move(glyph));
    return b;
}

} // namespace

TfrmGiCo::TfrmGiCo(const TextBook& book, TJournalRunner& journal) : m_book(book), m_journal(journal)
{
    setObjectName(QStringLiteral("frmGiCo"));
    SetClientSize(510, 403);
    m_lines = new TJournalListModel(m_journal.journal(), this);
    m_lines->SetItemHeight(13);
    // Open, the list follows the journal at once; closed, it is filled as the window opens.
    connect(&m_journal, &TJournalRunner::EntriesAppended, this, [this] {
        if (isVisible())
            m_lines->Append();
    });
    connect(&m_journal, &TJournalRunner::EntriesReplaced, this, [this] {
        if (isVisible())
            FillJournalList();
    });
    connect(&m_journal, &TJournalRunner::WaitingChanged, this, &TfrmGiCo::JournalWaiting);
    FormCreate();
}

void TfrmGiCo::BuildContents()
{
    BuildList();
    BuildDisplay();
    // The list and its two buttons, then the entry from its question down.
    SetTabChain({lstGrn, bbOk, bbElimina, edGDom, sbCode, sbSeg});
    m_view->ChainFocus(sbSeg);
}

TfrmGiCo::~TfrmGiCo() = default;

void TfrmGiCo::BuildList()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 510, 94);
    // Two parts of one window: a screen reader reads on from one into the other.
    SetAccessibleRole(Panel1, QAccessible::Pane);

    lstGrn = new TJournalList(Panel1);
    lstGrn->setObjectName(QStringLiteral("lstGrn"));
    lstGrn->setGeometry(8, 6, 397, 82);
    lstGrn->setAccessibleName(QStringLiteral("Letture salvate"));
    lstGrn->setFont(WindowFont());
    lstGrn->setFrameShape(QFrame::Box);
    lstGrn->setFrameShadow(QFrame::Plain);
    QPalette list = lstGrn->palette();
    list.setColor(QPalette::Base, Qt::white);
    list.setColor(QPalette::Text, Qt::black);
    list.setColor(QPalette::WindowText, Qt::black);
    list.setColor(QPalette::Highlight, ToQColor(clNavy));
    list.setColor(QPalette::HighlightedText, Qt::white);
    lstGrn->setPalette(list);
    lstGrn->setModel(m_lines);
    connect(lstGrn, &TJournalList::LineChosen, this, &TfrmGiCo::lstGrnClick);

    bbOk =
        BitButton(Panel1, "bbOk", 6, QStringLiteral("OK"), true, [](int scale) { return TickGlyph(scale); });
    bbOk->SetDefault(true);
    bbOk->SetCancel(true);
    bbOk->SetModalResult(mrOk);
    bbElimina = BitButton(Panel1, "bbElimina", 45, QStringLiteral("Elimina"), false,
                          [](int scale) { return CrossGlyph(scale); });
    connect(bbElimina, &TBitBtn::clicked, this, &TfrmGiCo::DeleteSelectedEntries);

    // Over the lower lines of the list, which the awaited deletion changes.
    WaitNote = new TWaitNote(Panel1, {8, 46, 397, 42}, WaitingForTheJournal());
}

void TfrmGiCo::BuildDisplay()
{
    pnlR = new QFrame(this);
    pnlR->setObjectName(QStringLiteral("pnlR"));
    pnlR->setGeometry(0, 94, 510, 309);
    SetAccessibleRole(pnlR, QAccessible::Pane);
    pnlR->hide();

    edGDom = new QLineEdit(pnlR);
    edGDom->setObjectName(QStringLiteral("edGDom"));
    edGDom->setGeometry(8, 6, 493, 20);
    edGDom->setFont(WindowFont());
    edGDom->setFrame(false);
    edGDom->setAccessibleName(QStringLiteral("Domanda"));
    edGDom->setReadOnly(true);
    // Tab reaches the question, a garbled one too, to be read; a click leaves the focus alone.
    edGDom->setFocusPolicy(Qt::NoFocus);
    MakeReadableByKeys(*edGDom);
    QPalette edit = edGDom->palette();
    edit.setColor(QPalette::Base, Qt::white);
    edit.setColor(QPalette::Text, Qt::black);
    edGDom->setPalette(edit);

    sbCode = SpeedButton(pnlR, "sbCode", {8, 33, 77, 22}, QStringLiteral("Codice..."));
    connect(sbCode, &TSpeedButton::OnClick, this, &TfrmGiCo::sbCodeClick);
    sbSeg = SpeedButton(pnlR, "sbSeg", {96, 33, 77, 22}, QStringLiteral("Segni..."));
    connect(sbSeg, &TSpeedButton::OnClick, this, &TfrmGiCo::sbSegClick);

    m_view = new TSignView(pnlR, m_book, m_block, JournalLook());
    sbSegno = qobject_cast<TSpeedButton*>(m_view->signButtons[0]);
    sbMuda = qobject_cast<TSpeedButton*>(m_view->signButtons[1]);
    gbSegno = m_view->gbSegno;
    gbMuda = m_view->gbMuta;
    lblS_Su = m_view->lblS_Su;
    lblS_Giu = m_view->lblS_Giu;
    lblS_Int = m_view->lblS_Int;
    lblM_Su = m_view->lblM_Su;
    lblM_Giu = m_view->lblM_Giu;
    lblM_Int = m_view->lblM_Int;
    sbS_Sen = qobject_cast<TSpeedButton*>(m_view->segnoTexts[0]);
    sbS_Imm = qobject_cast<TSpeedButton*>(m_view->segnoTexts[1]);
    sbSem = qobject_cast<TSpeedButton*>(m_view->segnoTexts[2]);
    sbM_Sen = qobject_cast<TSpeedButton*>(m_view->mutaTexts[0]);
    sbM_Imm = qobject_cast<TSpeedButton*>(m_view->mutaTexts[1]);
    mmSegno = m_view->mmSegno;
    mmMuda = m_view->mmMuda;
    gbSemi = m_view->gbSemi;
    for (std::size_t i = 0; i < ssSeme.size(); ++i)
        ssSeme[i] = qobject_cast<TStyleSpeed*>(m_view->positions[i]);
}

void TfrmGiCo::FormCreate()
{
    SetCaption(QString::fromStdString(QelCaption("Giornale")));
}

const JournalRecords& TfrmGiCo::Entries() const
{
    return m_journal.journal().Entries();
}

void TfrmGiCo::RewriteJournal(const std::vector<std::size_t>& lines)
{
    EnsureBuilt();
    // One operation at a time: a deletion asked for meanwhile would be made against a list
    // that the one under way is about to change.
    if (m_journal.Busy())
        return;
    bbElimina->setEnabled(false);
    m_deleting = lines.size();
    m_journal.Delete(lines, this, [this](const JournalOutcome& outcome) { Deleted(outcome); });
}

void TfrmGiCo::HideEntry()
{
    // What the panel showed may be gone, or stand at another line: it waits for the next click.
    m_shown.reset();
    m_view->Clear();
    pnlR->hide();
}

void TfrmGiCo::Deleted(const JournalOutcome& outcome)
{
    bbElimina->setEnabled(true);
    // Also what was chosen while the deletion waited.
    HideEntry();
    const QString path = m_journal.Path();
    switch (outcome.write) {
    case JournalWriteStatus::Written:
        // The list changes under the focus without a word of its own.
        Announce(this, m_deleting == 1 ? QStringLiteral("Registrazione eliminata.")
                                       : QStringLiteral("Registrazioni eliminate."));
        break;
    case JournalWriteStatus::WriteError:
        ShowWarning(JournalMessage(path, "Errore nella scrittura."));
        break;
    case JournalWriteStatus::Changed:
        // Rewriting what this window holds would lose what the other copy saved, or bring
        // back what it deleted: nothing is written, and the list shows the file as it is.
        ShowMessage(JournalMessage(path, "Il giornale non è più quello mostrato: un'altra copia del "
                                         "programma lo ha modificato. Nessuna registrazione è stata "
                                         "eliminata; sceglierle di nuovo."));
        break;
    }
    if (outcome.load == JournalLoadStatus::ReadError)
        ShowMessage(JournalMessage(path, "Errore nella lettura."));
}

void TfrmGiCo::JournalWaiting(bool waiting)
{
    // Only this window's own deletion waits while it is open; a save waits in the main window.
    if (!WaitNote || !isVisible())
        return;
    if (waiting)
        WaitNote->Appear();
    else
        WaitNote->hide();
}

void TfrmGiCo::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // Restored from the taskbar: the window was never closed, so it goes on where it was.
    if (event->spontaneous())
        return;
    // Opened before the main window was painted: the entries are read now.
    m_journal.ReadEntries(this, m_firstReading);
    // Each opening starts at the list, so that Enter closes the window whatever was pressed
    // the time before.
    lstGrn->setFocus();
    FormActivate();
}

void TfrmGiCo::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // The event comes when the window loses activation as well as when it gains it; only the gain
    // matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmGiCo::hideEvent(QHideEvent* event)
{
    Form::hideEvent(event);
    // Minimised, not closed: what is shown and chosen stays for the restore.
    if (event->spontaneous())
        return;
    FormHide();
}

void TfrmGiCo::FormActivate()
{
    // Brings in the readings saved while the window was closed.
    if (static_cast<std::size_t>(lstGrn->Count()) != Entries().size())
        FillJournalList();
}

void TfrmGiCo::FormHide()
{
    pnlR->hide();
    WaitNote->hide();
    // A line left selected would be one "Elimina" removes without its entry on show.
    lstGrn->clearSelection();
    lstGrn->setCurrentIndex(QModelIndex());
}

// Resetting the model also drops the view's selection and current line.
void TfrmGiCo::FillJournalList()
{
    m_lines->Fill();
}

void TfrmGiCo::lstGrnClick()
{
    const QModelIndex current = lstGrn->currentIndex();
    if (!current.isValid())
        return;
    const auto line = static_cast<std::size_t>(current.row());
    if (line < Entries().size())
        ShowEntry(Entries()[line]);
}

void TfrmGiCo::ShowQuestion()
{
    edGDom->setText(m_shown ? ShownQuestion(m_journal.journal().Question(*m_shown)) : QString());
    edGDom->setCursorPosition(0);
}

void TfrmGiCo::ShowEntry(const JournalEntry& entry)
{
    EnsureBuilt();
    m_shown = entry;
    ShowQuestion();
    m_view->ShowEntry({entry.SignIndex, entry.ChangedIndex, entry.Moving});
    pnlR->show();
}

const SignViewState& TfrmGiCo::ViewState() const
{
    // Before the display is built no entry has been shown: nothing is recorded.
    static const SignViewState kNothingShown;
    return m_view ? m_view->State() : kNothingShown;
}

int TfrmGiCo::SignView() const
{
    return ViewState().RecordedSign();
}

int TfrmGiCo::SegnoView() const
{
    return static_cast<int>(ViewState().SegnoView());
}

int TfrmGiCo::MutaView() const
{
    return static_cast<int>(ViewState().MutaView());
}

void TfrmGiCo::sbSegClick()
{
    if (m_frmSEl)
        m_frmSEl->ShowModal();
}

void TfrmGiCo::sbCodeClick()
{
    // The result is not needed: the question is drawn again with whatever code is held now. A new
    // code changes only the display; saved records keep the scrambling they were written with.
    if (m_frmCode)
        m_frmCode->AskJournalCode(QStringLiteral("Giornale"), QStringLiteral("Nuovo codice:"));
    ShowQuestion();
}

void TfrmGiCo::DeleteSelectedEntries()
{
    EnsureBuilt();
    const std::vector<int> lines = lstGrn->SelectedLines();
    if (lines.empty() || m_journal.Busy())
        return;
    if (!ConfirmYesNo(lines.size() == 1 ? QStringLiteral("Eliminare la registrazione..")
                                        : QStringLiteral("Eliminare le registrazioni..")))
        return;
    std::vector<std::size_t> gone;
    for (int line : lines)
        if (line >= 0)
            gone.push_back(static_cast<std::size_t>(line));
    HideEntry();
    // The rewrite replaces the file whole or not at all, and the reload that follows shows
    // which: after a failure or a refusal the entries come back, in the list too.
    RewriteJournal(gone);
}
