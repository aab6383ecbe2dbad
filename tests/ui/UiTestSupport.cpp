#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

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

std::shared_ptr<ModalSeen> AnswerNextModal(const QString& buttonName)
{
    auto seen = std::make_shared<ModalSeen>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, buttonName] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen->title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen->text = box->text();
        if (auto* button = modal->findChild<QAbstractButton*>(buttonName)) {
            seen->answered = true;
            timer->stop();
            timer->deleteLater();
            button->click();
        }
    });
    timer->start();
    return seen;
}
