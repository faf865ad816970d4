// wire_formats.cpp — the image formats' part of the wiring: every picture class registered in
// the table's order, TPicture.LoadFromFile through the picture loader, the outside RAW library.
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "formats/raw/raw_library.h"
#include "mainwindow/app/wiring/wiring.h"

namespace app {

void WireFormats(TProgram&) {
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    formats::InstallPictureLoader();
    // Without the library RAW files fall back as the loader says; nothing to tell here.
    formats::LoadRawLibrary();
}

void UnwireFormats(TProgram&) {
    formats::UnloadRawLibrary();
    formats::ShutdownPictureLoader();
    formats::UnregisterPictureFormats(formats::AllPictureClasses());
}

}  // namespace app
