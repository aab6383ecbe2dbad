#include "platform/Application.h"

#include "platform/Font.h"

#include <QWidget>

Application::Application(int& argc, char** argv)
{
    if (!QCoreApplication::instance())
        m_app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Qel"));
    // The name of the installed desktop entry, so that the desktop groups the windows under it.
    QGuiApplication::setDesktopFileName(QStringLiteral("qel"));
    InstallFontSubstitutions();
}

Application::~Application()
{
    while (!m_forms.empty())
        m_forms.pop_back();
    m_app.reset();
}

void Application::Adopt(std::unique_ptr<QWidget> window)
{
    window->setAttribute(Qt::WA_QuitOnClose, m_forms.empty());
    m_forms.push_back(std::move(window));
}

int Application::Run()
{
    if (QWidget* main = MainForm(); main && !main->isVisible()) {
        main->show();
        // Asked for explicitly: a borderless window on a display without a window manager is
        // otherwise never made active, and its shortcuts would not act.
        main->raise();
        main->activateWindow();
    }
    QApplication::exec();
    return 0;
}
