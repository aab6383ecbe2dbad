#pragma once

#include <QIcon>
#include <QImage>

// The program's icon, the jester's head centred on a transparent square, drawn at the size
// asked for rather than scaled from a small bitmap; at 16 to 18 and 22 to 24 pixels, a head
// set pixel by pixel.
QImage QelIconImage(int size);

// Every window's icon, with the sizes the desktop asks for most.
QIcon QelIcon();
