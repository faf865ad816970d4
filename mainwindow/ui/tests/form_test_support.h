// form_test_support.h — what the main window's tests share: the registered picture formats and
// another window's files panel.
#pragma once

#include "browser/list/cool_list_view.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/ui/main_form.h"

namespace mainwindow {

// The thumbnail view, and so the files list, lists the registered picture formats.
inline void RegisterPictureFormatsOnce() {
    static const bool registered = [] {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        return true;
    }();
    (void)registered;
}

// Another window's files panel for the browse menu: its own thumbnail view and current folder,
// no tree; Filler() fills a browse context for it and counts its loads.
struct OtherWindowPanel {
    TForm window{nullptr};
    browser::TCoolListView* view =
        NewControl<browser::TCoolListView>(&window, &window, "View", 0, 0, 400, 300);
    std::string folder;
    int loaded = 0;

    TFZarnell1::BrowseContextFiller Filler() {
        return [this](core::TPopupDataInfo& c) {
            c = {};
            c.ListView = view;
            c.FolderRef = &folder;
            c.Owner = &window;
            c.OnLoaded = [this](core::TPopupDataInfo&) { ++loaded; };
        };
    }
};

}  // namespace mainwindow
