#pragma once

#include <QIcon>
#include <QImage>

// The program's icon, the jester's head centred on a transparent square, drawn at the size
// asked for rather than scaled from a small bitmap.
QImage QelIconImage(int size);

// Every window's icon, with the sizes the desktop asks for most.
QIcon QelIcon();
