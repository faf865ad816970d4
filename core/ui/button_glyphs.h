// button_glyphs.h — the program's own button and menu glyphs: small vector drawings, one for
// each index of the shared glyph set that a button, menu item or tool bar refers to.
#pragma once

#include <span>
#include <string_view>

#include <QImage>

namespace core {

// The size of every glyph of the set.
inline constexpr int kButtonGlyphSize = 16;

struct ButtonGlyphEntry {
    int index;
    std::string_view what;  // what the picture shows, for a reader of the set and of test output
};
// Every index that has a picture of its own, in index order.
std::span<const ButtonGlyphEntry> DrawnButtonGlyphs();

// The glyph of one index of the set, kButtonGlyphSize square with transparency; an index without
// a picture of its own gives a fully transparent image.
QImage ButtonGlyph(int index);

}  // namespace core
