/*
 * Lets screen readers read and press widgets that implement AccessibleControl. Once the factory is
 * installed, Qt calls it for an object and gets an OwnControlInterface, which puts the control's
 * own answers on top of those of QAccessibleWidget. In the other direction, the two Notify
 * functions send events that tell a listening client to ask again.
 */
#include "platform/Accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

// "&Apri" becomes "Apri" and "A && B" becomes "A & B"; a lone "&" at the end is dropped.
QString AccessibleText(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const bool mark = caption.at(i) == QLatin1Char('&');
        if (mark && i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
            ++i; // "&&" is one "&"
        else if (mark)
            continue;
        out += caption.at(i);
    }
    return out.trimmed();
}

namespace {

class OwnControlInterface : public QAccessibleWidget {
public:
    OwnControlInterface(QWidget* widget, AccessibleControl* control)
        : QAccessibleWidget(widget, control->AccessibleRole()), m_control(control)
    {
    }

    QAccessible::Role role() const override { return m_control->AccessibleRole(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // A name set on the widget wins and is returned as it is, with any "&" kept; only the
            // caption has its marks removed.
            const QString set = widget()->accessibleName();
            return set.isEmpty() ? AccessibleText(m_control->AccessibleCaption()) : set;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        m_control->AddAccessibleState(s);
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_control->AccessiblePressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        // A press on a disabled or unpressable control is dropped here and not passed on to the
        // base class.
        if (name != pressAction())
            QAccessibleWidget::doAction(name);
        else if (widget()->isEnabled() && m_control->AccessiblePressable())
            m_control->AccessiblePress();
    }

private:
    // The same object as widget(), seen through its other base class; not owned.
    AccessibleControl* m_control;
};

QAccessibleInterface* OwnControlFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* control = dynamic_cast<AccessibleControl*>(widget))
        return new OwnControlInterface(widget, control);
    // A null result tells Qt that this factory does not handle the object, so other factories and
    // Qt's own widgets still get their turn.
    return nullptr;
}

} // namespace

void InstallAccessibleControls()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(OwnControlFactory);
}

void NotifyAccessibleState(QObject* control)
{
    if (!QAccessible::isActive())
        return;
    // The flags name the states that may have changed, not their new values; the client reads
    // those through state().
    QAccessibleStateChangeEvent event(control, [] {
        QAccessible::State changed;
        changed.pressed = true;
        changed.checked = true;
        changed.disabled = true;
        return changed;
    }());
    QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleName(QObject* control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
