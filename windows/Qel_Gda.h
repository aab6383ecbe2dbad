#pragma once

#include "platform/Form.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class TShadeButton;

// The guide: how a consultation goes, and four notes. Resizable, but never so narrow that the
// beginning of its red line breaks, nor lower than twice its bottom panel.
class TfrmGda : public Form {
    Q_OBJECT
public:
    TfrmGda();

    // The smallest client width: the beginning of lblClick's caption on one line.
    int MinimumClientWidth();
    // The smallest outer height: twice the bottom panel.
    int MinimumOuterHeight();

    QFrame* Panel1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QFrame* pnlNote = nullptr;
    QLabel* lblClick = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QFrame* pnlOk = nullptr;
    TShadeButton* hbOK = nullptr;

protected:
    void BuildContents() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormResize();
    void ArrangePanels();
};
