#include "platform/Form.h"

#include "platform/Font.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace {

// Controls that take Enter themselves: a multi-line editor gets its new line.
bool WantsReturn(const QWidget* w)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    return false;
}

QChar TypedChar(const QKeyEvent* e)
{
    const int key = e->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return {static_cast<char16_t>('a' + (key - Qt::Key_A))};
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return {static_cast<char16_t>('0' + (key - Qt::Key_0))};
    return e->text().size() == 1 ? e->text().at(0) : QChar();
}

bool TypesText(const QKeyEvent* e)
{
    const QString text = e->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Sees every key press before the focused control does, and offers the dialog keys and the
// Alt characters to the controls of the form the key was typed in.
class DialogKeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        Form* form = Form::HoldingForm(w);
        if (!form)
            return false;
        // A key that a control passed on to its parent has been offered already.
        const QWidget* focus = QApplication::focusWidget();
        if (focus && focus != w && w->isAncestorOf(focus))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        bool taken = false;
        switch (key->key()) {
        case Qt::Key_Escape:
            taken = form->OfferDialogKey(Qt::Key_Escape, mods);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Both Enter keys are offered as the one the dialog keys know.
            if (!WantsReturn(w))
                taken = form->OfferDialogKey(Qt::Key_Return, mods);
            break;
        default:
            if (mods & Qt::AltModifier) {
                if (const QChar c = TypedChar(key); !c.isNull())
                    taken = form->OfferDialogChar(c, mods);
                // Alt+letter is a command key: one that no enabled command takes does nothing,
                // rather than type its letter into the focused edit. Ctrl+Alt stays text, as
                // AltGr arrives so on some systems.
                if (!taken && !(mods & Qt::ControlModifier) && TypesText(key))
                    taken = true;
            }
            break;
        }
        if (taken)
            key->accept();
        return taken;
    }
};

void InstallDialogKeyRouter()
{
    // The application owns the router, and the QPointer clears when it is deleted, so forms share
    // one filter and a later application object gets its own.
    static QPointer<DialogKeyRouter> router;
    if (!router && qApp) {
        router = new DialogKeyRouter(qApp);
        qApp->installEventFilter(router);
    }
}

std::vector<DialogKeyControl*> DialogKeyControls(QWidget* window)
{
    // Collected afresh for each offer, so controls added or removed since the last key are
    // accounted for.
    std::vector<DialogKeyControl*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (auto* c = dynamic_cast<DialogKeyControl*>(w))
            out.push_back(c);
    return out;
}

} // namespace

Form::Form(QWidget* parent) : QDialog(parent)
{
    setFont(WindowFont());
    setPalette(ClassicPalette());
    SetColor(clQelGrey);
    SetBorder(FormBorder::Dialog);
    // Only the main window ends the program when it closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    InstallDialogKeyRouter();
}

Form* Form::HoldingForm(QWidget* control)
{
    return control ? qobject_cast<Form*>(control->window()) : nullptr;
}

bool Form::OfferDialogKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    for (DialogKeyControl* c : DialogKeyControls(this))
        if (c->DialogKey(key, modifiers))
            return true;
    return false;
}

bool Form::OfferDialogChar(QChar ch, Qt::KeyboardModifiers modifiers)
{
    for (DialogKeyControl* c : DialogKeyControls(this))
        if (c->DialogChar(ch, modifiers))
            return true;
    return false;
}

void Form::SetBorder(FormBorder border)
{
    m_border = border;
    Qt::WindowFlags flags = Qt::Window;
    switch (border) {
    case FormBorder::Dialog:
        // A fixed size: a title and a close button, never minimise or maximise.
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint;
        break;
    case FormBorder::Sizeable:
        flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                Qt::WindowMinMaxButtonsHint;
        break;
    case FormBorder::None:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    }
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    setWindowFlags(onTop ? flags | Qt::WindowStaysOnTopHint : flags);
}

void Form::SetClientSize(int width, int height)
{
    // Set the border first: setFixedSize pins minimum and maximum size, and a later change to
    // Sizeable does not lift them.
    if (m_border == FormBorder::Sizeable)
        resize(width, height);
    else
        setFixedSize(width, height);
}

void Form::SetColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::SetStayOnTop(bool onTop)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

namespace {

// The window a closed modal window is giving the activation back to, until it has it.
QPointer<QWidget>& ActivationDue()
{
    static QPointer<QWidget> window;
    return window;
}

bool Usable(const QWidget* w, const QWidget* except)
{
    return w && w != except && w->isVisible();
}

QPointer<QWidget>& MainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void SetMainWindow(QWidget* window)
{
    MainWindowSlot() = window;
}

QWidget* ModalOwner(const QWidget* except)
{
    if (QWidget* active = QApplication::activeWindow(); Usable(active, except))
        return active;
    if (QWidget* modal = QApplication::activeModalWidget(); Usable(modal, except))
        return modal;
    // Between one modal window and the next (a message right after a prompt) no window is
    // active yet: the next belongs to the one the first gives the activation back to.
    if (QWidget* due = ActivationDue(); Usable(due, except))
        return due;
    // With no window active at all (the desktop has not told yet, or has given the activation
    // elsewhere), it still belongs to the program's main window: unowned, the desktop places it
    // anywhere and stacks it as a window of its own.
    if (QWidget* main = MainWindowSlot(); Usable(main, except))
        return main;
    return nullptr;
}

int RunModal(QDialog& dialog)
{
    const QPointer<QWidget> before = ModalOwner(&dialog);
    // A window with no parent is stacked over its owner and handed back to it by the window
    // manager only when it says whose it is.
    if (before && !dialog.parentWidget()) {
        dialog.winId();
        if (QWindow* handle = dialog.windowHandle())
            handle->setTransientParent(before->window()->windowHandle());
    }
    const int result = dialog.exec();
    // Closed, it belongs to no one: a hidden window linked to its owner could take the
    // activation back from it.
    if (QWindow* handle = dialog.windowHandle())
        handle->setTransientParent(nullptr);
    if (!before)
        return result;
    // Without a window manager nothing gives the activation back, and the shortcuts of the
    // window below would stay dead until it is clicked. The closing window gives up its
    // activation later, so look once that has happened; a window opened meanwhile keeps it,
    // and gives it back in turn when it closes.
    ActivationDue() = before;
    QTimer::singleShot(0, before, [before] {
        if (ActivationDue() == before)
            ActivationDue() = nullptr;
        if (QWidget* modal = QApplication::activeModalWidget(); Usable(modal, before))
            return;
        const QWidget* active = QApplication::activeWindow();
        if (before && before->isVisible() && (!active || !active->isVisible()))
            before->activateWindow();
    });
    return result;
}

bool Form::PicturesDue(qreal& drawnAt) const
{
    const qreal ratio = devicePixelRatioF();
    // Exact comparison works because drawnAt holds a copy of an earlier ratio. Starting from 0, a
    // ratio of 1 gives true, then false until the window's ratio changes, say to 2.
    if (drawnAt == ratio)
        return false;
    drawnAt = ratio;
    return true;
}

int Form::ShowModal()
{
    // Clears the result of an earlier run; one set before this call is lost too.
    m_modalResult = mrNone;
    return RunModal(*this);
}

void Form::SetModalResult(int result)
{
    m_modalResult = result;
    // Outside a modal run the result is only recorded and the window stays open.
    if (result != mrNone && isModal())
        done(result);
}

void Form::done(int result)
{
    // Stored before the base class ends the run, so handlers of its finished signal already see
    // the new result.
    m_modalResult = result;
    QDialog::done(result);
}

void Form::reject()
{
    done(mrCancel);
}

void Form::accept()
{
    done(mrOk);
}

void Form::EnsureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    BuildContents();
}

// Before the show, so that the controls come up with their window and its first paint shows
// them.
void Form::setVisible(bool visible)
{
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

void Form::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen();
    }
    QDialog::showEvent(event);
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // The dialog's own Esc and Enter handling is not ours: the windows decide what those keys do.
    QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call): QDialog's is skipped on purpose
}

void Form::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    // move() positions the window including its frame, so the frame is what gets centred.
    frame.moveCenter(area.center());
    move(frame.topLeft());
}
