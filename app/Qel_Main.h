#pragma once

#include "oracle/Deck.h"
#include "oracle/TextBook.h"
#include "platform/Form.h"

#include <QString>

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;

// The main window: the question, the deal, the reading.
class TfrmQel : public Form {
    Q_OBJECT
public:
    // programDirectory: where QEL.TXT and QEL.LOG are looked for, ending with "/".
    explicit TfrmQel(const QString& programDirectory);
    ~TfrmQel() override;

    const QString& ProgramDirectoryPath() const { return m_programDirectory; }
    const QString& BookPath() const { return m_bookPath; }
    const TextBook& Book() const { return m_book; }
    Reading& CurrentReading() { return m_reading; }

    QWidget* pnlD = nullptr;
    QPushButton* hbQel = nullptr;
    QLineEdit* edD = nullptr;
    QAction* mnuG = nullptr;
    QAction* mnuE = nullptr;

private:
    void FormCreate();
    void FormDestroy();
    void LoadTextBook();
    void mnuEClick();

    QString m_programDirectory;
    QString m_bookPath;
    TextBook m_book;
    Reading m_reading;
};
