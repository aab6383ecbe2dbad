#pragma once

#include "platform/Form.h"

#include <QString>

class QLabel;
class TImage;
class TShadeButton;

// The information window: the program's name, what it is for, what inspired it, its version.
class TfrmInf : public Form {
    Q_OBJECT
public:
    TfrmInf();

    TImage* imgLt = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* Label3 = nullptr;
    TImage* Image3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    TShadeButton* hbOk = nullptr;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // The pictures are drawn at the first showing, at the ratio of the screen then.
    void DrawPictures();
    qreal m_picturesRatio = 0;
};
