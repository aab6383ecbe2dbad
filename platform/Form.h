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

// Runs a dialog modally; once it is gone, the window it belongs to (ModalOwner) is active again.
int RunModal(QDialog& dialog);
// The program's main window, which a window opened with none active belongs to.
void SetMainWindow(QWidget* window);

// The window a modal window opened now belongs to: the active one, else the modal one up,
// else the one a modal window just closed is giving the activation back to, else the main
// window; never except.
QWidget* ModalOwner(const QWidget* except = nullptr);

// A control that takes part in its window's key routing. Every such control of a window is
// offered the dialog keys (Qt::Key_Return for either Enter key, Qt::Key_Escape) before the
// focused control sees them, and the characters typed with Alt, for its accelerator; the
// first that takes one ends the offer.
class DialogKeyControl {
public:
    virtual ~DialogKeyControl() = default;
    virtual bool DialogKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        (void)key;
        (void)modifiers;
        return false;
    }
    virtual bool DialogChar(QChar c, Qt::KeyboardModifiers modifiers)
    {
        (void)c;
        (void)modifiers;
        return false;
    }
};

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

    // Whether pictures drawn at the ratio drawnAt are due to be drawn at the window's pixel
    // ratio now (never drawn: 0); drawnAt takes the present ratio.
    bool PicturesDue(qreal& drawnAt) const;
    int GetModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    // The form a control sits in, if its window is one.
    static Form* HoldingForm(QWidget* control);

    // Offers a dialog key or an accelerator character to the window's controls, in the order
    // they were created; true when one took it.
    bool OfferDialogKey(Qt::Key key, Qt::KeyboardModifiers modifiers);
    bool OfferDialogChar(QChar c, Qt::KeyboardModifiers modifiers);

    void done(int result) override;
    void reject() override;
    void accept() override;
    void setVisible(bool visible) override;

    // Builds what the window shows (its controls, texts, pictures, fonts), once: its first
    // showing does it before anything is painted, and so does whoever needs its controls
    // before that. A window that a user may never open costs start-up nothing more.
    void EnsureBuilt();
    bool Built() const { return m_built; }

protected:
    // What EnsureBuilt builds; a window that builds everything as it is made needs none.
    virtual void BuildContents() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CentreOnScreen();

    FormBorder m_border = FormBorder::Dialog;
    int m_modalResult = mrNone;
    bool m_placed = false;
    bool m_built = false;
};
