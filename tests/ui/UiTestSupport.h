#pragma once

#include <QString>

#include <QTemporaryDir>
#include <sys/resource.h>

class QWidget;

#include <functional>
#include <memory>

// A program directory of its own for one test, optionally with a text book in it.
class ProgramFolder {
public:
    ProgramFolder();
    QString Path() const; // ends with "/"
    void PutBook(const QString& source);
    void PutFile(const QString& name, const QByteArray& bytes);

private:
    QTemporaryDir m_dir;
};

// What a modal box showed before it was answered.
struct ModalSeen {
    QString title;
    QString text;
    bool answered = false;
};

// Waits for the next modal window and clicks its button of that object name (a standard
// button or one of the program's own).
std::shared_ptr<ModalSeen> AnswerNextModal(const QString& buttonName);

// Runs the action on the next modal window once it is up; the action may end it.
void OnNextModal(std::function<void(QWidget* modal)> action);

// Stops the waits whose window never came and tells how many there were; run after every
// test, so that a stale wait fails its own test and cannot answer the next test's window.
int DropPendingModalWaits();

// Files may grow only to limit bytes while it lives, as with a full quota. The program ignores
// the signal that would otherwise end it, so the write gets an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};
