#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QFocusEvent;
class QKeyEvent;

// Whether a control shows that it has the keyboard focus: only once a key has brought the
// focus there (Tab, an arrow, a window opened or closed by a key), so that a window used with
// the mouse looks exactly as it always did.
class KeyFocus {
public:
    // From the control's focus events; true when the look changed. A dialog coming up tells
    // its first control of the focus as if Tab had brought it, before the control has it: that
    // one is not taken for a key.
    bool In(const QWidget* control, const QFocusEvent* event);
    bool Out(const QFocusEvent* event);
    // Both, for a control that draws the mark itself: from its focusInEvent or focusOutEvent,
    // it is repainted at the next paint when the look changed, so that a focus passing through
    // on its way elsewhere (as when a panel hides) never shows.
    void Track(QWidget* control, const QFocusEvent* event);
    bool Shown() const { return m_shown; }

private:
    bool m_shown = false;
};

// The arrow keys within a group of buttons: the focus goes to the nearest enabled, visible
// member of the group in the arrow's direction. False when the key is no arrow or no member
// lies that way.
bool MoveFocusInGroup(QWidget* from, int key, const std::function<bool(const QWidget*)>& inGroup);

// The keys of a button that a click does not focus: Space and Enter press it (when it is
// enabled), the arrows go through its group. True when the key was the button's.
bool ButtonKey(QWidget* button, const QKeyEvent* event, const std::function<void()>& press,
               const std::function<bool(const QWidget*)>& inGroup);

// A frame in the program's own navy drawn around a control that shows no focus of its own
// (a card, a text), while the keyboard focus is on it by a key. It is painted on the
// control's parent, around the control: no widget of its own, so nothing a screen reader or
// the mouse would meet. Around a read-only text it also brings the caret, so that the text can
// be read line by line, and only then: a click shows the text as it always did.
class TFocusMark : public QObject {
public:
    // margin: how far the frame stands out from the control; line: its width. The control
    // owns the mark.
    TFocusMark(QWidget* target, int margin, int line);

    bool Shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect Ring() const;
    void Update();
    void ShowCaret(bool show);

    QPointer<QWidget> m_target;
    int m_margin;
    int m_line;
    KeyFocus m_focus;
    bool m_shown = false;
    QRect m_painted; // where the frame was last asked to be drawn
};

// A read-only text (a memo or a one-line edit) that the keyboard reads line by line, with the
// mark around it while the keys are there. One that takes no focus yet becomes one that Tab
// reaches and a click does not; one that a click focuses keeps that.
void MakeReadableByKeys(QWidget& text);

// The order Tab goes through the controls: each after the one before it in the list. Tab
// skips those that are hidden, disabled or take no focus at the time.
void SetTabChain(std::initializer_list<QWidget*> controls);
