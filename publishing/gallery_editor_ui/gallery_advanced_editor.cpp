// gallery_advanced_editor.cpp — the advanced mode's layers, the web-folder choice, the save
// question, the controls bound to the gallery's settings record and the preview.
#include "publishing/gallery_editor_ui/gallery_advanced_editor.h"

#include <filesystem>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/text_helpers.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "filetools/editors/editor_settings.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/processes.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/color_dialog.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery_editor/gallery_preview.h"

namespace publishing {

namespace {

// The rest of what os::StartProgram returns is dropped here; callers of the hook learn just
// whether the program started.
bool StartWithArguments(const TProgramLaunch& launch) {
    return os::StartProgram(launch.program, launch.arguments).started;
}

std::string DesktopTextEditor() {
    return filetools::FindShellViewer(filetools::TXdgPlaces::FromEnvironment(), ".txt");
}

// The mask keeps the low 24 bits, so a colour with anything in its top byte is shown without it.
// The size is an index into the combo box, held to 0 to 6: a stored 9 selects entry 6, a stored -2
// entry 0.
void FontToControls(const TGalleryFont& f, TPanel* colour, TComboBox* size,
                    const std::array<TCheckBox*, 3>& style) {
    colour->SetColor(static_cast<TColor>(f.colour & 0xFFFFFF));
    size->SetItemIndex(std::clamp(f.size, 0, 6));
    style[0]->SetChecked(f.bold);
    style[1]->SetChecked(f.italic);
    style[2]->SetChecked(f.underline);
}

// The reverse of FontToControls. A combo box with nothing selected has index -1, which is stored
// as size 0 so that the record never holds a negative size from here.
void ControlsToFont(TGalleryFont& f, const TPanel* colour, const TComboBox* size,
                    const std::array<TCheckBox*, 3>& style) {
    f.colour = static_cast<std::uint32_t>(colour->Color()) & 0xFFFFFF;
    f.size = std::max(size->ItemIndex(), 0);
    f.bold = style[0]->Checked();
    f.italic = style[1]->Checked();
    f.underline = style[2]->Checked();
}

// A picture file drawn into a 24-bit bitmap at its own size; false (and an empty bitmap) when it
// cannot be read.
bool LoadBitmapFile(const std::string& path, TBitmap& bitmap) {
    // Emptied before anything can fail, so each early return leaves a bitmap of width 0. That
    // width is what ShowPicture and UseImageClick test to tell whether there is a picture; the
    // return value is ignored by LoadPictures.
    bitmap.SetSize(0, 0);
    std::error_code ec;
    // The error_code overload makes an unreadable path count as no file instead of throwing, which
    // matters because this test stands outside the try block.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    try {
        TPicture picture;
        picture.LoadFromFile(path);
        if (!picture.Graphic() || picture.Width() < 1) return false;
        formats::DrawPictureTo24Bit(*picture.Graphic(), bitmap);
        return bitmap.Width() > 0;
    } catch (...) {  // a damaged picture is no picture
        bitmap.SetSize(0, 0);
        return false;
    }
}

constexpr const char* kFolderInfoText =
    "BEFORE you start to create a WEB site stored locally on your hard drive, you need to specify a folder "
    "where images are located.\r\rTheses image will be the ones used to build the WEB site page(s). And the "
    "folder will be refered to as your \"Web Folder\".\r\rNOTE: The drive you select must NOT be READ-ONLY "
    "nor WRITE-PROTECTED!";

}  // namespace

// The initialisers follow the field order of the struct: StartProgram first, then TextEditor.
GalleryEditorServices GalleryEditorHooks{StartWithArguments, DesktopTextEditor};

std::string GalleryProgramSettingsPath() {
    return core::IncludeTrailingSlash(os::SettingsFolder()) + core::kSettingsFileName;
}

// The order matters. The build steps must have created the controls and menus before WireEvents
// dereferences their pointers, and SettingsToControls comes after the wiring because it relies on
// loading_ to silence the handlers its changes may set off.
TGalleryAdvancedEditor::TGalleryAdvancedEditor(TGalleryEditorHost& host) : host_(host) {
    BuildInstructions();
    BuildEditor();
    BuildMenus();
    WireEvents();
    RebuildAlternateItems();
    SettingsToControls();
    RefreshEditButton();
    // Viewing and editing start switched off whatever RefreshEditButton decided. No web folder has
    // been entered yet; MarkSaved and MarkPagesMade switch them on later.
    BViewPages->SetEnabled(false);
    BEditPage->SetEnabled(false);
}

TGalleryAdvancedEditor::~TGalleryAdvancedEditor() = default;

void TGalleryAdvancedEditor::WireEvents() {
    // The lambdas below that capture this reference refer to the form itself, not to the local
    // name, so they stay valid after WireEvents returns as long as the form lives.
    TForm& form = host_.EditorForm();
    BInstrNext->OnClick = [this](TObject*) { InstructionsNextClick(); };
    BInstrCancel->OnClick = [&form](TObject*) { form.Close(); };

    // Two kinds of reaction: changed just marks the settings unsaved and leaves the record as it
    // was, while redraw also copies the controls into the record and draws the mock-up. The text
    // boxes use both, so typing only marks and the drawing waits until the box is left.
    const auto changed = [this](TObject*) { Changed(); };
    const auto redraw = [this](TObject*) { RefreshPreview(); };
    ETitleName->OnChange = changed;
    ETitleName->OnExit = redraw;
    MDescription->OnChange = changed;
    MDescription->OnExit = redraw;
    RGHomePage->OnClick = changed;
    RGPageStyle->OnClick = changed;
    CBEachImage->OnClick = changed;
    CBFrames->OnClick = changed;
    EAdURL->OnChange = changed;
    CBInsertAd->OnClick = [this](TObject*) {
        BBrowseAd->SetEnabled(CBInsertAd->Checked());
        Changed();
    };
    // The panel pointer is captured by value because p is a new value on each pass and is gone
    // when the click comes.
    for (TPanel* p : {PTitleColour, PNumbersColour, PDescColour, PBackColour, PVisitedColour, PLinksColour})
        p->OnClick = [this, p](TObject*) { ColourPanelClick(p); };
    for (TComboBox* c : {CBTitleSize, CBNumbersSize, CBDescSize, CBCommentSource}) c->OnChange = redraw;
    for (const auto* row : {&CBTitleStyle, &CBNumbersStyle, &CBDescStyle})
        for (TCheckBox* c : *row) c->OnClick = redraw;
    for (TSpinEdit* s : {SEThumbHeight, SEThumbWidth, SEThumbsPerPage})
        s->OnChange = [this, s](TObject*) {
            // A value below 1 is replaced before the totals and the preview are worked out, so
            // both start from the corrected number.
            if (s->Value() < 1) s->SetValue(s->MinValue());
            if (s == SEThumbsPerPage) UpdateTotals();
            RefreshPreview();
        };
    CBShowComments->OnClick = [this](TObject*) { ShowCommentsClick(); };
    CBUseBackground->OnClick = [this](TObject*) { UseImageClick(CBUseBackground); };
    CBUseMain->OnClick = [this](TObject*) { UseImageClick(CBUseMain); };
    BBrowseBackground->OnClick = [this](TObject*) { BrowsePictureClick(0); };
    BBrowseMain->OnClick = [this](TObject*) { BrowsePictureClick(1); };
    BBrowseAd->OnClick = [this](TObject*) { BrowsePictureClick(2); };
    BUpdatePreview->OnClick = redraw;
    CBUseTemplate->OnClick = [this](TObject*) { UseTemplateClick(); };

    BMakePages->OnClick = [this](TObject*) { MakePagesClick(false); };
    // Addressed by position: entry 0 makes the first page only, entry 1 the full set, the same as
    // the button itself. Reordering this popup menu means changing these indexes too.
    PMMake->Items()->Items(0)->OnClick = [this](TObject*) { MakePagesClick(true); };
    PMMake->Items()->Items(1)->OnClick = [this](TObject*) { MakePagesClick(false); };
    BStop->OnClick = [this](TObject*) { StopClick(); };
    BViewPages->OnClick = [this](TObject*) { ViewDefaultClick(); };
    PMView->Items()->Items(0)->OnClick = [this](TObject*) { ViewDefaultClick(); };
    MIAltBrowser->OnClick = [this](TObject*) { ViewAlternateClick(); };
    BEditPage->OnClick = [this](TObject*) { EditFirstPageClick(); };
    // The menu array counts from 0 but WebEditorClick takes editor numbers from 1, so the three
    // entries pass 1, 2 and 3.
    for (int k = 0; k < 3; ++k)
        MIAltEditors[static_cast<std::size_t>(k)]->OnClick = [this, k](TObject*) { WebEditorClick(k + 1); };
    BMakeTemplates->OnClick = [this](TObject*) { MakeTemplatesClick(); };
    BHelp->OnClick = [](TObject*) { controls::ShowHelpTip(true, "webpage"); };

    MIWorkDifferent->OnClick = [this](TObject*) { WorkWithDifferentFolderClick(); };
    // These entries are looked up by caption and the result is used at once, so a caption changed
    // in BuildMenus must be changed here as well.
    MIFile->Find("Save Web Folder Page Info")->OnClick = [this](TObject*) { SaveInfoClick(); };
    MIFile->Find("Clean Up Web Folder")->OnClick = [this](TObject*) { CleanUpClick(); };
    MIFile->Find("Make The Web Page(s) Now")->OnClick = [this](TObject*) { MakePagesClick(false); };
    MIFile->Find("Edit 1st Web Page")->OnClick = [this](TObject*) { EditFirstPageClick(); };
    MIFile->Find("Exit")->OnClick = [&form](TObject*) { form.Close(); };
    MIAssign->OnClick = [this](TObject*) { AssignAlternateClick(0); };

    TGalleryPageGenerator& generator = host_.EditorGenerator();
    // While pages are being made the settings and commands are locked and the stop button is
    // shown. At the end the controls are refilled from the settings record, so a control value
    // that was not copied into the record before the run is replaced by the recorded one.
    generator.OnRunningChanged = [this](bool running) {
        BStop->SetVisible(running);
        for (TControl* c : std::initializer_list<TControl*>{GBTitle, GBPage, GBPageNumbers, GBDescription,
                                                            GBLinks, GBThumbs, RGHomePage, GBStyle, GBAd,
                                                            BMakePages, BViewPages, BEditPage, CBUseTemplate})
            c->SetEnabled(!running);
        MIFile->SetEnabled(!running);
        MIOptions->SetEnabled(!running);
        if (!running) SettingsToControls();  // the template mode's groups come back as they were
    };
    // Writes to the same two labels as UpdateTotals, so during a run the generator's own counts
    // replace the ones worked out from the folder.
    generator.OnTotalsChanged = [this](int pictures, int pages) {
        LPictureCount->SetCaption(std::to_string(pictures));
        LPageCount->SetCaption(std::to_string(pages));
    };
    generator.OnPagesMade = [this] { MarkPagesMade(); };
}

// ---- Layers ---------------------------------------------------------------------------------------

void TGalleryAdvancedEditor::ShowInstructions() {
    PInstructions->SetEnabled(true);
    PInstructions->SetVisible(true);
    PInstructions->BringToFront();
    // With the flag set, neither CloseQuery nor ChooseWebFolder asks about saving until a setting
    // is changed again.
    host_.EditorSaved() = true;
}

bool TGalleryAdvancedEditor::InstructionsShown() const {
    return PInstructions->Visible();
}

void TGalleryAdvancedEditor::InstructionsNextClick() {
    core::AskMessageDlg(kFolderInfoText, core::mtInformation, core::mbOK);
    TForm& form = host_.EditorForm();
    // The window is hidden during the folder choice and brought back only if it was visible
    // before, so a call on a hidden window leaves it hidden. It is shown again before the warning
    // and the close.
    const bool shown = form.Visible();
    if (shown) form.Hide();
    const bool chosen = WorkFolderUntilWritable(false);
    if (shown) form.Show();
    if (!chosen) {
        core::AskMessageDlg("Since you have NOT specified a folder, this WEB Wizard will exit!",
                            core::mtWarning, core::mbOK);
        form.Close();
        return;
    }
    EnterEditor();
}

// Runs for the first folder and again after each change of folder. The settings must be loaded
// before the controls are filled, and the controls before UpdateTotals, which reads the spin box.
// LoadPictures takes its file names from the loaded record and must precede the preview that draws
// them. MarkSaved has to be last, because RefreshPreview marks the settings unsaved.
void TGalleryAdvancedEditor::EnterEditor() {
    reached_ = true;
    MIFile->SetEnabled(true);
    MIOptions->SetEnabled(true);
    PInstructions->SetVisible(false);
    PEditor->SetEnabled(true);
    PEditor->SetVisible(true);
    PEditor->BringToFront();
    if (RGHomePage->CanFocus()) RGHomePage->SetFocus();
    host_.EditorLoadSettings();
    SettingsToControls();
    LoadPictures();
    UpdateTotals();
    RefreshPreview();
    MarkSaved();
}

// ---- Web folder -----------------------------------------------------------------------------------

bool TGalleryAdvancedEditor::ChooseWebFolder() {
    if (reached_ && !host_.EditorSaved()) AskSave();  // only decides whether to save first
    std::string folder;
    // A reference to the host's flag, so setting it below lasts beyond this call. The source
    // folder is thus taken once; if WorkFolderUntilWritable then finds it not writable, its next
    // pass opens the dialog instead of trying the same folder for ever.
    bool& askForFolder = host_.EditorAskForFolder();
    if (!askForFolder) {
        folder = host_.EditorSourceFolder();
        askForFolder = true;
    } else {
        TOpenDialog dialog(nullptr);
        dialog.Title = "Select Folder with images for WebFolder - Click any image then OPEN";
        dialog.Filter =
            "All Web images (*.jpg,*.jpe,*.jpeg,*.bmp,*.gif,*.png)|*.jpg;*.jpe;*.jpeg;*.bmp;*.gif;*.png";
        dialog.InitialDir = host_.EditorWebFolder();
        if (!dialog.Execute()) return false;
        // The user picks a picture, and just its folder part is kept; which picture it was makes
        // no difference.
        folder = ExtractFilePath(dialog.FileName);
    }
    if (folder.empty()) return false;
    // The slash is ensured before and after the call, so the stored path ends in one whatever the
    // call returns. WorkWithDifferentFolderClick compares such paths as plain text.
    folder = core::IncludeTrailingSlash(SelectParentOfSpecialFolder(core::IncludeTrailingSlash(folder)));
    host_.EditorSetWebFolder(folder);
    UpdateTotals();
    host_.EditorForm().SetCaption("Web Page Gallery Wizard [Web Folder=" + host_.EditorWebFolder() + "]");
    // The new folder starts with nothing to save, so a second pass of the loop in
    // WorkFolderUntilWritable does not ask the save question again.
    host_.EditorSaved() = true;
    return true;
}

// Repeats the choice until a folder passes the write test on its pages and thumbnails folders, or
// until ChooseWebFolder returns false. Each pass has already set the folder in the host. Without
// keepOldOnCancel a rejected folder therefore stays set, which suits InstructionsNextClick, as it
// closes the window on failure.
bool TGalleryAdvancedEditor::WorkFolderUntilWritable(bool keepOldOnCancel) {
    const std::string old = host_.EditorWebFolder();
    const std::string oldCaption = host_.EditorForm().Caption();
    while (ChooseWebFolder()) {
        const std::string folder = host_.EditorWebFolder();
        if (TestGalleryFoldersWritable(PagesFolderOf(folder), ThumbsFolderOf(folder))) return true;
    }
    // A rejected folder may have replaced the old one along with the caption and the counts, so
    // all three are put back.
    if (keepOldOnCancel) {
        host_.EditorSetWebFolder(old);
        host_.EditorForm().SetCaption(oldCaption);
        UpdateTotals();
    }
    return false;
}

void TGalleryAdvancedEditor::WorkWithDifferentFolderClick() {
    const std::string old = host_.EditorWebFolder();
    if (!WorkFolderUntilWritable(true)) return;
    // Done only once the new folder has been accepted. The comparison matters: choosing the same
    // folder again must not remove the gallery folders that are about to be used.
    if (!old.empty() && old != host_.EditorWebFolder()) RemoveGalleryFolders(old);
    EnterEditor();
}

int TGalleryAdvancedEditor::AskSave() {
    const int answer = core::ShowMultiAsk("Do you want to save...",
                                          "You have NOT saved your Web Page Info for the current Web Folder.",
                                          "If you don't save, then the next time you go into this folder, "
                                          "the properties like Text Size & Color "
                                          "etc... MAY not be up-to-date.\r\rDo you wish to save now?",
                                          core::mtWarning, 3, "+&Save/Exit", "&NO SAVE/Exit", "-&Don't Exit");
    if (answer == 1) {
        // Some controls only mark the settings unsaved when changed, so their values reach the
        // record here. Saving without this step would write the older values.
        ControlsToSettings();
        host_.EditorSaveSettings();
        MarkSaved();
        core::AskMessageDlg("Web Folder Info saved! You may continue on now...", core::mtInformation,
                            core::mbOK);
    }
    return answer;
}

bool TGalleryAdvancedEditor::CloseQuery() {
    // Before the editor is reached there are no settings of the user's to lose, so the window may
    // close without a question.
    if (!reached_ || host_.EditorSaved()) return true;
    return AskSave() != 3;
}

// ---- Settings and controls ----------------------------------------------------------------------

void TGalleryAdvancedEditor::SettingsToControls() {
    // Filling a control can fire its handler, and RefreshPreview would then copy half-filled
    // controls back over the very record being read. A count above 0 stops that and the unsaved
    // mark. As a counter instead of a flag it also stands nested loads: the inner one ends at 1,
    // not 0.
    ++loading_;
    const TGallerySettings& s = host_.EditorSettings();
    SEThumbHeight->SetValue(s.thumbHeight);
    SEThumbWidth->SetValue(s.thumbWidth);
    SEThumbsPerPage->SetValue(s.thumbsPerPage);
    ETitleName->SetText(s.titleText);
    FontToControls(s.title, PTitleColour, CBTitleSize, CBTitleStyle);
    FontToControls(s.pageNumbers, PNumbersColour, CBNumbersSize, CBNumbersStyle);
    FontToControls(s.description, PDescColour, CBDescSize, CBDescStyle);
    PBackColour->SetColor(static_cast<TColor>(s.backgroundColour & 0xFFFFFF));
    CBUseBackground->SetChecked(s.bgImageUse);
    CBUseMain->SetChecked(s.mainImageUse);
    // The lines as one text: adding an empty last line one at a time would drop it.
    std::string description;
    // The separator goes before each line but the first: the lines "a", "" and "b" give "a\n\nb",
    // so the empty middle line survives. No lines at all give an empty text.
    for (std::size_t i = 0; i < s.descriptionLines.size(); ++i)
        description += (i ? "\n" : "") + s.descriptionLines[i];
    MDescription->SetText(description);
    PVisitedColour->SetColor(static_cast<TColor>(s.visitedLinksColour & 0xFFFFFF));
    PLinksColour->SetColor(static_cast<TColor>(s.linksColour & 0xFFFFFF));
    RGHomePage->SetItemIndex(s.HomePageChoice());
    RGPageStyle->SetItemIndex(std::clamp(s.pageNumberStyle, 0, 1));
    CBEachImage->SetChecked(s.htmlImages);
    CBShowComments->SetChecked(s.comments);
    CBFrames->SetChecked(s.frames);
    CBCommentSource->SetItemIndex(std::clamp(s.commentsField, 0, 5));
    CBInsertAd->SetChecked(s.useAD);
    BBrowseAd->SetEnabled(s.useAD);
    EAdURL->SetText(s.adURL);
    CBUseTemplate->SetChecked(s.templateMode);
    // Called directly so that the controls follow the template mode even if setting the box to the
    // state it already had fires no click. It has to run before the count is lowered, or it would
    // count as a change by the user.
    UseTemplateClick();
    --loading_;
}

// Overwrites the record from the controls, so it must not run while they are still being filled.
// The background and main picture file names are not touched here. Radio groups and combo boxes
// with no selection (-1) are stored as choice 0.
void TGalleryAdvancedEditor::ControlsToSettings() {
    TGallerySettings& s = host_.EditorSettings();
    s.thumbHeight = SEThumbHeight->Value();
    s.thumbWidth = SEThumbWidth->Value();
    s.thumbsPerPage = SEThumbsPerPage->Value();
    s.titleText = ETitleName->Text();
    ControlsToFont(s.title, PTitleColour, CBTitleSize, CBTitleStyle);
    ControlsToFont(s.pageNumbers, PNumbersColour, CBNumbersSize, CBNumbersStyle);
    ControlsToFont(s.description, PDescColour, CBDescSize, CBDescStyle);
    s.backgroundColour = static_cast<std::uint32_t>(PBackColour->Color()) & 0xFFFFFF;
    s.bgImageUse = CBUseBackground->Checked();
    s.mainImageUse = CBUseMain->Checked();
    s.descriptionLines = MDescription->Lines().ToVector();
    s.visitedLinksColour = static_cast<std::uint32_t>(PVisitedColour->Color()) & 0xFFFFFF;
    s.linksColour = static_cast<std::uint32_t>(PLinksColour->Color()) & 0xFFFFFF;
    s.indexName = HomePageName(std::max(RGHomePage->ItemIndex(), 0));
    s.pageNumberStyle = std::max(RGPageStyle->ItemIndex(), 0);
    s.htmlImages = CBEachImage->Checked();
    s.comments = CBShowComments->Checked();
    s.frames = CBFrames->Checked();
    s.commentsField = std::max(CBCommentSource->ItemIndex(), 0);
    s.useAD = CBInsertAd->Checked();
    s.adURL = EAdURL->Text();
    s.templateMode = CBUseTemplate->Checked();
}

void TGalleryAdvancedEditor::Changed() {
    if (loading_ == 0) MarkUnsaved();
}

void TGalleryAdvancedEditor::MarkSaved() {
    host_.EditorSaved() = true;
    std::error_code ec;
    // Pages count as made if this session made them or if the index page already lies in the pages
    // folder, as when an older gallery is opened again. The empty test keeps the bare file name
    // from being looked up in the current directory, and an error while looking counts as not
    // found.
    const bool made = host_.EditorPagesMade() ||
                      (!PagesFolder().empty() && std::filesystem::is_regular_file(
                                                     PagesFolder() + host_.EditorSettings().indexName, ec));
    BViewPages->SetEnabled(made);
    RefreshEditButton();
}

// Once a setting has changed, the pages on disk may no longer match it, so viewing and editing are
// off until MarkSaved or MarkPagesMade runs.
void TGalleryAdvancedEditor::MarkUnsaved() {
    host_.EditorSaved() = false;
    BViewPages->SetEnabled(false);
    BEditPage->SetEnabled(false);
}

// Leaves the saved flag alone: making the pages does not by itself count as saving the settings.
void TGalleryAdvancedEditor::MarkPagesMade() {
    host_.EditorPagesMade() = true;
    BViewPages->SetEnabled(true);
    RefreshEditButton();
}

void TGalleryAdvancedEditor::RefreshPreview() {
    if (loading_ > 0) return;
    // The mock-up is drawn from the record, not from the controls, so the record has to be brought
    // up to date first.
    ControlsToSettings();
    const TGallerySettings& s = host_.EditorSettings();
    const auto background = static_cast<TColor>(s.backgroundColour & 0xFFFFFF);
    ETitleName->SetColor(background);
    ETitleName->Font().SetColor(static_cast<TColor>(s.title.colour & 0xFFFFFF));
    MDescription->SetColor(background);
    MDescription->Font().SetColor(static_cast<TColor>(s.description.colour & 0xFFFFFF));
    // The page is drawn into page_ at its own size and then scaled down to the preview image.
    // page_ keeps the large version, which PreviewPage hands out.
    DrawGalleryPreview(s, {&background_, &main_}, page_);
    TBitmap small(IPreview->Width(), IPreview->Height(), pf24bit);
    formats::SmoothDrawPicture(true, false, &small, page_, nullptr,
                               TRect(0, 0, small.Width(), small.Height()), formats::kDrawSmoothAlways);
    IPreview->Picture().Assign(&small);
    // Happens on each redraw, even one from the update button with nothing changed. Code that
    // redraws after loading must call MarkSaved afterwards, as EnterEditor does.
    MarkUnsaved();
}

// Lists the folder anew on each call and reads pictures per page from the spin box, not from the
// record, so the count follows the box at once.
void TGalleryAdvancedEditor::UpdateTotals() {
    const std::string folder = host_.EditorWebFolder();
    const int pictures = folder.empty() ? 0 : static_cast<int>(ListGalleryPictures(false, folder).size());
    const int perPage = std::max(SEThumbsPerPage->Value(), 1);
    LPictureCount->SetCaption(std::to_string(pictures));
    // Division rounded up: with 12 per page, 24 pictures give 35 / 12 = 2 pages and 25 give 36 /
    // 12 = 3. No pictures give 11 / 12 = 0. The lower limit of 1 on perPage prevents a division by
    // zero.
    LPageCount->SetCaption(std::to_string((pictures + perPage - 1) / perPage));
}

std::string TGalleryAdvancedEditor::PagesFolder() const {
    const std::string folder = host_.EditorWebFolder();
    return folder.empty() ? std::string() : PagesFolderOf(folder);
}

// The names in the record are relative to the pages folder. An empty name is passed on as an empty
// path, not as the folder alone, so LoadBitmapFile clears a picture left over from the previous
// web folder.
void TGalleryAdvancedEditor::LoadPictures() {
    const TGallerySettings& s = host_.EditorSettings();
    const std::string pages = PagesFolder();
    LoadBitmapFile(s.bgImage.empty() ? std::string() : pages + s.bgImage, background_);
    LoadBitmapFile(s.mainImage.empty() ? std::string() : pages + s.mainImage, main_);
    ShowPicture(IBackground, background_);
    ShowPicture(IMain, main_);
}

void TGalleryAdvancedEditor::ShowPicture(TImage* image, const TBitmap& bitmap) {
    // A bitmap of width 0 stands for no picture; assigning null then clears what the image showed
    // before.
    if (bitmap.Width() > 0)
        image->Picture().Assign(&bitmap);
    else
        image->Picture().Assign(nullptr);
    image->Invalidate();
}

// ---- The small controls ---------------------------------------------------------------------------

void TGalleryAdvancedEditor::ColourPanelClick(TPanel* panel) {
    TColorDialog dialog(nullptr);
    dialog.SetColor(panel->Color());
    if (!dialog.Execute()) return;  // cancelled: the colour stays
    // The panel's own colour is where the choice is kept; RefreshPreview copies it from there into
    // the record.
    panel->SetColor(dialog.Color());
    RefreshPreview();
}

void TGalleryAdvancedEditor::ShowCommentsClick() {
    // The note appears once in the life of this editor, at the first click by the user whether it
    // ticks or clears the box. Filling the controls from the record neither shows it nor uses it
    // up.
    if (loading_ == 0 && !commentsNoteShown_) {
        commentsNoteShown_ = true;
        core::AskMessageDlg(
            "This option allows any image that has text comments to show up when you hover your mouse over "
            "the "
            "thumbnail image in the created Web Pages.\r\rNOTE: If you check the \"Each Image Is A Page\" "
            "checkbox, then the resulting Image page that gets displayed when you click on a thumbnail will "
            "show "
            "the text comments for the image.\r\rTIP: You can enter text comments for any image by using the "
            "\"Comments\" main menu option.",
            core::mtInformation, core::mbOK);
    }
    RefreshPreview();
}

void TGalleryAdvancedEditor::UseImageClick(TCheckBox* box) {
    if (loading_ == 0 && box->Checked()) {
        // A box other than the background one is taken to be the main picture's. The warning does
        // not undo the tick: the setting stays on and takes effect when a picture is chosen.
        const bool chosen = box == CBUseBackground ? background_.Width() > 0 : main_.Width() > 0;
        if (!chosen)
            core::AskMessageDlg(
                "Since you have NOT YET selected an image, checking this box will have NO effect!",
                core::mtWarning, core::mbOK);
    }
    RefreshPreview();
}

}  // namespace publishing
