/*
 * Builds and drives two sign panels that share one rectangle, one of them shown at a time. A click
 * asks m_state for the matching change, and the update it answers with goes to Apply, which runs
 * the queries against the book, fills titles, labels and memos, sets the buttons and shows the
 * right panel. ShowReading, ShowEntry and Finish take the same path. One text block serves all
 * queries, so each result has to reach its widgets before the next query runs.
 */
#include "reading/SignView.h"

#include "art/GiCoGlyphs.h"
#include "controls/ShadePaint.h"
#include "controls/ShadeSpd.h"
#include "controls/SpeedButton.h"
#include "controls/StylSped.h"
#include "platform/Font.h"
#include "platform/KeyFocus.h"
#include "platform/Text.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

// The resource initialiser is declared at file scope: it may not sit in a namespace.
static void InitReadingResources()
{
    // Refers to the resource's own symbol, so that the linker keeps the data even when it comes
    // from a static library. It has to run before the first glyph is loaded.
    Q_INIT_RESOURCE(reading);
}

namespace {

TColor SignColor(ShownSign sign)
{
    return sign == ShownSign::Segno ? clNavy : clRed;
}

void SetTextColor(QWidget* w, TColor color)
{
    // A copy is changed in one role and set back, so the widget's other colours stay as they are.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    w->setPalette(p);
}

// The main window's buttons: a horizontal gradient, no border, radio style, in their group's
// colours.
TShadeSpeed* ShadedButton(QWidget* parent, const SignViewLook::Place& place, const QString& caption,
                          bool segno)
{
    auto* b = new TShadeSpeed(parent);
    b->setObjectName(QLatin1String(place.name));
    b->setGeometry(place.rect);
    b->SetCaption(caption);
    b->SetStyle(TShadeSpeed::TSpeedStyle::ssRadio);
    b->SetGradientStyle(gsSHorz);
    b->SetBorderKind(TBorderKind::bkNone);
    // The Mutamento takes the Segno's two gradient colours exchanged.
    b->SetColorFore(segno ? ShadeFaceColor : clSilver);
    b->SetColorBack(segno ? clSilver : ShadeFaceColor);
    b->SetFontColor(segno ? clNavy : clRed);
    // Normal weight: the group boxes they stand in are bold, and a face takes its parent's font.
    b->setFont(WindowFont());
    return b;
}

// The journal window's buttons: a radio group by their group index, told apart by their Tag.
template <class Button>
Button* ClassicButton(QWidget* parent, const SignViewLook::Place& place, const QString& caption, int group,
                      int tag, TColor color)
{
    auto* b = new Button(parent);
    b->setObjectName(QLatin1String(place.name));
    b->setGeometry(place.rect);
    b->setFont(WindowFont());
    b->SetCaption(caption);
    b->SetGroupIndex(group);
    b->SetTag(tag);
    b->SetFontColor(color);
    return b;
}

// The look decides which family a button belongs to, and the members hold plain QWidget pointers,
// so the class is found here. A null pointer fails both casts and nothing happens.
void PutDown(QWidget* button)
{
    if (auto* shaded = qobject_cast<TShadeSpeed*>(button))
        shaded->SetDown(true);
    else if (auto* classic = qobject_cast<TSpeedButton*>(button))
        classic->SetDown(true);
}

QLabel* Label(QWidget* parent, const char* name, int left, int top, const QString& caption, TColor color)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    // The book's lines are shown as written, never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->move(left, top);
    SetTextColor(l, color);
    l->setFont(WindowFont());
    // No layout sizes the label, so it is fitted here, after its font is set.
    l->adjustSize();
    return l;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, QRect place, TColor color, bool bold, bool flat)
{
    auto* g = new QGroupBox(parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(place);
    g->setFlat(flat);
    SetTextColor(g, color);
    g->setFont(WindowFont(bold));
    return g;
}

void ShowHeader(const TextBlock& block, QGroupBox& box, QLabel& up, QLabel& down, QLabel& inner)
{
    box.setTitle(ToQString(block[0]));
    for (auto [label, text] : {std::pair{&up, block[1]}, {&down, block[2]}, {&inner, block[3]}}) {
        label->setTextFormat(Qt::PlainText);
        label->setText(ToQString(text));
        // The labels were fitted to an empty text when they were built; without a new fit the text
        // would be cut.
        label->adjustSize();
    }
}

} // namespace

void ConfigureTextMemo(QPlainTextEdit& memo)
{
    memo.setFont(WindowFont());
    memo.setFrameShape(QFrame::NoFrame);
    memo.setReadOnly(true);
    // Tab reaches the text, for reading it line by line; a click leaves the focus alone.
    memo.setFocusPolicy(Qt::NoFocus);
    MakeReadableByKeys(memo);
    // A right click on the text opens the window's own menu, as anywhere else on it.
    memo.setContextMenuPolicy(Qt::NoContextMenu);
    // Lines wrap at the memo's width, so nothing runs off sideways although both scroll bars are
    // hidden.
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ground and text are fixed together, so that a dark desktop theme cannot put pale text on
    // white.
    QPalette p = memo.palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    memo.setPalette(p);
}

// Replaces the memo's whole text with the block's shown lines. They are joined without a trailing
// newline, so a block with no shown lines leaves the memo empty.
void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo)
{
    QStringList lines;
    for (const ShortString& line : ShownLines(block))
        lines << ToQString(line);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
}

// Does for widgets the caller passes in what Apply does for a Header query. The caller's block is
// the working space and holds the header afterwards.
void ShowSignHeader(const TextBook& book, HexagramIndex index, TextBlock& block, QGroupBox& box, QLabel& up,
                    QLabel& down, QLabel& inner)
{
    ReadSignHeader(book, index, block);
    ShowHeader(block, box, up, down, inner);
}

void ShowSemiSuit(QGroupBox& box, const ShortString& suit)
{
    const QString word = ToQString(suit);
    box.setTitle(word);
    // A screen reader names the group by the suit it shows, and hears when it changes.
    box.setAccessibleName(word);
}

// Builds the controls but reads nothing from the book, so labels and memos stay empty until a
// reading or an entry is shown. Both boxes must exist before BuildSign runs, because it takes its
// parent from gbSegno or gbMuta.
TSignView::TSignView(QWidget* parent, const TextBook& book, TextBlock& block, const SignViewLook& look)
    : QObject(parent), m_book(book), m_block(block), m_look(look)
{
    // The shaded buttons' glyphs.
    if (look.buttons == SignViewLook::Buttons::Shaded)
        InitReadingResources();
    // The value of ShownSign indexes these captions, the look's places and the button array, so
    // Segno has to be 0 and Mutamento 1.
    const QString signCaptions[] = {QStringLiteral("Segno"), QStringLiteral("Mutamento")};
    for (ShownSign sign : {ShownSign::Segno, ShownSign::Mutamento}) {
        const auto s = static_cast<std::size_t>(sign);
        signButtons[s] =
            MakeButton(parent, look.signs[s], signCaptions[s], Role::Sign, sign, static_cast<int>(s));
    }
    PutDown(signButtons[0]);

    // The Mutamento lies under the Segno, in the same place.
    gbMuta = GroupBox(parent, look.boxNames[1], look.box, clRed, true, look.flatBoxes);
    gbMuta->hide();
    gbSegno = GroupBox(parent, look.boxNames[0], look.box, clNavy, true, look.flatBoxes);
    BuildSign(ShownSign::Segno);
    BuildSign(ShownSign::Mutamento);
}

// Fills one sign's box. The Mutamento is finished once its memo and two text buttons exist; the
// Segno goes on to the Semi button and the box of line positions.
void TSignView::BuildSign(ShownSign sign)
{
    const bool segno = sign == ShownSign::Segno;
    const auto s = static_cast<std::size_t>(sign);
    const TColor color = SignColor(sign);
    QGroupBox* box = segno ? gbSegno : gbMuta;
    // Each height serves two labels, the caption at x = 20 and the value at x = 104.
    const std::array<int, 3>& tops = m_look.labelTops[s];

    Label(box, segno ? "Label6" : "Label9", 20, tops[0], QStringLiteral("Sopra"), color);
    Label(box, segno ? "Label7" : "Label10", 20, tops[1], QStringLiteral("Sotto"), color);
    Label(box, segno ? "Label8" : "Label11", 20, tops[2], QStringLiteral("Intrrinsechi"), color);
    QLabel* up = Label(box, segno ? "lblS_Su" : "lblM_Su", 104, tops[0], QString(), color);
    QLabel* down = Label(box, segno ? "lblS_Giu" : "lblM_Giu", 104, tops[1], QString(), color);
    QLabel* inner = Label(box, segno ? "lblS_Int" : "lblM_Int", 104, tops[2], QString(), color);

    const QString captions[] = {QStringLiteral("Sentenza"), QStringLiteral("Immagine"),
                                QStringLiteral("Semi")};
    // The tag has three uses that must agree: it picks the place and the caption, and a click
    // casts it to the SignText to show. Tag 1 is Immagine in all three.
    const auto text = [&](int tag) {
        return MakeButton(box, m_look.texts[s][static_cast<std::size_t>(tag)],
                          captions[static_cast<std::size_t>(tag)], Role::Text, sign, tag);
    };
    QWidget* sentenza = text(0);
    PutDown(sentenza);
    QWidget* immagine = text(1);
    // Siblings are stacked, and by default tabbed, in the order they are made. The look therefore
    // chooses whether Semi is made before the memo or after it.
    QWidget* semi = segno && !m_look.semiAfterMemo ? text(2) : nullptr;

    auto* memo = new QPlainTextEdit(box);
    memo->setObjectName(QLatin1String(segno ? "mmSegno" : "mmMuda"));
    memo->setGeometry(m_look.memo);
    ConfigureTextMemo(*memo);

    if (!segno) {
        lblM_Su = up;
        lblM_Giu = down;
        lblM_Int = inner;
        mutaTexts = {sentenza, immagine};
        mmMuda = memo;
        return;
    }
    // The Mutamento has already returned, so semi is null here only when the look wants it after
    // the memo.
    if (!semi)
        semi = text(2);
    lblS_Su = up;
    lblS_Giu = down;
    lblS_Int = inner;
    segnoTexts = {sentenza, immagine, semi};
    mmSegno = memo;

    // The line positions, stacked from the bottom up like the lines of a sign.
    gbSemi = GroupBox(gbSegno, "gbSemi", m_look.semiBox, clNavy, false, m_look.flatSemi);
    gbSemi->hide();
    // Tags count from 1 and the state's lines from 0: the button made with i = 5 gets tag 6, and
    // its click calls ShowLine(5).
    for (int i = 0; i < kLineCount; ++i) {
        const auto p = static_cast<std::size_t>(i);
        positions[p] = MakeButton(gbSemi, m_look.positions[p], QString::fromLatin1(PositionCaption[p]),
                                  Role::Position, sign, i + 1);
    }
    PutDown(positions[0]);
}

QWidget* TSignView::MakeButton(QWidget* parent, const SignViewLook::Place& place, const QString& caption,
                               Role role, ShownSign sign, int tag)
{
    // Role, sign and tag are captured by value because the click runs long after this call has
    // returned. The same closure serves both button families, so they behave alike whatever the
    // look.
    const auto click = [this, role, sign, tag] {
        switch (role) {
        case Role::Sign:
            Apply(m_state.ShowSign(sign));
            break;
        case Role::Text:
            Apply(sign == ShownSign::Segno ? m_state.ShowSegnoText(static_cast<SignText>(tag))
                                           : m_state.ShowMutaText(static_cast<SignText>(tag)));
            break;
        case Role::Position:
            Apply(m_state.ShowLine(tag - 1));
            break;
        }
    };
    const bool segno = sign == ShownSign::Segno;

    if (m_look.buttons == SignViewLook::Buttons::Shaded) {
        TShadeSpeed* b = ShadedButton(parent, place, caption, segno);
        if (role == Role::Sign) {
            b->SetGlyph(LoadGlyph(segno ? QStringLiteral("SEGNO") : QStringLiteral("MUTA")));
            b->SetNumGlyphs(2);
        } else if (role == Role::Position) {
            b->SetBorderLo(clGray);
        }
        // With this as the context object the connection ends when the view is destroyed, even if
        // the button lives on in its parent.
        connect(b, &TShadeSpeed::OnClick, this, click);
        return b;
    }

    TSpeedButton* b = nullptr;
    // The group index keeps the radio sets apart: 1 for the signs, 2 and 3 for the texts of Segno
    // and Mutamento, 11 for the positions. With one index for both text sets, a choice in one sign
    // would release the button of the other.
    switch (role) {
    case Role::Sign: {
        b = ClassicButton<TSpeedButton>(parent, place, caption, 1, tag, SignColor(sign));
        const TColor left = segno ? clBlue : clRed;
        const TColor right = segno ? clRed : clBlue;
        b->SetGlyph(SignGlyph(left, right));
        b->SetSharperGlyph(SignGlyph(left, right, 2));
        b->SetNumGlyphs(2);
        break;
    }
    case Role::Text:
        b = ClassicButton<TSpeedButton>(parent, place, caption, segno ? 2 : 3, tag, SignColor(sign));
        break;
    case Role::Position: {
        // The template returns the exact class, so the style can be set before the pointer becomes
        // a plain TSpeedButton.
        auto* position = ClassicButton<TStyleSpeed>(parent, place, caption, 11, tag, clNavy);
        position->SetStyle(TStyleSpeed::TSpeedStyle::sbWin95);
        b = position;
        break;
    }
    }
    connect(b, &TSpeedButton::OnClick, this, click);
    return b;
}

// Carries out one update; one that did not act leaves the widgets untouched. Texts come before the
// accessible names, because NameTexts reads the suit from the title of gbSemi, which a query may
// just have changed.
void TSignView::Apply(const SignViewUpdate& update)
{
    if (!update.acted)
        return;
    for (const SignQuery& query : update.queries) {
        const ShortString suit = RunSignQuery(m_book, query, m_block);
        const bool segno = query.sign == ShownSign::Segno;
        // A header goes to the title and labels only. Without the continue below, its lines would
        // also replace the text in the memo.
        if (query.kind == SignQuery::Kind::Header) {
            if (segno)
                ShowHeader(m_block, *gbSegno, *lblS_Su, *lblS_Giu, *lblS_Int);
            else
                ShowHeader(m_block, *gbMuta, *lblM_Su, *lblM_Giu, *lblM_Int);
            continue;
        }
        // Other queries leave the last suit in the title of gbSemi.
        if (query.kind == SignQuery::Kind::LineText)
            ShowSemiSuit(*gbSemi, suit);
        ShowTextBlock(m_block, segno ? *mmSegno : *mmMuda);
    }
    const bool moving = m_state.Signs().moving;
    // Without moving lines there is no second sign to turn to and no line text to read, so
    // Mutamento and Semi are disabled together.
    if (update.enable) {
        signButtons[1]->setEnabled(moving);
        segnoTexts[2]->setEnabled(moving);
    }
    // Brings the buttons back in step with a view at its start: Segno down, and Sentenza down in
    // both text groups, including the one in the hidden box.
    if (update.pressStart) {
        PutDown(signButtons[0]);
        PutDown(segnoTexts[0]);
        PutDown(mutaTexts[0]);
    }
    if (update.pressFirstPosition)
        PutDown(positions[0]);

    // The boxes share one rectangle, so the old one is hidden before the other is shown and they
    // are not visible together.
    const bool segno = m_state.Shown() == ShownSign::Segno;
    (segno ? gbMuta : gbSegno)->hide();
    (segno ? gbSegno : gbMuta)->show();
    // gbSemi stands inside gbSegno, so while the Mutamento is shown it stays off the screen
    // whatever is set here.
    gbSemi->setVisible(m_state.SemiShown());
    NameTexts();
}

// Names both memos, the hidden one too. With Semi as the Segno's text, the first position and
// "Cuori" in the box title, the name reads "Semi del Segno, inizio (Cuori)".
void TSignView::NameTexts()
{
    // A reader that reaches a memo hears which text it holds before the text itself.
    const auto kind = [](SignText text) {
        switch (text) {
        case SignText::Immagine:
            return QStringLiteral("Immagine");
        case SignText::Semi:
            return QStringLiteral("Semi");
        default:
            return QStringLiteral("Sentenza");
        }
    };
    QString segno = kind(m_state.SegnoText()) + QStringLiteral(" del Segno");
    if (m_state.SemiShown()) {
        // The state must hold a real position while Semi is shown: a negative one would turn into
        // a huge index here, and at() throws on it.
        const auto position = static_cast<std::size_t>(m_state.SemiPosition());
        segno += QStringLiteral(", ") + QString::fromLatin1(PositionCaption.at(position));
        // The title is empty until a first line text has been shown; the brackets are then left
        // out.
        if (!gbSemi->title().isEmpty())
            segno += QStringLiteral(" (") + gbSemi->title() + QLatin1Char(')');
    }
    const QString muta = kind(m_state.MutaText()) + QStringLiteral(" del Mutamento");
    // Setting a name can make a screen reader speak, so an unchanged one is not set again.
    if (mmSegno->accessibleName() != segno)
        mmSegno->setAccessibleName(segno);
    if (mmMuda->accessibleName() != muta)
        mmMuda->setAccessibleName(muta);
}

void TSignView::ShowReading(const SignPair& signs)
{
    Apply(m_state.ShowReading(signs));
}

void TSignView::ShowEntry(const SignPair& signs)
{
    Apply(m_state.ShowEntry(signs));
}

// Changes the state alone; the buttons and texts stay as they are.
void TSignView::ResetRecordedViews()
{
    m_state.ResetRecordedViews();
}

void TSignView::Finish()
{
    Apply(m_state.Finish());
}

// Unlike Finish, this yields no update to apply, so the widgets go on showing what they last
// showed.
void TSignView::Clear()
{
    m_state.Clear();
}

// Returns the last control of the chain, so that the caller can continue the tab order from it. Qt
// passes over hidden and disabled widgets when Tab is pressed, so this one fixed list serves
// whichever sign is shown.
QWidget* TSignView::ChainFocus(QWidget* after)
{
    // The positions go from "inizio" up, the order in which the cards were turned.
    SetTabChain({after, signButtons[0], signButtons[1], segnoTexts[0], segnoTexts[1], segnoTexts[2],
                 positions[0], positions[1], positions[2], positions[3], positions[4], positions[5], mmSegno,
                 mutaTexts[0], mutaTexts[1], mmMuda});
    return mmMuda;
}
