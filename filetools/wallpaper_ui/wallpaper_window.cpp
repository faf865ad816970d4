// wallpaper_window.cpp — the wallpaper window.
#include "filetools/wallpaper_ui/wallpaper_window.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "core/desktop/display_metrics.h"
#include "core/pictures/picture_save.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "editing/geometry/resize_picture.h"
#include "formats/raster/raster_rows.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// Runs a modal dialog that turns a borrowed picture into the desktop wallpaper and shows a small
// preview of the whole screen. Clicks on the styles and on the resize box pass a snapshot of the
// boxes through rule functions, write the answer back and rebuild the preview. Preview and Apply
// compose from the same picture, style, boxes, screen size and desktop colour. SetPicture has to
// come first: without a picture no preview is built and Apply returns false. A shared counter
// keeps box changes made by code from starting rebuilds of their own.
constexpr const char* kStyles[] = {"Center", "Tile", "Stretch To Fit"};
constexpr int kPreviewWidth = 200, kPreviewHeight = 160;

// Filled by CreateToolWindowOnce; RunWallPaperWindow takes ownership of the window for the length
// of the modal run.
TFZarnellWallPaper* WallPaperWindow = nullptr;

// Holds the preview back while the boxes change together.
struct Busy {
    // A count rather than a flag, so that guards nest: StyleClick raises it to 1 and SetChecks to
    // 2, and the preview stays held back until the outermost guard ends.
    explicit Busy(int& count) : count_(count) { ++count_; }
    ~Busy() { --count_; }
    int& count_;
};

// Puts the former cursor back on every way out of RebuildPreview, including the early return when
// composing fails.
struct Hourglass {
    Hourglass() : old_(TScreen::Instance().Cursor()) { TScreen::Instance().SetCursor(crHourGlass); }
    ~Hourglass() { TScreen::Instance().SetCursor(old_); }
    TCursor old_;
};

}  // namespace

// Creates the controls, wires their handlers, then reads the screen and desktop facts that
// composing needs. The guard is held throughout, so a handler set off by a SetChecked in here
// builds no preview.
TFZarnellWallPaper::TFZarnellWallPaper(TComponent* AOwner) : TSnapForm(AOwner) {
    Busy busy(busyCount_);
    SetName("FZarnellWallPaper");
    SetCaption("Windows Wall Paper Configuration");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(470);
    SetClientHeight(250);

    RGStyle = NewControl<TPanel>(this, this, "RGStyle", 10, 10, 220, 110);
    RGStyle->SetCaption("");
    RGStyle->SetBevelOuter(bvLowered);
    RGStyleCaption = NewControl<TLabel>(this, RGStyle, "RGStyleCaption", 8, 6, 200, 18);
    RGStyleCaption->SetCaption("Wall Paper Style");
    RGStyleCaption->Font().SetStyle(fsBold);
    // The index ties each caption to the answer of Style(), so the order here and there must stay
    // the same. The buttons land at y = 28, 52 and 76.
    for (int i = 0; i < 3; ++i) {
        RGStyleItems[i] = NewControl<TRadioButton>(this, RGStyle, "RGStyleItem" + std::to_string(i + 1), 14,
                                                   28 + 24 * i, 190, 20);
        RGStyleItems[i]->SetCaption(kStyles[i]);
        RGStyleItems[i]->OnClick = [this](TObject*) { StyleClick(); };
    }
    RGStyleItems[0]->SetChecked(true);

    const auto box = [this](const char* name, const char* caption, int y) {
        auto* b = NewControl<TCheckBox>(this, this, name, 16, y, 210, 20);
        b->SetCaption(caption);
        return b;
    };
    CBResize = box("CBResize", "Resize To Fit", 128);
    CBAspect = box("CBAspect", "Keep aspect", 150);
    CBDigital = box("CBDigital", "Digital Zoom", 172);
    CB256 = box("CB256", "256 Colors (Older Systems)", 194);
    // Only this box passes through a rule that may change the others; the three below just rebuild
    // the preview.
    CBResize->OnClick = [this](TObject*) { ResizeClick(); };
    CBAspect->OnClick = [this](TObject*) { RebuildPreview(); };
    CBDigital->OnClick = [this](TObject*) { RebuildPreview(); };
    CB256->OnClick = [this](TObject*) { RebuildPreview(); };

    PPreview = NewControl<TPanel>(this, this, "PPreview", 244, 10, 216, 190);
    PPreview->SetCaption("");
    PPreview->SetBevelOuter(bvLowered);
    LPreview = NewControl<TLabel>(this, PPreview, "LPreview", 8, 4, 200, 18);
    LPreview->SetCaption("Wall Paper Screen Preview");
    Image1 = NewControl<TImage>(this, PPreview, "Image1", 8, 24, kPreviewWidth, kPreviewHeight);
    Image1->SetStretch(true);

    BOk = NewControl<controls::TxpButton>(this, this, "BOk", 280, 212, 84, 28);
    BOk->SetCaption("Apply");
    BOk->SetDefault(true);
    BOk->SetModalResult(mrOk);
    BCancel = NewControl<controls::TxpButton>(this, this, "BCancel", 376, 212, 84, 28);
    BCancel->SetCaption("Cancel");
    BCancel->SetCancel(true);
    BCancel->SetModalResult(mrCancel);
    SBHelpCrop = NewControl<controls::TxpButton>(this, this, "SBHelpCrop", 10, 212, 28, 28);
    SBHelpCrop->SetCaption("?");
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "wallpaper"); };

    ReplaceTextInControls("$name", "K7 - Tolvaro", this);
    // At 15 bits or more the 256 colour box is unchecked and greyed; on an 8-bit screen it starts
    // checked and can be changed.
    const bool deep = core::GetScreenColorBits(this) > 14;
    CB256->SetEnabled(!deep);
    CB256->SetChecked(!deep);
    // Each side is at least 1, so composing never gets an empty screen.
    Screen = {std::max(1, core::GetWorkAreaWidth(this, true)),
              std::max(1, core::GetWorkAreaHeight(this, true))};
    Desktop = CurrentDesktopKind();
    DesktopColour = ReadDesktopColour(Desktop);
    // Apply runs here, while the window closes with mrOk, and not in a click handler of the
    // button. The close action is left alone, so the window closes whatever Apply returns.
    OnClose = [this](TObject*, TCloseAction&) {
        if (ModalResult() == mrOk) Apply();
    };
}

// The caller must keep the picture alive until the window has closed, because Apply still composes
// from it in OnClose.
void TFZarnellWallPaper::SetPicture(TPicture* picture) {
    picture_ = picture;
    StyleClick();
}

// Center is also the answer when neither of the other two buttons is checked.
TWallPaperStyle TFZarnellWallPaper::Style() const {
    if (RGStyleItems[1]->Checked()) return TWallPaperStyle::Tile;
    if (RGStyleItems[2]->Checked()) return TWallPaperStyle::Stretch;
    return TWallPaperStyle::Center;
}

// canEnlarge_ has no box of its own, so it travels between the rule calls in a field that
// SetChecks updates.
TWallPaperChecks TFZarnellWallPaper::Checks() const {
    TWallPaperChecks c;
    c.resize = CBResize->Checked();
    c.resizeEnabled = CBResize->Enabled();
    c.aspect = CBAspect->Checked();
    c.aspectEnabled = CBAspect->Enabled();
    c.digital = CBDigital->Checked();
    c.digitalEnabled = CBDigital->Enabled();
    c.reduce256 = CB256->Checked();
    c.canEnlarge = canEnlarge_;
    return c;
}

// Guarded because a SetChecked can fire OnClick, and a handler run halfway would read a mix of old
// and new states. reduce256 is not written back, so CB256 keeps its state.
void TFZarnellWallPaper::SetChecks(const TWallPaperChecks& c) {
    Busy busy(busyCount_);
    CBResize->SetChecked(c.resize);
    CBResize->SetEnabled(c.resizeEnabled);
    CBAspect->SetChecked(c.aspect);
    CBAspect->SetEnabled(c.aspectEnabled);
    CBDigital->SetChecked(c.digital);
    CBDigital->SetEnabled(c.digitalEnabled);
    canEnlarge_ = c.canEnlarge;
}

void TFZarnellWallPaper::StyleClick() {
    if (!picture_) return;
    {
        // The inner block ends this guard before RebuildPreview, which returns at once while the
        // count is above zero.
        Busy busy(busyCount_);
        const TWallPaperSize size{std::max(1, picture_->Width()), std::max(1, picture_->Height())};
        SetChecks(ChooseWallPaperStyle(Style(), Checks(), size, Screen));
    }
    RebuildPreview();
}

// The early return covers clicks caused by SetChecks itself, which would otherwise run the rule
// again on boxes that are only partly written.
void TFZarnellWallPaper::ResizeClick() {
    if (busyCount_ > 0) return;
    TWallPaperChecks c = Checks();
    WallPaperResizeClicked(c);
    SetChecks(c);
    RebuildPreview();
}

// Composes the bitmap as Apply does, lays it on a picture of the whole screen and has that resized
// for the preview box. When composing fails, the former preview stays.
void TFZarnellWallPaper::RebuildPreview() {
    if (busyCount_ > 0 || !picture_) return;
    Hourglass wait;
    TBitmap a;
    if (!ComposeWallPaper(*picture_, Style(), Checks(), Screen, DesktopColour, a,
                          [] { core::ShowImageTooLargeError(); }))
        return;
    TBitmap s;
    ComposeScreenPreview(a, Style(), Screen, DesktopColour, s);
    TPicture screen, work;
    screen.Assign(&s);
    int error = 0;
    editing::SmoothResizePicture(2, screen, work, kPreviewWidth, kPreviewHeight, error);
    Image1->Picture().Assign(&screen);
    Image1->Invalidate();
}

// Saving and telling the desktop are separate steps: when the desktop refuses, the file stays on
// disk and the message gives its path.
bool TFZarnellWallPaper::Apply() {
    if (!picture_) return false;
    TBitmap a;
    if (!ComposeWallPaper(*picture_, Style(), Checks(), Screen, DesktopColour, a,
                          [] { core::ShowImageTooLargeError(); }))
        return false;
    // The palette stays on the bitmap only when the 256 colour box is checked.
    if (!CB256->Checked()) formats::ReleaseBitmapPalette(a);
    const std::string path = WallPaperFilePath();
    TPicture out;
    out.Assign(&a);
    // Cleared so that a value left by an earlier call is not taken for the cause of a failure
    // below.
    errno = 0;
    const bool folder = os::ForceDirectories(os::ParentOf(path));
    // A file in the folder's place: mkdir says "exists", which here is a failure, not the
    // existing file the question leaves out.
    const int folderError = errno == EEXIST ? ENOTDIR : errno;
    // Without the folder no save is tried, and the result counts as a write failure, which picks
    // the disk text and not the one about low resources.
    const int result = folder ? core::SavePictureFile(0, 0, path, out, {}) : core::kSaveWriteFailed;
    // Read before the message boxes, whose own system calls could change errno.
    const int lastError = folder ? errno : folderError;
    if (result != core::kSaveWritten) {
        const std::string longText = result == core::kSaveEncodeFailed
                                         ? path +
                                               "\r\rMore than likely you are running low on resources on "
                                               "large images. This can be solved "
                                               "by re-booting or closing out all programs you are not using "
                                               "and then save the Wall Paper "
                                               "again.\r\rIf this does not help, please note that Win "
                                               "NT,2000,XP do NOT have a resource "
                                               "limitation based on image sizes!"
                                         : path +
                                               "\r\rMore than likely you are trying to save to a disk that "
                                               "is LOW on disk space OR are "
                                               "updating on a READ-ONLY Drive like a CD-ROM drive.\r\rYou "
                                               "can only do this operation on a "
                                               "read-write drive.";
        core::ShowMultiAsk("ERROR...", "There was an error in saving the Wall Paper file.", longText,
                           core::mtError, 1, "-&Ok");
        // Adds the system's reason unless that is EEXIST. A code of 0 is shown as EIO, since the
        // text for 0 would report success.
        if (lastError != EEXIST)
            core::AskMessageDlg(std::string(std::strerror(lastError ? lastError : EIO)) + "\r" +
                                    "The Windows folder may be full since the file can NOT be saved!",
                                core::mtError, core::mbOK);
        return false;
    }
    const TDesktopApplyResult applied = SetDesktopWallPaper(path, Style(), Desktop);
    if (applied.outcome == TDesktopApplyResult::Applied) return true;
    if (applied.outcome == TDesktopApplyResult::NoDesktopSetting)
        core::AskMessageDlg(
            "This desktop has no wallpaper setting that K7 - Tolvaro can change.\r\rThe wallpaper "
            "was saved as:\r" +
                path + "\r\rYou can choose that file as the wallpaper in your desktop's own settings.",
            core::mtInformation, core::mbOK);
    else
        core::AskMessageDlg("The desktop did not take the new wallpaper (" + applied.detail +
                                " failed).\r\rThe wallpaper was saved as:\r" + path,
                            core::mtError, core::mbOK);
    return false;
}

void RunWallPaperWindow(TPicture& picture) {
    if (!core::CreateToolWindowOnce("TFZarnellWallPaper", WallPaperWindow)) return;
    // Owned from here on, so the window is freed even when SetPicture or ShowModal throws.
    std::unique_ptr<TFZarnellWallPaper> owned(WallPaperWindow);
    WallPaperWindow->SetPicture(&picture);
    WallPaperWindow->ShowModal();
}

}  // namespace filetools
