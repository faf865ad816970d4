// preview_tools.cpp — the preview window's tool bar (the editing windows on its own picture, save,
// print, properties, delete, help) and its pop-up menu.
#include <cstring>

#include <QAction>

#include "controls/help/help_tips_window.h"
#include "controls/view/zoom_image.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/files/file_operations.h"
#include "core/files/file_tool_slots.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "formats/exif/exif_reader.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/previews/preview_layout.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {

// Builds a preview window's tool bar from a table and its pop-up menu from the main list of
// previews, and carries out the commands behind them. The editing buttons go through RunEditor,
// which lends the window's Picture to an editor from EditingTools and redraws it if the edit was
// applied; the click method then marks the kind of edit in EditKinds. SaveClick clears those marks
// and moves the window to the saved file, while PrintClick describes them in its question. Tools
// are reached through slots that may be empty, so both the buttons and the click methods test
// them.
struct ToolButton {
    // Points to the window's field for this button, so one loop can create the buttons and still
    // fill separate members.
    TSpeedButton* TFZarnellImage::*member;
    const char* name;
    const char* caption;
    const char* hint;
    // Null for Save and Help, which are connected by hand after the loop.
    void (TFZarnellImage::*click)();
};

// Drops the result of SaveClick, whose bool return type does not fit the table's click column.
void Save(TFZarnellImage* f) {
    f->SaveClick();
}

}  // namespace

// Lays the buttons out in table order, so moving a row moves its button. Panel1 must already
// exist.
void TFZarnellImage::BuildToolBar() {
    using F = TFZarnellImage;
    static const ToolButton kButtons[] = {
        {&F::SBDelete, "SBDelete", "Del", "Delete the file to the recycle bin", &F::DeleteClick},
        {&F::SBText, "SBText", "T", "Overlay TEXT boxes or LOGOS(images) onto your current image",
         &F::OverlaysClick},
        {&F::SBZoom, "SBZoom", "Rs", "Resize the image using normal or SMOOTHING methods", &F::ResizeClick},
        {&F::SBSharp, "SBSharp", "Sh", "How much SHARPENING or SMOOTHING should be applied, if any.",
         &F::SharpenClick},
        {&F::SBAdjustColors, "SBAdjustColors", "Col", "Adjust the colors, brightness, hue etc...",
         &F::ColoursClick},
        {&F::SBRotateAny, "SBRotateAny", "Rot", "Rotate the image to ANY ANGLE", &F::RotateClick},
        {&F::SpeedButton2, "SpeedButton2", "Eye", "Remove Red-Eye", &F::RedEyeClick},
        {&F::SpeedButton3, "SpeedButton3", "Crop", "Crop Image", &F::CropClick},
        {&F::SBShear, "SBShear", "3D", "3D Perspective/Shear/Special Effects", &F::ShearClick},
        {&F::SBSave, "SBSave", "Save", "Save the current image to disk.", nullptr},
        {&F::SpeedButton1, "SpeedButton1", "Print", "Print image", &F::PrintClick},
        {&F::SpeedButton4, "SpeedButton4", "Info", "Image Properties", &F::PropertiesClick},
        {&F::SBHelp, "SBHelp", "?", "Help tips", nullptr},
    };
    int left = 2;
    for (const ToolButton& b : kButtons) {
        // Captions longer than two characters get a width of 38, others 26. From the start at 2,
        // "Del" takes 38 and a gap of 1, so "T" begins at 41 and "Rs" at 68.
        auto* button =
            NewControl<TSpeedButton>(this, Panel1, b.name, left, 2, std::strlen(b.caption) > 2 ? 38 : 26, 24);
        button->SetCaption(b.caption);
        button->SetHint(b.hint);
        button->SetShowHint(true);
        button->SetFlat(true);
        left += button->Width() + 1;
        // Fills the member that the SetEnabled calls below use.
        this->*(b.member) = button;
        if (b.click) {
            const auto click = b.click;
            button->OnClick = [this, click](TObject*) { (this->*click)(); };
        }
    }
    SBSave->OnClick = [this](TObject*) { Save(this); };
    SBHelp->OnClick = [](TObject*) { controls::OpenHelpTips(false, false, "PREVIEWS"); };
    // A tool whose window is not part of this build stays disabled.
    const EditingToolSlots& tools = EditingTools();
    // The slots are read once, here, so they must be filled before the bar is built; one filled
    // later does not enable its button.
    SBText->SetEnabled(static_cast<bool>(tools.AddOverlays));
    SBZoom->SetEnabled(static_cast<bool>(tools.ResizePicture));
    SBSharp->SetEnabled(static_cast<bool>(tools.SharpenPicture));
    SBAdjustColors->SetEnabled(static_cast<bool>(tools.AdjustColours));
    SBRotateAny->SetEnabled(static_cast<bool>(tools.RotatePictureByAnyAngle));
    SpeedButton2->SetEnabled(static_cast<bool>(tools.RemoveRedEye));
    SpeedButton3->SetEnabled(static_cast<bool>(tools.CropPicture));
    SBShear->SetEnabled(static_cast<bool>(tools.ShearPicture));
    SBSave->SetEnabled(static_cast<bool>(core::FileToolOperationHooks.SaveImageExecute));
    SpeedButton1->SetEnabled(static_cast<bool>(PreviewHost().PrintFile));
    SpeedButton4->SetEnabled(static_cast<bool>(core::FileToolOperationHooks.ShowFileProperties));
}

// Lends Picture to an editor that changes it in place, and returns whether the edit was applied.
// Animated previews are refused. The keep control is off while the editor runs and comes back on
// every way out, including an exception.
bool TFZarnellImage::RunEditor(const std::function<bool(TPicture&)>& editor) {
    if (!editor || HasMovie) return false;
    SetKeepEnabled(false);
    bool applied = false;
    try {
        applied = editor(Picture);
    } catch (...) {
        // Gives the keep control back, then hands the failure on.
        SetKeepEnabled(true);
        throw;
    }
    SetKeepEnabled(true);
    // A cancelled edit skips the redraw, and the false result keeps the caller from setting its
    // edit mark.
    if (applied) PictureEdited();
    return applied;
}

void TFZarnellImage::PictureEdited() {
    ZoomImage1->SetBitmap(&Picture.Bitmap());
    RefreshFitView();
}

// The slot is tested first because the lambda calls it without a test. The angle is read after
// RunEditor has let the editor fill it in, and an angle of 0 does not count as an edit.
void TFZarnellImage::RotateClick() {
    const auto& slot = EditingTools().RotatePictureByAnyAngle;
    if (!slot) return;
    int angle = 0;
    const bool before = EditKinds.Angle != 0;
    if (RunEditor([&](TPicture& p) { return slot(p, before, angle); }) && angle != 0) EditKinds.Angle = 1;
}

// The slot is tested inside the lambda because RunEditor sees only the lambda, which is never
// empty itself. With an empty slot the lambda gives false, so nothing is redrawn or marked.
void TFZarnellImage::ResizeClick() {
    const auto& slot = EditingTools().ResizePicture;
    if (RunEditor([&](TPicture& p) { return slot && slot(p); })) EditKinds.Zoom = 1;
}

void TFZarnellImage::SharpenClick() {
    const auto& slot = EditingTools().SharpenPicture;
    // Tells the editor whether this picture has been sharpened since it was last saved.
    const bool before = EditKinds.Sharpness != 0;
    if (RunEditor([&](TPicture& p) { return slot && slot(p, before); })) EditKinds.Sharpness = 1;
}

void TFZarnellImage::OverlaysClick() {
    const auto& slot = EditingTools().AddOverlays;
    if (!slot) return;
    // Both sides must reach 30: 29 x 400 is refused and 30 x 30 is accepted.
    if (Picture.Width() < 30 || Picture.Height() < 30) {
        core::ShowMultiAsk("Image too small...",
                           "You can NOT add overlays to an image that has dimensions less than 30 by 30.", "",
                           core::mtWarning, 1, "-&Ok");
        return;
    }
    if (RunEditor([&](TPicture& p) { return slot(p, ExtractFilePath(FileName), FileName); }))
        EditKinds.Overlay = 1;
}

void TFZarnellImage::ColoursClick() {
    const auto& slot = EditingTools().AdjustColours;
    const bool before = EditKinds.Color != 0;
    // Besides the picture, the editor gets the folder of the file and whether colours were already
    // adjusted.
    if (RunEditor([&](TPicture& p) { return slot && slot(p, ExtractFilePath(FileName), before); }))
        EditKinds.Color = 1;
}

void TFZarnellImage::RedEyeClick() {
    const auto& slot = EditingTools().RemoveRedEye;
    if (RunEditor([&](TPicture& p) { return slot && slot(p, FileName); })) EditKinds.RedEye = 1;
}

void TFZarnellImage::CropClick() {
    const auto& slot = EditingTools().CropPicture;
    if (RunEditor([&](TPicture& p) { return slot && slot(p, FileName); })) EditKinds.Cropping = 1;
}

void TFZarnellImage::ShearClick() {
    const auto& slot = EditingTools().ShearPicture;
    if (RunEditor([&](TPicture& p) { return slot && slot(p); })) EditKinds.ShearEffects = 1;
}

// Returns true only when a file was written under a known name, after which the window stands for
// that file: its name, caption and entry in the previews menu change. In every other case name and
// edit marks stay as they were.
bool TFZarnellImage::SaveClick() {
    if (!core::FileToolOperationHooks.SaveImageExecute || HasMovie) return false;
    std::string saved;
    SetKeepEnabled(false);
    const bool done = core::SaveImageExecute(this, Picture, 0, Exif, saved, "_New", FileName);
    SetKeepEnabled(true);
    // A save that reports success without giving a name counts as not saved.
    if (!done || saved.empty()) return false;
    // The notes follow the picture to its new name; when it is saved over the same file they are
    // already in place.
    if (saved != FileName) {
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        std::string errorText;
        std::uint16_t result = 0;
        // Needs the old name as the source, so it must run before FileName is replaced below.
        database::CopyNotesRecordOver(database::SharedNotesDatabase(), FileName, saved, errorText, result);
        database::ReleaseNotesDatabase(use);
    }
    // The file on disk now holds the edits, so none are pending.
    EditKinds.SetEditFlag(core::TFDirty::kAllEdits, false);
    FileName = saved;
    RenamePreviewMenuItem(PreviewsMenu, static_cast<int>(Tag()), saved);
    SetCaption(saved);
    return true;
}

// Offers to save and then prints whatever the answer was. After No, or a save that was cancelled,
// the file printed is the one already on disk.
void TFZarnellImage::PrintClick() {
    if (!PreviewHost().PrintFile) return;
    // Asked even for an unedited picture: the print road loads the file, not this window's copy.
    std::string edits;
    EditKinds.DescribeEdits(edits);
    const int answer = core::ShowMultiAsk(
        "Image modified...",
        "The image you are about to print has been edited.\r\rDo you wish to SAVE the image first?",
        edits +
            "You may want to SAVE your image BEFORE trying to print this image. Otherwise, the printing "
            "function "
            "that loads the image won't contain your edits!" +
            "\r" + "\r" + "Do you wish to save now?",
        core::mtWarning, 2, "+&Yes", "-&No");
    if (answer == 1) SaveClick();
    SetKeepEnabled(false);
    // Read after the save, which may have changed it, so a picture saved under a new name is
    // printed from that new file.
    PreviewHost().PrintFile(FileName);
    SetKeepEnabled(true);
}

void TFZarnellImage::PropertiesClick() {
    const std::string exif = Exif.Present ? formats::ExifDescribeAll(Exif) : std::string();
    // Height is passed before width, and std::abs takes off the sign that a bitmap's height can
    // carry.
    core::ShowFileProperties(this, FileName, Description, exif, std::abs(Picture.Height()),
                             std::abs(Picture.Width()));
}

// Asks once for the picture and its companion files together, then sends them to the recycle bin
// in one operation. Any answer but Yes leaves everything in place.
void TFZarnellImage::DeleteClick() {
    std::string name, voice, text, comment;
    bool hasCompanions = false, voiceNamed = false;
    core::DescribeFileCompanions(FileName, name, voice, text, hasCompanions, voiceNamed, comment);
    const int answer = core::ShowMultiAsk(
        "Deleting file...", "Are you sure you want to delete the following file?\r\r" + FileName,
        "WARNING: You are about to DELETE the following file(s) from your DISK DRIVE:\r\r" + text +
            "Are you sure you want to delete?",
        core::mtWarning, 2, "+&Yes", "-&No");
    if (answer != 1) return;
    const std::string folder = ExtractFilePath(FileName);
    // The list ends each name with a null character and closes with one more, as the shell's file
    // operations expect. The character '\0' is needed here: appending the string "\0" would add
    // nothing.
    std::string names = FileName + '\0';
    // The companion names come without a path, so the picture's folder is put in front of them.
    if (!comment.empty()) names += folder + comment + '\0';
    if (!voice.empty()) names += folder + voice + '\0';
    names += '\0';
    core::MoveToRecycleBin(names, this);
}

// Rebuilds the menu from nothing, and leaves it empty for a comparison window. Without a previews
// menu it holds just the dead pixel command and a separator.
void TFZarnellImage::BuildPopupMenu() {
    PopupMenu1->Items()->Clear();
    if (IsComparison()) return;
    const auto add = [](TMenuItem* parent, const std::string& caption, std::function<void()> click) {
        auto* item = new TMenuItem(parent->Owner());
        item->SetCaption(caption);
        // An item without an action, such as a separator or the head of a submenu, gets no
        // handler.
        if (click) item->OnClick = [click](TObject*) { click(); };
        parent->Add(item);
        return item;
    };
    TMenuItem* root = PopupMenu1->Items();
    add(root, "Find Dead Pixels (Digital Camera Images)", [this] { FindDeadPixels(); });
    add(root, "-", nullptr);
    if (!PreviewsMenu) return;
    bool submenuAdded = false;
    // Copies the previews menu from its fourth entry on; the first three are left out.
    for (int i = 3; i < PreviewsMenu->Count(); ++i) {
        TMenuItem* source = PreviewsMenu->Items(i);
        const int tag = static_cast<int>(source->Tag());
        // The comparison submenu goes in once, ahead of the first entry with a tag, and only if
        // another entry follows. With a single preview at index 3 and a count of 4, the test 4 < 4
        // fails and it is left out; a second preview makes the count 5 and it appears.
        if (tag != 0 && !submenuAdded && i + 1 < PreviewsMenu->Count()) {
            submenuAdded = true;
            TMenuItem* compare = add(root, "Show Side-By-Side Comparison With...", nullptr);
            for (int j = 3; j < PreviewsMenu->Count(); ++j) {
                TMenuItem* other = PreviewsMenu->Items(j);
                const int otherTag = static_cast<int>(other->Tag());
                // Leaves out entries without a tag and this window itself.
                if (otherTag == 0 || otherTag == Tag()) continue;
                // Finding "View " at position 0 is a prefix test, so "View cat.jpg" becomes
                // "cat.jpg" and other captions stay whole.
                const std::string caption =
                    other->Caption().rfind("View ", 0) == 0 ? other->Caption().substr(5) : other->Caption();
                const int mine = static_cast<int>(Tag());
                // The tags are captured by value, so the item does not depend on the loop's
                // variables or on the menu entry it was made from.
                add(compare, caption, [mine, otherTag] { OpenPreviewComparison(0, mine, otherTag); });
            }
            if (compare->Count() == 0) compare->SetEnabled(false);
        }
        // The copy passes its click to the original entry through a pointer, so it works only
        // while that entry exists, and the menu has to be rebuilt when the list changes.
        TMenuItem* copy = add(root, source->Caption(), [source] { source->Click(); });
        copy->SetEnabled(source->Enabled());
        // Ticks the entry of this window; entries with tag 0 are never ticked.
        copy->SetChecked(tag != 0 && tag == Tag());
    }
}

}  // namespace mainwindow
