// gallery_advanced_commands.cpp — the advanced editor's commands: the pictures chosen for the
// pages, template mode, making and cleaning up, and viewing and editing the pages in the default
// or an alternate browser or HTML editor (always started with an argument list).
#include <QAction>
#include <QIcon>
#include <QPixmap>

#include <filesystem>

#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "filetools/editors_ui/pick_alt_window.h"
#include "formats/raster/raster_rows.h"
#include "platform/os/processes.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_templates.h"
#include "publishing/gallery_editor_ui/gallery_advanced_editor.h"
#include "publishing/gallery_editor_ui/gallery_picture_import.h"

namespace publishing {

namespace {

// Carries out the buttons and menu items of the advanced editor. Commands that make or save first
// copy the controls into the host's settings, let the host or its page generator do the work, then
// refresh what may have changed. Viewing and editing work out a path, build a TProgramLaunch from
// freshly loaded program settings and hand it to Start; only the default browser goes through
// os::OpenDocument. An alternate program that is not set up leads to the picking window instead,
// and the menu items are rebuilt afterwards.
bool FolderExists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

// The error code form keeps a missing or unreadable path from throwing; it simply counts as not
// there. A folder of that name does not count either.
bool FileThere(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// ---- Pictures -------------------------------------------------------------------------------------

void TGalleryAdvancedEditor::BrowsePictureClick(int which) {
    // which is 0 for the background, 1 for the main picture and 2 for the advertisement. The
    // picture is stored in the pages folder, so a web folder has to be chosen first.
    const std::string webFolder = host_.EditorWebFolder();
    if (webFolder.empty()) return;
    TOpenDialog dialog(nullptr);  // its own filter; the program's other dialogs keep theirs
    dialog.InitialDir = FolderExists(webFolder) ? webFolder : "/";
    dialog.Filter = "Picture Files JPG,GIF,BMP,PNG|*.jpg;*.jpe;*.jpeg;*.gif;*.bmp;*.png";
    if (!dialog.Execute()) return;
    static const char* const names[] = {kBackgroundImageName, kMainImageName, kAdvertImageName};
    const std::string name = names[std::clamp(which, 0, 2)];
    // Each kind of picture has one fixed name there, which is why the settings hold that name and
    // not the path the user picked.
    if (!ImportPictureAsGif(dialog.FileName, PagesFolder() + name)) return;  // box and settings unchanged
    if (which == 0 || which == 1) {
        TGallerySettings& s = host_.EditorSettings();
        (which == 0 ? s.bgImage : s.mainImage) = name;
        LoadPictures();
        // Valid only after LoadPictures has read the new name from the settings. A width of 0
        // means the picture could not be loaded, and its box is then left unchecked.
        const TBitmap& bitmap = which == 0 ? background_ : main_;
        // A counter, not a flag, so that this can happen inside another loading step without
        // ending it early.
        ++loading_;  // no "no image" warning: the picture is there now
        (which == 0 ? CBUseBackground : CBUseMain)->SetChecked(bitmap.Width() > 0);
        --loading_;
        RefreshPreview();
        return;
    }
    RefreshPreview();
    core::AskMessageDlg(
        "Now that you have selected an AD GIF file, you should now fill in the Web site URL with a URL that "
        "the "
        "user gets sent to when they click on the AD GIF on your web site.",
        core::mtInformation, core::mbOK);
}

// ---- Template mode --------------------------------------------------------------------------------

void TGalleryAdvancedEditor::UseTemplateClick() {
    // Groups that template mode ignores are hidden where MTemplate needs their place, along with
    // the page properties; the title, page numbers and preview stay visible but disabled.
    const bool templates = CBUseTemplate->Checked();
    for (TControl* c : std::initializer_list<TControl*>{GBLinks, GBPage, GBDescription})
        c->SetVisible(!templates);
    MTemplate->SetVisible(templates);
    BMakeTemplates->SetVisible(templates);
    for (TControl* c : std::initializer_list<TControl*>{GBPreview, GBPageNumbers, GBTitle})
        c->SetEnabled(!templates);
    host_.EditorSettings().templateMode = templates;
    RefreshEditButton();
    Changed();
}

// The button is enabled only if the file it would open exists. Call this again whenever pages or
// templates are written or the mode changes.
void TGalleryAdvancedEditor::RefreshEditButton() {
    const bool templates = CBUseTemplate->Checked();
    if (templates) {
        BEditPage->SetCaption("&Edit Template");
        BEditPage->SetHint("Edit the WP_TEMPLATE.HTML Page in your default Web Page HTML Editor");
        BEditPage->SetEnabled(FileThere(PagesFolder() + kMainTemplateName));
    } else {
        BEditPage->SetCaption("&Edit 1st Page");
        BEditPage->SetHint("Edit the 1st Page, if more than one, in your default Web Page HTML Editor");
        BEditPage->SetEnabled(FileThere(FirstPagePath()));
    }
}

// ---- Making ---------------------------------------------------------------------------------------

void TGalleryAdvancedEditor::MakePagesClick(bool firstPageOnly) {
    TGalleryPageGenerator& generator = host_.EditorGenerator();
    // Clicks still arrive while pages are being made, as the Stop button needs, so a second run
    // has to be refused here.
    if (generator.Busy) return;
    ControlsToSettings();
    generator.FirstPageOnly = firstPageOnly;
    const bool made =
        generator.MakeGalleryPages(host_.EditorWebFolder(), host_.EditorSettings(), true, false, nullptr);
    // The generator belongs to the host and is used again, so the flag must not carry over into
    // the next run.
    generator.FirstPageOnly = false;
    if (made) MarkPagesMade();
    UpdateTotals();
}

// Only leaves a request; the running generator ends by itself when it sees it.
void TGalleryAdvancedEditor::StopClick() {
    host_.EditorGenerator().StopRequested = true;
}

void TGalleryAdvancedEditor::CleanUpClick() {
    if (host_.EditorWebFolder().empty()) return;
    // The output goes first, so that the settings loaded next no longer find the old ones. The
    // controls, pictures and preview are then refilled from them.
    CleanGalleryOutput(host_.EditorWebFolder(), true);
    host_.EditorPagesMade() = false;
    host_.EditorLoadSettings();  // the defaults now
    SettingsToControls();
    LoadPictures();
    UpdateTotals();
    RefreshPreview();
    // Follows the refilling, so that changes noted on the way do not leave the settings counted as
    // unsaved.
    MarkSaved();
    BViewPages->SetEnabled(false);
    BEditPage->SetEnabled(false);
}

void TGalleryAdvancedEditor::SaveInfoClick() {
    ControlsToSettings();
    host_.EditorSaveSettings();
    MarkSaved();
}

void TGalleryAdvancedEditor::MakeTemplatesClick() {
    ControlsToSettings();
    TGalleryPageGenerator& generator = host_.EditorGenerator();
    // WriteStarterTemplates gets only the generator, so the folder and settings must be put into
    // it first.
    generator.Prepare(host_.EditorWebFolder(), host_.EditorSettings());
    WriteStarterTemplates(generator);
    RefreshEditButton();
}

// ---- Viewing and editing --------------------------------------------------------------------------

std::string TGalleryAdvancedEditor::FirstPagePath() const {
    // Uses the stored settings, not the controls. The result is empty without a pages folder, and
    // callers then do nothing.
    const TGallerySettings& s = host_.EditorSettings();
    const std::string pages = PagesFolder();
    return pages.empty() ? std::string() : pages + IndexPageName(s.indexName, 1, s.frames);
}

// An empty program is passed over silently. A missing StartProgram hook is reported like a failed
// start.
void TGalleryAdvancedEditor::Start(const TProgramLaunch& launch) {
    if (launch.program.empty()) return;
    if (!GalleryEditorHooks.StartProgram || !GalleryEditorHooks.StartProgram(launch))
        core::AskMessageDlg("The program\r\r" + launch.program + "\r\rcould not be started.", core::mtError,
                            core::mbOK);
}

void TGalleryAdvancedEditor::ViewDefaultClick() {
    const std::string pages = PagesFolder();
    if (pages.empty()) return;
    os::OpenDocument(pages + host_.EditorSettings().indexName);
}

void TGalleryAdvancedEditor::ViewAlternateClick() {
    // Loaded again on each use, so programs assigned since the last click are found.
    filetools::LoadWebFolderSettings(GalleryProgramSettingsPath());
    const TAlternateItem item = AlternateBrowserItem(filetools::WebFolderSettings());
    if (!item.SetUp()) {
        AssignAlternateClick(item.tag);
        return;
    }
    Start(AlternateLaunch(item, PagesFolder() + host_.EditorSettings().indexName));
}

std::string TGalleryAdvancedEditor::AskTemplateFile() {
    core::AskMessageDlg(
        "If you add animated mailboxes and cool looking stuff into your TEMPLATES, make sure these images go "
        "into "
        "the following folder:\r\r" +
            PagesFolder() + "\r\r" +
            "This is so that the main images of the project are kept separate from the other miscellaneous "
            "pictures used to pretty it up.",
        core::mtInformation, core::mbOK);
    BViewPages->SetEnabled(false);
    const int answer = core::ShowMultiAsk(
        "Main Template or Image Template",
        "You can edit either your MAIN TEMPLATE file (WP_Template.Html) or your IMAGE TEMPLATE file "
        "(WP_TemplateImage.Html)",
        "The main template is used to control how your thumbnail pages appear.\r\rThe image template is used "
        "to "
        "control how your individual image pages appear. This is used ONLY IF you have the \"EACH IMAGE IS A "
        "PAGE\" checked.\r\rPlease select which template to edit:",
        core::mtInformation, 3, "+&Main Template", "&Image Template", "-&Cancel");
    // Cancel, or any other answer, gives an empty path, which the callers take as "do nothing".
    if (answer == 1) return PagesFolder() + kMainTemplateName;
    if (answer == 2) return PagesFolder() + kImageTemplateName;
    return {};
}

// Opens path in whatever EditVerbLaunch chooses. If it finds nothing, the user can go straight to
// the picking window with editor 1 in focus (tag 258).
void TGalleryAdvancedEditor::EditWithVerb(const std::string& path) {
    filetools::LoadWebFolderSettings(GalleryProgramSettingsPath());
    const std::string textEditor =
        GalleryEditorHooks.TextEditor ? GalleryEditorHooks.TextEditor() : std::string();
    const TProgramLaunch launch = EditVerbLaunch(filetools::WebFolderSettings(), textEditor, path);
    if (!launch.program.empty()) {
        Start(launch);
        return;
    }
    const int answer = core::ShowMultiAsk("No HTML Editor...", "There is no program to edit Web Pages with.",
                                          NoHtmlEditorText(path), core::mtWarning, 2,
                                          "+&Assign ALTERNATE Web Browsers / Editors", "-&Cancel");
    if (answer == 1) AssignAlternateClick(AlternateEditorTag(1));
}

void TGalleryAdvancedEditor::EditFirstPageClick() {
    const std::string path = CBUseTemplate->Checked() ? AskTemplateFile() : FirstPagePath();
    if (!path.empty()) EditWithVerb(path);
}

// editor is 1 to 3. Whether it is set up is checked before the template question, so nobody is
// asked for a file that no program could open.
void TGalleryAdvancedEditor::WebEditorClick(int editor) {
    filetools::LoadWebFolderSettings(GalleryProgramSettingsPath());
    const TAlternateItem item = AlternateEditorItem(filetools::WebFolderSettings(), editor);
    if (!item.SetUp()) {
        AssignAlternateClick(item.tag);
        return;
    }
    const std::string path = CBUseTemplate->Checked() ? AskTemplateFile() : FirstPagePath();
    if (!path.empty()) Start(AlternateLaunch(item, path));
}

// The items are rebuilt whatever the user did in the window.
void TGalleryAdvancedEditor::AssignAlternateClick(int tag) {
    filetools::RunPickAlternatePrograms(GalleryProgramSettingsPath(), tag);
    RebuildAlternateItems();
}

void TGalleryAdvancedEditor::RebuildAlternateItems() {
    filetools::LoadWebFolderSettings(GalleryProgramSettingsPath());
    const filetools::TWebFolderSettings& settings = filetools::WebFolderSettings();
    const auto apply = [](TMenuItem* menuItem, const TAlternateItem& item) {
        menuItem->SetCaption(item.caption);
        menuItem->SetTag(item.tag);
        // The program's own icon; the set-up item has none.
        QIcon icon;
        TBitmap bitmap;
        TColor key = clFuchsia;
        if (item.SetUp() && formats::GetFileIconBitmap(item.program, bitmap, nullptr, false, key, false))
            icon = QIcon(QPixmap::fromImage(bitmap.toQImage()));
        // Set even when empty, so that an item whose program was removed loses its old icon.
        menuItem->Action()->setIcon(icon);
    };
    apply(MIAltBrowser, AlternateBrowserItem(settings));
    for (int k = 0; k < 3; ++k)
        apply(MIAltEditors[static_cast<std::size_t>(k)], AlternateEditorItem(settings, k + 1));
}

}  // namespace publishing
