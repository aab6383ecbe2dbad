#include "windows/Qel_Opz.h"

#include "art/CardArt.h"
#include "controls/DialogLook.h"
#include "controls/ShadeBtn.h"
#include "core/Edition.h"
#include "platform/Image.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

TBackImage::TBackImage(QWidget* list, const TfrmOpz& window) : TImage(list), m_window(window)
{
    InstallAccessibleControls();
}

void TBackImage::AddAccessibleState(QAccessible::State& state) const
{
    const bool chosen = m_window.ChosenImage() == this;
    state.selectable = true;
    state.selected = chosen;
    state.focusable = true;
    state.focused = chosen && parentWidget() && parentWidget()->hasFocus();
}

TBackList::TBackList(TfrmOpz& window) : QWidget(&window), m_window(window)
{
    setFocusPolicy(Qt::TabFocus);
    InstallAccessibleControls();
}

void TBackList::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_keyFocus.Shown() || !hasFocus())
        return;
    TCanvas canvas(this);
    const QRect around = m_window.shpD->geometry().adjusted(-2, -2, 2, 2);
    canvas.DrawFocusRect(TRect::From(around));
}

void TBackList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_keyFocus.Track(this, event);
    // The reader goes on from the list to the back chosen in it.
    if (TImage* chosen = m_window.ChosenImage(); chosen && QAccessible::isActive())
        NotifyAccessibleFocus(this, QAccessible::queryAccessibleInterface(chosen));
}

void TBackList::focusOutEvent(QFocusEvent* event)
{
    m_keyFocus.Track(this, event);
    QWidget::focusOutEvent(event);
}

void TShapeFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(clNavy));
    p.fillRect(rect().adjusted(3, 3, -3, -3), ToQColor(clRed));
}

TfrmOpz::TfrmOpz()
{
    setObjectName(QStringLiteral("frmOpz"));
    SetClientSize(348, 161);
    SetStayOnTop(true);
    FormCreate();
}

void TfrmOpz::BuildContents()
{
    shpD = new TShapeFrame(this);
    shpD->setObjectName(QStringLiteral("shpD"));
    shpD->setGeometry(7, 4, 81, 106);

    const int lefts[4] = {12, 100, 184, 268};
    // What a screen reader says of each back, in place of the picture.
    const char* const descriptions[4] = {
        "Dorso 1: un castello su una collina sotto la luna, di notte",
        "Dorso 2: una palma su una spiaggia sotto il sole",
        "Dorso 3: un motivo rosso",
        "Dorso 4: un motivo blu scuro",
    };
    // Over the window's corner, so that the backs keep their places within it.
    lstD = new TBackList(*this);
    lstD->setObjectName(QStringLiteral("lstD"));
    lstD->setGeometry(0, 0, 348, 115);
    for (int i = 0; i < 4; ++i) {
        auto* image = new TBackImage(lstD, *this);
        image->setObjectName(QStringLiteral("imgD_%1").arg(i + 1));
        image->setAccessibleName(QString::fromUtf8(descriptions[i]));
        image->SetTag(i + 1);
        image->move(lefts[i], 9);
        // The pictures are drawn when first needed, at the ratio of the screen then.
        image->resize(kCardWidth, kCardHeight);
        connect(image, &TImage::OnClick, this, &TfrmOpz::imgD_1Click);
        imgD[i] = image;
    }

    hbOK = DialogButton(this, "hbOK", {152, 123, 89, 28}, TBitBtnKind::bkOK, QStringLiteral("OK"));
    hbAnnulla =
        DialogButton(this, "hbAnnulla", {248, 123, 89, 28}, TBitBtnKind::bkCancel, QStringLiteral("Annulla"));
    SetTabChain({lstD, hbOK, hbAnnulla});
    // The window opens with OK ready for Enter, as it always did; Tab reaches the backs.
    hbOK->setFocus();

    // Key preview: the window sees the keys whichever of its controls has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
}

void TfrmOpz::DrawBacks() const
{
    if (PicturesDue(m_backsRatio))
        for (int back = 1; back <= static_cast<int>(m_backs.size()); ++back)
            m_backs[static_cast<std::size_t>(back - 1)] = CardBackPicture(back, m_backsRatio);
    // The window's own pictures, once it has them.
    for (TImage* image : imgD) {
        if (!image)
            continue;
        const QPixmap& back = m_backs[static_cast<std::size_t>(image->Tag() - 1)];
        if (image->pixmap().cacheKey() != back.cacheKey())
            image->SetPicture(back);
    }
}

QPixmap TfrmOpz::BackPicture(int back) const
{
    if (back < 1 || back > static_cast<int>(m_backs.size()))
        return {};
    DrawBacks();
    return m_backs[static_cast<std::size_t>(back - 1)];
}

TImage* TfrmOpz::ChosenImage() const
{
    if (m_tag < 1 || m_tag > static_cast<int>(imgD.size()))
        return nullptr;
    return imgD[static_cast<std::size_t>(m_tag - 1)];
}

void TfrmOpz::FormCreate()
{
    SetCaption(QString::fromStdString(QelCaption("Dorso delle Carte")));
}

void TfrmOpz::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    FormShow();
}

void TfrmOpz::FormShow()
{
    DrawBacks();
    // Placed, not chosen: the reader hears the chosen back as the list takes the focus.
    PlaceFrame(false);
}

bool TfrmOpz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A release reaches the focused control and then, unless taken, its parents: act once.
        // A held key repeats as releases and presses; only letting it go steps the choice.
        if (key->isAutoRepeat())
            return Form::eventFilter(watched, event);
        if (watched == QApplication::focusWidget() || (watched == this && !QApplication::focusWidget()))
            FormKeyUp(key->key());
    }
    return Form::eventFilter(watched, event);
}

// The choice goes round: Left from 1 gives 4, and Right from 4 gives 1. Keys not listed leave it
// as it was, and the frame is then not moved.
void TfrmOpz::FormKeyUp(int key)
{
    const int before = m_tag;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        m_tag = m_tag <= 1 ? 4 : m_tag - 1;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        m_tag = m_tag >= 4 ? 1 : m_tag + 1;
        break;
    case Qt::Key_Home:
        m_tag = 1;
        break;
    case Qt::Key_End:
        m_tag = 4;
        break;
    default:
        break;
    }
    if (m_tag != before)
        PlaceFrame();
}

void TfrmOpz::imgD_1Click(TImage* sender)
{
    m_tag = sender->Tag();
    PlaceFrame();
}

void TfrmOpz::PlaceFrame(bool chosen)
{
    // Outside 1 to 4 the frame stays where it is.
    if (const TImage* image = ChosenImage())
        shpD->move(image->x() - 5, shpD->y());
    lstD->update();
    if (chosen)
        TellChoice();
}

void TfrmOpz::TellChoice()
{
    if (!QAccessible::isActive() || !isVisible())
        return;
    for (TImage* image : imgD) {
        QAccessible::State changed;
        changed.selected = true;
        changed.focused = true;
        QAccessibleStateChangeEvent event(image, changed);
        QAccessible::updateAccessibility(&event);
    }
    TImage* chosen = ChosenImage();
    if (!chosen)
        return;
    if (lstD->hasFocus()) {
        NotifyAccessibleFocus(lstD, QAccessible::queryAccessibleInterface(chosen));
    } else {
        // The keys choose wherever the focus is: the choice is said all the same.
        Announce(this, chosen->accessibleName());
    }
}
