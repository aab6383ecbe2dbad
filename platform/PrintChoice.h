#pragma once

#include <QPageLayout>
#include <QString>

// What the printer setup chose for the jobs that follow, as plain values: the program prints
// without Qt's printer classes, which only the setup dialog needs.
struct TPrintChoice {
    enum class Sides { Auto, OneSided, LongEdge, ShortEdge };

    // The queue the jobs go to; empty for the user's default one.
    QString queue;
    // A PDF file the jobs are written to instead of a queue; empty for a queue.
    QString file;
    // The paper and margins chosen, in full-page mode when the printer's margins are ignored;
    // invalid until chosen, and a queue's job is then laid out on the queue's own paper, and one
    // for a file on A4.
    QPageLayout layout;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
    bool collate = true;
    Sides sides = Sides::Auto;
    bool grayscale = false;
    // The pages to print, both 0 for all of them.
    int fromPage = 0;
    int toPage = 0;

    bool ToFile() const { return !file.isEmpty(); }
    bool LayoutChosen() const { return layout.isValid(); }
};
