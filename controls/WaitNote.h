#pragma once

#include <QLabel>
#include <QString>

// A note laid over part of a window while the window waits for something outside it, such as
// another copy of the program that holds a file: it tells what is awaited, and goes when the
// wait ends. The window goes on answering underneath; the note takes no input.
class TWaitNote : public QLabel {
    Q_OBJECT
public:
    // Placed at `place` in the parent; hidden until shown.
    TWaitNote(QWidget* parent, const QRect& place, const QString& text);

    // Shown above its siblings, and told to a screen reader as it comes; hide() takes it away.
    void Appear();
};
