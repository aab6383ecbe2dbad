/*
 * Builds the guide window, two read-only texts with a red line and an OK button between and below
 * them, and keeps it from shrinking past a minimum. BuildContents creates the widgets and
 * ArrangePanels places them from the client size, at the end of building and again on each resize.
 * FormResize then enforces the minimum, which depends on the red line's font and on the window's
 * frame, so it also runs when the window is shown. Its own resize leads back into resizeEvent, and
 * the chain ends once the size is large enough.
 */
#include "windows/Qel_Gda.h"

#include "controls/DialogLook.h"
#include "controls/ShadeBtn.h"
#include "core/Edition.h"
#include "platform/Font.h"

#include "platform/KeyFocus.h"
#include <QFrame>
#include <QGuiApplication>

#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kInitialWidth = 426;
constexpr int kInitialHeight = 301;
constexpr int kNoteHeight = 151;
constexpr int kInnerBorder = 4;
// A floor for the red line's height: ArrangePanels gives it more when the text wraps.
constexpr int kClickHeight = 21;
constexpr int kOkPanelHeight = 48;
constexpr int kOkTop = 11;

// Has to begin with kClickBeginning, which is measured by itself for the minimum width; reword
// both together.
const QString kClickText = QStringLiteral("Il click destro del mouse visualizza un menu molto variegato.");
// The part of the red line that must never break.
const QString kClickBeginning = QStringLiteral("Il click destro del mouse visualizza");

// The numbers in brackets point to the entries of kNotes, so renumber the two texts together.
const QString kInstructions =
    QStringLiteral("'Scrivi' la domanda nella casella di testo, quindi fai click su [Dai Carte]\n"
                   "(la domanda non è obbligatoria, ma è consigliata: Qel non legge nel pensiero).\n"
                   "Poi gira le sei carte, un click ciascuna, nell'ordine che preferisci (1).\n"
                   "\n"
                   "Girata l'ultima carta, ecco la risposta (2): il [Segno] e, se hai girato almeno\n"
                   "un Cuori o un Fiori, il [Mutamento]. Ognuno ha un segno elementare sopra e\n"
                   "uno sotto (3), più due intrinseci; entrambi hanno [Sentenza] e [Immagine].\n"
                   "Con il Mutamento il Segno ha anche i [Semi], le azioni che vi conducono.\n"
                   "\n"
                   "Dei Semi leggi soltanto le azioni in cui posizione e seme coincidono con le\n"
                   "carte girate (4): la posizione sta sopra la carta, il seme in testa ai Semi.\n"
                   "\n"
                   "[Salva] mette nel giornale domanda, risposta, data e ora. Dal menu, Giornale...\n"
                   "le fa rileggere, Stampa mette la risposta su carta, Mazzo... cambia il dorso.\n"
                   "Poi [Finito] sparecchia il tavolo, e si ricomincia con una nuova domanda.");

const QString kNotes =
    QStringLiteral("(1) Mentre giri le carte pensa alla domanda: le carte si distraggono facilmente.\n"
                   "\n"
                   "(2) I testi sono la traduzione dal tedesco di una traduzione dal cinese arcaico\n"
                   "     di un testo del 1000 a.C. circa: se qualcosa suona strano, non è colpa mia.\n"
                   "\n"
                   "(3) Una tabella dei segni elementari compare con il click destro del mouse,\n"
                   "     alla voce Segni... del menu: sopra, sotto e intrinseci senza più segreti.\n"
                   "\n"
                   "(4) Chi legge le azioni che non gli spettano sarà visitato in sogno dal giullare.");

QFrame* MakePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::NoFrame);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ToQColor(clQelGrey));
    panel->setPalette(p);
    // Without this a child widget leaves its background to the parent and the grey set above would
    // not show.
    panel->setAutoFillBackground(true);
    return panel;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, const QString& text)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    // Wrapping at the widget's width makes up for the missing horizontal bar: in a narrow window
    // the long lines fold instead of running out of reach.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = memo->palette();
    // Fixed colours, so that a dark desktop palette cannot change the page.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    memo->setPalette(p);
    memo->setPlainText(text);
    // A click focuses it as ever; the keys bring the caret, to read it line by line.
    MakeReadableByKeys(*memo);
    return memo;
}

} // namespace

TfrmGda::TfrmGda()
{
    setObjectName(QStringLiteral("frmGda"));
    SetBorder(FormBorder::Sizeable);
    SetColor(clSilver);
    SetStayOnTop(true);
    SetClientSize(kInitialWidth, kInitialHeight);
    // Sets just the caption. The widgets come later, in BuildContents, and their pointers are null
    // until then.
    FormCreate();
}

void TfrmGda::BuildContents()
{
    Panel1 = MakePanel(this, "Panel1");
    Memo1 = MakeMemo(Panel1, "Memo1", kInstructions);
    Memo1->setAccessibleName(QStringLiteral("Istruzioni"));

    pnlNote = MakePanel(this, "pnlNote");
    lblClick = new QLabel(kClickText, pnlNote);
    lblClick->setObjectName(QStringLiteral("lblClick"));
    lblClick->setTextFormat(Qt::PlainText);
    lblClick->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 9));
    // Wrapping lets heightForWidth report more than one line, which ArrangePanels relies on.
    lblClick->setWordWrap(true);
    lblClick->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = lblClick->palette();
    red.setColor(QPalette::WindowText, ToQColor(clRed));
    lblClick->setPalette(red);

    Memo2 = MakeMemo(pnlNote, "Memo2", kNotes);
    Memo2->setAccessibleName(QStringLiteral("Note"));

    pnlOk = MakePanel(pnlNote, "pnlOk");
    // The x of 160 lasts only until ArrangePanels centres the button; kOkTop is used in both
    // places.
    hbOK = DialogButton(pnlOk, "hbOK", {160, kOkTop, 89, 28}, TBitBtnKind::bkOK, QStringLiteral("OK"));
    // A page of help closes with Esc as well as with Enter.
    hbOK->SetCancel(true);

    // Comes last because it touches every widget made above, and it gives pnlNote the height that
    // MinimumOuterHeight reads.
    ArrangePanels();
}

void TfrmGda::FormCreate()
{
    SetCaption(QString::fromStdString(QelCaption("Guida")));
}

int TfrmGda::MinimumClientWidth()
{
    // A caller may ask before the first showing, when lblClick would still be null.
    EnsureBuilt();
    // ArrangePanels takes 8 of the 16 pixels for the two inner borders and the other 8 are slack:
    // a beginning 200 pixels wide gives a minimum of 216 and a label of 208. Measuring with the
    // label's own font makes the minimum follow the font really used.
    return lblClick->fontMetrics().horizontalAdvance(kClickBeginning) + 16;
}

int TfrmGda::MinimumOuterHeight()
{
    EnsureBuilt();
    // Twice 151 is 302, counted with the frame, whereas the minimum width is that of the client
    // area.
    return 2 * pnlNote->height();
}

void TfrmGda::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    // Before its contents are built the window has nothing to arrange.
    if (!Built())
        return;
    ArrangePanels();
    // May resize the window and so enter this handler again; the inner call finds the minimum met
    // and goes no further.
    FormResize();
}

// At the first showing the window gets its frame, which the minimum height includes.
void TfrmGda::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    FormResize();
}

// The panels follow the client area as aligned panels do: the notes keep their height at
// the bottom, the instructions take the rest.
void TfrmGda::ArrangePanels()
{
    const int w = width();
    const int h = height();
    // Clamped, like the heights below, so that a tiny window never yields a negative size.
    const int inner = std::max(0, w - 2 * kInnerBorder);

    // Positions inside a panel count from that panel, so only this one and Panel1 depend on the
    // window's height. At the initial 426 by 301 the notes start at 150 and Panel1 is 150 high.
    pnlNote->setGeometry(0, h - kNoteHeight, w, kNoteHeight);
    Panel1->setGeometry(0, 0, w, std::max(0, h - kNoteHeight));
    Memo1->setGeometry(kInnerBorder, kInnerBorder, inner, std::max(0, Panel1->height() - 2 * kInnerBorder));

    // At the narrowest the red line takes two lines rather than losing its second half.
    const int clickHeight = std::max(kClickHeight, lblClick->heightForWidth(inner));
    lblClick->setGeometry(kInnerBorder, kInnerBorder, inner, clickHeight);
    // The OK panel hangs from the bottom of the notes: 151 - 4 - 48 = 99.
    const int okTop = kNoteHeight - kInnerBorder - kOkPanelHeight;
    pnlOk->setGeometry(kInnerBorder, okTop, inner, kOkPanelHeight);
    const int memoTop = kInnerBorder + clickHeight;
    // The notes get what lies between the red line and the OK panel. One line of 21 leaves 99 - 25
    // = 74 pixels; a wrapped line of 30 leaves 65, so the red line grows at the expense of this
    // memo.
    Memo2->setGeometry(kInnerBorder, memoTop, inner, std::max(0, okTop - memoTop));

    hbOK->move((pnlOk->width() - hbOK->width()) / 2, kOkTop);
}

void TfrmGda::FormResize()
{
    // The frame's share is the difference between outer and client size. It is needed because pos
    // and move count the frame, while size and resize do not.
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    const int minWidth = MinimumClientWidth();
    // With a frame 30 pixels high, the outer 302 means a client height of at least 272.
    const int minOuterHeight = MinimumOuterHeight();

    // Tell the window manager too, so that dragging a border stops at the minimum.
    if (QWindow* window = windowHandle())
        window->setMinimumSize(QSize(minWidth, std::max(1, minOuterHeight - frameHeight)));

    // With no screen at all the area stays invalid, and the window may grow but is not shifted.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();

    QSize wanted = size();
    QPoint place = pos();
    if (wanted.width() < minWidth) {
        wanted.setWidth(minWidth);
        const int right = place.x() + minWidth + frameWidth;
        // Growth goes to the right, so a window that would pass the screen's edge slides left. In
        // an area from 0 to 1000, a window at 900 needing 250 plus a frame of 10 would end at 1160
        // and is put at 740. The edge is x plus width because QRect::right() is one less.
        if (area.isValid() && right > area.x() + area.width())
            place.setX(area.x() + area.width() - minWidth - frameWidth);
    }
    if (wanted.height() + frameHeight < minOuterHeight) {
        // The limit is an outer height but setHeight takes a client one, so the frame comes off;
        // place.y() already includes it.
        wanted.setHeight(minOuterHeight - frameHeight);
        const int bottom = place.y() + minOuterHeight;
        if (area.isValid() && bottom > area.y() + area.height())
            place.setY(area.y() + area.height() - minOuterHeight);
    }
    // Moved before it grows, so that the call nested in resize already sees the final place.
    // Acting on a difference alone is what ends the recursion.
    if (place != pos())
        move(place);
    if (wanted != size())
        resize(wanted);
}
