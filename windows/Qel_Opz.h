#pragma once

#include "platform/Accessible.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/KeyFocus.h"

#include <QPixmap>

#include <array>

class TShadeButton;
class TfrmOpz;

// One back among the four: read out as an item of the backs' list, chosen or not.
class TBackImage : public TImage, public AccessibleControl {
    Q_OBJECT
public:
    TBackImage(QWidget* list, const TfrmOpz& window);

    QString AccessibleCaption() const override { return accessibleName(); }
    QAccessible::Role AccessibleRole() const override { return QAccessible::ListItem; }
    void AddAccessibleState(QAccessible::State& state) const override;

private:
    const TfrmOpz& m_window;
};

// The four backs as one list for the keyboard and a screen reader: Tab reaches it, the keys
// of the window choose. It lies over the whole row of backs and draws nothing but, while the
// keys are on it, a dotted line around the chosen back's frame.
class TBackList : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit TBackList(TfrmOpz& window);

    QString AccessibleCaption() const override { return QStringLiteral("Dorso delle carte"); }
    QAccessible::Role AccessibleRole() const override { return QAccessible::List; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const TfrmOpz& m_window;
    KeyFocus m_keyFocus;
};

// The frame drawn behind the chosen back: red inside a navy outline three pixels wide.
class TShapeFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The deck options window: the choice of one of four card backs.
class TfrmOpz : public Form {
    Q_OBJECT
public:
    TfrmOpz();

    // The chosen back, 1 to 4; the window's Tag of old.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The picture of the back numbered back (1 to 4); a null picture outside that range.
    QPixmap BackPicture(int back) const;
    // The image of the chosen back; none while the Tag is outside 1 to 4 or before the window
    // has its controls.
    TImage* ChosenImage() const;

    TShapeFrame* shpD = nullptr;
    TBackList* lstD = nullptr;
    std::array<TImage*, 4> imgD{};
    TShadeButton* hbOK = nullptr;
    TShadeButton* hbAnnulla = nullptr;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormKeyUp(int key);
    void imgD_1Click(TImage* sender);
    // chosen: the user chose the back just now, and a screen reader hears it.
    void PlaceFrame(bool chosen = true);
    // Tells a screen reader which back is chosen now.
    void TellChoice();
    // Draws the backs at the window's pixel ratio unless they are drawn at it already.
    void DrawBacks() const;
    mutable qreal m_backsRatio = 0;
    // The four backs, drawn when first needed: a deal needs them before the window shows.
    mutable std::array<QPixmap, 4> m_backs{};

    int m_tag = 1;
};
