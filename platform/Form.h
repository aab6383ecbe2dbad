#pragma once

#include "platform/Color.h"

#include <QDialog>

// What a window ends its modal run with; a form ends the run when it gets a result other
// than mrNone. Closing a form by its window button gives mrCancel.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

enum class FormBorder { Dialog, Sizeable, None };

// A window of the program: built with the absolute geometry of its layout, centred on the
// screen at its first showing, shown modally or as the main window.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    void SetBorder(FormBorder border);
    void SetClientSize(int width, int height);
    void SetColor(TColor color);
    void SetStayOnTop(bool onTop);
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }

    // Shows the form modally and returns the modal result that ended it.
    int ShowModal();
    int GetModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    void done(int result) override;
    void reject() override;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CentreOnScreen();

    FormBorder m_border = FormBorder::Dialog;
    int m_modalResult = mrNone;
    bool m_placed = false;
};
