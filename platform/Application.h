#pragma once

#include <QApplication>
#include <QIcon>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The application object: its title, the windows created once at start-up, the message loop.
// The windows are freed when it ends, the last created first. It makes the QApplication
// unless one is already running (the tests keep one for all their windows).
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates a window and keeps it for the whole run; the first one created is the main window,
    // whose closing ends the message loop.
    template <class Window, class... Args>
    Window* CreateForm(Args&&... args)
    {
        auto window = std::make_unique<Window>(std::forward<Args>(args)...);
        Window* raw = window.get();
        Adopt(std::move(window));
        return raw;
    }

    QWidget* MainForm() const { return m_forms.empty() ? nullptr : m_forms.front().get(); }

    // The icon of every window of the program. A desktop has it drawn at each of its sizes as
    // a window first gets its native window, which would hold up the main window's first
    // paint: the windows get it once that paint is done (at once when there is none to wait for).
    void SetWindowIcon(const QIcon& icon);
    // Runs `work` once the main window has been painted for the first time, unless `context`
    // has gone by then; at once when it has been, or when there is no main window.
    void AfterFirstPaint(QObject* context, std::function<void()> work);

    // Runs the message loop until the main window closes; the loop's exit code, the program's.
    int Run();

private:
    void Adopt(std::unique_ptr<QWidget> window);

    std::unique_ptr<QApplication> m_app;
    std::vector<std::unique_ptr<QWidget>> m_forms;
};
