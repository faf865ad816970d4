// picture_fuzzer.cpp — one picture reader fed any bytes: the input is written to a file with the
// reader's extension and opened by the reader's own class (not by the loader's guess from the
// first bytes, so each target stays on its reader). A picture that loads is drawn scaled into a
// small bitmap, which plays a metafile's records and converts any other picture's pixels, and
// then whole into a 24-bit bitmap as the viewer copies it, and into the bitmap of a picture.
// Built once a reader, with TOLVARO_FUZZ_EXTENSION naming its extension.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "formats/raster/picture_drawing.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/fuzz/fuzz_support.h"

#ifndef TOLVARO_FUZZ_EXTENSION
#error "TOLVARO_FUZZ_EXTENSION names the reader's extension"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PrepareOnce();
    static const TGraphicClass cls = TFileFormatsList::Instance().FindExt(TOLVARO_FUZZ_EXTENSION);
    if (!cls) std::terminate();  // the target was built for a reader that is not registered
    const std::string path = fuzzing::WriteInput(data, size, TOLVARO_FUZZ_EXTENSION);
    std::unique_ptr<TGraphic> graphic = cls->Create();
    try {
        graphic->LoadFromFile(path);
    } catch (const std::exception&) {
        return 0;  // a refusal is the right answer to most inputs
    }
    if (graphic->Empty() || graphic->Width() <= 0 || graphic->Height() <= 0) return 0;
    try {
        TBitmap canvas;
        canvas.SetPixelFormat(pf24bit);
        canvas.SetSize(64, 48);
        canvas.Canvas().StretchDraw(TRect(0, 0, 64, 48), graphic.get());
    } catch (const std::exception&) {
    }
    try {
        // The whole picture as the viewer takes it: a 24-bit copy at its own size.
        TBitmap whole;
        formats::DrawPictureTo24Bit(*graphic, whole);
    } catch (const std::exception&) {
    }
    try {
        // And as the thumbnails take it: the picture's bitmap.
        TPicture picture;
        picture.TakeGraphic(std::move(graphic));
        picture.Bitmap();
    } catch (const std::exception&) {
    }
    return 0;
}
