#include "app/Qel_Main.h"

#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/ProgramDirectory.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"

#include <QAction>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Raises a-z only, as the file names of the book's messages always were.
QString AsciiUpper(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

// The small buttons of the title row: one bold letter in its colour on a grey gradient.
TShadeSpeed* TitleButton(QWidget* parent, const char* name, int left, const QString& caption, TColor color)
{
    auto* b = new TShadeSpeed(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, 3, 21, 19);
    b->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, true));
    b->SetFontColor(color);
    b->SetCaption(caption);
    // A plain caption, so that the letter shows its own colour.
    b->SetTextStyle(tsNone);
    b->SetStyle(ShadeSpd::ssButton);
    b->SetGradientStyle(gsSVert);
    b->SetColorFore(RGB(240, 240, 240));
    b->SetColorBack(clSilver);
    b->SetBorderKind(bkHiLo);
    b->SetBorderLo(clBlack);
    return b;
}

}  // namespace

TfrmQel::TfrmQel(const QString& programDirectory) : m_programDirectory(programDirectory)
{
    setObjectName(QStringLiteral("frmQel"));
    SetBorder(FormBorder::None);
    SetClientSize(596, 453);
    SetColor(clQelGrey);

    pnlD = new QWidget(this);
    pnlD->setObjectName(QStringLiteral("pnlD"));
    pnlD->setGeometry(0, 0, 596, 61);

    // The window has no system title bar: this one stands in for it and drags the window.
    hpnlCpn = new TShadePanel(pnlD);
    hpnlCpn->setObjectName(QStringLiteral("hpnlCpn"));
    hpnlCpn->setGeometry(8, 3, 501, 19);
    hpnlCpn->SetCaption(QStringLiteral("Qel: Il Programma dei Mutamenti"));
    hpnlCpn->SetAlignment(taLeftJustify);
    hpnlCpn->SetVAlignment(vaMiddle);
    hpnlCpn->SetFontColor(RGB(240, 240, 240));
    hpnlCpn->SetTextStyle(tsNone);
    hpnlCpn->SetColorFore(RGB(0, 0, 255));
    hpnlCpn->SetColorBack(clQelGrey);
    hpnlCpn->SetColorSteps(64);
    hpnlCpn->SetGradientStyle(gsSHorz);
    hpnlCpn->SetBorderKind(bkNone);
    hpnlCpn->installEventFilter(this);

    hbHlp = TitleButton(pnlD, "hbHlp", 516, QStringLiteral("?"), clYellow);
    hbInf = TitleButton(pnlD, "hbInf", 540, QStringLiteral("i"), clBlue);
    hbEsc = TitleButton(pnlD, "hbEsc", 568, QStringLiteral("X"), clRed);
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

    edD = new QLineEdit(pnlD);
    edD->setObjectName(QStringLiteral("edD"));
    edD->setGeometry(92, 33, 389, 20);
    edD->setFrame(false);
    QPalette edit = edD->palette();
    edit.setColor(QPalette::Base, Qt::white);
    edit.setColor(QPalette::Text, Qt::black);
    edD->setPalette(edit);

    // Menu items that act by their shortcut while the main window is active.
    mnuG = new QAction(QStringLiteral("   &Giornale..."), this);
    mnuG->setObjectName(QStringLiteral("mnuG"));
    mnuG->setShortcut(QKeySequence(QStringLiteral("Alt+G")));
    mnuG->setEnabled(false);
    addAction(mnuG);

    mnuE = new QAction(QStringLiteral("&Esci"), this);
    mnuE->setObjectName(QStringLiteral("mnuE"));
    mnuE->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(mnuE, &QAction::triggered, this, &TfrmQel::mnuEClick);
    addAction(mnuE);

    edD->setFocus();
    FormCreate();
}

TfrmQel::~TfrmQel()
{
    FormDestroy();
}

void TfrmQel::FormCreate()
{
    m_book.clear();
    LoadTextBook();
}

void TfrmQel::FormDestroy()
{
    m_book.clear();
}

void TfrmQel::LoadTextBook()
{
    m_bookPath = m_programDirectory + QStringLiteral("QEL.TXT");
    BookFile file = ReadTextBookFile(ToFsPath(m_bookPath));
    switch (file.status) {
    case BookStatus::Missing:
        edD->setText(QStringLiteral("Non trovo ") + AsciiUpper(m_bookPath));
        return;
    case BookStatus::ReadError:
        ShowMessage(m_bookPath + QLatin1Char('\r') + QStringLiteral("Errore nella lettura."));
        return;
    case BookStatus::Loaded:
        m_book = std::move(file.book);
        hbQel->setEnabled(true);
        edD->setText(QStringLiteral("Scrivi qui la domanda a Qel..."));
        return;
    }
}

void TfrmQel::mnuEClick()
{
    close();
}

void TfrmQel::hbHlpClick()
{
    if (m_windows.frmGda)
        m_windows.frmGda->ShowModal();
}

void TfrmQel::hbInfClick()
{
    if (m_windows.frmInf)
        m_windows.frmInf->ShowModal();
}

void TfrmQel::hbEscClick()
{
    // The "X" closes at once, without the questions that "Esci" may ask.
    close();
}

bool TfrmQel::eventFilter(QObject* watched, QEvent* event)
{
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
