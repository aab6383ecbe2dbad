#include "platform/Application.h"

#include "platform/Font.h"
#include "platform/Form.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <csignal>

namespace {

// Italian for what this program's dialogs show of Qt's and Qt's own catalogue leaves in English:
// the printer setup's duplex and page choices, the "Advanced" tab of its properties, and the
// names its file browser gives to places.
class QtTextGaps : public QTranslator {
public:
    explicit QtTextGaps(QObject* parent) : QTranslator(parent) {}

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* source, const char* disambiguation,
                      int /*n*/) const override
    {
        struct Text {
            const char* context;
            const char* source;
            const char* italian;
        };
        static const Text kTexts[] = {
            {"QPrintSettingsOutput", "Pages", "Pagine"},
            {"QPrintSettingsOutput", "Double Sided Printing", "Stampa fronte/retro"},
            {"QPrintSettingsOutput", "Off", "Disattivata"},
            {"QPrintSettingsOutput", "Long side binding", "Rilegatura sul lato lungo"},
            {"QPrintSettingsOutput", "Short side binding", "Rilegatura sul lato corto"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by "
             "a "
             "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "Indicare le pagine o gli intervalli separati da virgole; un intervallo è dato da due numeri "
             "separati da un trattino. Ad esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
            {"QPrintPropertiesWidget", "Advanced", "Avanzate"},
            {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
             "Alcune opzioni sono in conflitto: correggerle."},
            {"QAbstractFileIconProvider", "Drive", "Unità"},
            {"QAbstractFileIconProvider", "Folder", "Cartella"},
        };
        static_cast<void>(disambiguation);
        if (!context || !source)
            return {};
        for (const Text& text : kTexts)
            if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, source) == 0)
                return QString::fromUtf8(text.italian);
        return {};
    }
};

// While the window system is being reached: Qt ends the program with a fatal message (and a
// core dump) when none answers, which a user should get as a sentence and an exit code.
QStringList* g_platformWords = nullptr;

void WhileReachingTheScreen(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message)
{
    if (type != QtFatalMsg) {
        // Kept for the message below; passed on if the screen answers after all.
        if (g_platformWords)
            g_platformWords->append(message);
        return;
    }
    std::fputs("qel: non riesco ad aprire la finestra: nessuno schermo grafico risponde.\n"
               "Avviare Qel da una sessione grafica (DISPLAY o WAYLAND_DISPLAY).\n",
               stderr);
    if (g_platformWords)
        for (const QString& word : *g_platformWords)
            std::fprintf(stderr, "  %s\n", qPrintable(word));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

Application::Application(int& argc, char** argv)
{
    if (!QCoreApplication::instance()) {
        QStringList platformWords;
        g_platformWords = &platformWords;
        const QtMessageHandler qtHandler = qInstallMessageHandler(WhileReachingTheScreen);
        m_app = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(qtHandler);
        g_platformWords = nullptr;
        for (const QString& word : platformWords)
            qWarning("%s", qPrintable(word));
    }
    QCoreApplication::setApplicationName(QStringLiteral("Qel"));
    // A file size limit then makes a write fail with its message instead of ending the program
    // with the reading unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    // The name of the installed desktop entry, so that the desktop groups the windows under it.
    QGuiApplication::setDesktopFileName(QStringLiteral("qel"));
    InstallFontSubstitutions();
    // The program speaks Italian whatever the desktop's language, and so do Qt's own dialogs
    // (the printer's above all) where Qt's translations are installed.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Both go with the application that holds them.
    static QPointer<QTranslator> gapTexts;
    static QPointer<QTranslator> qtTexts;
    if (!qtTexts) {
        // Asked last: Qt's own catalogue, installed after it, is asked first.
        gapTexts = new QtTextGaps(QCoreApplication::instance());
        QCoreApplication::installTranslator(gapTexts);
        qtTexts = new QTranslator(QCoreApplication::instance());
        if (qtTexts->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTexts);
    }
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
    if (m_forms.empty())
        SetMainWindow(window.get());
    m_forms.push_back(std::move(window));
}

namespace {

constexpr const char* kPaintedProperty = "qelPainted";

// Runs its work once the main window has been painted for the first time.
class AfterPaint : public QObject {
public:
    AfterPaint(QWidget* window, QObject* context, std::function<void()> work)
        : QObject(window), m_context(context), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_due) {
            m_due = true;
            watched->setProperty(kPaintedProperty, true);
            // After the paint, and after the window's children have been painted in its pass.
            QTimer::singleShot(0, this, [this] {
                if (m_context)
                    m_work();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
    bool m_due = false;
};

} // namespace

void Application::AfterFirstPaint(QObject* context, std::function<void()> work)
{
    QWidget* main = MainForm();
    if (!main || main->property(kPaintedProperty).toBool()) {
        work();
        return;
    }
    new AfterPaint(main, context, std::move(work));
}

void Application::SetWindowIcon(const QIcon& icon)
{
    AfterFirstPaint(QCoreApplication::instance(), [icon] { QApplication::setWindowIcon(icon); });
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
    // The loop ends only when the main window closes, with 0; its own code is passed on so
    // that an end of any other kind shows.
    return QApplication::exec();
}
