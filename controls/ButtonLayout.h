#pragma once

#include "controls/GlyphStrip.h"
#include "platform/Canvas.h"

// Where a button face puts its glyph and caption.
struct ButtonLayout {
    TPoint GlyphPos{2, 2};
    TPoint CaptionPos; // top left corner of a plain caption
    TRect CaptionRect; // where DrawText places a raised or lowered caption
    unsigned Flags = DT_SINGLELINE;
};

// The placement of a glyph (gw x gh, ignored without one) and a caption (tw x th, ignored
// without one) on a w x h face, for every button that shows both: the glyph at margin from the
// edge the layout names, the caption spacing after it; a margin below 0 centres, a spacing below
// 0 centres the caption in the room the glyph leaves. The caption's room keeps inset from every
// edge: the shaded faces' two pixels of border, none on the plain buttons.
ButtonLayout CalcLayout(int w, int h, bool hasCaption, int tw, int th, bool hasGlyph, int gw, int gh,
                        TButtonLayout layout, int margin, int spacing, int inset = 2);
