// print_page_sizes.cpp — step 1 of the print layout window: the printable area, the photo size
// presets, the custom size with its units and Accept, "Replicate Photo", the printer setup, and
// the rebuild of the paper template with one slot control per spot.
#include <QPointer>

#include <algorithm>

#include "browser/list/cool_list_view.h"
#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "core/files/file_operations.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_layout_ui/print_crop_panel.h"
#include "publishing/print_layout_ui/print_page_window.h"
#include "publishing/printer/printer_output.h"

namespace publishing {

namespace {

// The edit guard: the program writes the custom size edits meanwhile.
class EditGuard {
public:
    // The guard counts instead of setting a flag, so guards can nest: with two alive the counter
    // is 2, and it returns to 0 only when both are gone. The destructor also runs on an early
    // return or an exception, so the edits do not stay locked.
    explicit EditGuard(int& counter) : counter_(counter) { ++counter_; }
    ~EditGuard() { --counter_; }
    EditGuard(const EditGuard&) = delete;
    EditGuard& operator=(const EditGuard&) = delete;

private:
    // Refers to the page's editGuard_, so a guard must not outlive the page.
    int& counter_;
};

constexpr char kReplicateCaption[] = "Desired short side print length";
constexpr char kReplicatePrompt[] = "Enter Length between 0.7 - 10.0";

}  // namespace

// Derived from placement_, so it is valid after UpdatePrintArea: 2400 pixels at 300 dpi give 8
// inches. With no resolution known it returns 0 instead of dividing by zero.
double TFZarnellPrintPage::PageWidthInches() const {
    return placement_.DpiX ? static_cast<double>(placement_.PageWidth) / placement_.DpiX : 0;
}

double TFZarnellPrintPage::PageHeightInches() const {
    return placement_.DpiY ? static_cast<double>(placement_.PageHeight) / placement_.DpiY : 0;
}

void TFZarnellPrintPage::UpdatePrintArea() {
    // Must come before the text below, because both page sizes are computed from placement_.
    InitPrintPlacement(placement_, 1, 1, 0, 0, true, false, true, true);
    printAreaText_ = publishing::PrintAreaText(PageWidthInches(), PageHeightInches());
    LPrinterSize->SetCaption("Print Area: " + printAreaText_ + "  inches.");
}

// True switches the custom size controls on and false switches them off. The children are set one
// by one along with their panel.
void TFZarnellPrintPage::DisableCustomControls(bool enabled) {
    for (TControl* c : std::initializer_list<TControl*>{PCustom, LWidth, LHeight, EWidth, EHeight, RBInches,
                                                        RBCentimeters, BAccept})
        c->SetEnabled(enabled);
}

// Turns the chosen preset into a photo size and rebuilds the template through ApplyPhotoSize. The
// custom controls go off first and come back for the custom preset alone; the selection is dropped
// because the slots are about to be replaced.
void TFZarnellPrintPage::CBShapeChange() {
    DisableCustomControls(false);
    SelectedSlot = -1;
    // With nothing selected the index is -1, and the first preset is used.
    const auto preset = static_cast<PhotoPreset>(std::max(CBShape->ItemIndex(), 0));
    const double pageW = PageWidthInches(), pageH = PageHeightInches();
    if (preset == PhotoPreset::Custom) {
        const SizeUnit unit = RBCentimeters->Checked() ? SizeUnit::Centimeters : SizeUnit::Inches;
        double w = CustomEditNumber(EWidth->Text()), h = CustomEditNumber(EHeight->Text());
        {
            // Writing the edits fires EditChanged; under the guard it returns at once, so a
            // corrected value does not turn Accept bold as if the user had typed it.
            const EditGuard guard(editGuard_);
            if (auto text = ClampCustomValue(w, pageW, unit)) EWidth->SetText(*text);
            if (auto text = ClampCustomValue(h, pageH, unit)) EHeight->SetText(*text);
        }
        const PhotoSize inches = CustomSizeInches(w, h, unit);
        // The controls must be on before the size is applied. A size too large for the page makes
        // ApplyPhotoSize select the full sheet and call this method again, which switches them
        // off; enabling them afterwards would undo that.
        DisableCustomControls(true);
        ApplyPhotoSize(inches.Width, inches.Height);
        // After such a fall back to the full sheet the edit is disabled, so the focus is tested
        // first.
        if (EWidth->CanFocus()) EWidth->SetFocus();
        return;
    }
    if (preset == PhotoPreset::Replicate) {
        ReplicatePhoto();
        return;
    }
    // A preset that yields no size leaves the current template as it is.
    if (const auto size = PresetPhotoSize(preset, pageW, pageH)) ApplyPhotoSize(size->Width, size->Height);
}

// Checks a size in inches against the page, stores it and rebuilds the template and the crop
// panel. A size too small is reported and the old layout stays; one too large is reported and
// replaced by the full sheet.
void TFZarnellPrintPage::ApplyPhotoSize(double width, double height) {
    const PhotoSizeResult check = CheckPhotoSize(width, height, PageWidthInches(), PageHeightInches());
    if (check.Check == PhotoSizeCheck::TooSmall) {
        core::AskMessageDlg(check.Message, core::mtInformation, core::mbOK);
        return;
    }
    if (check.Check == PhotoSizeCheck::TooLarge) {
        core::AskMessageDlg(check.Message, core::mtWarning, core::mbOK);
        CBShape->SetItemIndex(static_cast<int>(PhotoPreset::FullSheet));
        CBShapeChange();
        // The nested call has already applied the full sheet; going on would store the refused
        // size over it.
        return;
    }
    // The size returned by the check is stored, not the arguments. BuildLayout and CreateSlots
    // read these fields, so they are set before the rebuild.
    PhotoWidth = check.Width;
    PhotoHeight = check.Height;
    PMainCrop->SetPhotoSize(PhotoWidth, PhotoHeight);
    PMainCrop->SBLockAspect->SetDown(true);
    PMainCrop->LockClick();
    PMainCrop->SetBlank();
    PMainCrop->UpdateCropAspect();
    BuildLayout();
    // The crop takes the new slot shape; the slot's picture is made from it again.
    PMainCrop->AspectChanged();
}

// Replaces the slots for the current photo size. PLayout stays hidden meanwhile, so the half-built
// template does not show.
void TFZarnellPrintPage::BuildLayout() {
    PLayout->SetVisible(false);
    // The settings are read from the slot controls, so they must be saved before FreeSlots deletes
    // those.
    const std::vector<KeptSlot> kept = SaveSlotSettings(*this);
    FreeSlots();
    ResourceProbe probe = FreeResources;
    if (!probe)
        probe = [] {
            // The scarcest of the three counts: free values of 90, 40 and 70 give 40.
            return std::min(
                {core::GetFreeSystemResources(), core::GetFreeUserResources(), core::GetFreeGdiResources()});
        };
    layout_ = BuildLayoutGeometry(PackingInches(PageWidthInches()), PackingInches(PageHeightInches()),
                                  PhotoWidth, PhotoHeight, CBSpacing->Checked(), PPaperGrid->ClientWidth(),
                                  PPaperGrid->ClientHeight(), probe);
    // The message only informs; the build goes on with the slots that the geometry returned.
    if (layout_.CutForResources) core::AskMessageDlg(kLowResourcesMessage, core::mtWarning, core::mbOK);
    PLayout->SetBoundsRect(layout_.Template);
    CreateSlots();
    PLayout->SetVisible(true);
    // Earlier settings win. Without them, as on the first build, the file selected in the list
    // goes into slot 1; a layout without slots takes neither branch.
    if (!kept.empty() && SlotCount() > 0) {
        RestoreSlotSettings(*this, kept);
    } else if (SlotCount() > 0) {
        const std::string file = SelectedListFile();
        if (!file.empty()) {
            Slot(1)->SetPhoto(false, file);
            Slot(1)->SelectSlot();
        }
    }
}

void TFZarnellPrintPage::CreateSlots() {
    int number = 0;
    // Numbers run from 1 in table order, so slot 1 is the front of SlotTable; ReplicatePhoto
    // depends on that when it deletes from the back.
    for (const TPhotoGridCell& cell : layout_.Slots) {
        ++number;
        auto* slot = new TDropPanel(this, *this);  // owned by the form; freed with the slot table
        slot->SetParent(PLayout);
        slot->SlotNumber = number;
        slot->SetTag(number);
        // SpotRect keeps the cell's layout coordinates, while PixelRect places the control on the
        // screen.
        slot->SpotRect = {cell.Left, cell.Top, cell.Right, cell.Bottom};
        slot->Rotated = cell.Rotated != 0;
        slot->SetBoundsRect(cell.PixelRect);
        slot->PrepareBlank(cell.PixelRect.Width(), cell.PixelRect.Height());
        slot->SetHint(EmptySlotHint(number));
        // Width over height as the slot lies on the paper: a 4 by 6 photo has 4 / 6 = 0.67, and 6
        // / 4 = 1.5 when the cell is rotated.
        slot->Aspect = slot->Rotated ? PhotoHeight / PhotoWidth : PhotoWidth / PhotoHeight;
        slot->AcceptsShellDrops = true;
        slot->ImageMain->SetVisible(true);
        slot->SetVisible(true);
        SlotTable.push_back(slot);
    }
}

// Asks for the short side, derives the size from the photo in slot 1 and fills the page with that
// photo. With no photo in slot 1, or when the question is cancelled, the template is rebuilt at
// the size it already had.
void TFZarnellPrintPage::ReplicatePhoto() {
    TDropPanel* first = Slot(1);
    if (!first || first->FileName.empty()) {
        ApplyPhotoSize(PhotoWidth, PhotoHeight);
        return;
    }
    // The hint may close by itself while the input box is open.
    const QPointer<controls::TFFormHint> hint =
        controls::ShowNoviceHintAtControl(0, {}, kReplicateHintNumber, nullptr, PGrid, kReplicateNoviceHint);
    const TFormStyle hintStyle = hint ? hint->FormStyle() : fsNormal;
    // The hint drops to normal style while the input box is open, so a hint that stays on top does
    // not cover the box; its style is put back afterwards.
    if (hint) hint->SetFormStyle(fsNormal);
    // Switched on again right after the query, before the cancel branch can return, or the window
    // would stay dead.
    SetEnabled(false);
    std::string entered;
    const bool ok = InputQuery(kReplicateCaption, kReplicatePrompt, entered);
    SetEnabled(true);
    if (hint) hint->SetFormStyle(hintStyle);
    if (!ok) {
        ApplyPhotoSize(PhotoWidth, PhotoHeight);
        return;
    }
    // Only slot 1 stays; its crop starts again for the new shape.
    while (SlotCount() > 1) {
        delete SlotTable.back();
        SlotTable.pop_back();
    }
    first->Info.DisplayCropRect.Top = -1;
    // A picture size of 0 is raised to 1, so the ratio of the sides can be formed.
    const ReplicateSize size = ReplicatePhotoSize(
        std::max(first->ImageWidth, 1), std::max(first->ImageHeight, 1), core::TextToFloat(entered));
    if (size.Adjusted) core::AskMessageDlg(kReplicateAdjustedMessage, core::mtInformation, core::mbOK);
    // The rebuild deletes the control that first points to, so first must not be used below this
    // line.
    ApplyPhotoSize(size.Width, size.Height);
    const EditGuard guard(editGuard_);
    EHeight->SetText(Format("%.3f", size.Height));
    EWidth->SetText(entered);
}

// Reads the edits in the checked unit and applies them without clamping; the limits are enforced
// by ApplyPhotoSize.
void TFZarnellPrintPage::ApplyCustomSize() {
    SelectedSlot = -1;
    const SizeUnit unit = RBCentimeters->Checked() ? SizeUnit::Centimeters : SizeUnit::Inches;
    const PhotoSize inches =
        CustomSizeInches(CustomEditNumber(EWidth->Text()), CustomEditNumber(EHeight->Text()), unit);
    ApplyPhotoSize(inches.Width, inches.Height);
}

void TFZarnellPrintPage::RBInchesClick() {
    // Acts only if the button ends up checked, so one that is being cleared starts no conversion.
    if (RBInches->Checked()) SwitchUnits(SizeUnit::Inches);
}

void TFZarnellPrintPage::RBCentimetersClick() {
    if (RBCentimeters->Checked()) SwitchUnits(SizeUnit::Centimeters);
}

// Rewrites both edits in the new unit and rebuilds. The radio buttons must already show that unit,
// because ApplyCustomSize reads it from them and not from the argument.
void TFZarnellPrintPage::SwitchUnits(SizeUnit to) {
    // Non-zero means that the program itself is writing the edits, and a conversion now would
    // change them twice.
    if (editGuard_) return;
    const EditGuard guard(editGuard_);
    EWidth->SetText(ConvertCustomText(EWidth->Text(), to));
    EHeight->SetText(ConvertCustomText(EHeight->Text(), to));
    ApplyCustomSize();
}

void TFZarnellPrintPage::EditChanged() {
    if (editGuard_) return;
    // Bold marks a typed size that is not applied yet; BAcceptClick clears it once both edits
    // pass.
    BAccept->Font().SetStyle({fsBold});
}

void TFZarnellPrintPage::BAcceptClick() {
    const SizeUnit unit = RBCentimeters->Checked() ? SizeUnit::Centimeters : SizeUnit::Inches;
    const auto validate = [&](TEdit* edit, double pageInches) {
        const EditCheck check = ValidateCustomEdit(edit->Text(), pageInches, unit, editGuard_ != 0);
        // Corrected text is written whether or not the check passed, under a guard so that it does
        // not count as typing.
        if (check.NewText) {
            const EditGuard guard(editGuard_);
            edit->SetText(*check.NewText);
        }
        if (!check.Passed && !check.Warning.empty())
            core::AskMessageDlg(check.Warning, core::mtWarning, core::mbOK);
        return check.Passed;
    };
    // The height is checked first, and if it fails the width is not looked at, so the user gets
    // one warning at a time.
    if (!validate(EHeight, PageHeightInches()) || !validate(EWidth, PageWidthInches())) return;
    BAccept->Font().SetStyle({});
    ApplyCustomSize();
}

void TFZarnellPrintPage::Button5Click() {
    if (!Printer().ExecuteSetupDialog()) return;
    PageSetupChanged();
}

bool TFZarnellPrintPage::PageSetupChanged() {
    // A copy is needed because UpdatePrintArea overwrites placement_.
    const TPrintPlacement before = placement_;
    UpdatePrintArea();
    // Same page pixels and same resolution mean the same paper in inches, so the slots stay
    // untouched and the caller gets false. A change in one of the four numbers lays everything out
    // again.
    if (before.PageWidth == placement_.PageWidth && before.PageHeight == placement_.PageHeight &&
        before.DpiX == placement_.DpiX && before.DpiY == placement_.DpiY)
        return false;
    CBShapeChange();
    return true;
}

void TFZarnellPrintPage::CBSpacingClick() {
    // created_ is set at the end of FormCreate; until then there is no finished template to
    // rebuild.
    if (created_ && PPaperGrid) CBShapeChange();
}

}  // namespace publishing
