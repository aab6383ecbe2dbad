#pragma once

#include "core/oracle/TextBook.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

class TPrinter;

// The header of line position p: "Fiori" for a line of value 1, "Cuori" for one of value 0.
using Headers = std::array<const char*, kLineCount>;

struct SectionShape {
    HexagramIndex index = 0;
    int sentenza = 3;
    int immagine = 2;
    Headers headers{"Cuori", "Cuori", "Cuori", "Cuori", "Cuori", "Cuori"};
    std::array<int, kLineCount> lineTexts{2, 2, 2, 2, 2, 2};
    std::string lineTail = " del seme";
};

// A section of the book's format whose lines name what they are: "sen7.1" is the first
// Sentenza line of the section of index 7, "seme7.2.3" the third line of its position 2.
std::string Section(const SectionShape& s);

// A whole book of the longest sections: every block has its ten lines, and each section's
// line texts stand under the headers its moving lines look for.
std::string LongBook();

// Sends the printer's jobs to a PDF file on a whole A4 page without margins, so that a place
// on the page in millimetres is the place the printout drew at.
void PrintToPdf(TPrinter& printer, const QString& file);

// One word that pdftotext found, its box in millimetres from the page's top left corner.
struct PdfWord {
    QString text;
    int page = 0; // from 0
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfText {
    int pages = 0;
    double pageWidth = 0; // of the first page, mm
    double pageHeight = 0;
    std::vector<PdfWord> words;

    // The words in file order on the page; all pages for -1.
    QStringList Words(int page = -1) const;
    // The first word of that text; null when there is none.
    const PdfWord* Find(const QString& text, int page = -1) const;
    // The words that start the given run of words, in order on one page.
    const PdfWord* FindRun(const QString& run, int page = -1) const;
};

// False when poppler's pdftotext is not installed.
bool HavePdfTools();
// The words of a PDF file; nothing when pdftotext cannot read it.
std::optional<PdfText> ReadPdf(const QString& file);
// A page rendered at the given resolution, grey, without smoothing of lines.
QImage RenderPdfPage(const QString& file, int page, int dpi);
