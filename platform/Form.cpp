#include "platform/Form.h"

#include "platform/Font.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

Form::Form(QWidget* parent) : QDialog(parent)
{
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
    SetColor(clQelGrey);
    SetBorder(FormBorder::Dialog);
    // Only the main window ends the program when it closes.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void Form::SetBorder(FormBorder border)
{
    m_border = border;
    Qt::WindowFlags flags = Qt::Window;
    switch (border) {
    case FormBorder::Dialog:
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case FormBorder::Sizeable:
        flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint;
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

int Form::ShowModal()
{
    m_modalResult = mrNone;
    return exec();
}

void Form::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && isModal())
        done(result);
}

void Form::done(int result)
{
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
    QWidget::keyPressEvent(event);
}

void Form::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}
