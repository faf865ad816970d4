// save_window.cpp — the "Save image to file..." window.
#include "filetools/save_ui/save_window.h"

#include <QFileDialog>
#include <QTimer>

#include <algorithm>
#include <exception>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/list/list_processing.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_button.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/size_fitting.h"
#include "core/desktop/display_metrics.h"
#include "core/files/file_operations.h"
#include "core/pictures/picture_display.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace filetools {

namespace {

constexpr const char* kCannotKeepNameText =
    "You can NOT save the file using the original filename. This is because you can only save using the "
    "following Extensions:\r       *.BMP\r       *.JPG\r       *.GIF\r       *.PNG\r\rYour source image is "
    "not of "
    "these types, so your saved image will NOT overwrite your original filename.\r\rThe file type format "
    "DEFAULTS "
    "TO JPG";
// Entries are split at ";;", and MakeSaveAsDialog picks one by position, so their order is tied to
// the filterIndex values callers pass.
constexpr const char* kFilter =
    "All (*.bmp *.jpg *.jpe *.jpeg *.gif *.png);;Windows Bitmap (*.bmp);;Jpeg (*.jpg *.jpeg *.jpe);;GIF "
    "(*.gif);;Portable Network Graphics (*.png)";
constexpr const char* kPreviewTooLarge =
    "Even though the image was too large to properly show in the preview window, it's still possible that "
    "you can "
    "SAVE the file.";

// Maps the zoom slider's range of -2 to 6 onto the nine table entries by adding 2, so position 3
// reads index 5 and gives x04. A position outside the range is clamped to the nearest end instead
// of reading past the table.
TziZoomFactor ZoomFactorOfPosition(int position) {
    static constexpr TziZoomFactor kFactors[9] = {xFourth, xThird, xHalf, x01, x02, x04, x06, x09, x12};
    return kFactors[std::clamp(position, -2, 6) + 2];
}

// Shows the wait cursor for the length of a scope. The previous cursor comes back in the
// destructor, so an early return or an exception restores it too, and nested instances unwind in
// the right order.
class Hourglass {
public:
    Hourglass() : old_(TScreen::Instance().Cursor()) { TScreen::Instance().SetCursor(crHourGlass); }
    ~Hourglass() { TScreen::Instance().SetCursor(old_); }

private:
    TCursor old_;
};

TLabel* MakeLabel(TFZarnellSave* form, TWinControl* parent, const char* name, int x, int y, int w, int h,
                  const std::string& caption) {
    // Width and height are set again once AutoSize is off and wrapping is on, so the label ends up
    // with the requested size whatever those two setters did to it.
    auto* label = NewControl<TLabel>(form, parent, name, x, y, w, h);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetWidth(w);
    label->SetHeight(h);
    label->SetCaption(caption);
    return label;
}

}  // namespace

// Builds the dialog without running it. fileName comes without its extension: "photo" with "jpg"
// preselects "photo.jpg".
std::unique_ptr<QFileDialog> MakeSaveAsDialog(const std::string& folder, const std::string& fileName,
                                              const std::string& defaultExt, std::int32_t filterIndex) {
    auto dialog = std::make_unique<QFileDialog>(nullptr, "Save As", QString::fromStdString(folder));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The window asks about an existing file itself, once, with its own question.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setNameFilters(QString(kFilter).split(";;"));
    // filterIndex counts from 1 while the list counts from 0, so 3 selects the Jpeg entry at index
    // 2. value() yields an empty string for an index outside the list, so a bad number cannot read
    // past the end.
    dialog->selectNameFilter(dialog->nameFilters().value(filterIndex - 1));
    // Qt appends this suffix when the user types a name that has no extension.
    dialog->setDefaultSuffix(QString::fromStdString(defaultExt));
    dialog->selectFile(QString::fromStdString(fileName + "." + defaultExt));
    return dialog;
}

namespace {

// The window's questions through the program's dialogs, its file dialog and the trash.
class WindowHost : public TSaveImageHost {
public:
    explicit WindowHost(TFZarnellSave& form) : form_(form) {}
    int Ask(const TSavePrompt& p) override {
        // Yes becomes 1 and any other answer becomes 2, so a yes/no question is answered with a
        // number, like the multi-button question below.
        if (p.YesNo)
            return core::AskYesNo(false, p.Caption, p.ShortText, p.LongText, p.DlgType) == mrYes ? 1 : 2;
        // The multi-button dialog takes three separate captions; slots without a matching entry in
        // Buttons stay empty.
        std::string b[3];
        for (std::size_t i = 0; i < p.Buttons.size() && i < 3; ++i) b[i] = p.Buttons[i];
        return core::ShowMultiAsk(p.Caption, p.ShortText, p.LongText, p.DlgType,
                                  static_cast<int>(p.Buttons.size()), b[0], b[1], b[2]);
    }
    // Success is judged by whether chosen holds a name, not by the modal result. A cancelled
    // dialog leaves chosen as it was, so the caller has to pass it in empty.
    bool RunSaveDialog(const std::string& folder, const std::string& fileName, const std::string& defaultExt,
                       std::int32_t filterIndex, std::string& chosen) override {
        RunModalWindow(
            "SaveDialog",
            [&] {
                // This first callback runs the real dialog. An accepted dialog with no selected
                // file is treated as a cancel, which also keeps front() from being called on an
                // empty list.
                const auto dialog = MakeSaveAsDialog(folder, fileName, defaultExt, filterIndex);
                if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
                    return int(mrCancel);
                chosen = dialog->selectedFiles().front().toStdString();
                return int(mrOk);
            },
            [&](const TModalAnswer& a) {
                // This second callback takes an answer supplied as data instead of by the dialog:
                // on mrOk its first text becomes the chosen file.
                if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = a.Texts.front();
                return a.ModalResult;
            });
        return !chosen.empty();
    }
    bool MoveToTrash(const std::string& file) override {
        // Attributes are cleared before the move, so the file is already changed if the move then
        // fails. The return value reports the move alone.
        core::ClearFileAttributes(file);
        return core::MoveToRecycleBin(file, &form_);
    }
    void ShowError(const std::string& message) override {
        core::AskMessageDlg(message, core::mtError, core::mbOK);
    }
    void ProcessMessages() override { core::ProcessListViewMessages(); }
    void DropCachedPicture(const std::string& file) override {
        // The picture cache may not exist, in which case there is nothing to drop.
        if (core::ImageCache) core::ImageCache->RemoveFile(file);
    }

private:
    // Borrowed, not owned. SaveImage creates the host on its stack for one save, so the window
    // outlives it.
    TFZarnellSave& form_;
};

}  // namespace

// Returns the position of the checked button, or -1 when none is checked. CurrentSettings turns
// that -1 into 0, while ShowTypeControls compares it as it is and so matches no file type.
int TSaveRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i]->Checked()) return static_cast<int>(i);
    return -1;
}

// An index outside the list is ignored and the present choice stays. The code checks one button
// and leaves unchecking the previous one to the radio buttons that share the panel.
void TSaveRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < static_cast<int>(Items.size()))
        Items[static_cast<std::size_t>(index)]->SetChecked(true);
}

// The caption and the buttons are children of the panel, so hiding it hides the whole group, while
// the checked item stays readable through ItemIndex.
void TSaveRadioGroup::SetVisible(bool visible) {
    Panel->SetVisible(visible);
}

// Builds a captioned panel of radio buttons, filled down each column before moving right. The
// button names are the group name plus the index. columns must be at least 1, since it is used as
// a divisor.
TSaveRadioGroup TFZarnellSave::MakeGroup(const char* name, const char* caption, int x, int y, int w, int h,
                                         const std::vector<std::string>& items, int columns) {
    TSaveRadioGroup g;
    g.Panel = NewControl<TPanel>(this, this, name, x, y, w, h);
    g.Panel->SetCaption("");
    g.Panel->SetBevelOuter(bvLowered);
    g.Caption = MakeLabel(this, g.Panel, (std::string(name) + "Caption").c_str(), 6, 2, w - 12, 16, caption);
    g.Caption->Font().SetStyle(fsBold);
    // Rounds up so that a partly filled last column still fits. The eight GIF qualities in 2
    // columns give 4 rows, and with a width of 250 each column is 119 wide; item 5 then lands in
    // column 1, row 1, at x 127 and y 39.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    const int colWidth = (w - 12) / columns;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        auto* rb = NewControl<TRadioButton>(this, g.Panel, std::string(name) + std::to_string(i),
                                            8 + col * colWidth, 20 + row * 19, colWidth - 4, 18);
        rb->SetCaption(items[i]);
        // A button that ends up unchecked is ignored, so switching the choice is handled through
        // the newly checked button.
        rb->OnClick = [this, rb](TObject*) {
            if (rb->Checked()) ChoiceChanged();
        };
        g.Items.push_back(rb);
    }
    return g;
}

// Creates the controls, connects their events and applies the default settings. No picture is
// loaded here: Prepare fills source_ for a particular file, and Execute then shows the window.
TFZarnellSave::TFZarnellSave(TComponent* AOwner)
    : TSnapForm(AOwner),
      source_(std::make_unique<TBitmap>(0, 0, pf24bit)),
      preview_(std::make_unique<TBitmap>(0, 0, pf24bit)),
      thumb_(std::make_unique<TBitmap>(0, 0, pf24bit)) {
    ++busyCount_;  // no estimate while the controls are made
    SetName("FZarnellSave");
    SetCaption("Save image to file...");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientWidth(800);
    SetClientHeight(560);
    SetConstraints(TSizeConstraints{530, 350, 0, 0});

    RGFileType = MakeGroup(
        "RGFileType", "Select File Type", 8, 8, 250, 100,
        {"BMP (24 bit photo quality)", "JPG", "GIF (256 Color)", "PNG (great for illustrations)"}, 1);
    std::vector<std::string> quality = {"Near Perfect", "Very Good", "Good", "Medium", "Low"};
    // The percentages come from JpegQualityPresets, so the labels follow the table. It must hold
    // at least as many entries as there are names here, as the loop indexes both together.
    for (std::size_t i = 0; i < quality.size(); ++i)
        quality[i] += " - " + std::to_string(JpegQualityPresets[i]) + "%";
    // Added after the five presets, this item has index 5. ShowTypeControls recognises it through
    // kCustomQualityItem, so inserting or reordering items means checking that constant.
    quality.push_back("Custom Quality 0 - 100");
    RGQuality = MakeGroup("RGQuality", "JPEG Qualtiy", 8, 114, 250, 140, quality, 1);
    LQuality = MakeLabel(this, RGQuality.Panel, "LQuality", 30, 138 - 22, 100, 18, "Custom Quality:");
    LQuality->SetTop(138 - 2 + 2);
    SEQual = NewControl<TSpinEdit>(this, RGQuality.Panel, "SEQual", 134, 136, 60, 22);
    SEQual->SetMinValue(0);
    SEQual->SetMaxValue(100);
    SEQual->SetHint("JPG Quality, the higher, the better quality and the LARGER the file size.");
    SEQual->SetShowHint(true);
    // Six radio rows end at y 133 and the spin box occupies 136 to 158, so the panel grows from
    // 140 to 164 to hold it.
    RGQuality.Panel->SetHeight(164);
    LQuality->SetTop(138);
    SEQual->OnChange = [this](TObject*) {
        // The typed value is kept within 0..100 (SetValue clamps and fires again when it changed).
        if (SEQual->Value() < 0 || SEQual->Value() > 100)
            SEQual->SetValue(std::clamp(SEQual->Value(), 0, 100));
        UpdateSizeEstimate();
    };
    // Placed at the same spot as the JPEG quality panel. The two can share it because
    // ShowTypeControls shows at most one of them, depending on the file type.
    RGGifQuality =
        MakeGroup("RGGifQuality", "GIF Quality", 8, 114, 250, 100,
                  {"Best", "Very Good", "Good", "Medium", "Low", "16 Color", "8 Color", "2 Color"}, 2);
    RGGifDither = MakeGroup("RGGifDither", "GIF Dither Mode", 8, 218, 250, 60,
                            {"Dither (For Photos)", "No Dither (For Line Art)"}, 1);
    LGif = MakeLabel(this, this, "LGif", 12, 284, 110, 18, "GIF Brightness");
    CoolTrackBar1 = NewControl<controls::TxpCoolTrackBar>(this, this, "CoolTrackBar1", 120, 282, 138, 24);
    CoolTrackBar1->SetctbMin(0);
    CoolTrackBar1->SetctbMax(4);
    CoolTrackBar1->SetHint("Control brightness of the GIF image");
    CoolTrackBar1->SetShowHint(true);
    CoolTrackBar1->ctbOnPosition = [this](TObject*) { ChoiceChanged(); };

    CBCamera = NewControl<TCheckBox>(this, this, "CBCamera", 8, 312, 250, 20);
    CBCamera->SetCaption("Keep Camera Information");
    CBCamera->SetChecked(true);
    // Keeping camera data changes the encoding but not which controls apply, so this goes straight
    // to the estimate and skips ChoiceChanged.
    CBCamera->OnClick = [this](TObject*) { UpdateSizeEstimate(); };

    GOverwrite = NewControl<TPanel>(this, this, "GOverwrite", 8, 338, 250, 84);
    GOverwrite->SetCaption("");
    GOverwrite->SetBevelOuter(bvLowered);
    MakeLabel(this, GOverwrite, "LGOverwrite", 6, 2, 238, 16, "Save And Overwrite File")
        ->Font()
        .SetStyle(fsBold);
    xpButton1 = NewControl<controls::TxpButton>(this, GOverwrite, "xpButton1", 8, 20, 234, 28);
    xpButton1->SetCaption("&Save [ Overwrites ]");
    xpButton1->SetHint("Save using SAME Filename as original filename (Modified date will be updated)");
    xpButton1->SetShowHint(true);
    LOverwrite = MakeLabel(this, GOverwrite, "LOverwrite", 8, 50, 234, 30,
                           "Save file with same name. Original file is lost.");

    GSaveAs = NewControl<TPanel>(this, this, "GSaveAs", 8, 428, 250, 96);
    GSaveAs->SetCaption("");
    GSaveAs->SetBevelOuter(bvLowered);
    MakeLabel(this, GSaveAs, "LGSaveAs", 6, 2, 238, 16, "Save File As...")->Font().SetStyle(fsBold);
    CBKeepDate = NewControl<TCheckBox>(this, GSaveAs, "CBKeepDate", 8, 20, 234, 20);
    CBKeepDate->SetCaption("Keep Original File Date");
    CBKeepName = NewControl<TCheckBox>(this, GSaveAs, "CBKeepName", 8, 40, 234, 20);
    CBKeepName->SetCaption("Keep Original Filename");
    Button1 = NewControl<controls::TxpButton>(this, GSaveAs, "Button1", 8, 62, 234, 28);
    Button1->SetCaption("&Save File As...");

    BDefault = NewControl<controls::TxpButton>(this, this, "BDefault", 8, 530, 180, 24);
    BDefault->SetCaption("Default Settings");
    BDefault->SetHint("Restore default save options (File Type, Quality etc...)");
    BDefault->SetShowHint(true);
    SBHelpCrop = NewControl<controls::TxpButton>(this, this, "SBHelpCrop", 194, 530, 64, 24);
    SBHelpCrop->SetCaption("Help");

    LCurrSize = MakeLabel(this, this, "LCurrSize", 270, 8, 260, 18, "");
    Label1 = MakeLabel(this, this, "Label1", 270, 28, 130, 18, "Estimated File Size:");
    Label1->Font().SetStyle(fsBold);
    LSize = MakeLabel(this, this, "LSize", 400, 28, 130, 18, "");
    LSize->Font().SetStyle(fsBold);
    PImage = NewControl<TPanel>(this, this, "PImage", 540, 8, 250, 110);
    PImage->SetCaption("");
    PImage->SetBevelOuter(bvLowered);
    Image1 = NewControl<TImage>(this, PImage, "Image1", 0, 0, 10, 10);
    ScrollBoxTiled1 = NewControl<TScrollBoxTiled>(this, this, "ScrollBoxTiled1", 270, 124, 520, 396);
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBoxTiled1, "ZoomImage1", 0, 0, 100, 100);
    CTBZoom1 = NewControl<controls::TxpCoolTrackBar>(this, this, "CTBZoom1", 270, 528, 300, 24);
    // These limits match the nine factors in ZoomFactorOfPosition; widening the range without
    // extending that table would make the extra positions repeat the end factors.
    CTBZoom1->SetctbMin(-2);
    CTBZoom1->SetctbMax(6);
    CTBZoom1->ctbOnPosition = [this](TObject*) { ZoomChanged(); };
    LZoom = MakeLabel(this, this, "LZoom", 580, 532, 120, 18, "");

    // Both save buttons share SaveImage; true overwrites the original and false saves under
    // another name.
    xpButton1->OnClick = [this](TObject*) { SaveImage(true); };
    Button1->OnClick = [this](TObject*) { SaveImage(false); };
    BDefault->OnClick = [this](TObject*) { DefaultClick(); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "save"); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Clearing the key marks it as handled. Closing this way leaves saved_ false, so
            // Execute reports that nothing was saved.
            key = 0;
            Close();
        }
    };
    OnShow = [this](TObject*) {
        // Reset at each showing, so closing by Escape or the title bar cannot report an earlier
        // save.
        saved_ = false;
        // Scales the 560 pixel design height from 96 dpi to the screen, for example 700 at 120
        // dpi. Multiplying before dividing keeps the integer result from losing the fraction of
        // the scale.
        SetClientHeight(TScreen::Instance().PixelsPerInch() * 560 / 96);
        CTBZoom1->SetctbPosition(3);
        ZoomChanged();
        // The zero delay lets this handler return before the hint appears. Passing this as the
        // timer's context cancels the call if the window is destroyed first. cannotKeepName_ is
        // set by Prepare, which has to run before the window is shown.
        QTimer::singleShot(0, this, [this] {
            if (cannotKeepName_) controls::ShowNoviceHint(2, {}, 99, {}, this, kCannotKeepNameText);
        });
    };
    OnClose = [this](TObject*, TCloseAction&) {
        // Frees the pixels of the preview and thumbnail and detaches the zoom view from preview_.
        // source_ is not emptied here.
        preview_->SetSize(0, 0);
        thumb_->SetSize(0, 0);
        ZoomImage1->SetBitmap(nullptr);
    };
    // Comes last because it ends in ShowTypeControls, which touches the quality groups, the
    // brightness slider and the camera box; all of them must exist by then. busyCount_ is still
    // raised, so no estimate runs on the empty picture.
    ApplySettings(TSaveImageSettings{}, true);
    --busyCount_;
}

TFZarnellSave::~TFZarnellSave() = default;

// Control visibility is refreshed even while busyCount_ is raised; the estimate then returns at
// once by itself.
void TFZarnellSave::ChoiceChanged() {
    ShowTypeControls();
    UpdateSizeEstimate();
}

// Reads the choices back from the controls. A group with nothing checked counts as item 0. The
// custom quality is included even when a preset is selected, so JpegQuality decides whether it
// matters.
TSaveImageSettings TFZarnellSave::CurrentSettings() const {
    TSaveImageSettings s;
    s.FileType = std::max(RGFileType.ItemIndex(), 0);
    s.JpegQuality = std::max(RGQuality.ItemIndex(), 0);
    s.CustomQuality = SEQual->Value();
    s.GifQuality = std::max(RGGifQuality.ItemIndex(), 0);
    s.GifDither = std::max(RGGifDither.ItemIndex(), 0);
    s.GifBrightness = CoolTrackBar1->ctbPosition();
    return s;
}

// Setting the controls can fire their change handlers, so busyCount_ is raised to avoid an
// encoding run per control. No estimate is made afterwards: callers do that once themselves. With
// withFileType false the selected file type is left alone.
void TFZarnellSave::ApplySettings(const TSaveImageSettings& s, bool withFileType) {
    ++busyCount_;
    if (withFileType) RGFileType.SetItemIndex(s.FileType);
    RGQuality.SetItemIndex(s.JpegQuality);
    SEQual->SetValue(s.CustomQuality);
    RGGifQuality.SetItemIndex(s.GifQuality);
    RGGifDither.SetItemIndex(s.GifDither);
    CoolTrackBar1->SetctbPosition(s.GifBrightness);
    --busyCount_;
    ShowTypeControls();
}

// Derives what is shown and enabled from the current choices alone, so it can be repeated freely.
// For BMP the quality, dither and brightness controls are all hidden.
void TFZarnellSave::ShowTypeControls() {
    const int type = RGFileType.ItemIndex();
    const bool jpg = type == sftJPG, gif = type == sftGIF;
    RGQuality.SetVisible(jpg);
    const bool custom = RGQuality.ItemIndex() == kCustomQualityItem;
    LQuality->SetEnabled(custom);
    SEQual->SetEnabled(custom);
    RGGifQuality.SetVisible(gif);
    RGGifDither.SetVisible(gif);
    LGif->SetVisible(gif);
    CoolTrackBar1->SetVisible(gif);
    // Camera data can be kept for JPG and PNG, and just when the source has some. This reads
    // exif_, so Prepare calls this method again after copying the block.
    CBCamera->SetEnabled((jpg || type == sftPNG) && exif_.Present);
}

// Loads one picture into the window ahead of ShowModal. The file type is taken from the name,
// source_ becomes the 24-bit copy that thumbnail, estimate and save work from, and one estimate
// runs at the end instead of one per control changed.
void TFZarnellSave::Prepare(TPicture& Picture, bool KeepName, const std::string& FileName,
                            const std::string& Suffix, const formats::TExifBlock& Exif) {
    ++busyCount_;
    try {
        Hourglass wait;
        RGGifQuality.SetItemIndex(0);
        RGGifDither.SetItemIndex(0);
        formats::ExifBlockCopy(Exif, exif_);
        const int type = SaveFileTypeOfName(FileName);
        if (type >= 0) RGFileType.SetItemIndex(type);
        CBKeepName->SetChecked(KeepName);
        // The warning flag is raised when the caller wants the original name but its extension is
        // not a type this window can write. Such a file starts out as JPG, with or without the
        // flag.
        if (KeepName && type < 0) cannotKeepName_ = true;
        if (type < 0) RGFileType.SetItemIndex(sftJPG);
        // The title shows the part after the last slash, or the whole name if there is none:
        // "/pics/a.jpg" gives "a.jpg".
        const auto slash = FileName.rfind('/');
        SetCaption("Save image to file... [ " +
                   (slash == std::string::npos ? FileName : FileName.substr(slash + 1)) + " ]");
        sourceName_ = FileName;
        // Emptied so that a window closed without a save attempt hands back an empty name through
        // Execute.
        targetName_.clear();
        nameSuffix_ = Suffix;
        LCurrSize->SetCaption("Original Filesize:" + FormatSizeKB(core::GetFileSizeByName(FileName)));
        core::PictureToBitmap24(Picture, *source_, false);
        ZoomImage1->SetziZoomFactor(x08);
        std::uint32_t w = 1, h = 1;
        // Subtracting 4 leaves a 2 pixel margin on each side. In a 250 by 110 panel the box is 246
        // by 106, so a 4000 by 3000 picture becomes roughly 141 by 106, and SetBounds below
        // centres it.
        core::FitSizeKeepAspect(static_cast<std::uint32_t>(source_->Width()),
                                static_cast<std::uint32_t>(source_->Height()),
                                static_cast<std::uint32_t>(PImage->Width() - 4),
                                static_cast<std::uint32_t>(PImage->Height() - 4), w, h);
        thumb_->SetSize(static_cast<int>(w), static_cast<int>(h));
        formats::SmoothDrawPicture(true, false, thumb_.get(), *source_, nullptr,
                                   TRect(0, 0, static_cast<int>(w), static_cast<int>(h)),
                                   formats::kDrawSmoothAlways);
        Image1->Picture().Assign(thumb_.get());
        Image1->SetBounds((PImage->Width() - static_cast<int>(w)) / 2,
                          (PImage->Height() - static_cast<int>(h)) / 2, static_cast<int>(w),
                          static_cast<int>(h));
        Image1->SetStretch(true);
        // The last used quality, dither and brightness replace the zeros set at the top. The final
        // false keeps the file type found from the name.
        ApplySettings(TSaveImageSettings{RGFileType.ItemIndex(), LastSaveSettings.JpegQuality,
                                         LastSaveSettings.CustomQuality, LastSaveSettings.GifQuality,
                                         LastSaveSettings.GifDither, LastSaveSettings.GifBrightness},
                      false);
    } catch (const std::exception&) {
        // The window opens with what could be set.
    }
    // Must come before the estimate below, which does nothing while the count is above zero.
    --busyCount_;
    ShowTypeControls();
    UpdateSizeEstimate();
    ZoomImage1->SetBitmap(preview_.get());
}

// Encodes source_ with the current choices to learn the file size, and gets the preview picture
// from the same run, so both reflect what a save would use. It is skipped while busyCount_ is
// raised.
void TFZarnellSave::UpdateSizeEstimate() {
    if (busyCount_ > 0) return;
    Hourglass wait;
    try {
        const TSaveEncoding e = SaveEncodingOf(CurrentSettings(), CBCamera->Checked());
        const std::int64_t size = EstimateSaveImage(*source_, e, exif_, core::GetTempFolder(), *preview_);
        LSize->SetCaption(FormatSizeKB(size));
    } catch (const std::exception&) {
        // After a failure the size label keeps its previous text and the view is still refreshed
        // below. The user can go on to save, as the second message says.
        core::ShowImageTooLargeError();
        core::AskMessageDlg(kPreviewTooLarge, core::mtWarning, core::mbOK);
    }
    ZoomImage1->SetBitmap(preview_.get());
    ZoomChanged();
}

// The same slider position selects both the factor and the label text, so ZoomFactorOfPosition and
// SaveZoomStep have to stay in step.
void TFZarnellSave::ZoomChanged() {
    const int position = CTBZoom1->ctbPosition();
    ZoomImage1->SetziZoomFactor(ZoomFactorOfPosition(position));
    LZoom->SetCaption(SaveZoomStep(position).Label);
    ScrollBoxTiled1->update();
}

// Unlike Prepare, this resets the file type as well. The camera, keep-name and keep-date boxes are
// not part of these settings and keep their state.
void TFZarnellSave::DefaultClick() {
    ApplySettings(TSaveImageSettings{}, true);
    UpdateSizeEstimate();
}

// Gathers the window's state into a request, lets RunSaveImage do the work and ask its questions
// through WindowHost, then closes the window or keeps it open according to the outcome.
void TFZarnellSave::SaveImage(bool OverwriteOriginal) {
    TSaveRequest r;
    r.SourceName = sourceName_;
    r.NameSuffix = nameSuffix_;
    // A plain pointer to the window's own bitmap, so source_ must stay alive and unchanged until
    // RunSaveImage returns.
    r.Picture = source_.get();
    r.Exif = exif_;
    r.Settings = CurrentSettings();
    r.KeepCamera = CBCamera->Checked();
    r.KeepName = CBKeepName->Checked();
    r.KeepDate = CBKeepDate->Checked();
    WindowHost host(*this);
    TSaveOutcome outcome;
    {
        // The inner scope restores the cursor before the window is closed.
        Hourglass wait;
        outcome = RunSaveImage(OverwriteOriginal, r, host, targetName_);
    }
    // Stopped leaves the window open with its choices intact, so the user can try again. Of the
    // remaining outcomes, Written alone counts as saved; the others close the window as cancelled.
    if (outcome == TSaveOutcome::Stopped) return;
    saved_ = outcome == TSaveOutcome::Written;
    SetModalResult(saved_ ? mrOk : mrCancel);
    Close();
}

bool TFZarnellSave::Execute(TPicture& Picture, bool KeepName, const std::string& FileName,
                            const std::string& Suffix, std::string& SavedName,
                            const formats::TExifBlock& Exif) {
    Prepare(Picture, KeepName, FileName, Suffix, Exif);
    ShowModal();
    if (saved_) {
        // The saved file may have replaced one already listed, so its list entry and cached
        // thumbnail are dropped to keep the old picture from being shown.
        browser::TclvProcessMessages::Instance().InvalidateFile(targetName_);
        browser::RemoveCachedThumbnail(targetName_);
    }
    // Set even when nothing was saved, so callers should rely on the return value and not on the
    // name alone.
    SavedName = targetName_;
    return saved_;
}

bool RunSaveImageWindow(TForm*, TPicture& picture, int keepName, const formats::TExifBlock& exif,
                        std::string& newFile, const std::string& suffix, const std::string& file) {
    static TFZarnellSave* window = nullptr;
    // If the window cannot be created here, the call reports no save and newFile is left
    // untouched.
    if (!core::CreateToolWindowOnce("TFZarnellSave", window)) return false;
    // Takes ownership before Execute runs, so the window is deleted on return and also if Execute
    // throws.
    std::unique_ptr<TFZarnellSave> owned(window);
    return window->Execute(picture, keepName != 0, file, suffix, newFile, exif);
}

}  // namespace filetools
