#include "platform/Accessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <vector>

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

constexpr const char* kRoleProperty = "qelAccessibleRole";
constexpr const char* kStatusNoteName = "qelStatusNote";

// One drawn item of a control; it has no object of its own, so Qt keeps it by its id.
class ItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemInterface(QWidget* widget, AccessibleControl* control, int item)
        : m_widget(widget), m_control(control), m_item(item)
    {
    }

    bool isValid() const override { return m_widget && m_item < m_control->AccessibleItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_widget); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*unused*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_control->AccessibleItemName(m_item) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_control->AccessibleItemRect(m_item);
        return {m_widget->mapToGlobal(r.topLeft()), r.size()};
    }

    QAccessible::Role role() const override { return m_control->AccessibleItemRole(); }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const bool current = m_control->AccessibleCurrentItem() == m_item;
        s.selectable = true;
        s.selected = current;
        s.focusable = m_widget->focusPolicy() != Qt::NoFocus;
        s.focused = current && m_widget->hasFocus();
        s.disabled = !m_widget->isEnabled();
        s.invisible = !m_widget->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString& /*actionName*/) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && m_widget->isEnabled())
            m_control->AccessibleItemPress(m_item);
    }

private:
    QPointer<QWidget> m_widget;
    AccessibleControl* m_control;
    int m_item;
};

// The items' interfaces, by control, made when first asked for and let go with the control.
std::map<const QObject*, std::vector<QAccessible::Id>>& ItemIds()
{
    static std::map<const QObject*, std::vector<QAccessible::Id>> ids;
    return ids;
}

QAccessibleInterface* Item(QWidget* widget, AccessibleControl* control, int item)
{
    auto [at, fresh] = ItemIds().try_emplace(widget);
    std::vector<QAccessible::Id>& ids = at->second;
    if (fresh)
        QObject::connect(widget, &QObject::destroyed, [widget] {
            const auto found = ItemIds().find(widget);
            if (found == ItemIds().end())
                return;
            for (QAccessible::Id id : found->second)
                QAccessible::deleteAccessibleInterface(id);
            ItemIds().erase(found);
        });
    // Qt's registry owns each from here; the control's end deletes it there.
    // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
    while (static_cast<int>(ids.size()) <= item)
        ids.push_back(QAccessible::registerAccessibleInterface(
            new ItemInterface(widget, control, static_cast<int>(ids.size()))));
    // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
    return QAccessible::accessibleInterface(ids[static_cast<std::size_t>(item)]);
}

// The children a reader finds: those not hidden. A control hidden until its time (a card not
// dealt, the Mutamento behind the Segno) is not there until it shows.
QList<QWidget*> ShownChildren(const QWidget* widget)
{
    QList<QWidget*> shown;
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && !w->isHidden())
            shown << w;
    }
    return shown;
}

// An interface whose child widgets are those shown, after any drawn items of its own.
class ShownChildrenInterface : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return Items() + static_cast<int>(ShownChildren(widget()).size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < Items())
            return ItemAt(index);
        const QList<QWidget*> shown = ShownChildren(widget());
        const int at = index - Items();
        return at < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(at)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < Items(); ++i)
            if (child == ItemAt(i))
                return i;
        auto* w = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
        const qsizetype at = w ? ShownChildren(widget()).indexOf(w) : -1;
        return at < 0 ? -1 : Items() + static_cast<int>(at);
    }

protected:
    virtual int Items() const { return 0; }
    virtual QAccessibleInterface* ItemAt(int /*unused*/) const { return nullptr; }
};

class OwnControlInterface : public ShownChildrenInterface {
public:
    OwnControlInterface(QWidget* widget, AccessibleControl* control)
        : ShownChildrenInterface(widget, control->AccessibleRole()), m_control(control)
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

    QAccessibleInterface* focusChild() const override
    {
        const int current = m_control->AccessibleCurrentItem();
        if (widget()->hasFocus() && current >= 0 && current < Items())
            return ItemAt(current);
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < Items(); ++i)
            if (m_control->AccessibleItemRect(i).contains(local))
                return ItemAt(i);
        return QAccessibleWidget::childAt(x, y);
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

protected:
    int Items() const override { return m_control->AccessibleItemCount(); }
    QAccessibleInterface* ItemAt(int index) const override { return Item(widget(), m_control, index); }

private:
    // The same object as widget(), seen through its other base class; not owned.
    AccessibleControl* m_control;
};

// A plain widget with the role the windows gave it. A window keeps its title as its name
// unless it was given one.
class RoledInterface : public ShownChildrenInterface {
public:
    RoledInterface(QWidget* widget, QAccessible::Role role) : ShownChildrenInterface(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

// A group box of the windows: named by its title, its hidden controls left out.
class GroupInterface : public ShownChildrenInterface {
public:
    explicit GroupInterface(QGroupBox* box) : ShownChildrenInterface(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return ShownChildrenInterface::text(t);
        const QString set = widget()->accessibleName();
        return set.isEmpty() ? AccessibleText(static_cast<QGroupBox*>(widget())->title()) : set;
    }
};

// Tells a reader that a control came into its parent's children or left them, as it shows or
// hides; a window's own showing and hiding Qt tells itself.
class ShownChildrenWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShowToParent && type != QEvent::HideToParent) || !QAccessible::isActive())
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->isWindow() || !w->parentWidget())
            return false;
        // Only a parent that leaves hidden controls out changes its children so.
        if (!dynamic_cast<ShownChildrenInterface*>(QAccessible::queryAccessibleInterface(w->parentWidget())))
            return false;
        QAccessibleEvent changed(w, type == QEvent::ShowToParent ? QAccessible::ObjectCreated
                                                                 : QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&changed);
        return false;
    }
};

QAccessibleInterface* OwnControlFactory(const QString& /*unused*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* control = dynamic_cast<AccessibleControl*>(widget))
        return new OwnControlInterface(widget, control);
    const QVariant role = widget->property(kRoleProperty);
    if (role.isValid())
        return new RoledInterface(widget, static_cast<QAccessible::Role>(role.toInt()));
    // Qt's own reads a checkable group box as the check box it also is.
    if (widget->metaObject() == &QGroupBox::staticMetaObject &&
        !static_cast<QGroupBox*>(widget)->isCheckable())
        return new GroupInterface(static_cast<QGroupBox*>(widget));
    return nullptr;
}

// The window's status note: a widget of no size that paints nothing, read as a notification.
QWidget* FindStatusNote(const QWidget* window)
{
    for (QObject* child : window->children())
        if (child->objectName() == QLatin1String(kStatusNoteName))
            return qobject_cast<QWidget*>(child);
    return nullptr;
}

// Made hidden, shown by the first announcement.
QWidget* MakeStatusNote(QWidget* window)
{
    auto* note = new QWidget(window);
    // Before anything asks for its interface, which keeps the role it was made with.
    SetAccessibleRole(note, QAccessible::Notification);
    note->setObjectName(QLatin1String(kStatusNoteName));
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setFocusPolicy(Qt::NoFocus);
    note->setGeometry(0, 0, 1, 1);
    note->hide();
    return note;
}

} // namespace

void InstallAccessibleControls()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(OwnControlFactory);
    if (qApp)
        qApp->installEventFilter(new ShownChildrenWatcher(qApp));
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    InstallAccessibleControls();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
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

void NotifyAccessibleCurrentItem(QWidget* widget)
{
    auto* control = dynamic_cast<AccessibleControl*>(widget);
    if (!QAccessible::isActive() || !control)
        return;
    const int current = control->AccessibleCurrentItem();
    if (current < 0 || current >= control->AccessibleItemCount())
        return;
    QAccessibleInterface* item = Item(widget, control, current);
    QAccessibleEvent selected(item, QAccessible::Selection);
    QAccessible::updateAccessibility(&selected);
    if (widget->hasFocus())
        NotifyAccessibleFocus(widget, item);
}

void NotifyAccessibleFocus(QWidget* widget, QAccessibleInterface* item)
{
    // After the control's own focus event, which Qt sends once the focus has arrived: the
    // reader then rests on the item, not on the control around it.
    const QAccessible::Id id = QAccessible::uniqueId(item);
    QTimer::singleShot(0, widget, [widget, id] {
        QAccessibleInterface* now = QAccessible::accessibleInterface(id);
        if (!now || !widget->hasFocus() || !QAccessible::isActive())
            return;
        QAccessibleEvent focused(now, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    });
}

void Announce(QWidget* inWindow, const QString& text)
{
    if (!inWindow)
        return;
    QWidget* window = inWindow->window();
    QWidget* note = FindStatusNote(window);
    const bool first = !note;
    if (first)
        note = MakeStatusNote(window);
    note->setAccessibleName(text);
    // A reader speaks a notification as it shows. The note shows once, then is told as shown
    // anew at each announcement, also of the text before: it stays where it is, so that
    // nothing is laid out or painted for it.
    if (first) {
        note->show();
    } else if (QAccessible::isActive()) {
        QAccessibleEvent shown(note, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

QString LastAnnouncement(const QWidget* inWindow)
{
    const QWidget* note = inWindow ? FindStatusNote(inWindow->window()) : nullptr;
    return note ? note->accessibleName() : QString();
}
