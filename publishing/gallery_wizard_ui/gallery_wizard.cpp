// gallery_wizard.cpp — the gallery wizard as a whole: creation, the hand-over from the main
// window, the web folder and its settings, the long hints in the status bar, closing, and the
// mode step.
#include "publishing/gallery_wizard_ui/gallery_wizard.h"

#include <QApplication>
#include <QDir>
#include <QEvent>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/text_helpers.h"
#include "core/services/file_kinds.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "filetools/editors/web_folders.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "publishing/gallery/gallery_copy_names.h"
#include "publishing/gallery/gallery_layout.h"

namespace publishing {

// Creates, wires and closes the wizard window and looks after its status bar, web folder and
// current step. RunGalleryWizard is the way in: it makes the window, hands over the main window's
// folder and file list, and shows it until it is closed. The constructor builds the controls
// before FormCreate fills them and connects their events. FormCreate also takes over program-wide
// state, namely the status hook, the hint pause and an event filter, and FormClose gives it back.
// FormClose may be reached from the close event and again from the destructor, but does its work
// once.
GalleryWizardServices GalleryWizardHooks;
TFZarnellWebPage* FZarnellWebPage = nullptr;

// The static is made at the first call and lives as long as the program, so the choices stored
// when one wizard closes are the start of the next.
TGalleryRunChoices& GalleryRunChoices() {
    static TGalleryRunChoices choices;
    return choices;
}

namespace {

// The part of a hint after "|", or the whole hint.
std::string LongHint(const std::string& hint) {
    // "Next|Continue to next screen" gives "Continue to next screen". A hint that ends in "|"
    // gives an empty text, which the filter below treats as no hint.
    const std::size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

}  // namespace

// Shows the long hint of the control under the mouse in the window's status bar, and the last
// status text again when the mouse leaves it.
class TWizardHintFilter : public QObject {
public:
    explicit TWizardHintFilter(TFZarnellWebPage& window) : window_(window) {}
    // Being installed on the application, it sees the events of every object, so it drops other
    // event types and other windows first. It returns false on every path, so that the event still
    // reaches its widget.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Enter && e->type() != QEvent::Leave) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &window_) return false;
        std::string hint;
        // A control without a hint borrows that of its nearest parent that has one, stopping short
        // of the window itself. On Leave the hint stays empty, which brings the last status text
        // back.
        if (e->type() == QEvent::Enter)
            for (QWidget* w = widget; w && w != &window_ && hint.empty(); w = w->parentWidget())
                if (auto* control = dynamic_cast<TControl*>(w)) hint = LongHint(control->Hint());
        window_.ShowHintText(hint);
        return false;
    }

private:
    TFZarnellWebPage& window_;
};

// The order is fixed: FormCreate uses the controls that BuildControls makes.
TFZarnellWebPage::TFZarnellWebPage(TComponent* AOwner) : TSnapForm(AOwner) {
    BuildControls();
    FormCreate();
}

// Covers a window that is freed without having been closed; after a normal close the call returns
// at once.
TFZarnellWebPage::~TFZarnellWebPage() {
    FormClose();
}

void TFZarnellWebPage::FormCreate() {
    // Paired with ReleaseNotesDatabase in FormClose, which gets the same notesUse_.
    database::OpenNotesDatabase(notesUse_);
    askForFolder_ = true;
    core::SetAppWindowStyle(this);
    // Must come before LastPath is read on the next line.
    filetools::LoadWebFolderSettings(GalleryProgramSettingsPath());
    SetWebFolder(filetools::WebFolderSettings().LastPath);
    Saved = true;
    PagesMade = false;

    RGLayout->SetItemIndex(kLinkedLayout);
    RGColours->SetItemIndex(kBlackColours);
    RGSize->SetItemIndex(GalleryRunChoices().sizeChoice);
    RGQuality->SetItemIndex(GalleryRunChoices().qualityChoice);
    // The click handlers are connected further down, so the effect of the two choices above has to
    // be asked for here.
    LayoutOrColoursClick();

    documentsFolder_ = GetDocumentsProductFolder();
    galleriesRoot_ = GalleriesRootFolder();
    // With the error code, a folder that cannot be made does not throw out of the constructor.
    std::error_code ec;
    std::filesystem::create_directories(galleriesRoot_, ec);
    // Marks the text as set by the program and not typed by the user; it must be false again
    // before the user can type.
    typing_ = true;
    ELocation->SetText(DefaultGalleryFolder());
    typing_ = false;
    lastValidDestination_ = ELocation->Text();
    for (TControl* c : std::initializer_list<TControl*>{CBCopy, PCopyChoice, LCopyLabel, RGSize, RGQuality,
                                                        CBKeepJpeg, LSizeLabel})
        c->SetVisible(false);
    BFilesNext->SetEnabled(false);

    // The window's own services while it lives: the generator's status and the long hints.
    previousStatus_ = GalleryHooks.ShowStatus;
    GalleryHooks.ShowStatus = [this](const std::string& text) { SetStatus(text); };
    previousHintPause_ = Application->HintPause();
    Application->SetHintPause(500);
    hintFilter_ = std::make_unique<TWizardHintFilter>(*this);
    qApp->installEventFilter(hintFilter_.get());

    WireEvents();
    // The advanced layers and the two menus (disabled until the editor is reached).
    advanced_ = std::make_unique<TGalleryAdvancedEditor>(static_cast<TGalleryEditorHost&>(*this));
    TBitmap sample(IModeSample->Width(), IModeSample->Height(), pf24bit);
    DrawGallerySample(sample, kSplitLayout, kBlueColours);
    IModeSample->Picture().Assign(&sample);
    // Brings the button, its hint and the batch panel into line with the mode chosen at the start,
    // before the step is shown.
    ModeClick();
    ShowStep(TWizardStep::Mode);
}

// Connects each control to a method of the window that does the work. It runs once, near the end
// of FormCreate, after the first values are in the boxes.
void TFZarnellWebPage::WireEvents() {
    RGMode->OnClick = [this](TObject*) { ModeClick(); };
    BModeNext->OnClick = [this](TObject*) { ModeNextClick(); };
    BModeHelp->OnClick = [](TObject*) { controls::ShowHelpTip(true, "webpagebatch"); };
    BModeCancel->OnClick = [this](TObject*) { Close(); };
    BBrowseGroup->OnClick = [this](TObject*) { BrowseGroupClick(); };
    BCheckAll->OnClick = [this](TObject*) { CheckAll(true); };
    BUncheckAll->OnClick = [this](TObject*) { CheckAll(false); };
    CBUseTemplates->OnClick = [this](TObject*) { UseTemplatesClick(); };
    BBrowseTemplates->OnClick = [this](TObject*) { BrowseTemplatesClick(); };

    RBNew->OnClick = [this](TObject*) { NewPageClick(); };
    RBExisting->OnClick = [this](TObject*) { ExistingPageClick(); };
    BBrowse->OnClick = [this](TObject*) { BrowseExistingGallery(); };
    ETitle->OnChange = [this](TObject*) { TitleChange(); };
    ELocation->OnChange = [this](TObject*) { LocationChange(); };
    CBCopy->OnClick = [this](TObject*) { CopyBoxClick(); };
    RBCopyAll->OnClick = [this](TObject*) { CopyChoiceClick(); };
    RBCopyChecked->OnClick = [this](TObject*) { CopyChoiceClick(); };
    RGSize->OnClick = [this](TObject*) { CopySettingsChange(); };
    RGQuality->OnClick = [this](TObject*) { CopySettingsChange(); };
    CBKeepJpeg->OnClick = [this](TObject*) { KeepJpegClick(); };
    CBAdvanced->OnClick = [this](TObject*) { AdvancedClick(); };
    BCopyChosen->OnClick = [this](TObject*) { CopyChosenClick(); };
    BFilesHelp->OnClick = [](TObject*) { controls::ShowHelpTip(true, "webpage|page1"); };
    BFilesNext->OnClick = [this](TObject*) { FilesNextClick(); };

    RGLayout->OnClick = [this](TObject*) { LayoutOrColoursClick(); };
    RGColours->OnClick = [this](TObject*) { LayoutOrColoursClick(); };
    BMake->OnClick = [this](TObject*) { MakeClick(); };
    BDone->OnClick = [this](TObject*) { DoneClick(); };
    BBack->OnClick = [this](TObject*) { BackClick(); };
    BCDBurn->OnClick = [this](TObject*) { CdBurnClick(); };
    BFormatHelp->OnClick = [](TObject*) { controls::ShowHelpTip(true, "webpage|page2"); };

    // A posted message is handled after the code that posted it has returned, so the radio button
    // changes outside that code.
    SetMessageHandler(WM_GALLERY_NEW_PAGE, [this](TMessage&) { RBNew->SetChecked(true); });
    SetMessageHandler(WM_GALLERY_COPY_ALL, [this](TMessage&) { RBCopyAll->SetChecked(true); });
    // Closing goes in two stages: CloseAllowed may refuse, and only when it agrees does FormClose
    // run.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = CloseAllowed(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // A key set to 0 counts as used up and goes no further. Close still asks CloseAllowed,
            // so Escape cannot end a running job.
            key = 0;
            Close();
        }
    };
}

bool TFZarnellWebPage::CloseAllowed() {
    // While pages are being made the window refuses to close without asking anything. Otherwise
    // the advanced editor decides, once it exists.
    if (Busy()) return false;
    return !advanced_ || advanced_->CloseQuery();
}

// This and the next two methods pass straight on to the advanced editor, so they may be called
// only after FormCreate has made it.
void TFZarnellWebPage::MarkSaved() {
    advanced_->MarkSaved();
}

void TFZarnellWebPage::MarkUnsaved() {
    advanced_->MarkUnsaved();
}

void TFZarnellWebPage::MarkPagesMade() {
    advanced_->MarkPagesMade();
}

void TFZarnellWebPage::EnterAdvancedMode() {
    for (TControl* c : std::initializer_list<TControl*>{PMode, PFiles, PFormat, LHeading})
        c->SetVisible(false);
    SetClientWidth(920);
    SetClientHeight(660);
    // Top 638 plus height 22 gives the client height of 660, so the bar sits exactly at the bottom
    // edge; a change of one number needs the others changed too.
    StatusBar1->SetBounds(0, 638, 920, 22);
    StatusBar1->Panels().Items(0)->SetWidth(920);
    advanced_->ShowInstructions();
}

void TFZarnellWebPage::FormClose() {
    if (closed_) return;
    // Set before the work starts, so a second call on the way out finds it done.
    closed_ = true;
    // Without a web folder the last path stored earlier is left as it was.
    if (!webFolder_.empty()) {
        filetools::WebFolderSettings().LastPath = webFolder_;
        filetools::SaveWebFolderSettings(GalleryProgramSettingsPath());
        RemoveGalleryFolders(webFolder_);
    }
    // The filter refers to this window, so it must be off the application before the window is
    // destroyed.
    if (hintFilter_) qApp->removeEventFilter(hintFilter_.get());
    hintFilter_.reset();
    Application->SetHintPause(previousHintPause_);
    GalleryHooks.ShowStatus = previousStatus_;
    // A group with nothing selected has index -1; max turns that into 0, so the next wizard starts
    // with a valid choice. The order in the braces is size, then quality.
    GalleryRunChoices() = {std::max(RGSize->ItemIndex(), 0), std::max(RGQuality->ItemIndex(), 0)};
    // Must be set before the release below, which is the call that acts on it.
    notesUse_.CloseOnRelease = true;
    database::ReleaseNotesDatabase(notesUse_);
    // SetSourceFolder made the source folder the program's current directory. Leaving it matters
    // on Windows, where a current directory cannot be deleted or renamed.
    QDir::setCurrent(QString::fromStdString(core::GetTempFolder()));
}

void TFZarnellWebPage::SetStatus(const std::string& text) {
    // Stored first, because ShowHintText falls back to it for the empty hint. A new status thus
    // replaces a long hint that is on show.
    lastStatus_ = text;
    ShowHintText({});
}

void TFZarnellWebPage::ShowHintText(const std::string& hint) {
    std::string shown = hint.empty() ? lastStatus_ : hint;
    // The panel has a single line, so each break character becomes a space: "a\r\nb" is shown with
    // two spaces between the letters.
    for (char& c : shown)
        if (c == '\r' || c == '\n') c = ' ';
    StatusBar1->Panels().Items(0)->SetText(shown);
}

std::string TFZarnellWebPage::StatusText() const {
    return StatusBar1->Panels().Items(0)->Text();
}

void TFZarnellWebPage::SetSourceFolder(const std::string& folder, const std::vector<std::string>& names,
                                       const std::vector<bool>& checked) {
    sourceNames_ = names;
    sourceChecked_ = checked;
    // Keeps one mark for each name: with 3 names and 1 mark the last two count as unchecked, and
    // surplus marks are cut off.
    sourceChecked_.resize(sourceNames_.size(), false);
    const std::string withSlash = core::IncludeTrailingSlash(folder);
    // Replaces the last path taken from the settings in FormCreate. Unless the web folder changes
    // again, this is the path FormClose stores.
    SetWebFolder(withSlash);
    QDir::setCurrent(QString::fromStdString(withSlash));
    askForFolder_ = false;
    sourceFolder_ = withSlash;
    ECurrent->SetText(withSlash);
    ECurrent->SetSelStart(int(ECurrent->Text().size()));
    NewGalleryReset();
    DestinationFromTitle();
    LCurrentCount->SetCaption(WebImagesLabel(int(ListGalleryPictures(false, withSlash).size())));
}

// webFolder_ is either empty, meaning no folder, or ends in a slash. Loading, saving and FormClose
// test for the empty case and do nothing with the folder then.
void TFZarnellWebPage::SetWebFolder(const std::string& folder) {
    webFolder_ = folder.empty() ? std::string() : core::IncludeTrailingSlash(folder);
}

void TFZarnellWebPage::LoadGallerySettings() {
    if (webFolder_.empty()) return;
    // The namespace must be spelled out: inside this method the bare name finds the method itself,
    // which takes no argument. SaveGallerySettings needs it for the same reason.
    gallery_ = publishing::LoadGallerySettings(webFolder_);
}

void TFZarnellWebPage::SaveGallerySettings() {
    if (webFolder_.empty()) return;
    publishing::SaveGallerySettings(webFolder_, gallery_);
}

std::string TFZarnellWebPage::FixedGalleriesRoot() const {
    return GalleriesRootFolder();
}

// One of the three panels is visible at a time, and the heading follows the same value, so a new
// step needs an entry in each of these places.
void TFZarnellWebPage::ShowStep(TWizardStep step) {
    step_ = step;
    PMode->SetVisible(step == TWizardStep::Mode);
    PFiles->SetVisible(step == TWizardStep::Files);
    PFormat->SetVisible(step == TWizardStep::Format);
    LHeading->SetCaption(step == TWizardStep::Mode    ? "Select Web Page Gallery Mode"
                         : step == TWizardStep::Files ? "Select Web Page Gallery Files"
                                                      : "Select Web Page Gallery Format");
}

void TFZarnellWebPage::ModeClick() {
    // The index is 0 for normal, 1 for batch and -1 for no choice. With -1 the normal look is
    // used, but the text asks for a choice and "&Next" stays disabled.
    const bool batch = RGMode->ItemIndex() == 1;
    PBatch->SetVisible(batch);
    IModeSample->SetVisible(!batch);
    LModeInfo->SetCaption(
        RGMode->ItemIndex() < 0 ? "Please select how the Web Page Gallery is made."
        : batch ? "Batch Mode makes a Web Page Gallery of every checked sub-folder of one folder, and a page "
                  "that links them all."
                : "Normal Mode makes one Web Page Gallery of the pictures of the current folder.");
    if (batch) {
        BModeNext->SetCaption("&Batch Pages");
        BModeNext->SetHint("Batch process ALL selected folders into Web Galleries");
        // At least one sub-folder must be listed, so this method has to run again after the list
        // changes for the button to follow it.
        BModeNext->SetEnabled(LBFolders->Count() > 0);
    } else {
        BModeNext->SetCaption("&Next");
        BModeNext->SetHint("Continue to next screen");
        BModeNext->SetEnabled(RGMode->ItemIndex() == 0);
    }
}

// With no mode chosen neither branch applies and the wizard stays on this step, even when the
// method is called directly and not through the button.
void TFZarnellWebPage::ModeNextClick() {
    if (RGMode->ItemIndex() == 1)
        MakeBatchGalleries();
    else if (RGMode->ItemIndex() == 0)
        ShowStep(TWizardStep::Files);
}

void RunGalleryWizard(TControl*, const std::string& sourceFolder, const std::vector<std::string>& names,
                      const std::vector<bool>& checked) {
    // When the guard refuses, nothing was created here and there is nothing to free.
    if (!core::CreateToolWindowOnce("TFZarnellWebPage", FZarnellWebPage)) return;
    std::unique_ptr<TFZarnellWebPage> window(FZarnellWebPage);  // clears the reference when freed
    // Comes before ShowModal, which returns only when the wizard has been closed; the window is
    // then freed at the end of this function.
    window->SetSourceFolder(sourceFolder, names, checked);
    window->ShowModal();
}

}  // namespace publishing
