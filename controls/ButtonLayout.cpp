#include "controls/ButtonLayout.h"

ButtonLayout CalcLayout(int w, int h, bool hasCaption, int tw, int th, bool hasGlyph, int gw, int gh,
                        TButtonLayout layout, int margin, int spacing, int inset)
{
    ButtonLayout out;
    out.CaptionRect = {inset, inset, w - inset, h - inset};
    const int m = margin;
    // Alone and without a margin, the glyph or the caption is centred on the face.
    if (!hasGlyph) {
        if (!hasCaption)
            return out;
        if (m < 0) {
            out.CaptionPos = {(w - tw) / 2, (h - th) / 2};
            out.Flags |= DT_CENTER | DT_VCENTER;
            return out;
        }
    } else if (!hasCaption && m < 0) {
        out.GlyphPos = {(w - gw) / 2, (h - gh) / 2};
        return out;
    }

    // The axis the layout runs along; across it, the glyph and the caption are centred. Right
    // and bottom are left and top counted from the other edge.
    const bool across = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    const bool fromEnd = layout == TButtonLayout::blGlyphRight || layout == TButtonLayout::blGlyphBottom;
    const int length = across ? w : h;
    const int ga = hasGlyph ? (across ? gw : gh) : 0;
    const int ta = hasCaption ? (across ? tw : th) : 0;

    // Counted from the glyph's edge: where the glyph begins, and the caption's room.
    int glyph = m;
    int roomStart = inset;
    const int roomEnd = length - inset;
    bool centred = false;
    if (!hasGlyph) {
        roomStart += m;
    } else if (hasCaption && spacing < 0) {
        // Without a margin, three equal gaps; the caption centred in what the glyph leaves.
        glyph = m >= 0 ? m : (length - ga - ta) / 3;
        roomStart = glyph + ga;
        centred = true;
    } else if (hasCaption) {
        // Without a margin, the pair centred.
        glyph = m >= 0 ? m : (length - ga - spacing - ta) / 2;
        roomStart = glyph + ga + spacing;
    }

    // On the face: a centred caption is centred there, so that it rounds alike from either edge.
    const int glyphAt = fromEnd ? length - glyph - ga : glyph;
    const int low = fromEnd ? length - roomEnd : roomStart;
    const int high = fromEnd ? length - roomStart : roomEnd;
    const int captionAt = centred ? (low + high - ta) / 2 : fromEnd ? high - ta : low;
    if (hasCaption) {
        const unsigned centreAcross = across ? DT_VCENTER : DT_CENTER;
        const unsigned towardEnd = across ? DT_RIGHT : DT_BOTTOM;
        out.Flags |= centred ? DT_CENTER | DT_VCENTER : centreAcross | (fromEnd ? towardEnd : 0);
    }
    if (across) {
        out.CaptionRect.Left = low;
        out.CaptionRect.Right = high;
        if (hasGlyph)
            out.GlyphPos = {glyphAt, (h - gh) / 2};
        if (hasCaption)
            out.CaptionPos = {captionAt, (h - th) / 2};
    } else {
        out.CaptionRect.Top = low;
        out.CaptionRect.Bottom = high;
        if (hasGlyph)
            out.GlyphPos = {(w - gw) / 2, glyphAt};
        if (hasCaption)
            out.CaptionPos = {(w - tw) / 2, captionAt};
    }
    return out;
}
