// preview_layout.cpp — the tiling grid, the comparison placement, sizes and texts of the previews.
#include "mainwindow/previews/preview_layout.h"

#include <cmath>
#include <cstdio>

namespace mainwindow {

// Works out window rectangles, sizes, scroll positions and texts as plain calculations, without
// touching a window. TilePreviewRects takes its rows and columns from TilePreviewGrid, and
// PreviewFileOfCaption undoes PreviewMenuCaption. The functions share no state.
TileGrid TilePreviewGrid(int n) {
    if (n <= 0) return {};
    TileGrid g{1, 1};
    // For n = 5 the columns x rows go 1 x 1, 2 x 1, 2 x 2, 3 x 2.
    while (g.rows * g.columns < n) {
        if (g.rows < g.columns)
            ++g.rows;
        else
            ++g.columns;
    }
    return g;
}

std::vector<TRect> TilePreviewRects(int n, TPoint origin, int width, int height) {
    const TileGrid g = TilePreviewGrid(n);
    std::vector<TRect> rects;
    // Must precede the divisions below, since the grid then has 0 columns and rows.
    if (n <= 0) return rects;
    const int w = width / g.columns, h = height / g.rows;
    for (int i = 0; i < n; ++i) {
        const int x = origin.X + (i % g.columns) * w, y = origin.Y + (i / g.columns) * h;
        rects.emplace_back(x, y, x + w, y + h);
    }
    return rects;
}

ComparisonPlacement PlaceComparison(int mode, int workWidth, int workHeight, TPoint start, int rightEdge) {
    const int w = workWidth / 2;
    const int h = mode == 0 ? workHeight / 2 : workHeight;
    TPoint at = start;
    const auto place = [&](int width) {
        const TRect r(at.X, at.Y, at.X + width, at.Y + h);
        at.X += w;
        // With 1600 pixels from 0 and w = 800, the second window moves `at` to 1600; another would
        // end at 2400, so it wraps to the next row.
        if (at.X + w > rightEdge) {
            at.X = start.X;
            at.Y += h;
        }
        return r;
    };
    ComparisonPlacement p;
    p.first = place(w);
    if (mode == 0) p.second = place(w);
    // Uses the position the earlier place calls left behind, so it must come last.
    p.comparison = TRect(at.X, at.Y, at.X + (mode == 0 ? workWidth : w), at.Y + h);
    return p;
}

TSize PreviewStartSize(bool rememberedFlag, int storedWidth, int storedHeight, int formWidth,
                       int formHeight) {
    // The product is widened to avoid int overflow, and the sign tests reject two negative sizes,
    // whose product is positive.
    if (rememberedFlag && static_cast<long long>(storedWidth) * storedHeight != 0 && storedWidth > 0 &&
        storedHeight > 0)
        return {storedWidth, storedHeight};
    return {formWidth, formHeight};
}

int ZoomEntryScroll(int mouse, int pictureSize, int fitSize, double scale, int clientSize) {
    const double ratio = static_cast<double>(pictureSize) / (fitSize > 0 ? fitSize : 1);
    // The result can be negative: mouse 0 with a 300-pixel client gives -150.
    return static_cast<int>(std::trunc(mouse * ratio * scale)) - clientSize / 2;
}

std::string PreviewMenuCaption(const std::string& file) {
    std::string caption = "View ";
    for (char c : file) {
        caption += c;
        if (c == '&') caption += '&';
    }
    return caption;
}

std::string PreviewFileOfCaption(const std::string& caption) {
    std::string text = caption.rfind("View ", 0) == 0 ? caption.substr(5) : caption;
    std::string file;
    for (std::size_t i = 0; i < text.size(); ++i) {
        file += text[i];
        // Skips the second "&" of a pair only; a single one is kept, so "a&&&b" becomes "a&&b".
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
    }
    return file;
}

std::string PixelReadout(int x, int y, int red, int green, int blue) {
    char rgb[40];
    std::snprintf(rgb, sizeof rgb, "RGB(%3d:%3d:%3d)", red, green, blue);
    return "X:" + std::to_string(x) + ",  Y:" + std::to_string(y) + "     " + rgb;
}

}  // namespace mainwindow
