// on_hold_glyphs.h — the pictures of the photos-on-hold window's tool buttons.
#pragma once

#include <memory>

class TBitmap;

namespace database {

enum class TOnHoldGlyph {
    TagsOn,
    TagsFlip,
    TagsOff,
    CheckSel,
    FlipSel,
    UnCheckSel,
    Delete,
    Print,
    Copy,
    Move,
    Database
};

// A 16 x 16 glyph on the transparent colour clOlive.
std::unique_ptr<TBitmap> OnHoldGlyph(TOnHoldGlyph glyph);

}  // namespace database
