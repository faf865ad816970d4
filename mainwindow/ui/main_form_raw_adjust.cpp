// main_form_raw_adjust.cpp — "RAW Image Color Adjustments": the development settings of the shown RAW
// picture's camera, kept per camera (make + model) in "Tolvaro_RAW.ini". After OK the decoded pictures and
// thumbnails of that camera are made again and the current file is shown anew.
#include <cstdlib>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/list/cool_list_view.h"
#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "formats/exif/exif_reader.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/buttons.h"

namespace mainwindow {

namespace {

constexpr std::size_t kMakeWidth = 15, kModelWidth = 30;

// The first `width` bytes of `text`, never ending inside a UTF-8 sequence.
std::string CutText(std::string text, std::size_t width) {
    if (text.size() <= width) return text;
    std::size_t end = width;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

void CameraOf(const formats::TExifBlock& block, std::string& make, std::string& model) {
    make.clear();
    model.clear();
    if (!block.Present || block.Data.empty()) return;
    const formats::ExifBytes bytes(block.Data);
    const std::int64_t tiff = formats::IsExifHeader(bytes)   ? formats::kExifTiffOffset
                              : formats::IsTiffHeader(bytes) ? 0
                                                             : -1;
    std::string name;
    formats::ExifGetMake(bytes, tiff, name, make);
    formats::ExifGetModel(bytes, tiff, name, model);
    make = CutText(make, kMakeWidth);
    model = CutText(model, kModelWidth);
}

}  // namespace

std::string TFZarnell1::ProgramSettingsFolder() const {
    return start_.settingsFolder.empty() ? os::SettingsFolder() : start_.settingsFolder;
}

void TFZarnell1::MRAWImageAdjustmentsClick() {
    PauseShow();
    const auto& adjust = EditingTools().AdjustRawSettings;
    if (!adjust) return;
    std::string make, model;
    CameraOf(CurrentExifBlock(), make, model);
    // This run's own "Tolvaro_RAW.ini": another running copy never removes it.
    const std::string folder = core::RawSettingsFolder();
    core::TRawSettings settings;
    core::LoadRawSettings(folder, make + model, settings);

    // "Cancel Load" stays off while the window is open (a window refused leaves it as it was).
    const bool cancelLoadEnabled = SBAbortRAW && SBAbortRAW->Enabled();
    if (SBAbortRAW) SBAbortRAW->SetEnabled(false);
    const bool accepted = adjust(Viewer.CurrentFile, make, model, settings);
    if (SBAbortRAW) SBAbortRAW->SetEnabled(cancelLoadEnabled);
    if (!accepted) return;

    core::SaveRawSettings(folder, make + model, settings);
    const std::string extensions = core::SortExtensionList(core::RawExtensionList());
    // The camera of the file selected in the list, as its thumbnail record knows it.
    const int listed = LBFileNames->ItemIndex();
    if (listed >= 0 && listed < LBFileNames->Items().Count()) {
        const int thumb = ThumbIndexOf(Startup.CurrentFolder + LBFileNames->Items()[listed]);
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string name;
        if (thumb >= 0 && CoolListView1->GetItemFileData(thumb, record, dataIndex, name) && record) {
            make = record->Exif.Make;
            model = record->Exif.Model;
        }
    }
    if (core::ImageCache) core::ImageCache->InvalidateCamera(extensions, make, model);
    CoolListView1->RefreshList();
    CoolListView1->InvalidateCameraThumbnails(extensions, make, model);
    const std::string shown = ExtractFileName(Viewer.CurrentFile);
    ReloadAndReselect(LBFileNames->ItemIndex(), listed >= 0 ? LBFileNames->Items()[listed] : shown);
}

}  // namespace mainwindow
