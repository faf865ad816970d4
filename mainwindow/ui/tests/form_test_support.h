// form_test_support.h — what the main window's tests share: the registered picture formats, a
// shown main window past its start-up, and another window's files panel.
#pragma once

#include "browser/list/cool_list_view.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/messages.h"

namespace mainwindow {

// The thumbnail view, and so the files list, lists the registered picture formats.
inline void RegisterPictureFormatsOnce() {
    static const bool registered = [] {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        return true;
    }();
    (void)registered;
}

// The main window on `folder` (its settings there too), shown on a fixed work area, with its
// deferred start-up run.
inline TFZarnell1* StartMainWindowOn(const std::string& folder) {
    RegisterPictureFormatsOnce();
    TFZarnell1* form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
    form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
    form->Show();
    for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    return form;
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
