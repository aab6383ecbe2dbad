#pragma once

#include "platform/Form.h"

#include <QPixmap>

#include <array>

class TImage;
class TShadeButton;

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

    TShapeFrame* shpD = nullptr;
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
    void PlaceFrame();
    // Draws the backs at the window's pixel ratio unless they are drawn at it already.
    void DrawBacks() const;
    mutable qreal m_backsRatio = 0;
    // The four backs, drawn when first needed: a deal needs them before the window shows.
    mutable std::array<QPixmap, 4> m_backs{};

    int m_tag = 1;
};
