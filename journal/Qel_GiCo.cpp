#include "journal/Qel_GiCo.h"

#include "art/GiCoGlyphs.h"
#include "controls/BitBtn.h"
#include "controls/SpeedButton.h"
#include "controls/StylSped.h"
#include "core/Edition.h"
#include "core/journal/JournalCode.h"
#include "journal/JournalList.h"
#include "journal/Qel_code.h"
#include "oracle/ReadingView.h"
#include "platform/Color.h"
#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/ProgramDirectory.h"
#include "platform/Text.h"
#include "windows/Qel_Sel.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>
#include <system_error>

namespace {

CivilDateTime ToCivil(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

QString FileMessage(const QString& path, const char* text)
{
    return path + QLatin1Char('\r') + QString::fromUtf8(text);
}

QFont PlainFont()
{
    return MakeFont(QStringLiteral("MS Sans Serif"), 8);
}

void SetTextColor(QWidget* w, TColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    w->setPalette(p);
}

QLabel* Label(QWidget* parent, const char* name, int left, int top, const QString& caption, TColor color)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->move(left, top);
    l->setTextFormat(Qt::PlainText);
    l->setFont(PlainFont());
    SetTextColor(l, color);
    l->adjustSize();
    return l;
}

template <class Button = TSpeedButton>
Button* SpeedButton(QWidget* parent, const char* name, QRect place, const QString& caption, int group,
                    int tag, TColor color = clWindowText)
{
    auto* b = new Button(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setFont(PlainFont());
    b->SetCaption(caption);
    b->SetGroupIndex(group);
    b->SetTag(tag);
    b->SetFontColor(color);
    return b;
}

TBitBtn* BitButton(QWidget* parent, const char* name, int top, const QString& caption, bool bold,
                   TBitBtn::GlyphPainter glyph)
{
    auto* b = new TBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(416, top, 85, 28);
    b->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, bold));
    b->setText(caption);
    b->SetGlyphSize(kButtonGlyphSize);
    b->SetGlyph(std::move(glyph));
    return b;
}

} // namespace

TfrmGiCo::TfrmGiCo(const TextBook& book, const QString& journalPath)
    : m_book(book), m_journalPath(journalPath), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmGiCo"));
    SetClientSize(510, 403);
    UseClassicTextColours(*this);
    BuildList();
    BuildDisplay();
    FormCreate();
}

TfrmGiCo::~TfrmGiCo() = default;

void TfrmGiCo::BuildList()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 510, 94);

    m_lines = new TJournalListModel(m_journal, this);
    lstGrn = new TJournalList(Panel1);
    lstGrn->setObjectName(QStringLiteral("lstGrn"));
    lstGrn->setGeometry(8, 6, 397, 82);
    lstGrn->setFont(PlainFont());
    lstGrn->setFrameShape(QFrame::Box);
    lstGrn->setFrameShadow(QFrame::Plain);
    QPalette list = lstGrn->palette();
    list.setColor(QPalette::Base, Qt::white);
    list.setColor(QPalette::Text, Qt::black);
    list.setColor(QPalette::WindowText, Qt::black);
    list.setColor(QPalette::Highlight, ToQColor(clNavy));
    list.setColor(QPalette::HighlightedText, Qt::white);
    lstGrn->setPalette(list);
    m_lines->SetItemHeight(13);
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
}

void TfrmGiCo::BuildDisplay()
{
    pnlR = new QFrame(this);
    pnlR->setObjectName(QStringLiteral("pnlR"));
    pnlR->setGeometry(0, 94, 510, 309);
    pnlR->hide();

    edGDom = new QLineEdit(pnlR);
    edGDom->setObjectName(QStringLiteral("edGDom"));
    edGDom->setGeometry(8, 6, 493, 20);
    edGDom->setFont(PlainFont());
    edGDom->setFrame(false);
    edGDom->setReadOnly(true);
    edGDom->setFocusPolicy(Qt::NoFocus);
    QPalette edit = edGDom->palette();
    edit.setColor(QPalette::Base, Qt::white);
    edit.setColor(QPalette::Text, Qt::black);
    edGDom->setPalette(edit);

    sbCode = SpeedButton(pnlR, "sbCode", {8, 33, 77, 22}, QStringLiteral("Codice..."), 0, 0);
    connect(sbCode, &TSpeedButton::OnClick, this, &TfrmGiCo::sbCodeClick);
    sbSeg = SpeedButton(pnlR, "sbSeg", {96, 33, 77, 22}, QStringLiteral("Segni..."), 0, 0);
    connect(sbSeg, &TSpeedButton::OnClick, this, &TfrmGiCo::sbSegClick);

    sbSegno = SpeedButton(pnlR, "sbSegno", {308, 30, 93, 25}, QStringLiteral("Segno"), 1, 0, clNavy);
    sbSegno->SetGlyph(SignGlyph(clBlue, clRed));
    sbSegno->SetSharperGlyph(SignGlyph(clBlue, clRed, 2));
    sbSegno->SetNumGlyphs(2);
    sbSegno->SetDown(true);
    sbMuda = SpeedButton(pnlR, "sbMuda", {408, 30, 93, 25}, QStringLiteral("Mutamento"), 1, 1, clRed);
    sbMuda->SetGlyph(SignGlyph(clRed, clBlue));
    sbMuda->SetSharperGlyph(SignGlyph(clRed, clBlue, 2));
    sbMuda->SetNumGlyphs(2);
    connect(sbSegno, &TSpeedButton::OnClick, this, [this] { sbSegnoClick(0); });
    connect(sbMuda, &TSpeedButton::OnClick, this, [this] { sbSegnoClick(1); });

    // The Mutamento lies under the Segno, in the same place.
    gbMuda = new QGroupBox(pnlR);
    gbMuda->setObjectName(QStringLiteral("gbMuda"));
    gbSegno = new QGroupBox(pnlR);
    gbSegno->setObjectName(QStringLiteral("gbSegno"));
    BuildSign(gbSegno, true);
    BuildSign(gbMuda, false);
    gbMuda->hide();
}

void TfrmGiCo::BuildSign(QGroupBox* box, bool segno)
{
    const TColor color = segno ? clNavy : clRed;
    box->setGeometry(8, 60, 493, 241);
    box->setFlat(true);
    box->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, true));
    SetTextColor(box, color);

    Label(box, segno ? "Label6" : "Label9", 20, 18, QStringLiteral("Sopra"), color);
    Label(box, segno ? "Label7" : "Label10", 20, 39, QStringLiteral("Sotto"), color);
    Label(box, segno ? "Label8" : "Label11", 20, 63, QStringLiteral("Intrrinsechi"), color);
    QLabel* up = Label(box, segno ? "lblS_Su" : "lblM_Su", 104, 18, QString(), color);
    QLabel* down = Label(box, segno ? "lblS_Giu" : "lblM_Giu", 104, 39, QString(), color);
    QLabel* inner = Label(box, segno ? "lblS_Int" : "lblM_Int", 104, 63, QString(), color);

    const int group = segno ? 2 : 3;
    TSpeedButton* sentenza = SpeedButton(box, segno ? "sbS_Sen" : "sbM_Sen", {408, 15, 77, 22},
                                         QStringLiteral("Sentenza"), group, 0, color);
    sentenza->SetDown(true);
    TSpeedButton* immagine = SpeedButton(box, segno ? "sbS_Imm" : "sbM_Imm", {408, 42, 77, 22},
                                         QStringLiteral("Immagine"), group, 1, color);

    auto* memo = new QPlainTextEdit(box);
    memo->setObjectName(QLatin1String(segno ? "mmSegno" : "mmMuda"));
    memo->setGeometry(104, 99, 381, 133);
    ConfigureTextMemo(*memo);

    if (!segno) {
        lblM_Su = up;
        lblM_Giu = down;
        lblM_Int = inner;
        sbM_Sen = sentenza;
        sbM_Imm = immagine;
        mmMuda = memo;
        connect(sbM_Sen, &TSpeedButton::OnClick, this, [this] { sbM_SenClick(0); });
        connect(sbM_Imm, &TSpeedButton::OnClick, this, [this] { sbM_SenClick(1); });
        return;
    }
    lblS_Su = up;
    lblS_Giu = down;
    lblS_Int = inner;
    sbS_Sen = sentenza;
    sbS_Imm = immagine;
    mmSegno = memo;
    sbSem = SpeedButton(box, "sbSem", {408, 69, 77, 22}, QStringLiteral("Semi"), group, 2, color);
    connect(sbS_Sen, &TSpeedButton::OnClick, this, [this] { sbS_SenClick(0); });
    connect(sbS_Imm, &TSpeedButton::OnClick, this, [this] { sbS_SenClick(1); });
    connect(sbSem, &TSpeedButton::OnClick, this, [this] { sbS_SenClick(2); });

    // The line positions, stacked from the bottom up like the lines of a sign.
    gbSemi = new QGroupBox(box);
    gbSemi->setObjectName(QStringLiteral("gbSemi"));
    gbSemi->setGeometry(12, 93, 81, 139);
    gbSemi->setFont(PlainFont());
    SetTextColor(gbSemi, clNavy);
    gbSemi->hide();
    const char* names[kLineCount] = {"ssSeme_1",    "StyleSpeed1", "StyleSpeed2",
                                     "StyleSpeed3", "StyleSpeed4", "StyleSpeed5"};
    for (int i = 0; i < kLineCount; ++i) {
        auto* b = SpeedButton<TStyleSpeed>(gbSemi, names[i], {8, 111 - 18 * i, 65, 19},
                                           QString::fromLatin1(PositionCaption[static_cast<std::size_t>(i)]),
                                           11, i + 1, clNavy);
        b->SetStyle(TStyleSpeed::sbWin95);
        connect(b, &TSpeedButton::OnClick, this, [this, tag = i + 1] { ssSeme_1Click(tag); });
        ssSeme[static_cast<std::size_t>(i)] = b;
    }
    ssSeme[0]->SetDown(true);
}

void TfrmGiCo::FormCreate()
{
    SetCaption(QString::fromStdString(QelCaption("Giornale")));
    LoadJournal();
}

void TfrmGiCo::SetJournalCommand()
{
    m_journalCommand = !m_journal.empty();
    emit JournalCommandChanged(*m_journalCommand);
}

void TfrmGiCo::LoadJournal()
{
    m_journal.clear();
    m_stamp = JournalStamp();
    const QString path = JournalPath();
    JournalLoad load = ReadJournalFile(ToFsPath(path));
    // Without a file the journal command keeps its state.
    if (load.status == JournalLoadStatus::NoFile)
        return;
    m_journal = std::move(load.entries);
    m_stamp = load.stamp;
    if (load.status == JournalLoadStatus::ReadError)
        ShowMessage(FileMessage(path, "Errore nella lettura."));
    SetJournalCommand();
}

bool TfrmGiCo::SaveReading(const Reading& reading, const QString& question)
{
    const bool ok =
        m_frmCode && m_frmCode->AskJournalCode(QStringLiteral("Codice giornale"), QStringLiteral("Nuovo:"));
    const JournalCode code = m_frmCode ? m_frmCode->Code() : JournalCode();

    const double savedAt = SavedAtFromCivil(ToCivil(m_clock()));
    m_journal.push_back(MakeJournalEntry(reading, ApplyJournalCode(code, FromQString(question)), savedAt));

    const QString path = JournalPath();
    const bool written =
        AppendJournalEntry(ToFsPath(path), m_journal.back(), &m_stamp) == JournalWriteStatus::Written;
    if (!written) {
        // The Journal lists only what the file holds, and "Salva" stays enabled: the reading
        // is still on screen and can be saved once the cause is mended.
        m_journal.pop_back();
        ShowMessage(FileMessage(path, "Errore nella scrittura."));
    } else if (m_stamp.Stale()) {
        // Another copy of the program saved or deleted since the Journal was read: the list
        // shows the file as it is now, the new reading with the others.
        LoadJournal();
        FillJournalList();
    }
    SetJournalCommand();
    return ok && written;
}

void TfrmGiCo::RewriteJournal(const std::vector<std::size_t>& lines)
{
    const QString path = JournalPath();
    switch (DeleteJournalEntries(ToFsPath(path), m_stamp, lines)) {
    case JournalWriteStatus::Written:
        break;
    case JournalWriteStatus::WriteError:
        ShowWarning(FileMessage(path, "Errore nella scrittura."));
        break;
    case JournalWriteStatus::Changed:
        // Rewriting what this window holds would lose what the other copy saved, or bring
        // back what it deleted: nothing is written, and the list shows the file as it is.
        ShowMessage(FileMessage(path, "Il giornale non è più quello mostrato: un'altra copia del programma "
                                      "lo ha modificato. Nessuna registrazione è stata eliminata; "
                                      "sceglierle di nuovo."));
        break;
    }
}

void TfrmGiCo::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // Restored from the taskbar: the window was never closed, so it goes on where it was.
    if (event->spontaneous())
        return;
    // Each opening starts at the list, so that Enter closes the window whatever was pressed
    // the time before.
    lstGrn->setFocus();
    FormActivate();
}

void TfrmGiCo::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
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
    if (static_cast<std::size_t>(lstGrn->Count()) != m_journal.size())
        FillJournalList();
}

void TfrmGiCo::FormHide()
{
    pnlR->hide();
    // A line left selected would be one "Elimina" removes without its entry on show.
    lstGrn->clearSelection();
    lstGrn->setCurrentIndex(QModelIndex());
}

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
    if (line < m_journal.size())
        ShowEntry(m_journal[line]);
}

void TfrmGiCo::ShowQuestion()
{
    const JournalCode code = m_frmCode ? m_frmCode->Code() : JournalCode();
    edGDom->setText(m_shown ? ShownQuestion(ApplyJournalCode(code, m_shown->Question)) : QString());
    edGDom->setCursorPosition(0);
}

void TfrmGiCo::ShowEntry(const JournalEntry& entry)
{
    m_signView = m_segnoView = m_mudaView = -1;
    gbMuda->hide();
    gbSemi->hide();
    gbSegno->show();
    sbSegno->SetDown(true);
    sbS_Sen->SetDown(true);
    sbM_Sen->SetDown(true);
    m_shown = entry;
    ShowQuestion();

    const TextBook& book = m_book;
    ShowSignHeader(book, entry.SignIndex, m_block, *gbSegno, *lblS_Su, *lblS_Giu, *lblS_Int);
    ReadSentence(book, entry.SignIndex, m_block);
    ShowTextBlock(m_block, *mmSegno);
    if (entry.Moving) {
        ShowSignHeader(book, entry.ChangedIndex, m_block, *gbMuda, *lblM_Su, *lblM_Giu, *lblM_Int);
        ReadSentence(book, entry.ChangedIndex, m_block);
        ShowTextBlock(m_block, *mmMuda);
    }
    sbMuda->setEnabled(entry.Moving);
    sbSem->setEnabled(entry.Moving);
    pnlR->show();
}

void TfrmGiCo::sbSegnoClick(int tag)
{
    if (tag == m_signView)
        return;
    m_signView = tag;
    gbSegno->hide();
    gbMuda->hide();
    (tag == 0 ? gbSegno : gbMuda)->show();
}

void TfrmGiCo::sbS_SenClick(int tag)
{
    if (tag == m_segnoView || !m_shown)
        return;
    m_segnoView = tag;
    gbSemi->hide();
    const TextBook& book = m_book;
    switch (tag) {
    case 0:
        ReadSentence(book, m_shown->SignIndex, m_block);
        break;
    case 1:
        ReadImage(book, m_shown->SignIndex, m_block);
        break;
    default: {
        gbSemi->show();
        ssSeme[0]->SetDown(true);
        ShortString key = PositionKey(0);
        ReadLineText(book, m_shown->SignIndex, key, m_block);
        ShowSemiSuit(*gbSemi, key);
        break;
    }
    }
    ShowTextBlock(m_block, *mmSegno);
}

void TfrmGiCo::ssSeme_1Click(int tag)
{
    if (!m_shown)
        return;
    ShortString key = PositionKey(tag - 1);
    ReadLineText(m_book, m_shown->SignIndex, key, m_block);
    ShowSemiSuit(*gbSemi, key);
    ShowTextBlock(m_block, *mmSegno);
}

void TfrmGiCo::sbM_SenClick(int tag)
{
    if (tag == m_mudaView || !m_shown)
        return;
    m_mudaView = tag;
    if (tag == 0)
        ReadSentence(m_book, m_shown->ChangedIndex, m_block);
    else
        ReadImage(m_book, m_shown->ChangedIndex, m_block);
    ShowTextBlock(m_block, *mmMuda);
}

void TfrmGiCo::sbSegClick()
{
    if (m_frmSEl)
        m_frmSEl->ShowModal();
}

void TfrmGiCo::sbCodeClick()
{
    if (m_frmCode)
        m_frmCode->AskJournalCode(QStringLiteral("Giornale"), QStringLiteral("Nuovo codice:"));
    ShowQuestion();
}

void TfrmGiCo::DeleteSelectedEntries()
{
    const std::vector<int> lines = lstGrn->SelectedLines();
    if (lines.empty())
        return;
    if (!ConfirmYesNo(lines.size() == 1 ? QStringLiteral("Eliminare la registrazione..")
                                        : QStringLiteral("Eliminare le registrazioni..")))
        return;
    std::vector<std::size_t> gone;
    for (int line : lines)
        if (line >= 0)
            gone.push_back(static_cast<std::size_t>(line));
    // The rewrite replaces the file whole or not at all, and the reload shows which: after a
    // failure or a refusal the entries come back, in the list too.
    RewriteJournal(gone);
    LoadJournal();
    FillJournalList();
    // What the panel showed may be gone, or stand at another line: it waits for the next click.
    m_shown.reset();
    pnlR->hide();
}
