#pragma once

#include "app/QelWindows.h"
#include "controls/ShadeBtn.h"
#include "controls/ShadePnl.h"
#include "controls/ShadeSpd.h"
#include "oracle/Deck.h"
#include "oracle/TextBook.h"
#include "platform/Form.h"

#include <QPoint>
#include <QString>

class QAction;
class QLineEdit;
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

    // The other windows, known once they all exist: the title row's buttons show two of them.
    void SetWindows(const QelWindows& windows) { m_windows = windows; }

    QWidget* pnlD = nullptr;
    TShadePanel* hpnlCpn = nullptr;
    TShadeSpeed* hbHlp = nullptr;
    TShadeSpeed* hbInf = nullptr;
    TShadeSpeed* hbEsc = nullptr;
    TShadeButton* hbQel = nullptr;
    QLineEdit* edD = nullptr;
    QAction* mnuG = nullptr;
    QAction* mnuE = nullptr;

private:
    void FormCreate();
    void FormDestroy();
    void LoadTextBook();
    void mnuEClick();
    void hbHlpClick();
    void hbInfClick();
    void hbEscClick();

    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_programDirectory;
    QString m_bookPath;
    TextBook m_book;
    Reading m_reading;
    QelWindows m_windows;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
