// gallery_wizard_batch.cpp — batch galleries: the top folder and its checked sub-folders, the
// template set, the "Deleting Files..." question, the copies and quiet page runs of each gallery
// under "(Batch)", the "BATCH Results" report and the list page of the galleries made.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "controls/xp/xp_group_box.h"
#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "core/files/folder_lists.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/processes.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_list_page.h"
#include "publishing/gallery_ui/gallery_copy_run.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"

namespace publishing {

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Returns bare names, in the order the directory gives them, and does not enter sub-folders. A
// folder that is missing or cannot be read yields an empty list, because the error code ends the
// loop without an exception.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    return names;
}

// The folder text must end in a slash, since the name is appended directly. FilesIn has finished
// its list before the first removal, so vanishing entries do not disturb the walk, and sub-folders
// stay.
void DeleteFilesIn(const std::string& folder) {
    for (const std::string& name : FilesIn(folder)) {
        std::error_code ec;
        fs::remove(folder + name, ec);
    }
}

// The still pictures of a folder (picture files and shortcuts to them), by name.
std::vector<std::string> StillPicturesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FilesIn(folder)) {
        std::string path = folder + name;
        // The path is resolved in place and serves just for the kind test; the list keeps the name
        // found in the folder, so a shortcut enters the copy run under its own name.
        formats::ResolveShortcutPath(path);
        if (core::IsStillPictureFile(path)) names.push_back(name);
    }
    return names;
}

std::string DeleteQuestionText(const std::string& batchFolder) {
    return "When building Web Page Galleries in batch mode, the selected folders are COPIED & Resized into "
           "new "
           "folders of the same name, but located inside of:\r\r          " +
           batchFolder + "\r\r" +
           "These copied folders will contain the same images as the source folders, but resized smaller. "
           "These "
           "need to be CLEARED/DELETED FIRST, so that the copied folders contain ONLY THE SAME FILES as the "
           "source folders." +
           "\r\r" +
           "If you haven't stored any important files in these copied folders, you should choose to DELETE "
           "these "
           "folders." +
           "\r\r" + "Please select option...";
}

}  // namespace

// Asks again until SetTopFolder takes a folder or the user cancels. The form is disabled while the
// folder dialog is up and enabled again before the result is looked at, so cancelling does not
// leave it locked.
void TFZarnellWebPage::BrowseGroupClick() {
    for (;;) {
        std::string folder;
        SetEnabled(false);
        const bool chosen = core::BrowseForFolder(
            "Select folder that contains multiple subfolders to process...", "/", folder);
        SetEnabled(true);
        if (!chosen || folder.empty()) return;
        if (SetTopFolder(folder)) return;
        core::AskMessageDlg("There are NO Folders inside of the folder you just selected:\r\r" +
                                core::SafeExtractFileName(core::ExcludeTrailingSlash(folder)) + "\r\r" +
                                "Please select another folder, or CANCEL.",
                            core::mtInformation, core::mbOK);
    }
}

bool TFZarnellWebPage::SetTopFolder(const std::string& top) {
    const std::string folder = core::IncludeTrailingSlash(top);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
    }
    // The names are gathered before anything is changed: a folder without sub-folders returns
    // false with the former top folder, list and checks still in place.
    if (names.empty()) return false;
    topFolder_ = folder;
    ETopFolder->SetText(folder);
    LBFolders->Clear();
    for (const std::string& name : names) LBFolders->Items().Add(name);
    // The checks are set after the last name is in, because the list is sorted and an added name
    // can shift the positions of the others.
    CheckAll(true);
    core::SetListBoxHorizontalExtent(LBFolders);
    ModeClick();
    return true;
}

void TFZarnellWebPage::CheckAll(bool checked) {
    for (int i = 0; i < LBFolders->Count(); ++i) LBFolders->SetChecked(i, checked);
}

void TFZarnellWebPage::UseTemplatesClick() {
    const bool templates = CBUseTemplates->Checked();
    BBrowseTemplates->SetEnabled(templates);
    ETemplatePath->SetEnabled(templates);
    RGBatchColours->SetEnabled(!templates);
}

// Looks in the chosen folder first and then in its kPagesFolderName sub-folder, which is why a
// finished gallery can be picked. One of the two template names is enough, in upper or lower case.
// The result is the folder that holds it, or empty when neither was found.
std::string TFZarnellWebPage::FindTemplateFolder(const std::string& folder) {
    const std::string base = core::IncludeTrailingSlash(folder);
    for (const std::string& candidate : {base, base + kPagesFolderName})
        for (const std::string& name : FilesIn(candidate))
            if (SameNoCase(name, kMainTemplateName) || SameNoCase(name, kImageTemplateName)) return candidate;
    return {};
}

void TFZarnellWebPage::BrowseTemplatesClick() {
    for (;;) {
        std::string folder;
        if (!core::BrowseForFolder("Select folder that contains TEMPLATES to use...", documentsFolder_,
                                   folder) ||
            folder.empty())
            return;
        const std::string found = FindTemplateFolder(folder);
        if (!found.empty()) {
            ETemplatePath->SetText(found);
            return;
        }
        core::AskMessageDlg(
            "There are NO TEMPLATES inside of the folder you just selected.\r\rPlease select another folder, "
            "or "
            "CANCEL.",
            core::mtInformation, core::mbOK);
    }
}

// Runs a whole batch: the question, then folder by folder the clearing, copying and page run, and
// last the list page and the report. PMode is disabled from the question on, so a new return added
// after that point has to enable it again.
void TFZarnellWebPage::MakeBatchGalleries() {
    const std::string templatePath = core::IncludeTrailingSlash(ETemplatePath->Text());
    if (CBUseTemplates->Checked() && core::ExcludeTrailingSlash(ETemplatePath->Text()).empty()) {
        core::AskMessageDlg(
            "You have selected to use TEMPLATES.\r\rIn this mode, you NEED TO SELECT a template path "
            "before you can batch process.",
            core::mtInformation, core::mbOK);
        return;
    }
    PMode->SetEnabled(false);
    const std::string root = FixedGalleriesRoot();
    const std::string batchFolder = root + kBatchFolderName;
    const int answer = core::ShowMultiAsk(
        "Deleting Files...",
        "Please decide if you want to clear the selected Batch Folders before re-building them.",
        DeleteQuestionText(batchFolder), core::mtWarning, 3,
        "+&Delete Selected Batch Folder(s)|Delete files from all BATCH Web Galleries folders that have been "
        "selected to be rebuilt with this operation.",
        "&Leave Files In Folders|DO NOT delete any files from the Batch Web Galleries.",
        "-&Cancel|Don't do anything at this time.");
    // 1 is the delete button and 2 the leave button; another answer, such as 3 for Cancel, ends
    // here before a folder is created or a file removed.
    if (answer != 1 && answer != 2) {
        PMode->SetEnabled(true);
        return;
    }
    // The batch page has its own radio groups; their positions are copied into the groups of the
    // single-gallery steps, from which the copy settings below are read. This works because both
    // sets are built from the same item lists.
    RGSize->SetItemIndex(RGBatchSize->ItemIndex());
    RGQuality->SetItemIndex(RGBatchQuality->ItemIndex());
    RGColours->SetItemIndex(RGBatchColours->ItemIndex());
    RGLayout->SetItemIndex(RGBatchLayout->ItemIndex());
    RGComments->SetItemIndex(RGBatchComments->ItemIndex());
    TGalleryCopySettings copy;
    copy.sizeChoice = std::max(RGSize->ItemIndex(), 0);
    copy.qualityChoice = std::max(RGQuality->ItemIndex(), 0);
    copy.keepJpegQuality = CBKeepJpeg->Checked();

    std::vector<std::string> lines, made;
    int selected = 0, notMade = 0;
    bool aborted = false;
    for (int i = 0; i < LBFolders->Count() && !aborted; ++i) {
        if (!LBFolders->Checked(i)) continue;
        // Counted before the tests, so a counted folder ends as either made or not made: with 5
        // selected, 1 refused name and 1 failed page run, the summary gets 5, 3 and 2.
        ++selected;
        const std::string name = LBFolders->Items()[i];
        const std::string safe = core::ReplaceUnsafeNameChars(name);
        LBFolders->SetItemIndex(i);
        const std::string gallery = BatchGalleryFolder(name);
        // A name of dots only would make the "(Batch)" folder or its parent the gallery, and a link
        // in the way would lead the clearing of old files out of the galleries root.
        if (!IsUsableGalleryName(safe) || !IsFolderBelowRoot(gallery, batchFolder) ||
            !IsFolderBelowRoot(gallery, root)) {
            lines.push_back("The folder \"" + name + "\" can not be made into a gallery folder inside " +
                            batchFolder);
            ++notMade;
            continue;
        }
        const std::string pages = PagesFolderOf(gallery);
        std::error_code ec;
        fs::create_directories(pages, ec);
        // Has to come before the templates are copied in, or it would remove them again.
        DeleteFilesIn(pages);
        if (CBUseTemplates->Checked())
            for (const std::string& file : FilesIn(templatePath)) {
                fs::copy_file(templatePath + file, pages + file, fs::copy_options::overwrite_existing, ec);
                ec.clear();
            }
        const std::string source = topFolder_ + name + "/";
        const std::vector<std::string> pictures = StillPicturesIn(source);
        // Old pictures go before the new copies arrive; after the copying this call would empty
        // the gallery just filled.
        if (answer == 1) DeleteFilesIn(gallery);
        // One true flag per picture chooses the complete list. A false result stops the batch
        // after this folder, whose page run still takes place and is counted below.
        if (!CopyPicturesToWebFolder(copy, source, gallery, pictures,
                                     std::vector<bool>(pictures.size(), true), this))
            aborted = true;
        if (MakeBatchGallery(gallery, &lines)) {
            made.push_back(safe);
        } else {
            ++notMade;
        }
    }
    batchReport_ = BatchSummaryLines(selected, int(made.size()), notMade);
    batchReport_.insert(batchReport_.end(), lines.begin(), lines.end());

    TGalleryListPageRequest page;
    page.batch = true;
    page.parentFolder = batchFolder;
    page.names = made;
    page.fileName = kBatchListPageName;
    page.outputFolder = batchFolder;
    // An empty batchListPage_ means that no list page was written, so it is cleared before the
    // attempt and again on failure.
    batchListPage_.clear();
    if (WriteGalleryListPage(page, batchListPage_))
        os::OpenDocument(batchListPage_);
    else
        batchListPage_.clear();

    core::TFListBox report(nullptr);
    report.SetCaption("BATCH Results");
    report.Label1->SetCaption("Batch processing report");
    for (const std::string& line : batchReport_) report.ListBox1->Items().Add(line);
    report.SaveFolder = batchFolder;
    // When ShowBatchReport is set, it receives the filled form and no modal window is opened here.
    if (ShowBatchReport)
        ShowBatchReport(report);
    else
        report.ShowModal();
    PMode->SetEnabled(true);
}

// Puts one gallery into the form as if it had been picked there, then makes its pages. For a
// folder ending in "(Batch)/Trip/" the name becomes "Trip" and galleriesRoot_ the "(Batch)/"
// folder above it.
bool TFZarnellWebPage::MakeBatchGallery(const std::string& galleryFolder, std::vector<std::string>* report) {
    const std::string folder = core::IncludeTrailingSlash(SelectParentOfSpecialFolder(galleryFolder));
    const std::string name = core::SafeExtractFileName(core::ExcludeTrailingSlash(folder));
    galleriesRoot_ =
        core::IncludeTrailingSlash(core::SafeExtractFilePath(core::ExcludeTrailingSlash(folder)));
    // galleriesRoot_ must be set by now, because LocationChange judges the location text against
    // it and puts back the last valid one when it does not fit.
    ELocation->SetText(folder);
    ETitle->SetText(name);
    SetWebFolder(folder);
    LoadGallerySettings();
    // The title is set between loading and saving: earlier, the loaded settings could replace it;
    // later, it would miss the save.
    gallery_.titleText = name;
    SaveGallerySettings();
    // Marks the page run as part of a batch and is taken back right after it, so a later single
    // run does not see the mark.
    batchRun_ = true;
    const bool made = MakeSimpleGallery(true, report);
    batchRun_ = false;
    return made;
}

}  // namespace publishing
