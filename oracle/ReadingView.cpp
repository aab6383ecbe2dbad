/*
 * Builds and drives the panel that shows a finished reading: two group boxes share one rectangle,
 * one for the Segno and one for the Mutamento. ShowReading fills both from the book, and each
 * click handler then queries one text and puts it in its group's memo. The queries pass through a
 * single block owned by the caller, and each one overwrites it, so its content must reach the
 * controls before the next query starts. The recorded view numbers let a click on the text already
 * chosen do nothing, which is why they have to be reset for a new deal.
 */
#include "oracle/ReadingView.h"

#include "controls/ShadeSpd.h"
#include "platform/Font.h"
#include "platform/Text.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

// The resource initialiser is declared at file scope: it may not sit in a namespace.
static void InitReadingResources()
{
    // The macro declares and calls a function generated from the resource file, and that function
    // lives in the global namespace.
    Q_INIT_RESOURCE(reading);
}

namespace {

// The Segno's and the Mutamento's buttons: a horizontal gradient, no border, radio style,
// in their group's colours.
TShadeSpeed* TextButton(QWidget* parent, const char* name, QRect place, const QString& caption, bool segno)
{
    auto* b = new TShadeSpeed(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->SetCaption(caption);
    b->SetStyle(TShadeSpeed::TSpeedStyle::ssRadio);
    b->SetGradientStyle(gsSHorz);
    b->SetBorderKind(TBorderKind::bkNone);
    // The two groups use the same pair of greys with the ends swapped, so their gradients run
    // opposite ways.
    b->SetColorFore(segno ? RGB(240, 240, 240) : clSilver);
    b->SetColorBack(segno ? clSilver : RGB(240, 240, 240));
    b->SetFontColor(segno ? clNavy : clRed);
    // Normal weight: the group boxes they stand in are bold, and a face takes its parent's font.
    b->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
    return b;
}

// Creates a label owned by its parent. The size is adjusted last because it depends on the font; a
// label created with an empty caption is sized again when ShowSignHeader gives it text.
QLabel* Label(QWidget* parent, const char* name, int left, int top, const QString& caption, TColor color)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    // The book's lines are shown as written, never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->move(left, top);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    l->setPalette(p);
    l->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
    l->adjustSize();
    return l;
}

// The font is set explicitly even when not bold: gbSemi stands inside the bold gbSegno and would
// otherwise inherit its weight.
QGroupBox* GroupBox(QWidget* parent, const char* name, QRect place, TColor color, bool bold)
{
    auto* g = new QGroupBox(parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(place);
    QPalette p = g->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    g->setPalette(p);
    g->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, bold));
    return g;
}

} // namespace

void ConfigureTextMemo(QPlainTextEdit& memo)
{
    memo.setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
    memo.setFrameShape(QFrame::NoFrame);
    memo.setReadOnly(true);
    memo.setFocusPolicy(Qt::NoFocus);
    // A right click on the text opens the window's own menu, as anywhere else on it.
    memo.setContextMenuPolicy(Qt::NoContextMenu);
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed colours keep the text black on white whatever palette the desktop uses.
    QPalette p = memo.palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    memo.setPalette(p);
}

void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo)
{
    QStringList lines;
    for (const ShortString& line : ShownLines(block))
        lines << ToQString(line);
    // One call replaces the whole content, so a block with no shown lines clears the memo. Joining
    // puts breaks only between lines: two entries give one break and no blank line at the end.
    memo.setPlainText(lines.join(QLatin1Char('\n')));
}

// The panel owns this object and deletes it. The book, the block and the reading are kept by
// reference, so they must outlive the view, and each click uses the reading as it stands at that
// moment.
TReadingView::TReadingView(QWidget* pnlR, const TextBook& book, TextBlock& block, const Reading& reading)
    : QObject(pnlR), m_book(book), m_block(block), m_reading(reading)
{
    InitReadingResources();

    hbSegno = TextButton(pnlR, "hbSegno", {496, 18, 93, 27}, QStringLiteral("Segno"), true);
    hbSegno->SetGlyph(LoadGlyph(QStringLiteral("SEGNO")));
    hbSegno->SetNumGlyphs(2);
    hbSegno->SetDown(true);
    hbMuta = TextButton(pnlR, "hbMuta", {496, 51, 93, 27}, QStringLiteral("Mutamento"), false);
    hbMuta->SetGlyph(LoadGlyph(QStringLiteral("MUTA")));
    hbMuta->SetNumGlyphs(2);
    connect(hbSegno, &TShadeSpeed::OnClick, this, &TReadingView::hbSegnoClick);
    connect(hbMuta, &TShadeSpeed::OnClick, this, &TReadingView::hbMutaClick);

    // The Mutamento lies under the Segno, in the same place.
    gbMuta = GroupBox(pnlR, "gbMuta", {8, 12, 481, 244}, clRed, true);
    gbMuta->hide();
    gbSegno = GroupBox(pnlR, "gbSegno", {8, 12, 481, 244}, clNavy, true);

    Label(gbSegno, "Label6", 20, 21, QStringLiteral("Sopra"), clNavy);
    Label(gbSegno, "Label7", 20, 42, QStringLiteral("Sotto"), clNavy);
    Label(gbSegno, "Label8", 20, 66, QStringLiteral("Intrrinsechi"), clNavy);
    lblS_Su = Label(gbSegno, "lblS_Su", 104, 21, QString(), clNavy);
    lblS_Giu = Label(gbSegno, "lblS_Giu", 104, 42, QString(), clNavy);
    lblS_Int = Label(gbSegno, "lblS_Int", 104, 66, QString(), clNavy);
    Label(gbMuta, "Label9", 20, 21, QStringLiteral("Sopra"), clRed);
    Label(gbMuta, "Label10", 20, 42, QStringLiteral("Sotto"), clRed);
    Label(gbMuta, "Label11", 20, 63, QStringLiteral("Intrrinsechi"), clRed);
    lblM_Su = Label(gbMuta, "lblM_Su", 104, 21, QString(), clRed);
    lblM_Giu = Label(gbMuta, "lblM_Giu", 104, 42, QString(), clRed);
    lblM_Int = Label(gbMuta, "lblM_Int", 104, 63, QString(), clRed);

    hbS_Sen = TextButton(gbSegno, "hbS_Sen", {392, 18, 77, 22}, QStringLiteral("Sentenza"), true);
    hbS_Sen->SetDown(true);
    hbS_Imm = TextButton(gbSegno, "hbS_Imm", {392, 42, 77, 22}, QStringLiteral("Immagine"), true);
    hbSem = TextButton(gbSegno, "hbSem", {392, 66, 77, 22}, QStringLiteral("Semi"), true);
    // The tags passed here are the numbers SegnoView reports: 0, 1 and 2.
    connect(hbS_Sen, &TShadeSpeed::OnClick, this, [this] { hbS_SenClick(0); });
    connect(hbS_Imm, &TShadeSpeed::OnClick, this, [this] { hbS_SenClick(1); });
    connect(hbSem, &TShadeSpeed::OnClick, this, [this] { hbS_SenClick(2); });

    hbM_Sen = TextButton(gbMuta, "hbM_Sen", {388, 18, 77, 22}, QStringLiteral("Sentenza"), false);
    hbM_Sen->SetDown(true);
    hbM_Imm = TextButton(gbMuta, "hbM_Imm", {388, 42, 77, 22}, QStringLiteral("Immagine"), false);
    connect(hbM_Sen, &TShadeSpeed::OnClick, this, [this] { hbM_SenClick(0); });
    connect(hbM_Imm, &TShadeSpeed::OnClick, this, [this] { hbM_SenClick(1); });

    mmSegno = new QPlainTextEdit(gbSegno);
    mmSegno->setObjectName(QStringLiteral("mmSegno"));
    mmSegno->setGeometry(104, 96, 365, 133);
    ConfigureTextMemo(*mmSegno);
    mmMuda = new QPlainTextEdit(gbMuta);
    mmMuda->setObjectName(QStringLiteral("mmMuda"));
    mmMuda->setGeometry(104, 96, 365, 133);
    ConfigureTextMemo(*mmMuda);

    // The Semi selector: its buttons stacked from the bottom up, like the lines of a sign.
    gbSemi = GroupBox(gbSegno, "gbSemi", {12, 90, 81, 139}, clNavy, false);
    gbSemi->setFlat(true);
    gbSemi->hide();
    const char* names[kLineCount] = {"hsSeme_1",    "ShadeSpeed2", "ShadeSpeed3",
                                     "ShadeSpeed4", "ShadeSpeed5", "ShadeSpeed6"};
    for (int i = 0; i < kLineCount; ++i) {
        // Tops go from 114 for the first line down to 24 for the sixth, in steps of 18, which
        // leaves 2 pixels between buttons 16 high.
        TShadeSpeed* b = TextButton(gbSemi, names[i], {8, 114 - 18 * i, 65, 16},
                                    QString::fromLatin1(PositionCaption[static_cast<std::size_t>(i)]), true);
        b->SetBorderLo(clGray);
        // The tag is captured by value and counts from 1, while array and position keys count from
        // 0; the handler subtracts the 1 again.
        connect(b, &TShadeSpeed::OnClick, this, [this, tag = i + 1] { hsSeme_1Click(tag); });
        hsSeme[i] = b;
    }
    hsSeme[0]->SetDown(true);
}

void ShowSignHeader(const TextBook& book, HexagramIndex index, TextBlock& block, QGroupBox& box, QLabel& up,
                    QLabel& down, QLabel& inner)
{
    ReadSignHeader(book, index, block);
    box.setTitle(ToQString(block[0]));
    // The first pair is spelled out so that the compiler can deduce the list's element type; the
    // other two convert to it.
    for (auto [label, text] : {std::pair{&up, block[1]}, {&down, block[2]}, {&inner, block[3]}}) {
        label->setTextFormat(Qt::PlainText);
        label->setText(ToQString(text));
        label->adjustSize();
    }
}

void ShowSemiSuit(QGroupBox& box, const ShortString& suit)
{
    const QString word = ToQString(suit);
    box.setTitle(word);
    // A screen reader names the group by the suit it shows, and hears when it changes.
    box.setAccessibleName(word);
}

void TReadingView::ShowReading()
{
    // The header must be in the labels before ReadSentence reuses the same block.
    ShowSignHeader(m_book, m_reading.signIndex, m_block, *gbSegno, *lblS_Su, *lblS_Giu, *lblS_Int);
    ReadSentence(m_book, m_reading.signIndex, m_block);
    ShowTextBlock(m_block, *mmSegno);
    // With no moving lines the changed sign is not queried and its controls keep their earlier
    // content; the disabled button below keeps the user from opening that group.
    if (m_reading.moving) {
        ShowSignHeader(m_book, m_reading.changedIndex, m_block, *gbMuta, *lblM_Su, *lblM_Giu, *lblM_Int);
        ReadSentence(m_book, m_reading.changedIndex, m_block);
        ShowTextBlock(m_block, *mmMuda);
    }
    hbMuta->setEnabled(m_reading.moving);
    hbSem->setEnabled(m_reading.moving);
}

// Needed between readings because ShowReading puts the Sentenza in the memos without touching
// these numbers. If 1 stayed recorded from the last reading, a click on "Immagine" would return
// early and leave the Sentenza on show.
void TReadingView::ResetRecordedViews()
{
    m_segnoView = -1;
    m_mutaView = -1;
}

// Sets only visibility and pressed buttons; it reads no text and leaves the recorded views alone.
void TReadingView::Finish()
{
    gbMuta->hide();
    gbSemi->hide();
    gbSegno->show();
    hbSegno->SetDown(true);
    hbS_Sen->SetDown(true);
    hbM_Sen->SetDown(true);
}

void TReadingView::hbSegnoClick()
{
    gbMuta->hide();
    gbSegno->show();
}

void TReadingView::hbMutaClick()
{
    // gbSegno was created later and so lies on top: unless it is hidden, it would cover the
    // Mutamento.
    gbSegno->hide();
    gbMuta->show();
}

void TReadingView::hbS_SenClick(int tag)
{
    // A second click on "Semi" also ends here, so the line the user picked stays instead of
    // jumping back to the first.
    if (tag == m_segnoView)
        return;
    m_segnoView = tag;
    // Hidden for every choice; only the Semi case shows it again.
    gbSemi->hide();
    switch (tag) {
    case 0:
        ReadSentence(m_book, m_reading.signIndex, m_block);
        break;
    case 1:
        ReadImage(m_book, m_reading.signIndex, m_block);
        break;
    default: {
        gbSemi->show();
        // The pressed button has to match the text loaded next, which is that of position 0,
        // whichever line was chosen on an earlier visit.
        hsSeme[0]->SetDown(true);
        ShortString key = PositionKey(0);
        ReadLineText(m_book, m_reading.signIndex, key, m_block);
        ShowSemiSuit(*gbSemi, key);
        break;
    }
    }
    ShowTextBlock(m_block, *mmSegno);
}

// Tag 3, for example, reads position 2. There is no check for a repeated click, and the recorded
// view stays as it was, since changing line does not leave the Semi text.
void TReadingView::hsSeme_1Click(int tag)
{
    ShortString key = PositionKey(tag - 1);
    ReadLineText(m_book, m_reading.signIndex, key, m_block);
    ShowSemiSuit(*gbSemi, key);
    ShowTextBlock(m_block, *mmSegno);
}

// The Mutamento's counterpart of hbS_SenClick, reading the changed sign. It has no line texts, so
// any tag other than 0 means the Immagine.
void TReadingView::hbM_SenClick(int tag)
{
    if (tag == m_mutaView)
        return;
    m_mutaView = tag;
    if (tag == 0)
        ReadSentence(m_book, m_reading.changedIndex, m_block);
    else
        ReadImage(m_book, m_reading.changedIndex, m_block);
    ShowTextBlock(m_block, *mmMuda);
}
