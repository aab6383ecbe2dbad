#pragma once

#include "core/oracle/Deck.h"
#include "core/oracle/TextBook.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

class TPrinter;

// What a sign's block prints of it: the captions the reading view shows and its number.
struct PrintedSign {
    QString name;
    QString upper;
    QString lower;
    QString intrinsic;
    HexagramIndex index = 0;
};

// A finished reading as the printout sees it, taken when the print command starts, so that
// what the user does while the pages go out does not change them.
struct PrintedReading {
    QString title; // the main window's caption
    QString question;
    PrintedSign segno;
    PrintedSign mutamento;
    bool moving = false;
    std::array<ShortString, kLineCount> suitNames{};
};

// The reading as the printout takes it: its signs' names and elementary signs from the book, as
// the sign view shows them, with the window's title and the question.
PrintedReading PrintedReadingOf(const TextBook& book, const Reading& reading, const QString& title,
                                const QString& question);

// Where a printout put its blocks, in millimetres; for the checks of the layout.
struct PrintoutLayout {
    double pageRight = 0;
    double pageBottom = 0;
    int pages = 0;
    double mutamentoTop = 0;      // the Mutamento's first line, 0 without one
    std::vector<double> bodyEnds; // by page, the bottom of its lowest line of the body
};

// Prints the reading on the printer in portrait: a heading with the logo, the title, the date
// and the time, the question in its frame, the Segno, its moving lines, the Mutamento (on a
// second page when the first has no room left), and the identification line up the left
// margin of every page. Tells the user itself when the job cannot start ("Errore Stampante")
// and then returns false.
bool PrintReading(TPrinter& printer, const TextBook& book, const PrintedReading& reading,
                  const QDateTime& now, PrintoutLayout* layout = nullptr);

// The text that runs up the left margin.
QString IdentificationText(const QString& title);
