// placeholders.h — the small pictures and texts of the thumbnail cells: the placeholder
// bitmaps of sound, movie, folder and shortcut entries (resources of the program), the text
// drawn as large as fits into a rectangle, and a few name tests.
#pragma once

#include <string>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace browser {

// Placeholder kinds.
enum TFileTypeBitmap { ftbSound = 0, ftbMovie = 1, ftbFolder = 2, ftbShortcut = 3 };

// Loads placeholder `Kind` into Bitmap (24-bit). Kind 3 is decoded from its JPEG (a 1 x 1
// bitmap when that fails); any other kind leaves Bitmap as it was. Errors are swallowed.
void LoadFileTypeBitmap(int Kind, TBitmap& Bitmap);

// Draws Text (lines split at CR) centred in Rect at the largest size from 142 points down to 6
// that fits, in "Arial" (Liberation Sans here) and white; with Shadow, 3 (ThickShadow 12)
// black passes stepping down to the right first. The canvas's font, brush, pen and background
// mode are restored afterwards.
void DrawFittedText(TCanvas& Canvas, const TRect& Rect, const std::string& Text, bool Shadow,
                    bool ThickShadow);
// The font size DrawFittedText would use for Text in Rect.
int FittedTextSize(TCanvas& Canvas, const TRect& Rect, const std::string& Text);

// The upper-cased extension is ".WAV", ".MID" or ".MIDI".
bool IsSoundFile(const std::string& FileName);
// The file-name part of Path without its extension.
std::string FileBaseName(const std::string& Path);
// A < B and C < D.
inline bool BothSmaller(int A, int B, int C, int D) {
    return A < B && C < D;
}

}  // namespace browser
