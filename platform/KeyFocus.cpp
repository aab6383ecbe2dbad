/*
 * Decides when keyboard focus is made visible, and lets keys move it and press buttons. KeyFocus
 * holds the shown state, set from the reason of a focus event and, where that names neither key
 * nor mouse, from the last input seen across the application. A control may paint that state
 * itself through Track, or have a TFocusMark, which watches it from outside and paints a ring on
 * its parent.
 */
#include "platform/KeyFocus.h"

#include "platform/Color.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <limits>

namespace {

// Whether the user's last press was of a key or of a mouse button, for the focus that a window
// gives on its own (as it opens, as it comes back) rather than a key or a click directly.
class LastInput : public QObject {
public:
    // The watcher is made and installed at the first call; until it has seen a key press the
    // answer is false.
    static bool Key()
    {
        static LastInput* watcher = [] {
            auto* w = new LastInput;
            if (qApp) {
                w->setParent(qApp);
                qApp->installEventFilter(w);
            }
            return w;
        }();
        return watcher->m_key;
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        // A key that triggers a shortcut may arrive only as ShortcutOverride, with no KeyPress
        // after it, so both count.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            m_key = true;
        else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_key = false;
        return false;
    }

private:
    bool m_key = false;
};

bool ByKey(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

} // namespace

// Returns whether the look changed, not whether it is shown, so that the caller repaints only when
// needed.
bool KeyFocus::In(const QWidget* control, const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // A window opening, coming back, or a program placing the focus: shown when a key led there.
    const bool shown =
        control->hasFocus() && reason != Qt::MouseFocusReason && (ByKey(reason) || LastInput::Key());
    const bool changed = shown != m_shown;
    m_shown = shown;
    return changed;
}

bool KeyFocus::Out(const QFocusEvent* event)
{
    // The window's activation going, or a menu opening over it, leaves the look for the return.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !m_shown)
        return false;
    m_shown = false;
    return true;
}

// Expects focus events only: whatever is not a FocusIn is handled as a FocusOut.
void KeyFocus::Track(QWidget* control, const QFocusEvent* event)
{
    const bool changed = event->type() == QEvent::FocusIn ? In(control, event) : Out(event);
    if (changed)
        control->update();
}

// Scores the siblings that lie in the arrow's direction by the distance between centres and
// focuses the nearest. False, with the focus unmoved, for another key, without a parent or when no
// sibling qualifies.
bool MoveFocusInGroup(QWidget* from, int key, const std::function<bool(const QWidget*)>& inGroup)
{
    QPoint step;
    switch (key) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    default:
        return false;
    }
    QWidget* parent = from->parentWidget();
    if (!parent)
        return false;
    const QPoint here = from->geometry().center();
    QWidget* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == from || !inGroup(w) || !w->isEnabled() || w->isHidden())
            continue;
        const QPoint d = w->geometry().center() - here;
        // The part of the offset in the arrow's direction; zero or less means beside or behind,
        // which is no candidate.
        const int along = d.x() * step.x() + d.y() * step.y();
        if (along <= 0)
            continue;
        const int across = std::abs(d.x() * step.y()) + std::abs(d.y() * step.x());
        // Sideways offset counts double, to favour the same row or column: going right, (40, 10)
        // scores 40 + 2 * 10 = 60 and loses to (50, 0) with 50.
        const int distance = along + 2 * across;
        // On a tie the earlier child of the parent stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = w;
        }
    }
    if (!best)
        return false;
    // The Tab reason makes KeyFocus::In treat the move as made by key, so the new control shows
    // its focus.
    best->setFocus(Qt::TabFocusReason);
    return true;
}

bool ButtonKey(QWidget* button, const QKeyEvent* event, const std::function<void()>& press,
               const std::function<bool(const QWidget*)>& inGroup)
{
    // The keypad flag is ignored, so that the keypad's Enter presses too; with any other modifier
    // the key is left alone.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A disabled button still uses up the key, without pressing.
        if (button->isEnabled())
            press();
        return true;
    }
    return MoveFocusInGroup(button, key, inGroup);
}

TFocusMark::TFocusMark(QWidget* target, int margin, int line)
    : QObject(target), m_target(target), m_margin(margin), m_line(line)
{
    target->installEventFilter(this);
    // The ring lies outside the target, so it has to be painted on the parent. The parent is taken
    // here, once: the target must already sit in it.
    if (QWidget* parent = target->parentWidget())
        parent->installEventFilter(this);
}

// In the parent's coordinates, as geometry() is; a margin of 2 makes a target 100 wide a ring 104
// wide.
QRect TFocusMark::Ring() const
{
    return m_target->geometry().adjusted(-m_margin, -m_margin, m_margin, m_margin);
}

bool TFocusMark::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_target)
        return false;
    if (watched != m_target) {
        // The parent's background is painted before its paint event, its own drawing (a
        // border, a group's frame and title) after, away from the frame; the controls last.
        if (event->type() == QEvent::Paint && m_shown) {
            QPainter p(static_cast<QWidget*>(watched));
            const QColor navy = ToQColor(clNavy);
            const QRect r = Ring();
            const int l = m_line;
            p.fillRect(r.left(), r.top(), r.width(), l, navy);
            // bottom() is the last row inside the rectangle, hence the + 1: with bottom 23 and a
            // line of 2, rows 22 and 23 are filled.
            p.fillRect(r.left(), r.bottom() - l + 1, r.width(), l, navy);
            p.fillRect(r.left(), r.top(), l, r.height(), navy);
            p.fillRect(r.right() - l + 1, r.top(), l, r.height(), navy);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        m_focus.In(m_target, static_cast<QFocusEvent*>(event));
        break;
    case QEvent::FocusOut:
        m_focus.Out(static_cast<QFocusEvent*>(event));
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::Show:
        break;
    default:
        return false;
    }
    Update();
    // The filter only observes; the target still gets the event.
    return false;
}

void TFocusMark::Update()
{
    // KeyFocus keeps its state while the window is inactive, so real focus is asked for as well.
    m_shown = m_focus.Shown() && m_target->isVisible() && m_target->hasFocus();
    ShowCaret(m_shown);
    QWidget* parent = m_target->parentWidget();
    const QRect now = m_shown ? Ring() : QRect();
    if (!parent || now == m_painted)
        return;
    // Both places are repainted, so that a ring that moved or went leaves no trace; an empty
    // rectangle asks for nothing.
    parent->update(m_painted);
    parent->update(now);
    m_painted = now;
}

// Gives a read-only text its caret, and with it selection by keys, only while the ring shows. An
// editable one keeps its flags.
void TFocusMark::ShowCaret(bool show)
{
    auto* text = qobject_cast<QPlainTextEdit*>(m_target);
    if (!text || !text->isReadOnly())
        return;
    Qt::TextInteractionFlags flags = text->textInteractionFlags();
    flags.setFlag(Qt::TextSelectableByKeyboard, show);
    if (flags != text->textInteractionFlags())
        text->setTextInteractionFlags(flags);
}

void MakeReadableByKeys(QWidget& text)
{
    if (text.focusPolicy() == Qt::NoFocus)
        text.setFocusPolicy(Qt::TabFocus);
    // The text owns the mark as its parent object. With the line as wide as the margin, the ring
    // ends where the text begins.
    new TFocusMark(&text, 2, 2);
}

// Links each control to the one before it; null entries are skipped, so {a, null, b} links a to b.
void SetTabChain(std::initializer_list<QWidget*> controls)
{
    QWidget* before = nullptr;
    for (QWidget* w : controls) {
        if (!w)
            continue;
        if (before)
            QWidget::setTabOrder(before, w);
        before = w;
    }
}
