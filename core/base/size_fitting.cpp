// size_fitting.cpp — size fitting, screen capture and the primary mouse button.
#include "core/base/size_fitting.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>
#include <limits>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace core {

namespace {

std::uint32_t RoundSide(double v) {
    const double r = std::nearbyint(v);  // ties to even, as the processor rounds
    if (r < 1) return 1;
    if (r > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(r);
}

void FitAfterDefaults(std::uint32_t w, std::uint32_t h, std::uint32_t boxW, std::uint32_t boxH,
                      std::uint32_t& newW, std::uint32_t& newH) {
    const double picture = static_cast<double>(w) / h;
    const double box = static_cast<double>(boxW) / boxH;
    if (box > picture) {
        newH = boxH;
        newW = boxH == h ? w : RoundSide(boxH * picture);
    } else {
        newW = boxW;
        newH = w == boxW ? h : RoundSide(boxW / picture);
    }
    if (newW < 1) newW = 1;
    if (newH < 1) newH = 1;
}

void ApplyDefaults(std::uint32_t& w, std::uint32_t& h, std::uint32_t& boxW, std::uint32_t& boxH) {
    if (w == 0) w = 1;
    if (h == 0) h = 1;
    if (boxW == 0) boxW = 65535;
    if (boxH == 0) boxH = 65535;
}

}  // namespace

void FitSizeKeepAspect(std::uint32_t w, std::uint32_t h, std::uint32_t boxW, std::uint32_t boxH,
                       std::uint32_t& newW, std::uint32_t& newH) {
    ApplyDefaults(w, h, boxW, boxH);
    FitAfterDefaults(w, h, boxW, boxH, newW, newH);
}

void FitSizeNoEnlarge(std::uint32_t w, std::uint32_t h, std::uint32_t boxW, std::uint32_t boxH,
                      std::uint32_t& newW, std::uint32_t& newH, bool& fits) {
    ApplyDefaults(w, h, boxW, boxH);
    fits = false;
    if (boxW >= w && boxH >= h) {
        newW = w;
        newH = h;
        fits = true;
        return;
    }
    FitAfterDefaults(w, h, boxW, boxH, newW, newH);
}

bool CaptureScreenRect(int x, int y, int width, int height, TBitmap& bitmap) {
    if (width <= 0 || height <= 0) return false;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    // Only X11 lets a program read the screen; elsewhere the bitmap stays as it is.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    // Window 0 is the whole desktop; the rectangle is in desktop coordinates.
    const QPixmap shot =
        screen->grabWindow(0, x - screen->geometry().x(), y - screen->geometry().y(), width, height);
    if (shot.isNull()) return false;
    const QImage image = shot.toImage();
    bitmap.Canvas().DrawImage(Rect(0, 0, image.width(), image.height()), image);
    return true;
}

bool AreMouseButtonsSwapped() {
    // A left-handed desktop swaps the buttons in the input layer (libinput, the X
    // server's pointer map) before any program sees them: the primary button always
    // arrives as the left one, so the program never needs to swap.
    return false;
}

}  // namespace core
