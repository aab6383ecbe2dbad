/*
 * Builds the information window at a fixed size, with labels and pictures at fixed pixel
 * positions. BuildContents makes the widgets and ends with FormCreate, which needs the version
 * label to exist. The two pictures get just their place and size there; showEvent has DrawPictures
 * fill them for the current picture ratio, so they can be renewed at a later showing.
 */
#include "windows/Qel_Inf.h"

#include "core/Edition.h"

#include "art/Pictures.h"
#include "controls/DialogLook.h"
#include "controls/ShadeBtn.h"
#include "platform/Font.h"
#include "platform/Image.h"

#include "platform/Accessible.h"

#include <QLabel>

#include <algorithm>

namespace {

// A size in pixels does not change with the screen's dots per inch as one in points does, which
// suits text placed in boxes of fixed pixels.
QFont PixelFont(const QString& family, int characterHeight)
{
    QFont font(family);
    font.setPixelSize(characterHeight);
    return font;
}

// A transparent label drawn from its top left corner, as the window's layout places them.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, TColor colour,
                  QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ToQColor(colour));
    label->setPalette(p);
    label->move(at);
    // After text and font, since the size is computed from both. Callers that need a fixed box
    // override it with setGeometry.
    label->adjustSize();
    return label;
}

} // namespace

TfrmInf::TfrmInf()
{
    setObjectName(QStringLiteral("frmInf"));
    SetClientSize(392, 231);
    SetColor(clWhite);
    SetCaption(QStringLiteral("Qel (Il Programma dei Mutamenti): Info"));
}

void TfrmInf::BuildContents()
{
    setFont(MakeFont(QStringLiteral("System"), 10));

    imgLt = new TImage(this);
    imgLt->setObjectName(QStringLiteral("imgLt"));
    imgLt->move(8, 9);
    // The size is set here because the image is still empty; its picture arrives with
    // DrawPictures.
    imgLt->resize(kJesterWidth, kJesterHeight);
    SetAccessibleRole(imgLt, QAccessible::Graphic);
    imgLt->setAccessibleName(QStringLiteral("Testa di giullare, rossa e blu"));

    Label1 = MakeLabel(this, "Label1", QStringLiteral("QEL"), MakeFont(QStringLiteral("Times New Roman"), 26),
                       clRed, {76, 3});
    // Created empty and therefore sized for no text; FormCreate fills it and sizes it again.
    lblVer = MakeLabel(this, "lblVer", QString(), PixelFont(QStringLiteral("MS Sans Serif"), 8), clNavy,
                       {188, 24});

    // The sentence is longer than the label is wide: it breaks between words inside the
    // label's fixed box rather than being cut off.
    Label3 = MakeLabel(
        this, "Label3",
        QStringLiteral("La risposta alle diminuite capacità decisionali per eccesso di informazioni, "
                       "mediante il calcolo numerico applicato alle carte e l'antica saggezza cinese."),
        PixelFont(QStringLiteral("MS Sans Serif"), 8), clNavy, {16, 84});
    Label3->setWordWrap(true);
    // Replaces the one-line size from MakeLabel. The box ends at 16 + 373 = 389, inside the client
    // width of 392.
    Label3->setGeometry(16, 84, 373, 43);

    Image3 = new TImage(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->move(16, 120);
    Image3->resize(kYinYangSize, kYinYangSize);
    SetAccessibleRole(Image3, QAccessible::Graphic);
    Image3->setAccessibleName(QStringLiteral("Simbolo yin-yang, rosso e blu"));

    // Centred in its box; the box widens to the right where the face needs more room than
    // the 145 pixels, so that the line stays whole and starts above "I KING".
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Liberamente tratto e ispirato da"),
                       MakeFont(QStringLiteral("MS Sans Serif"), 9), clRed, {76, 120});
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A text 131 pixels wide sits in the 145 box with 7 free on each side. One of 160 gets a box
    // of 160, so it starts exactly at 76, the x of Label5 below.
    Label4->setGeometry(76, 120, std::max(145, Label4->sizeHint().width()),
                        std::max(13, Label4->sizeHint().height()));

    Label5 = MakeLabel(this, "Label5", QStringLiteral("I KING"),
                       MakeFont(QStringLiteral("MS Sans Serif"), 10, true), clNavy, {76, 141});
    Label6 = MakeLabel(this, "Label6", QStringLiteral("Il Libro Dei Mutamenti"),
                       MakeFont(QStringLiteral("MS Sans Serif"), 10), clNavy, {140, 141});

    // Ends at 296 + 88 = 384, which leaves on the right the same 8 pixels that the jester has on
    // the left.
    hbOk = DialogButton(this, "hbOk", {296, 9, 88, 27}, TBitBtnKind::bkOK, QStringLiteral("OK"));
    hbOk->SetBorderHi(clQelGrey);
    hbOk->SetBorderLo(clBlack);
    hbOk->SetMargin(8);
    hbOk->SetCancel(true); // Esc closes the window too, as Enter does

    FormCreate();
}

void TfrmInf::FormCreate()
{
    // The length is passed along, so the text need not end in a null character.
    lblVer->setText(QString::fromUtf8(kVersionText.data(), static_cast<qsizetype>(kVersionText.size())));
    lblVer->adjustSize();
}

void TfrmInf::showEvent(QShowEvent* event)
{
    // Before the base class handles the event, so the pictures are in place when the window
    // appears.
    DrawPictures();
    Form::showEvent(event);
}

void TfrmInf::DrawPictures()
{
    // Keeps the pictures already set when none are due. The check comes first because both
    // pictures below are made for the ratio it goes by.
    if (!PicturesDue(m_picturesRatio))
        return;
    imgLt->SetPicture(JesterPicture(m_picturesRatio));
    Image3->SetPicture(YinYangPicture(m_picturesRatio));
}
