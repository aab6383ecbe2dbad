#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

// What one of the program's own painted controls tells a screen reader. Qt knows its own
// widgets; ours draw themselves, so each says its name, role and state through this.
class AccessibleControl {
public:
    virtual ~AccessibleControl() = default;

    // The name read out: the caption without its "&", unless the widget has an accessible name.
    virtual QString AccessibleCaption() const = 0;
    virtual QAccessible::Role AccessibleRole() const = 0;
    // Adds what the control knows beyond enabled, visible and focus (pressed, checked...).
    virtual void AddAccessibleState(QAccessible::State& state) const { (void)state; }
    // Whether the control can be pressed by the screen reader's action, and doing it.
    virtual bool AccessiblePressable() const { return false; }
    virtual void AccessiblePress() {}

    // Parts the control draws itself and a reader should find one by one (tabs, say): read
    // out as children of their own, before the control's child widgets.
    virtual int AccessibleItemCount() const { return 0; }
    virtual QString AccessibleItemName(int item) const
    {
        (void)item;
        return {};
    }
    virtual QAccessible::Role AccessibleItemRole() const { return QAccessible::ListItem; }
    // In the control's own coordinates.
    virtual QRect AccessibleItemRect(int item) const
    {
        (void)item;
        return {};
    }
    // The chosen item, which also holds the focus while the control does; -1 for none.
    virtual int AccessibleCurrentItem() const { return -1; }
    virtual void AccessibleItemPress(int item) { (void)item; }
};

// A caption as read out: "&" marks dropped, "&&" read as one "&".
QString AccessibleText(const QString& caption);

// Makes Qt's accessibility ask AccessibleControl widgets; called by every such control as it
// is made, and only the first call does something.
void InstallAccessibleControls();

// The role a screen reader is told for a plain widget of the windows (a panel, a picture, a
// window), in place of the one Qt would guess from its class.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// Tells the screen reader that a control's state or name changed.
void NotifyAccessibleState(QObject* control);
void NotifyAccessibleName(QObject* control);
// The control's current item changed: the reader hears it chosen, and focused when the
// control has the focus.
void NotifyAccessibleCurrentItem(QWidget* widget);
// The reader is told that an item of a focused control (one of its drawn items or a child of
// it) has the focus.
void NotifyAccessibleFocus(QWidget* widget, QAccessibleInterface* item);

// Says a short text to a screen reader, for a change that moves no focus (the cards dealt, a
// reading saved). Qt 6.4 has no announcement event: the window's status note, a notification
// that draws nothing, takes the text and is told as shown anew, and a reader speaks a
// notification as it shows.
void Announce(QWidget* inWindow, const QString& text);
// What the window's status note said last; empty before the first announcement.
QString LastAnnouncement(const QWidget* inWindow);
