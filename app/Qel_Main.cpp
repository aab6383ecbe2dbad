#include "app/Qel_Main.h"

#include "art/CardArt.h"
#include "controls/ShadePaint.h"
#include "controls/WaitNote.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Accessible.h"
#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/KeyFocus.h"
#include "platform/ProgramDirectory.h"
#include "platform/Text.h"
#include "platform/TypedText.h"
#include "print/ReadingPrintout.h"
#include "reading/ReadingView.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include <filesystem>
#include <utility>

namespace {

const QString kQuestionPrompt = QStringLiteral("Scrivi qui la domanda a Qel...");

CivilDateTime ToCivil(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

// Raises a-z only, as the file names of the book's messages always were.
QString AsciiUpper(QString text)
{
    // QString::toUpper would raise accented letters too; here "/home/è/qel.txt" becomes
    // "/HOME/è/QEL.TXT", with the accented letter left as it is.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

QWidget* Panel(QWidget* parent, const char* name, QRect place, TColor color)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(place);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
    SetAccessibleRole(panel, QAccessible::Pane);
    return panel;
}

// "Finito", "Salva" and "Stampa": the dialog look, lighter, with a grey dark edge.
TShadeButton* ReadingButton(QWidget* parent, const char* name, int top, const QString& caption,
                            const QImage& glyph)
{
    auto* b = new TShadeButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(496, top, 93, 30);
    b->SetCaption(caption);
    b->SetGlyph(glyph);
    b->SetNumGlyphs(2);
    b->SetBorderHi(clWhite);
    b->SetBorderLo(clGray);
    b->SetMargin(6);
    return b;
}

// The small buttons of the title row: one bold letter in its colour on a grey gradient.
TShadeSpeed* TitleButton(QWidget* parent, const char* name, int left, const QString& caption, TColor color,
                         const QString& spoken)
{
    auto* b = new TShadeSpeed(parent);
    b->setObjectName(QLatin1String(name));
    // One letter says little to a screen reader: it hears what the button does.
    b->setAccessibleName(spoken);
    b->setGeometry(left, 3, 21, 19);
    b->setFont(WindowFont(true));
    b->SetFontColor(color);
    b->SetCaption(caption);
    // A plain caption, so that the letter shows its own colour.
    b->SetTextStyle(tsNone);
    b->SetStyle(TShadeSpeed::TSpeedStyle::ssButton);
    b->SetGradientStyle(gsSVert);
    b->SetColorFore(ShadeFaceColor);
    b->SetColorBack(clSilver);
    b->SetBorderKind(TBorderKind::bkHiLo);
    b->SetBorderLo(clBlack);
    return b;
}

} // namespace

TfrmQel::TfrmQel(QString bookPath)
    : m_bookPath(std::move(bookPath)), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmQel"));
    // Its caption stays empty (a printout shows it while a job runs): a screen reader hears
    // the title panel's words, and the program's one main window.
    SetAccessibleRole(this, QAccessible::Window);
    setAccessibleName(QStringLiteral("Qel: Il Programma dei Mutamenti"));
    SetBorder(FormBorder::None);
    SetClientSize(596, 453);
    SetColor(clQelGrey);

    pnlD = new QWidget(this);
    pnlD->setObjectName(QStringLiteral("pnlD"));
    pnlD->setGeometry(0, 0, 596, 61);
    SetAccessibleRole(pnlD, QAccessible::Pane);

    // The window has no system title bar: this one stands in for it and drags the window.
    hpnlCpn = new TShadePanel(pnlD);
    hpnlCpn->setObjectName(QStringLiteral("hpnlCpn"));
    hpnlCpn->setGeometry(8, 3, 501, 19);
    hpnlCpn->SetCaption(QStringLiteral("Qel: Il Programma dei Mutamenti"));
    hpnlCpn->SetAlignment(taLeftJustify);
    hpnlCpn->SetVAlignment(vaMiddle);
    hpnlCpn->SetFontColor(ShadeFaceColor);
    hpnlCpn->SetTextStyle(tsNone);
    hpnlCpn->SetColorFore(RGB(0, 0, 255));
    hpnlCpn->SetColorBack(clQelGrey);
    hpnlCpn->SetColorSteps(64);
    hpnlCpn->SetGradientStyle(gsSHorz);
    hpnlCpn->SetBorderKind(TBorderKind::bkNone);
    hpnlCpn->installEventFilter(this);

    hbHlp = TitleButton(pnlD, "hbHlp", 516, QStringLiteral("?"), clYellow, QStringLiteral("Guida"));
    hbInf = TitleButton(pnlD, "hbInf", 540, QStringLiteral("i"), clBlue, QStringLiteral("Informazioni"));
    hbEsc = TitleButton(pnlD, "hbEsc", 568, QStringLiteral("X"), clRed, QStringLiteral("Esci"));
    connect(hbHlp, &TShadeSpeed::OnClick, this, &TfrmQel::hbHlpClick);
    connect(hbInf, &TShadeSpeed::OnClick, this, &TfrmQel::hbInfClick);
    connect(hbEsc, &TShadeSpeed::OnClick, this, &TfrmQel::hbEscClick);

    // The dialog look: the default gradient, lowered text and a raised border with black below.
    hbQel = new TShadeButton(pnlD);
    hbQel->setObjectName(QStringLiteral("hbQel"));
    hbQel->setGeometry(8, 33, 73, 20);
    hbQel->SetCaption(QStringLiteral("Dai carte"));
    hbQel->SetNumGlyphs(2);
    hbQel->SetBorderHi(clWhite);
    hbQel->SetBorderLo(clBlack);
    hbQel->SetMargin(-1);
    hbQel->setEnabled(false);

    {
        // Qt's line edit lays out its empty text in the application's default face as it is made,
        // before it takes the window's: made while the window's face is the default, start-up
        // opens one face less.
        const QFont before = QApplication::font();
        QApplication::setFont(font());
        edD = new QLineEdit(pnlD);
        QApplication::setFont(before);
    }
    edD->setObjectName(QStringLiteral("edD"));
    edD->setGeometry(92, 33, 389, 20);
    edD->setFrame(false);
    edD->setAccessibleName(QStringLiteral("Domanda"));
    QPalette edit = edD->palette();
    edit.setColor(QPalette::Base, Qt::white);
    edit.setColor(QPalette::Text, Qt::black);
    edD->setPalette(edit);

    // The limit is the validator's, so that a message of the program shows whole.
    m_questionTyping = new TypedTextValidator(edD, static_cast<int>(kShortStringMax));
    edD->setValidator(m_questionTyping);
    connect(m_questionTyping, &TypedTextValidator::Omitted, this, &TfrmQel::QuestionOmitted);
    connect(edD, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && !m_omitted.isEmpty()) {
            m_omitted.clear();
            ShowQuestionNote();
        }
    });
    edD->setContextMenuPolicy(Qt::NoContextMenu);
    connect(edD, &QLineEdit::returnPressed, this, &TfrmQel::edDKeyDown);
    connect(hbQel, &TShadeButton::OnClick, this, &TfrmQel::hbQelClick);

    BuildSlots();
    BuildMenu();
    SetTabChain({hbHlp, hbInf, hbEsc, hbQel, edD, img[0], img[1], img[2], img[3], img[4], img[5]});

    edD->setFocus();
    FormCreate();
}

// The reading panel's glyphs are compiled into the art library, where nothing names them:
// naming their initialiser keeps the linker from dropping them.
static void InitMainResources()
{
    // Has to be called from outside the anonymous namespace: the macro declares its function in
    // the namespace around it, and the program would not link.
    Q_INIT_RESOURCE(reading);
}

void TfrmQel::BuildSlots()
{
    // The panel draws its own border, so that a screen reader finds no empty frame in it.
    auto* hand = new QFrame(this);
    hand->setFrameStyle(QFrame::Box | QFrame::Plain);
    hand->setLineWidth(1);
    pnlManoC = hand;
    pnlManoC->setObjectName(QStringLiteral("pnlManoC"));
    pnlManoC->setGeometry(0, 61, 596, 126);
    QPalette white = pnlManoC->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlManoC->setPalette(white);
    pnlManoC->setAutoFillBackground(true);
    SetAccessibleRole(pnlManoC, QAccessible::Pane);

    const int lefts[kLineCount] = {8, 88, 168, 248, 328, 408};
    for (int i = 0; i < kLineCount; ++i) {
        auto* slot = new TImage(pnlManoC);
        slot->setObjectName(QStringLiteral("img_%1").arg(i + 1));
        slot->setGeometry(lefts[i], 22, kCardWidth, kCardHeight);
        slot->SetTag(-1);
        slot->hide();
        // A card is pressed to be turned, face down or up: one role, its name says which.
        SetAccessibleRole(slot, QAccessible::Button);
        connect(slot, &TImage::OnClick, this, &TfrmQel::img_1Click);
        slot->installEventFilter(this);
        new TFocusMark(slot, 3, 2);
        img[i] = slot;
    }
    SetSlotTabStop(0);

    lblNota = new QLabel(pnlManoC);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setGeometry(488, 22, 102, 96);
    lblNota->setWordWrap(true);
    lblNota->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette note = lblNota->palette();
    note.setColor(QPalette::WindowText, ToQColor(clMaroon));
    lblNota->setPalette(note);
    lblNota->hide();

    pnlManoL = Panel(pnlManoC, "pnlManoL", {4, 6, 501, 16}, clWhite);
    pnlManoL->hide();
    const char* names[kLineCount] = {"lblG_1", "Label1", "Label2", "Label3", "Label4", "Label5"};
    for (int i = 0; i < kLineCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(PositionCaption[static_cast<std::size_t>(i)]), pnlManoL);
        label->setObjectName(QLatin1String(names[i]));
        label->move(lefts[i] - 4, 0);
        label->adjustSize();
        lblPos[i] = label;
    }
}

// The faces the slots copy from; never shown, and made at the first turn.
void TfrmQel::BuildFaces()
{
    // Beside the window rather than on it: never shown, it is nothing a screen reader should
    // find among the window's controls. The window frees it.
    pnlCarte = Panel(nullptr, "pnlCarte", {652, 3, 465, 211}, clQelGrey);
    m_faceHolder.reset(pnlCarte);
    for (int c = 0; c < kDeckSize; ++c) {
        auto* face = new TImage(pnlCarte);
        face->setObjectName(QStringLiteral("Image%1").arg(c + 9));
        face->move((c % 6) * 78, (c / 6) * 38);
        // Drawn when the card is first turned: start-up draws no face.
        face->resize(kCardWidth, kCardHeight);
        faces[c] = face;
    }
}

void TfrmQel::EnsureReadingPanel()
{
    if (!m_view)
        BuildReadingPanel();
}

void TfrmQel::BuildReadingPanel()
{
    InitMainResources();
    pnlR = Panel(this, "pnlR", {0, 187, 596, 266}, clQelGrey);
    pnlR->hide();
    m_view = new TReadingView(pnlR, m_book, m_block, m_reading);

    hbFinito =
        ReadingButton(pnlR, "hbFinito", 108, QStringLiteral("Finito"), LoadKindGlyph(TBitBtnKind::bkYes));
    hbSalva =
        ReadingButton(pnlR, "hbSalva", 141, QStringLiteral("Salva"), LoadGlyph(QStringLiteral("SALVA")));
    hbSalva->setEnabled(false);
    hbStampa =
        ReadingButton(pnlR, "hbStampa", 177, QStringLiteral("Stampa"), LoadGlyph(QStringLiteral("STAMPA")));
    hbStampa->setEnabled(false);
    connect(hbFinito, &TShadeButton::OnClick, this, &TfrmQel::hbFinitoClick);
    connect(hbSalva, &TShadeButton::OnClick, this, &TfrmQel::hbSalvaClick);
    connect(hbStampa, &TShadeButton::OnClick, this, &TfrmQel::hbStampaClick);
    // After the cards, the view group by group, its texts, then the three commands.
    QWidget* last = m_view->ChainFocus(img[kLineCount - 1]);
    SetTabChain({last, hbFinito, hbSalva, hbStampa});

    // Beside "Salva", over the foot of the texts: the reading stays readable above it.
    WaitNote = new TWaitNote(pnlR, {8, 226, 480, 34}, WaitingForTheJournal());
    ShowWaitNote();
}

// Each action is added twice: to the window, so that its shortcut works without the menu, and to
// popOpz, so that it is listed. popOpz must therefore exist before the first call, and the order
// of the calls is the order of the menu. An empty shortcut leaves the item without one.
QAction* TfrmQel::MenuItem(const char* name, const QString& caption, const QString& shortcut)
{
    auto* item = new QAction(caption, this);
    item->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        item->setShortcut(QKeySequence(shortcut));
    // The shortcuts act while the window is active, with the menu closed too.
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
    popOpz->addAction(item);
    return item;
}

void TfrmQel::BuildMenu()
{
    popOpz = new QMenu(this);
    popOpz->setObjectName(QStringLiteral("popOpz"));
    connect(popOpz, &QMenu::aboutToShow, this, &TfrmQel::popOpzPopup);

    mnuOpz = MenuItem("mnuOpz", QStringLiteral("Menu Opzioni"), {});
    popOpz->addSeparator()->setObjectName(QStringLiteral("N1"));
    mnuG = MenuItem("mnuG", QStringLiteral("   &Giornale..."), QStringLiteral("Alt+G"));
    mnuG->setEnabled(false);
    mnuS = MenuItem("mnuS", QStringLiteral("   &Segni..."), QStringLiteral("Alt+S"));
    mnuM = MenuItem("mnuM", QStringLiteral("   &Mazzo..."), QStringLiteral("Alt+M"));
    popOpz->addSeparator()->setObjectName(QStringLiteral("N2"));
    mnuStampa = MenuItem("mnuStampa", QStringLiteral("   Stam&pa"), QStringLiteral("Alt+P"));
    mnuStampa->setEnabled(false);
    Imposta = MenuItem("Imposta", QStringLiteral("   Imp&osta..."), QStringLiteral("Alt+O"));
    popOpz->addSeparator()->setObjectName(QStringLiteral("N4"));
    mnuA = MenuItem("mnuA", QStringLiteral("   Aiuto..."), QStringLiteral("F1"));
    mnuI = MenuItem("mnuI", QStringLiteral("   &Info..."), QStringLiteral("Alt+I"));
    popOpz->addSeparator()->setObjectName(QStringLiteral("N3"));
    mnuE = MenuItem("mnuE", QStringLiteral("&Esci"), QStringLiteral("Esc"));

    connect(mnuG, &QAction::triggered, this, &TfrmQel::mnuGClick);
    connect(mnuS, &QAction::triggered, this, &TfrmQel::mnuSClick);
    connect(mnuM, &QAction::triggered, this, &TfrmQel::mnuMClick);
    connect(mnuStampa, &QAction::triggered, this, &TfrmQel::mnuStampaClick);
    connect(Imposta, &QAction::triggered, this, &TfrmQel::ImpostaClick);
    connect(mnuA, &QAction::triggered, this, &TfrmQel::mnuAClick);
    connect(mnuI, &QAction::triggered, this, &TfrmQel::mnuIClick);
    connect(mnuE, &QAction::triggered, this, &TfrmQel::mnuEClick);
    connect(&m_printer, &TPrinter::JobEnded, this, &TfrmQel::PrintEnded);
    connect(&m_printer, &TPrinter::Idle, this, &TfrmQel::ShowPrintCommands);
    // The reading did not come out on paper after all: the user can print it again.
    connect(&m_printer, &TPrinter::JobFailedInQueue, this,
            [] { ShowMessage(QStringLiteral("Errore Stampante")); });

    // The keyboard's way to the menu besides the Menu key: it opens at the control in use.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("mnuKey"));
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        const QWidget* at = focusWidget() ? focusWidget() : this;
        popOpz->exec(at->mapToGlobal(at->rect().center()));
    });
}

TfrmQel::~TfrmQel() = default;

void TfrmQel::FormCreate()
{
    m_book.clear();
    // The first paint needs only to know that the book is there; it is read just after.
    std::error_code error;
    if (!std::filesystem::is_regular_file(ToFsPath(m_bookPath), error)) {
        ShowBookMissing();
        return;
    }
    hbQel->setEnabled(true);
    edD->setText(kQuestionPrompt);
    m_bookPending = true;
}

void TfrmQel::ShowBookMissing()
{
    hbQel->setEnabled(false);
    m_questionTyping->SetProgramText(QStringLiteral("Non trovo ") + AsciiUpper(m_bookPath));
}

bool TfrmQel::EnsureTextBook()
{
    if (!std::exchange(m_bookPending, false))
        return true;
    BookFile file = ReadTextBookFile(ToFsPath(m_bookPath));
    switch (file.status) {
    case BookStatus::Missing:
        // Gone since start-up.
        ShowBookMissing();
        return false;
    case BookStatus::ReadError:
        hbQel->setEnabled(false);
        // As if the prompt had never come; a question typed meanwhile stays.
        if (edD->text() == kQuestionPrompt)
            edD->clear();
        ShowMessage(m_bookPath + QLatin1Char('\r') + QStringLiteral("Errore nella lettura."));
        return false;
    case BookStatus::Loaded:
        m_book = std::move(file.book);
        return true;
    }
    return false;
}

bool TfrmQel::Finished() const
{
    return m_reading.turnedCount == kLineCount && pnlR && !pnlR->isHidden();
}

void TfrmQel::hbQelClick()
{
    // A deal before the book was read reads it, and says so when it cannot be.
    if (!EnsureTextBook())
        return;
    EnsureReadingPanel();
    ++m_deal;
    ShuffleDeck(m_reading.deck, *m_random);
    DealBacks(m_windows.frmOpz ? m_windows.frmOpz->BackPicture(m_windows.frmOpz->Tag()) : QPixmap());
    StartDeal(m_reading);
    m_view->ResetRecordedViews();
    ShowPrintCommands();
    Announce(this, QStringLiteral("Sei carte coperte: girale una alla volta, nell'ordine che vuoi."));
}

void TfrmQel::edDKeyDown()
{
    // The state is checked here because Click acts on a disabled button too.
    if (hbQel->isEnabled())
        hbQel->Click();
}

void TfrmQel::QuestionOmitted(const QString& characters)
{
    for (uint code : characters.toUcs4()) {
        const QString one = QStringView(QChar::fromUcs4(code)).toString();
        if (!m_omitted.contains(one))
            m_omitted += one;
    }
    ShowQuestionNote();
}

void TfrmQel::ShowQuestionNote()
{
    // Told beside the question and not in a box, so that typing goes on undisturbed.
    const QString note = m_omitted.isEmpty()
                             ? QString()
                             : QStringLiteral("Caratteri omessi: il giornale non può conservarli.\n") +
                                   ReadableCharacters(m_omitted);
    lblNota->setText(note);
    lblNota->setVisible(!note.isEmpty());
    edD->setToolTip(note);
    edD->setAccessibleDescription(note);
}

void TfrmQel::DealBacks(const QPixmap& backPicture)
{
    for (TImage* slot : img) {
        slot->setPixmap(backPicture);
        slot->setAccessibleName(QStringLiteral("carta coperta"));
        slot->SetTag(-1);
        slot->show();
    }
    // Each deal is entered from the keyboard at its first slot.
    SetSlotTabStop(0);
}

void TfrmQel::SetSlotTabStop(int index)
{
    for (int i = 0; i < kLineCount; ++i)
        img[i]->setFocusPolicy(i == index ? Qt::TabFocus : Qt::NoFocus);
}

void TfrmQel::FocusSlot(int index)
{
    if (index < 0 || index >= kLineCount || img[index]->isHidden())
        return;
    SetSlotTabStop(index);
    // As Tab would: the keys moved it, so the mark shows.
    img[index]->setFocus(Qt::TabFocusReason);
}

bool TfrmQel::SlotKey(TImage* slot, const QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    const int at = static_cast<int>(std::find(img.begin(), img.end(), slot) - img.begin());
    switch (event->key()) {
    case Qt::Key_Left:
        FocusSlot(at - 1);
        return true;
    case Qt::Key_Right:
        FocusSlot(at + 1);
        return true;
    case Qt::Key_Home:
        FocusSlot(0);
        return true;
    case Qt::Key_End:
        FocusSlot(kLineCount - 1);
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a click: a turned card stays as it is.
        img_1Click(slot);
        return true;
    default:
        return false;
    }
}

bool TfrmQel::TurnCard(TImage* slot)
{
    if (slot->Tag() >= 0)
        return false;
    const int position = m_reading.turnedCount;
    const auto turned = TurnNextCard(m_reading);
    if (!turned)
        return false;
    slot->setPixmap(FacePicture(turned->card));
    slot->SetTag(turned->card);
    // The position the card gives its line, then the card, as the label above it reads.
    slot->setAccessibleName(QString::fromLatin1(PositionCaption.at(static_cast<std::size_t>(position))) +
                            QStringLiteral(": ") + CardName(turned->card));
    lblPos[position]->move(slot->x(), lblPos[position]->y());
    return turned->complete;
}

QPixmap TfrmQel::FacePicture(int card)
{
    if (!pnlCarte)
        BuildFaces();
    TImage* face = faces[card];
    const qreal ratio = devicePixelRatioF();
    if (face->pixmap().isNull() || face->pixmap().devicePixelRatio() != ratio)
        face->SetPicture(CardFacePicture(card, ratio));
    return face->pixmap();
}

void TfrmQel::img_1Click(TImage* slot)
{
    if (TurnCard(slot))
        ShowReading();
}

void TfrmQel::ShowReading()
{
    EnsureReadingPanel();
    hbQel->setEnabled(false);
    m_view->ShowReading();
    hbSalva->setEnabled(true);
    pnlManoL->show();
    pnlR->show();
    // The button prints what the menu's "Stampa" prints, and only while the reading shows.
    ShowPrintCommands();
    QString answer = QStringLiteral("Responso. Segno: ") + m_view->gbSegno->title();
    answer += m_reading.moving ? QStringLiteral(". Mutamento: ") + m_view->gbMuta->title() + QLatin1Char('.')
                               : QStringLiteral(". Nessuna linea muta.");
    Announce(this, answer);
}

void TfrmQel::hbFinitoClick()
{
    edD->clear();
    pnlManoL->hide();
    for (TImage* slot : img)
        slot->hide();
    pnlR->hide();
    m_view->Finish();
    edD->setFocus();
    hbQel->setEnabled(true);
    ShowPrintCommands();
    Announce(this, QStringLiteral("Pronto per una nuova domanda."));
}

void TfrmQel::SetJournal(TJournalRunner* journal)
{
    m_journal = journal;
    if (m_journal)
        connect(m_journal, &TJournalRunner::WaitingChanged, this, &TfrmQel::ShowWaitNote);
}

bool TfrmQel::SaveReading(const Reading& reading, const QString& question, std::function<void(bool)> saved)
{
    const bool ok = m_windows.frmCode && m_windows.frmCode->AskJournalCode(QStringLiteral("Codice giornale"),
                                                                           QStringLiteral("Nuovo:"));
    if (!m_journal) {
        if (saved)
            saved(false);
        return ok;
    }
    const double savedAt = SavedAtFromCivil(ToCivil(m_clock()));
    const JournalEntry entry = m_journal->journal().EntryFor(reading, FromQString(question), savedAt);
    ++m_saving;
    ShowWaitNote();
    m_journal->Save(entry, this, [this, ok, saved = std::move(saved)](const JournalOutcome& outcome) {
        --m_saving;
        ShowWaitNote();
        const bool written = outcome.write == JournalWriteStatus::Written;
        // The Journal lists only what the file holds: a reading whose write failed is in
        // neither, and can be saved again once the cause is mended.
        if (!written)
            ShowMessage(JournalMessage(m_journal->Path(), "Errore nella scrittura."));
        else if (outcome.load == JournalLoadStatus::ReadError)
            ShowMessage(JournalMessage(m_journal->Path(), "Errore nella lettura."));
        if (ok && written)
            Announce(this, QStringLiteral("Lettura salvata nel giornale."));
        if (saved)
            saved(ok && written);
    });
    return ok;
}

void TfrmQel::hbSalvaClick()
{
    // One save of a reading at a time: the button waits for the one under way to end.
    hbSalva->setEnabled(false);
    const unsigned deal = m_deal;
    SaveReading(m_reading, edD->text(), [this, deal](bool done) {
        // After Annulla or a failed write "Salva" is there again, for the same reading only.
        if (deal == m_deal && Finished())
            hbSalva->setEnabled(!done);
    });
}

void TfrmQel::ShowWaitNote()
{
    if (!WaitNote)
        return;
    if (m_saving > 0 && m_journal && m_journal->Waiting())
        WaitNote->Appear();
    else
        WaitNote->hide();
}

void TfrmQel::SetJournalCommand(bool enabled)
{
    mnuG->setEnabled(enabled);
}

void TfrmQel::contextMenuEvent(QContextMenuEvent* event)
{
    popOpz->exec(event->globalPos());
}

void TfrmQel::popOpzPopup()
{
    ShowPrintCommands();
}

void TfrmQel::ShowPrintCommands()
{
    // While a job runs, a stopped one winding down too, neither command could act: they say
    // so rather than look ready and do nothing.
    const bool idle = !m_printer.Busy();
    mnuStampa->setEnabled(Finished() && idle);
    Imposta->setEnabled(idle);
    if (hbStampa)
        hbStampa->setEnabled(Finished() && idle);
}

void TfrmQel::mnuGClick()
{
    if (m_windows.frmGiCo)
        m_windows.frmGiCo->ShowModal();
}

void TfrmQel::mnuSClick()
{
    if (m_windows.frmSEl)
        m_windows.frmSEl->ShowModal();
}

void TfrmQel::mnuMClick()
{
    TfrmOpz* options = m_windows.frmOpz;
    if (!options)
        return;
    // The Tag is remembered before the window opens, so that a choice made there and then
    // cancelled leaves the back in use as it was.
    const int before = options->Tag();
    if (options->ShowModal() == mrCancel) {
        options->SetTag(before);
        return;
    }
    const QPixmap back = options->BackPicture(options->Tag());
    // Only slots on show and still face down take the new back. A turned card has its number in
    // the Tag and keeps its face, and hidden slots get their back from the next deal.
    for (TImage* slot : img)
        if (!slot->isHidden() && slot->Tag() == -1)
            slot->setPixmap(back);
}

void TfrmQel::hbStampaClick()
{
    // One job at a time: the user can reach this again while a job goes to its queue.
    if (m_printer.Busy())
        return;
    m_savedCaption = Caption();
    SetCaption(QStringLiteral("in Stampa... Premi <Esc> per Interrompere"));
    const PrintedReading reading = PrintedReadingOf(m_book, m_reading, m_savedCaption, edD->text());
    Announce(this, QStringLiteral("Stampa in corso."));
    // The print system is asked in the background where the job goes and on what paper; the
    // reading, as it was at the command, is drawn once that is known. A job stopped meanwhile
    // is never drawn.
    m_printer.Prepare([this, reading, now = QDateTime::currentDateTime()] {
        PrintReading(m_printer, m_book, reading, now);
        // A job for a queue keeps the caption until it gets there or is stopped (PrintEnded).
        if (!m_printer.HandingOver())
            SetCaption(m_savedCaption);
        ShowPrintCommands();
    });
    ShowPrintCommands();
}

void TfrmQel::PrintEnded(JobEnd end)
{
    SetCaption(m_savedCaption);
    // A job that failed has its message already.
    if (end == JobEnd::HandedOver)
        Announce(this, QStringLiteral("Stampa terminata."));
    else if (end == JobEnd::Aborted)
        Announce(this, QStringLiteral("Stampa interrotta."));
}

void TfrmQel::mnuStampaClick()
{
    // The button's click prints whether the button is enabled or not.
    EnsureReadingPanel();
    hbStampa->Click();
}

void TfrmQel::ImpostaClick()
{
    // The device cannot change under a running job.
    if (m_printer.Busy())
        return;
    // The printer and settings chosen here are the ones the next printout uses. The dialog
    // opens once the print system has answered, the window going on meanwhile.
    m_printer.Setup(this);
    ShowPrintCommands();
}

void TfrmQel::mnuAClick()
{
    if (m_windows.frmGda)
        m_windows.frmGda->ShowModal();
}

void TfrmQel::mnuIClick()
{
    if (m_windows.frmInf)
        m_windows.frmInf->ShowModal();
}

void TfrmQel::mnuEClick()
{
    // During a printout "Esci" offers to stop it instead, and the program goes on; while a
    // stopped job winds down it does nothing, so that a second Esc never ends the program.
    if (m_printer.Printing()) {
        if (m_printer.Aborted())
            return;
        // A job that gets to its queue while the user reads the question is still taken back.
        const auto hold = m_printer.HoldEnd();
        if (ConfirmYesNo(QStringLiteral("Interrompere la Stampa..")))
            m_printer.Abort();
        return;
    }
    close();
}

void TfrmQel::hbHlpClick()
{
    mnuAClick();
}

void TfrmQel::hbInfClick()
{
    mnuIClick();
}

void TfrmQel::hbEscClick()
{
    // The "X" closes at once, without the questions that "Esci" may ask.
    close();
}

bool TfrmQel::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* slot = qobject_cast<TImage*>(watched); slot && slot->parentWidget() == pnlManoC) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (SlotKey(slot, static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::FocusIn:
            // Tab comes back to the slot the keyboard was on last.
            SetSlotTabStop(static_cast<int>(std::find(img.begin(), img.end(), slot) - img.begin()));
            break;
        default:
            break;
        }
        return Form::eventFilter(watched, event);
    }
    if (watched != hpnlCpn)
        return Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // The window manager moves the window where it can; elsewhere the mouse moves it here.
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        m_dragging = true;
        m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return Form::eventFilter(watched, event);
}
