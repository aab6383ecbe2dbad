/*
 * Provides what the UI tests share: a temporary program folder, waits for modal windows and a cap
 * on file size. A modal window holds up the code that opens it, so a wait is a timer started
 * beforehand that polls while the window's event loop runs. Each wait is also listed, so that
 * those left over can be counted and stopped.
 */
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

ProgramFolder::ProgramFolder()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString ProgramFolder::Path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void ProgramFolder::PutBook(const QString& source)
{
    ASSERT_TRUE(QFile::copy(source, Path() + QStringLiteral("QEL.TXT")));
}

void ProgramFolder::PutFile(const QString& name, const QByteArray& bytes)
{
    QFile file(Path() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

namespace {
// Waits still pending; a test that ends with one waited for a window that never came.
std::vector<QPointer<QTimer>>& PendingWaits()
{
    // A QPointer turns null when its timer is deleted, so finished waits may stay listed.
    static std::vector<QPointer<QTimer>> waits;
    return waits;
}
} // namespace

int DropPendingModalWaits()
{
    int dropped = 0;
    for (const QPointer<QTimer>& timer : PendingWaits()) {
        // A wait that has fired is stopped but perhaps not deleted yet; it does not count.
        if (timer && timer->isActive()) {
            ++dropped;
            timer->stop();
            timer->deleteLater();
        }
    }
    PendingWaits().clear();
    return dropped;
}

void OnNextModal(std::function<void(QWidget* modal)> action)
{
    auto* timer = new QTimer(qApp);
    PendingWaits().emplace_back(timer);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the action, which may run an event loop where the timer would fire again.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

std::shared_ptr<ModalSeen> AnswerNextModal(const QString& buttonName)
{
    auto seen = std::make_shared<ModalSeen>();
    OnNextModal([seen, buttonName](QWidget* modal) {
        seen->title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen->text = box->text();
        auto* button = modal->findChild<QWidget*>(buttonName);
        // Without that button, answered stays false.
        if (!button)
            return;
        seen->answered = true;
        if (auto* standard = qobject_cast<QAbstractButton*>(button))
            standard->click();
        else
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    });
    return seen;
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    // Only the soft limit changes; keeping the hard one lets the destructor raise it again.
    const rlimit lim{limit, m_old.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
}
