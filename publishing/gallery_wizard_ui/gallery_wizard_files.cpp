// gallery_wizard_files.cpp — the files step of the simple wizard: a new or an existing gallery,
// the title and the web location with their folder rules, the copy choices and their labels, the
// JPEG quality hints, the advanced-mode question and "&Copy Chosen Files".
#include <algorithm>

#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "core/files/folder_lists.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery/gallery_copy_names.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery_ui/gallery_copy_run.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"

namespace publishing {

namespace {

// BuildFilesStep gives BFilesNext the same words; AdvancedClick puts them back from here, so
// change both together.
constexpr const char* kSimpleNextHint = "Click here to Build Web Page Galleries using simple layouts.";

// The slash has to go first, as a path that ends in one has no file name: "/web/Trip/" gives
// "Trip", and ParentOf turns the same path into "/web/".
std::string LastName(const std::string& folder) {
    return core::SafeExtractFileName(core::ExcludeTrailingSlash(folder));
}

std::string ParentOf(const std::string& folder) {
    return core::IncludeTrailingSlash(core::SafeExtractFilePath(core::ExcludeTrailingSlash(folder)));
}

void Inform(const std::string& text, std::uint8_t kind = core::mtInformation) {
    core::AskMessageDlg(text, kind, core::mbOK);
}

std::string OutsideRootText(const std::string& root) {
    return "A Web Page Gallery folder must lie inside the folder of Web Page Galleries:\r\r" + root +
           "\r\rand its name must hold more than dots and blanks.\r\rPlease pick another folder.";
}

}  // namespace

int TFZarnellWebPage::CheckedCount() const {
    return int(std::count(sourceChecked_.begin(), sourceChecked_.end(), true));
}

// With neither button chosen the answer is NotChosen, for which RefreshCopyLabels hides the size
// controls while copying is on.
TCopyMode TFZarnellWebPage::CopyMode() const {
    if (RBCopyAll->Checked()) return TCopyMode::All;
    if (RBCopyChecked->Checked()) return TCopyMode::CheckedOnly;
    return TCopyMode::NotChosen;
}

// typing_ keeps LocationChange out while the sample location goes in, so this method records the
// last valid location itself. The title is set with the flag down and can move the location on,
// hence SetWebFolder reads the field again. From "/pics/Trip/" the title becomes "Title-Trip".
void TFZarnellWebPage::NewGalleryReset() {
    galleriesRoot_ = documentsFolder_ + "WebGalleries/";
    typing_ = true;
    ELocation->SetText(galleriesRoot_ + "Sample/");
    typing_ = false;
    lastValidDestination_ = ELocation->Text();
    ETitle->SetText("Title-" + core::ReplaceUnsafeNameChars(LastName(sourceFolder_)));
    SetWebFolder(ELocation->Text());
    RefreshCopyLabels();
}

// A title that yields no folder name leaves the location alone and gets an explanation in the
// status bar. Otherwise the text goes in without raising typing_, so LocationChange can check it
// like typed text.
void TFZarnellWebPage::DestinationFromTitle() {
    const std::string name = GalleryFolderNameForTitle(ETitle->Text());
    if (name.empty()) {
        SetStatus(
            "A title made only of dots or blanks cannot name a gallery folder: the Web Location stays " +
            lastValidDestination_);
        return;
    }
    ELocation->SetText(galleriesRoot_ + name + "/");
}

void TFZarnellWebPage::TitleChange() {
    gallery_.titleText = ETitle->Text();
    if (RBNew->Checked()) DestinationFromTitle();
}

// Takes, corrects or refuses an edit. A refused text is replaced by the last valid location, so
// the field and webFolder_ stay in step. typing_ stops the SetText calls in here from starting the
// check again.
void TFZarnellWebPage::LocationChange() {
    if (typing_) return;
    typing_ = true;
    const std::string typed = ELocation->Text();
    const int caret = ELocation->SelStart();
    std::optional<std::string> accepted = AcceptWebLocation(typed, galleriesRoot_);
    // A second test, since galleriesRoot_ moves with the gallery picked by Browse, while the
    // result must still lie below FixedGalleriesRoot.
    if (accepted && !IsFolderBelowRoot(*accepted, FixedGalleriesRoot())) accepted.reset();
    if (!accepted) {
        ELocation->SetText(lastValidDestination_);
        // The old text can be shorter: a caret at 38 goes to 30 when the last valid location has
        // 30 characters.
        ELocation->SetSelStart(std::min(caret, int(lastValidDestination_.size())));
    } else {
        if (*accepted != typed) {
            ELocation->SetText(*accepted);
            ELocation->SetSelStart(caret);
        }
        lastValidDestination_ = *accepted;
        SetWebFolder(*accepted);
        RefreshLocationCount();
        RefreshCopyLabels();
    }
    typing_ = false;
}

// Repeats both location tests when a button is pressed, before files are copied or settings saved.
// After a refusal the message has been shown and the result is empty, on which a caller must stop;
// an accepted path ends in a slash.
std::string TFZarnellWebPage::CheckedDestination() {
    const std::string text = ELocation->Text();
    const std::optional<std::string> accepted = AcceptWebLocation(text, galleriesRoot_);
    if (!accepted || !IsFolderBelowRoot(*accepted, FixedGalleriesRoot())) {
        Inform(OutsideRootText(FixedGalleriesRoot()), core::mtWarning);
        return {};
    }
    return core::IncludeTrailingSlash(*accepted);
}

void TFZarnellWebPage::RefreshLocationCount() {
    LLocationCount->SetCaption(WebImagesLabel(int(ListGalleryPictures(false, webFolder_).size())));
}

// Without copying, the size controls stay visible but disabled; with copying they are hidden until
// a copy choice is made. The web folder is read for its picture count just when copying is off;
// otherwise the label gets 0.
void TFZarnellWebPage::RefreshCopyLabels() {
    const bool copying = CBCopy->Checked();
    const TCopyMode mode = CopyMode();
    const bool sizesShown = CBCopy->Visible() && !(copying && mode == TCopyMode::NotChosen);
    for (TControl* c : std::initializer_list<TControl*>{RGSize, RGQuality, CBKeepJpeg, LSizeLabel})
        c->SetVisible(sizesShown);
    RGSize->SetEnabled(copying);
    RGQuality->SetEnabled(copying);
    CBKeepJpeg->SetEnabled(copying);
    const int webPictures = copying ? 0 : int(ListGalleryPictures(false, webFolder_).size());
    LCopyLabel->SetCaption(
        CopyChoiceLabel(copying, mode, int(sourceNames_.size()), CheckedCount(), webPictures));
    LSizeLabel->SetCaption(
        CopyLimitLabel(std::max(RGSize->ItemIndex(), 0), std::max(RGQuality->ItemIndex(), 0)));
}

// A new gallery has to be filled, so copying is checked and locked, and the location follows the
// title. CopyBoxClick runs after the box is set, because it reads the box to decide between Copy
// and Next.
void TFZarnellWebPage::NewPageClick() {
    if (!RBNew->Checked()) return;
    NewGalleryReset();
    DestinationFromTitle();
    CBCopy->SetChecked(true);
    CBCopy->SetEnabled(false);
    for (TControl* c : std::initializer_list<TControl*>{CBCopy, PCopyChoice, LCopyLabel}) c->SetVisible(true);
    BBrowse->SetEnabled(false);
    ELocation->SetReadOnly(false);
    CopyBoxClick();
    if (ETitle->CanFocus()) ETitle->SetFocus();
    Inform("Please enter the TITLE to your web page gallery now.");
}

// The reverse of NewPageClick: copying is optional and starts off, so Next is open, and the
// location is read-only and changes through Browse. The browsing comes last, when the controls
// already fit this mode.
void TFZarnellWebPage::ExistingPageClick() {
    if (!RBExisting->Checked()) return;
    CBCopy->SetEnabled(true);
    CBCopy->SetChecked(false);
    for (TControl* c : std::initializer_list<TControl*>{CBCopy, PCopyChoice, LCopyLabel}) c->SetVisible(true);
    BBrowse->SetEnabled(true);
    ELocation->SetReadOnly(true);
    CopyBoxClick();
    BrowseExistingGallery();
}

// Loops until a gallery passes the tests or the user cancels; true means that the location, title
// and settings now belong to the picked gallery.
bool TFZarnellWebPage::BrowseExistingGallery() {
    for (;;) {
        std::string folder;
        SetEnabled(false);
        const bool chosen =
            core::BrowseForFolder("Select directory to save Web Page Gallery...", documentsFolder_, folder);
        SetEnabled(true);
        if (!chosen || folder.empty()) {
            // Posted and not called, so it is handled after the click that led here has finished.
            PostMessage(this, WM_GALLERY_NEW_PAGE);
            return false;
        }
        folder = core::IncludeTrailingSlash(SelectParentOfSpecialFolder(core::IncludeTrailingSlash(folder)));
        // Only a gallery inside the galleries root may be chosen: its clean-up and its pages must
        // never land elsewhere.
        if (!IsUsableGalleryName(LastName(folder)) || !IsFolderBelowRoot(folder, FixedGalleriesRoot())) {
            Inform(OutsideRootText(FixedGalleriesRoot()), core::mtWarning);
            continue;
        }
        if (ListGalleryPictures(false, folder).empty()) {
            Inform(
                "There are NO images in the selected Web Page folder. Please select another folder, or "
                "CANCEL "
                "and pick \"New Web Page\".",
                core::mtWarning);
            continue;
        }
        // Picking the current gallery again must not hand its own folder to RemoveGalleryFolders,
        // hence the comparison. The call has to precede SetWebFolder, which replaces the old path.
        if (!webFolder_.empty() && webFolder_ != folder) RemoveGalleryFolders(webFolder_);
        galleriesRoot_ = ParentOf(folder);
        typing_ = true;
        ELocation->SetText(folder);
        typing_ = false;
        lastValidDestination_ = folder;
        // The folder name serves as the title until LoadGallerySettings has run; then the title
        // held in gallery_ takes its place.
        ETitle->SetText(LastName(folder));
        SetWebFolder(folder);
        LoadGallerySettings();
        ETitle->SetText(gallery_.titleText);
        RefreshLocationCount();
        RefreshCopyLabels();
        return true;
    }
}

// While copying is checked, Next is closed until CopyChosenClick has run; unchecked, there is
// nothing to copy and Next is open.
void TFZarnellWebPage::CopyBoxClick() {
    const bool copying = CBCopy->Checked();
    RBCopyAll->SetEnabled(copying);
    RBCopyChecked->SetEnabled(copying);
    BCopyChosen->SetEnabled(copying);
    BFilesNext->SetEnabled(!copying);
    RefreshCopyLabels();
}

void TFZarnellWebPage::CopyChoiceClick() {
    if (RBCopyChecked->Checked() && CheckedCount() == 0) {
        Inform(
            "There are NO check marked (selected) files in the main window. So, your only choice is to "
            "\"Copy "
            "ALL Files\" or \"Cancel\".");
        PostMessage(this, WM_GALLERY_COPY_ALL);
    }
    CopySettingsChange();
}

// A changed choice makes an earlier copy out of date, so Next closes until the files are copied
// again.
void TFZarnellWebPage::CopySettingsChange() {
    if (CBCopy->Checked()) BFilesNext->SetEnabled(false);
    RefreshCopyLabels();
}

void TFZarnellWebPage::KeepJpegClick() {
    const bool keep = CBKeepJpeg->Checked();
    RGQuality->SetCaption(keep ? "Quality of copied files, Except JPG" : "Quality of copied files");
    controls::ShowNoviceHint(
        1, 0, keep ? 27 : 28, nullptr, this,
        keep ? "This option copies all JPG images without altering their Quality.\r\rOther graphic format "
               "files "
               "(*.bmp, *.tif, etc.) get saved at the selected quality setting.\r\rNOTE: This option takes a "
               "bit "
               "longer to copy the JPG files because it has to calculate the original quality before saving."
             : "You have now selected to have your JPG images copied at the selected quality "
               "setting.\r\rNOTE: "
               "This means that LOW quality JPGs are now going to be saved at possibly a higher quality "
               "setting "
               "which means the disk space for those files will be larger than needed.");
    CopySettingsChange();
}

// Changes just the face of the Next button; FilesNextClick reads the box later to choose the way.
// An answer other than 1 clears the box, which runs this method again and restores the simple
// caption and hint.
void TFZarnellWebPage::AdvancedClick() {
    if (CBAdvanced->Checked()) {
        const int answer = core::ShowMultiAsk(
            "Advanced options warning...",
            "Advanced options window is not for simple users.\r\rDo you still want to go into Advanced Mode?",
            "Advanced options allow you to select colors, fonts, GIF Ads, thumbnail options and "
            "more.\r\rIt's not "
            "designed for the simple user, it's for the more advanced web user/creator.\r\rAre you sure you "
            "want "
            "to use ADVANCED mode?",
            core::mtInformation, 2, "+&Use Advanced Mode", "-&Stay In Simple Mode");
        if (answer == 1) {
            BFilesNext->SetCaption("&Advanced");
            BFilesNext->SetHint("Click here to continue in Advanced Mode.");
            return;
        }
        CBAdvanced->SetChecked(false);  // comes back here unchecked
        return;
    }
    BFilesNext->SetCaption("&Next");
    BFilesNext->SetHint(kSimpleNextHint);
}

void TFZarnellWebPage::CopyChosenClick() {
    const std::string destination = CheckedDestination();
    if (destination.empty()) return;
    PFiles->SetEnabled(false);
    const TCursor cursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // Has to run before SetWebFolder, after which the old path is gone.
    if (!webFolder_.empty() && webFolder_ != destination) RemoveGalleryFolders(webFolder_);
    SetWebFolder(destination);
    // From here on sourceFolder_ is the gallery itself, so the request takes the folder to copy
    // from out of ECurrent.
    sourceFolder_ = webFolder_;
    TCopyChosenRequest request;
    request.destination = destination;
    request.sourceFolder = ECurrent->Text();
    request.names = sourceNames_;
    request.chosen = sourceChecked_;
    request.copyFromCurrent = CBCopy->Checked();
    request.copy.sizeChoice = std::max(RGSize->ItemIndex(), 0);
    request.copy.qualityChoice = std::max(RGQuality->ItemIndex(), 0);
    request.copy.keepJpegQuality = CBKeepJpeg->Checked();
    request.copy.checkedOnly = RBCopyChecked->Checked();
    request.gallery = gallery_;
    request.owner = this;
    const TCopyChosenResult result = CopyChosenFiles(request);
    RefreshCopyLabels();
    Saved = true;
    Screen->SetCursor(cursor);
    LLocationCount->SetCaption(WebImagesLabel(result.webImages));
    PFiles->SetEnabled(true);
    // The copy run is over, so the Next button that CopyBoxClick and CopySettingsChange closed
    // opens again.
    BFilesNext->SetEnabled(true);
}

// The location is tested again because this button can be reached without a copy run. The settings
// are saved before the ways part, so the advanced editor and the format step both follow a save.
void TFZarnellWebPage::FilesNextClick() {
    const std::string destination = CheckedDestination();
    if (destination.empty()) return;
    SetWebFolder(destination);
    sourceFolder_ = webFolder_;
    SaveGallerySettings();
    if (CBAdvanced->Checked()) {
        // The settings the advanced editor starts from, and its instructions in front.
        gallery_.frames = false;
        gallery_.pageNumbers.size = 4;
        gallery_.title.size = 5;
        Saved = true;
        EnterAdvancedMode();
        return;
    }
    ShowStep(TWizardStep::Format);
    // Closed on each entry by this way, as the pages for this destination are still to be made in
    // the format step.
    BCDBurn->SetEnabled(false);
}

}  // namespace publishing
