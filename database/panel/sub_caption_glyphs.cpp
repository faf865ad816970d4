// sub_caption_glyphs.cpp — the button glyphs as pixel maps: one character a pixel.
#include "database/panel/sub_caption_glyphs.h"

#include <array>
#include <string_view>
#include <vector>

namespace database {

namespace {

// '.' is the transparent olive of the strips; the other letters name colours.
TColor MapColor(char ch) {
    switch (ch) {
        case 'k':
            return clBlack;
        case 'w':
            return clWhite;
        case 'g':
            return clGray;
        case 's':
            return clSilver;
        case 'r':
            return clRed;
        case 'y':
            return clYellow;
        case 'l':
            return clLime;
        case 'b':
            return clBlue;
        case 'n':
            return clNavy;
        case 'a':
            return clAqua;
        case 'm':
            return clFuchsia;
        case 'e':
            return clGreen;
        default:
            return clOlive;
    }
}

std::unique_ptr<TBitmap> FromRows(const std::vector<std::string_view>& rows) {
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixelColor(x, y, MapColor(rows[y][x]));
    b->SetTransparentColor(clOlive);
    b->SetTransparent(true);
    b->Changed();
    return b;
}

// A curved arrow turning back to the left: undo the edits.
const std::vector<std::string_view> kRestore = {
    "................", "................", "....k...........", "...kk...........",
    "..kek...........", ".keeekkkkkk.....", "keeeeeeeeeek....", ".keeekkkkkeek...",
    "..kek......kek..", "...kk.......kek.", "....k.......kek.", "............kek.",
    "...........kek..", "........kkkek...", "........kkkk....", "................",
};

// Four paint pots in the four colours of the two modes.
const std::vector<std::string_view> kColor = {
    ".................", ".kkkkkkk.kkkkkkk.", ".kwwwwwk.kkkkkkk.", ".kwwwwwk.kkkkkkk.", ".kwwwwwk.kkkkkkk.",
    ".kwwwwwk.kkkkkkk.", ".kwwwwwk.kkkkkkk.", ".kkkkkkk.kkkkkkk.", ".................", ".kkkkkkk.kkkkkkk.",
    ".klllllk.kbbbbbk.", ".klllllk.kbbbbbk.", ".klllllk.kbbbbbk.", ".klllllk.kbbbbbk.", ".klllllk.kbbbbbk.",
    ".kkkkkkk.kkkkkkk.", ".................",
};

// A floppy disk; the second half is the same in grey for the disabled look.
const std::vector<std::string_view> kSave = {
    "................................", ".kkkkkkkkkkkkkk..gggggggggggggg.",
    ".knkwwwwwwwwknk..gsgwwwwwwwwgsg.", ".knkwwwwwwwwknk..gsgwwwwwwwwgsg.",
    ".knkwwwwwwwwknk..gsgwwwwwwwwgsg.", ".knkwwwwwwwwknk..gsgwwwwwwwwgsg.",
    ".knkwwwwwwwwknk..gsgwwwwwwwwgsg.", ".knnkkkkkkkknnk..gssggggggggssg.",
    ".knnnnnnnnnnnnk..gssssssssssssg.", ".knnkkkkkkkknnk..gssggggggggssg.",
    ".knnkssskkkknnk..gssgwwwggggssg.", ".knnkssskkkknnk..gssgwwwggggssg.",
    ".knnkssskkkknnk..gssgwwwggggssg.", "..kkkkkkkkkkkkk...ggggggggggggg.",
    "................................", "................................",
};

// A stack of records: the notes database.
const std::vector<std::string_view> kDatabase = {
    "................", "....kkkkkkkk....", "..kkaaaaaaaakk..", ".kaaaaaaaaaaaak.",
    ".kkaaaaaaaaaakk.", ".kekkkkkkkkkkek.", ".keeeeeeeeeeeek.", ".kkeeeeeeeeeekk.",
    ".kekkkkkkkkkkek.", ".keeeeeeeeeeeek.", ".kkeeeeeeeeeekk.", ".kekkkkkkkkkkek.",
    ".keeeeeeeeeeeek.", "..kkeeeeeeeekk..", "....kkkkkkkk....", "................",
};

}  // namespace

std::unique_ptr<TBitmap> SubCaptionGlyph(const std::string& name) {
    if (name == "BRestore") return FromRows(kRestore);
    if (name == "BColor") return FromRows(kColor);
    if (name == "BSave") return FromRows(kSave);
    if (name == "BDatabase2") return FromRows(kDatabase);
    return nullptr;
}

}  // namespace database
