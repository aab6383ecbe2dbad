#pragma once

#include "platform/Form.h"

#include <array>

class QFrame;
class QPlainTextEdit;
class TNotebook;
class TShadeButton;
class TTabPanel;

// The elementary signs window: a reference card with one page for each of the eight
// three-line signs, chosen by a row of tabs. It is only hidden between uses, so it opens
// again on the page last shown.
class TfrmSEl : public Form {
    Q_OBJECT
public:
    TfrmSEl();

    static constexpr int kPageCount = 8;

    TTabPanel* tpSel = nullptr;
    TNotebook* nbSel = nullptr;
    QFrame* Panel1 = nullptr;
    TShadeButton* hbOk = nullptr;
    std::array<QPlainTextEdit*, kPageCount> Memo{};

private:
    void FormCreate();
};
