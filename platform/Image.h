#pragma once

#include <QLabel>

// A picture that answers clicks; Tag tells like images apart in a shared handler.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // Shows a copy of the picture, sized to it.
    void SetPicture(const QPixmap& picture);

signals:
    void OnClick(TImage* sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
    bool m_pressed = false;
};
