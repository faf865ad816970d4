// smaller_window.cpp — "Make Dropped photos smaller...".
#include "filetools/smaller_ui/smaller_window.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/drive_guard.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/files/file_operations.h"
#include "core/pictures/picture_display.h"
#include "core/services/file_kinds.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "filetools/smaller/smaller_total.h"
#include "formats/exif/exif_block.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace filetools {

namespace {

// Shows the modal dialog that picks a size limit and JPEG quality for the reduced copies of a
// drop, and measures the drop's total size on request. A change of size or quality ends in
// ChoiceChanged, which reads the controls through Choice, turns them into limits and rewrites the
// estimate and status text. CompleteDrop stores the limits in results_ before it closes the form,
// and AskDropSmallerSettings copies them out after OK. ShowTotalSize passes the file list to
// TotalDropSize, which calls back into WindowHost for measuring, questions and progress. The
// counter updating_ mutes handlers while code sets the controls.
constexpr const char* kMemoText =
    "In order to DROP smaller copies of the images, these copies are saved in your \n"
    "TEMP folder until you exit the program. At that point they will be \n"
    "deleted.|Images that are already smaller than the size you pick are not made smaller, but ALL "
    "images are converted to JPG files.|You can pick one of the sizes and qualities below, or enter your "
    "own. Each image takes about 1 to 2 seconds to convert.";
constexpr const char* kNoLimitHint =
    "You have specified that you DO NOT want any dimension reduction in the dropped images. The images "
    "will STILL be converted to JPG files with the specified quality factor.";
constexpr const char* kCustomTooSmallHint =
    "Since you have entered CUSTOM dimensions, make SURE that the width and height are AT LEAST 32.";
constexpr const char* kMaximumQualityHint =
    "Quality for PCD, JPG, and RAW images are improved a little when this option is checked.\n\nTIP: This "
    "option is only visibly useful for images that are line art patterns.\nNOTE: This option dramatically "
    "increases the time it takes to convert the above graphic types. The time increase can be up to 300% "
    "on very large images. Small original photos do not show much of a performance hit.";

// The owner frees the label and the parent shows it; they differ for the two labels on PSize,
// which the form owns.
TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int x, int y,
                  int w) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, 18);
    l->SetCaption(caption);
    return l;
}

// The range is set before the value, so the value meets its final bounds. The owner is also the
// parent, and the cast does not check that it is a TWinControl.
TSpinEdit* MakeSpin(TComponent* owner, const char* name, int x, int y, int low, int high, int value) {
    auto* s = NewControl<TSpinEdit>(owner, static_cast<TWinControl*>(owner), name, x, y, 64, 22);
    s->SetMinValue(low);
    s->SetMaxValue(high);
    s->SetValue(value);
    return s;
}

// The order of items is a contract: Choice passes on the bare index, and the size and quality
// rules give it its meaning. Moving or adding an entry means changing those rules too.
controls::TxpRadioGroup* MakeGroup(TComponent* owner, const char* name, const char* caption, int x,
                                   std::initializer_list<const char*> items, const char* hint) {
    auto* g =
        NewControl<controls::TxpRadioGroup>(owner, static_cast<TWinControl*>(owner), name, x, 136, 270, 96);
    g->SetCaption(caption);
    g->SetColumns(2);
    for (const char* item : items) g->Items().Add(item);
    g->SetHint(hint);
    g->SetShowHint(true);
    return g;
}

// The run's questions and measurements through the program's dialogs, cache and encoder.
class WindowHost : public TDropTotalHost {
public:
    // Both references are kept, so the window and the progress form must outlive the host.
    WindowHost(TControl& window, core::TFZarnellCancel& progress) : window_(window), progress_(progress) {}
    // Works on a copy because ApplyShortcutChoice rewrites its argument. A link to a photo comes
    // back as the photo's own path.
    std::string ResolveShortcut(const std::string& file) override {
        std::string path = file;
        core::ApplyShortcutChoice(path, "Drop", core::kChoiceRealAsFiles | core::kChoiceLinksAsTargets);
        return path;
    }
    // Reading a cancel also clears it, so a run the user decides to continue is not stopped again
    // by the same press. Messages are handled first so that a waiting click can set the flag.
    bool TakeCancel() override {
        progress_.ProcessOwnMessages();
        const bool cancelled = progress_.Cancelled;
        progress_.Cancelled = false;
        return cancelled;
    }
    // Answer 1 is the Abort button, listed first; any other return value counts as Continue.
    bool AskAbortAfterCancel() override {
        return core::ShowMultiAsk("Reduction Canceled...", kReductionCanceledShort, kReductionCanceledLong,
                                  core::mtInformation, 2, "+&Abort DRAG/DROP", "&Continue DRAG/DROP") == 1;
    }
    void Progress(int number, int count, const std::string& file, bool repaint) override {
        if (repaint) window_.Repaint();
        progress_.SetProgress(number, count);
        progress_.SetPanelText(0, "Making Smaller:[ " + std::to_string(number) + " ]" + os::NameOf(file));
    }
    bool IsStillPicture(const std::string& file) override { return core::IsStillPictureFile(file); }
    // Reduces one picture in memory and reports the byte count of its JPEG; the encoded data
    // itself is dropped. Standard exceptions become a result kind instead of leaving the method,
    // so one bad picture does not end the run by throwing.
    TMeasuredPicture MeasurePicture(const std::string& file, const TSmallerLimits& limits) override {
        try {
            TPicture picture;
            formats::TExifBlock exif;
            // The load box is a square on the larger limit, so a portrait picture keeps enough
            // pixels. Limits of 640x480 give a 640x640 box, which still holds a 1200x1600 photo
            // reduced to 480x640.
            const int larger = std::max(limits.maxWidth, limits.maxHeight);
            core::LoadPictureCached({.file = file, .maxWidth = larger, .maxHeight = larger, .noStore = true},
                                    picture, exif);
            if (!picture.Graphic() || picture.Width() < 1 || picture.Height() < 1)
                return {TMeasuredPicture::OtherFailure};
            int w = 0, h = 0;
            MeasuredSize(std::abs(picture.Width()), std::abs(picture.Height()), limits, w, h);
            TBitmap source;
            formats::DrawPictureTo24Bit(*picture.Graphic(), source);
            TBitmap made(w, h, pf24bit);
            // A drawing failure arrives here as a non-zero return, not as an exception, so the
            // handlers below would miss it.
            if (formats::SmoothDrawPicture(true, false, &made, source, nullptr, TRect(0, 0, w, h),
                                           formats::kDrawSmoothAlways) != 0)
                return {TMeasuredPicture::OtherFailure};  // "Out of resources"
            // The inner try keeps encoding failures apart. Without it the outer handler would
            // report them as OtherFailure and the run could not tell the two cases apart.
            try {
                return {
                    TMeasuredPicture::Encoded,
                    static_cast<std::int64_t>(
                        formats::EncodeJpegBytes(made, static_cast<std::uint8_t>(limits.quality)).size())};
            } catch (const std::exception&) {
                return {TMeasuredPicture::EncodingFailed};
            }
        } catch (const std::exception&) {
            // A picture that cannot be loaded or drawn is the low-resources case.
            return {TMeasuredPicture::OtherFailure};
        }
    }
    std::int64_t FileSize(const std::string& file) override { return core::GetFileSizeByName(file); }
    void ShowEncodingError() override { core::ShowImageTooLargeError(); }
    void ShowLowResourcesError(const std::string& file) override {
        core::AskMessageDlg(LowResourcesErrorText(file), core::mtError, core::mbOK);
    }
    void ShowNotPictureNotice(const std::string& file) override {
        core::AskMessageDlg(NotPictureNoticeText(file), core::mtInformation, core::mbOK);
    }
    // Adds up the sizes of the voice and comment files that go with a picture. A comment file of
    // 2048 bytes and no voice file give 2048.
    TDropCompanions Companions(const std::string& file) override {
        std::string name, voice, text, comment;
        bool has = false, named = false;
        core::DescribeFileCompanions(file, name, voice, text, has, named, comment);
        TDropCompanions c{has, text, 0};
        const std::string folder = os::WithSlash(os::ParentOf(file));
        // The names are joined to the picture's own folder. An empty name is skipped, since the
        // folder alone would be looked up otherwise, and the floor of 0 keeps a negative size from
        // lowering the total.
        for (const std::string& companion : {voice, comment})
            if (!companion.empty())
                c.bytes += std::max<std::int64_t>(0, core::GetFileSizeByName(folder + companion));
        return c;
    }
    // Any code other than the three listed, plain No included, becomes No for this one file.
    TCompanionAnswer AskDropCompanions(const TDropCompanions& c) override {
        switch (core::AskYesNo(true, "Associated files found...", kCompanionsQuestionShort,
                               CompanionsQuestionLong(c.description), core::mtConfirmation)) {
            case mrYes:
                return TCompanionAnswer::Yes;
            case mrYesToAll:
                return TCompanionAnswer::YesToAll;
            case mrNoToAll:
                return TCompanionAnswer::NoToAll;
            default:
                return TCompanionAnswer::No;
        }
    }

private:
    TControl& window_;
    core::TFZarnellCancel& progress_;
};

}  // namespace

// Creates the controls first, attaches the handlers next and picks the defaults last.
// ChoiceChanged uses the labels, edits and status bar without null checks, so it must not run its
// body until they all exist.
TFZarnellSmaller::TFZarnellSmaller(TComponent* AOwner) : TSnapForm(AOwner) {
    // Held above zero until the defaults are in, so a handler set off meanwhile returns at once
    // and the display is worked out once, at the end.
    ++updating_;
    SetName("FZarnellSmaller");
    SetCaption("Make Dropped photos smaller...");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(560);
    SetClientHeight(438);
    // KeyPreview lets the form see keys before the focused control, so Escape cancels from any of
    // them. Setting key to 0 keeps that control from handling it as well.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        key = 0;
        SetModalResult(mrCancel);
    };

    Label1 =
        MakeLabel(this, this, "Label1", "Select Maximum Height And Width For Dropped Image(s)", 10, 8, 540);
    Label1->Font().SetStyle(TFontStyles(fsBold | fsUnderline));
    Memo1 = NewControl<TMemo>(this, this, "Memo1", 10, 30, 540, 100);
    Memo1->SetReadOnly(true);
    Memo1->SetWordWrap(true);
    Memo1->SetColor(clBlue);
    Memo1->Font().SetColor(clWhite);
    Memo1->SetText(kMemoText);
    core::MemoBarsToLineBreaks(Memo1);

    RGDimensions = MakeGroup(this, "RGDimensions", "Select Smaller Image Dimensions", 10,
                             {"1024x768", "800x600", "640x480", "320x200", "Custom Size", "DON'T LIMIT"},
                             "Enter the resolution contraints for all dropped images");
    LCustom1 = MakeLabel(this, this, "LCustom1", "Enter Custom Dimension Maximums:", 10, 238, 260);
    LMaxWidth = MakeLabel(this, this, "LMaxWidth", "Max Width:", 10, 264, 76);
    SEWidth = MakeSpin(this, "SEWidth", 88, 262, 32, 4000, 600);
    CBLimitWidth = NewControl<TCheckBox>(this, this, "CBLimitWidth", 160, 264, 110, 20);
    CBLimitWidth->SetCaption("Limit Width");
    LMaxHeight = MakeLabel(this, this, "LMaxHeight", "Max Height:", 10, 292, 76);
    SEHeight = MakeSpin(this, "SEHeight", 88, 290, 32, 4000, 600);
    CBLimitHeight = NewControl<TCheckBox>(this, this, "CBLimitHeight", 160, 292, 110, 20);
    CBLimitHeight->SetCaption("Limit Height");
    CBLimitWidth->SetChecked(true);
    CBLimitHeight->SetChecked(true);

    RGQuality = MakeGroup(this, "RGQuality", "Select Smaller Image Quality", 280,
                          {"Superfine-SF", "Fine-F", "Medium-M", "Low-L", "CUSTOM"},
                          "Enter the quality setting for all dropped images");
    LCustomQuality = MakeLabel(this, this, "LCustomQuality", "Custom Quality:", 280, 240, 100);
    SECustom = MakeSpin(this, "SECustom", 384, 238, 10, 97, 75);
    SECustom->SetReadOnly(true);  // chosen with the arrows only
    SECustom->SetHint("Custom JPG quality (10..90)");
    SECustom->SetShowHint(true);
    PSize = NewControl<TPanel>(this, this, "PSize", 280, 268, 270, 48);
    PSize->SetCaption("");
    PSize->SetBevelOuter(bvLowered);
    MakeLabel(this, PSize, "LAverage", "Average File Size", 8, 4, 250)->Font().SetStyle(TFontStyles(fsBold));
    LSize = MakeLabel(this, PSize, "LSize", "", 8, 24, 254);

    CBQuality = NewControl<TCheckBox>(this, this, "CBQuality", 10, 324, 260, 20);
    CBQuality->SetCaption("Maximum Quality");
    CBQuality->SetShowHint(true);
    CBCamera = NewControl<TCheckBox>(this, this, "CBCamera", 10, 348, 260, 20);
    CBCamera->SetCaption("Keep Camera Information");
    CBCamera->SetChecked(true);
    CBCamera->SetHint(
        "Keep any Camera Info (shutter speed etc...) that may belong to the image. You can save about 200 "
        "bytes if you UN-CHECK this option.");
    CBCamera->SetShowHint(true);

    BDrop = NewControl<controls::TxpButton>(this, this, "BDrop", 280, 326, 132, 28);
    BDrop->SetCaption("&Complete Drop");
    BDrop->SetDefault(true);
    BDrop->SetHint("Continue and do the drop now.");
    BTotal = NewControl<controls::TxpButton>(this, this, "BTotal", 418, 326, 132, 28);
    BTotal->SetCaption("Show Total DROP Size");
    BTotal->SetHint("Calculate how much space is required for the drop.");
    BHelp = NewControl<controls::TxpButton>(this, this, "BHelp", 280, 362, 70, 28);
    BHelp->SetCaption("Help");
    BHelp->SetHint("Help tips");
    for (auto* b : {BDrop, BTotal, BHelp}) b->SetShowHint(true);

    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 414, 560, 24);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add()->SetWidth(560);

    // This handler tests updating_ itself because the hint comes before ChoiceChanged makes its
    // own check. Without the test, a selection made by code could bring the hint up.
    RGDimensions->OnClick = [this](TObject*) {
        if (updating_) return;
        if (RGDimensions->ItemIndex() == kDimensionNoLimit)
            controls::ShowNoviceHint(1, {}, 9, {}, this, kNoLimitHint);
        ChoiceChanged();
    };
    RGQuality->OnClick = [this](TObject*) { ChoiceChanged(); };
    SEWidth->OnChange = SEHeight->OnChange = SECustom->OnChange = [this](TObject*) { ChoiceChanged(); };
    CBLimitWidth->OnClick = [this](TObject*) { LimitBoxClick(true); };
    CBLimitHeight->OnClick = [this](TObject*) { LimitBoxClick(false); };
    BDrop->OnClick = [this](TObject*) { CompleteDrop(); };
    BTotal->OnClick = [this](TObject*) { ShowTotalSize(); };
    BHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dropreduction"); };
    OnShow = [this](TObject*) { CBQuality->SetHint(kMaximumQualityHint); };

    // Index 2 is 640x480 and index 1 is Fine, which give the opening estimate of 74K - 106K per
    // image.
    RGDimensions->SetItemIndex(2);
    RGQuality->SetItemIndex(1);
    --updating_;
    // Must follow the decrement, or it would return early and leave the estimate and status empty.
    ChoiceChanged();
}

// Copies the control states without judging them. The custom width, height and quality are read
// even while their controls are disabled, so the two indexes must be looked at before those values
// are used.
TSmallerChoice TFZarnellSmaller::Choice() const {
    TSmallerChoice c;
    c.dimension = RGDimensions->ItemIndex();
    c.customWidth = SEWidth->Value();
    c.customHeight = SEHeight->Value();
    c.limitWidth = CBLimitWidth->Checked();
    c.limitHeight = CBLimitHeight->Checked();
    c.quality = RGQuality->ItemIndex();
    c.customQuality = SECustom->Value();
    return c;
}

// Works everything out afresh from the controls and keeps no state of its own, so calling it twice
// gives the same display.
void TFZarnellSmaller::ChoiceChanged() {
    if (updating_) return;
    const TSmallerChoice c = Choice();
    const bool custom = c.dimension == kDimensionCustom;
    // Disabling does not change the values, so going to a preset and back to Custom Size brings
    // the earlier entries back.
    for (TControl* control : std::initializer_list<TControl*>{LCustom1, LMaxWidth, LMaxHeight, SEWidth,
                                                              SEHeight, CBLimitWidth, CBLimitHeight})
        control->SetEnabled(custom);
    CBQuality->SetEnabled(c.dimension != kDimensionNoLimit);
    LCustomQuality->SetEnabled(c.quality == kQualityCustom);
    SECustom->SetEnabled(c.quality == kQualityCustom);
    const TSmallerLimits limits = SmallerLimits(c);
    const TSmallerEstimate estimate = SmallerEstimate(limits);
    // The estimate brings its own font size because its text varies in length: the four-part text
    // for no limit comes with size 8.
    LSize->Font().SetSize(estimate.fontSize);
    LSize->SetCaption(estimate.text);
    StatusBar1->Panels().Items(0)->SetText(SmallerStatusText(limits));
}

// The box has already flipped when this runs, so Choice holds the new state. LimitBoxClicked then
// corrects it so that one limit stays on: with the width limit off, clearing the height limit
// turns the width limit back on.
void TFZarnellSmaller::LimitBoxClick(bool widthBox) {
    if (updating_) return;
    TSmallerChoice c = Choice();
    LimitBoxClicked(c, widthBox);
    // Writing the boxes back can fire their OnClick handlers; the counter stops them from
    // re-entering this method.
    ++updating_;
    CBLimitWidth->SetChecked(c.limitWidth);
    CBLimitHeight->SetChecked(c.limitHeight);
    --updating_;
    ChoiceChanged();
}

// A refusal leaves the modal result unset, so the dialog stays open for a correction. The choice
// is read once, so the check and the results rest on the same values.
void TFZarnellSmaller::CompleteDrop() {
    const TSmallerChoice c = Choice();
    if (!CustomSizeAcceptable(c)) {
        controls::ShowNoviceHint(1, {}, 10, {}, this, kCustomTooSmallHint);
        return;
    }
    const TSmallerLimits limits = SmallerLimits(c);
    // Filled by position, so the order must follow the fields of TSmallerResults. The last two are
    // both bool, and swapping them would still compile.
    results_ = {limits.maxWidth, limits.maxHeight, limits.quality, CBQuality->Checked(), CBCamera->Checked()};
    SetModalResult(mrOk);
}

void TFZarnellSmaller::ShowTotalSize() {
    // Disabled until the run is over, so the window's own controls cannot start a second total or
    // change the choice while the progress form handles messages.
    SetEnabled(false);
    const TCursor oldCursor = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crAppStart);
    auto progress = std::make_unique<core::TFZarnellCancel>(this);
    progress->AfterConstruction();
    progress->ShowProgressWindow("Making Images Smaller...", "Cancel Size Calculation", this);
    WindowHost host(*this, *progress);
    const TDropTotal total = TotalDropSize(files_, SmallerLimits(Choice()), host);
    TScreen::Instance().SetCursor(oldCursor);
    // The hint is skipped after an abort, because the bytes counted by then do not cover the whole
    // drop.
    if (!total.aborted) controls::ShowNoviceHint(2, {}, 11, {}, this, DropTotalText(total.bytes));
    progress.reset();
    SetEnabled(true);
}

// Any end other than OK leaves results untouched. The copy is taken while the form is alive,
// because Results returns a reference into it.
bool AskDropSmallerSettings(const std::vector<std::string>& files, TSmallerResults& results) {
    auto form = std::make_unique<TFZarnellSmaller>(nullptr);
    form->AfterConstruction();
    form->SetFileList(files);
    if (form->ShowModal() != mrOk) return false;
    results = form->Results();
    return true;
}

}  // namespace filetools
