#pragma once

class QImage;
class QPainter;
class QPointF;

// The classic greyed look of a disabled picture, drawn at `at`: where `ink` has ink (its alpha),
// the highlight colour `offset` down and to the right, then the shadow colour over it in place.
// `offset` is in the painter's units.
void DrawEtched(QPainter& painter, const QPointF& at, const QImage& ink, double offset);
