// form_test_support.h — what the main window's tests share.
#pragma once

#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"

namespace mainwindow {

// The thumbnail view, and so the files list, lists the registered picture formats.
inline void RegisterPictureFormatsOnce() {
    static const bool registered = [] {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        return true;
    }();
    (void)registered;
}

}  // namespace mainwindow
