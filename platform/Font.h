#pragma once

#include <QFont>
#include <QString>

// A font as the windows name it ("MS Sans Serif", 8 points), at 96 dots per inch: 8 points is
// an 11-pixel font on every screen, so that layouts in pixels hold.
QFont MakeFont(const QString& family, int points, bool bold = false);

// The windows' own face, "MS Sans Serif" at 8 points, plain or bold.
QFont WindowFont(bool bold = false);

// Points to pixels at 96 dots per inch, rounded as the windows round them.
int PointsToPixels(int points);

// Maps the faces the windows name onto installed, metric-compatible ones.
void InstallFontSubstitutions();
