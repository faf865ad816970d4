// crop_cursors.cpp — the open and closed hand cursors: 32 x 32 monochrome, drawn from pixel
// maps, with their hot spots (15, 7) and (16, 12).
#include "controls/crop/crop_cursors.h"

#include <QBitmap>
#include <QImage>
#include <QWidget>
#include <map>
#include <string_view>
#include <vector>

namespace controls {

namespace {

// 'x' black, 'o' white, '.' transparent; rows shorter than 32 are padded with '.'.
const std::vector<std::string_view> kOpenHand = {
    "",
    "",
    "",
    "",
    "",
    "               xx",
    "           xx xoox",
    "          xoox xooxxx",
    "          xooxxooxoox",
    "           xooxooxoox x",
    "           xooxooxooxxox",
    "         xx xooooooooxoox",
    "        xoox xoooooooooox",
    "        xooox xooooooooox",
    "         xooxxoooooooooox",
    "          xooooooooooooox",
    "          xoooooooooooox",
    "           xooooooooooox",
    "            xooooooooox",
    "             xoooooooox",
    "              xoooooox",
    "              xoooooox",
};
// Uses the same characters and the same padding as kOpenHand.
const std::vector<std::string_view> kClosedHand = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "              xx xx xx",
    "             xooxooxoox",
    "             xooooooooxx",
    "            xxooooooooxox",
    "           xooxooooooooox",
    "           xoooooooooooox",
    "            xooooooooooox",
    "             xoooooooooox",
    "              xooooooooox",
    "              xoooooooox",
    "               xoooooox",
    "               xoooooox",
};

// Turns a pixel map into the two one-bit planes of a QCursor: 'x' sets bit and mask (black), 'o'
// sets the mask alone (white), and anything else leaves both at 0 (transparent).
QCursor MakeCursor(const std::vector<std::string_view>& rows, int hotX, int hotY) {
    QImage bits(32, 32, QImage::Format_Mono);
    QImage mask(32, 32, QImage::Format_Mono);
    // A new QImage has undefined contents; clearing both planes is what makes short and absent
    // rows transparent.
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < 32 && y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < 32 && x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            if (c == 'x' || c == 'o') mask.setPixel(x, y, 1);
            if (c == 'x') bits.setPixel(x, y, 1);
        }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hotX, hotY);
}

// Built on the first call. Nothing here removes an entry, and a std::map does not move its
// elements, so pointers into it stay valid when more are added.
std::map<TCursor, QCursor>& Table() {
    static std::map<TCursor, QCursor> table;  // the crop control's entries of the screen's cursors
    return table;
}

}  // namespace

void RegisterCropCursors() {
    auto& t = Table();
    // The open hand stands for both, since the two are added in the same call.
    if (t.count(crCropHandOpen)) return;
    t.emplace(crCropHandOpen, MakeCursor(kOpenHand, 15, 7));
    t.emplace(crCropHandClosed, MakeCursor(kClosedHand, 16, 12));
}

// The pointer leads into the static table; the caller must not delete it.
const QCursor* FindCropCursor(TCursor cursor) {
    const auto& t = Table();
    const auto it = t.find(cursor);
    return it == t.end() ? nullptr : &it->second;
}

void ApplyCursor(QWidget* widget, TCursor cursor) {
    // The table is asked first. A crop number used before RegisterCropCursors is not found and
    // goes to QtCursorShape like a standard one.
    if (const QCursor* c = FindCropCursor(cursor))
        widget->setCursor(*c);
    else
        widget->setCursor(QCursor(QtCursorShape(cursor)));
}

}  // namespace controls
