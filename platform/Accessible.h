#pragma once

#include <QAccessible>
#include <QString>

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
};

// A caption as read out: "&" marks dropped, "&&" read as one "&".
QString AccessibleText(const QString& caption);

// Makes Qt's accessibility ask AccessibleControl widgets; called by every such control as it
// is made, and only the first call does something.
void InstallAccessibleControls();

// Tells the screen reader that a control's state or name changed.
void NotifyAccessibleState(QObject* control);
void NotifyAccessibleName(QObject* control);
