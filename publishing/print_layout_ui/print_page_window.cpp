// print_page_window.cpp — the print layout window's life: creation, the first show with its
// sizing, the two modes and the first set-up (0x401), the keys, the slot pop-up, the size/move
// loop handed to the crop panel, closing, and the entry points of the main window and of the
// "Photos On Hold" window.
#include "publishing/print_layout_ui/print_page_window.h"

#include <QApplication>
#include <QResizeEvent>

#include <algorithm>

#include "browser/list/cool_list_view.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/tree/folder_tree_hooks.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/help/help_tips_window.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_status_bar.h"
#include "core/desktop/display_metrics.h"
#include "core/files/edit_kinds.h"
#include "core/files/folder_lists.h"
#include "core/pictures/picture_display.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "platform/vcl/base/message_numbers.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_layout_ui/print_crop_panel.h"
#include "publishing/printer/printer_output.h"

namespace publishing {

// Callbacks into the main program. They may be unset, so the code here tests each one before
// calling it.
PrintPageServices PrintPageHooks;
// The one print layout window, null while there is none. The entry points below create it through
// CreateToolWindowOnce and delete it when the modal run ends.
TFZarnellPrintPage* FZarnellPrintPage = nullptr;

namespace {

constexpr int kMinClientWidth = 675, kMinClientHeight = 480;
constexpr TColor kLayoutColour = TColor(14737632);  // light grey
constexpr char kHelpKey[] = "PRINTMANY";

}  // namespace

// Takes three quarters of the work area, with the frame included in the result. A work area of
// 1920 by 1040 gives 1440 by 780. If either client side falls below its minimum, both sides are
// replaced: 800 by 1200 would give 600 by 900, but with a frame of 16 by 39 the result is 691 by
// 519.
FirstShowSize FirstShowWindowSize(int workWidth, int workHeight, int frameW, int frameH) {
    FirstShowSize size{static_cast<int>(Trunc(workWidth * 0.75)), static_cast<int>(Trunc(workHeight * 0.75))};
    if (size.Width - frameW < kMinClientWidth || size.Height - frameH < kMinClientHeight) {
        size.Width = kMinClientWidth + frameW;
        size.Height = kMinClientHeight + frameH;
    }
    return size;
}

// How much taller the window must be for the steps column to end 4 pixels above the status bar. A
// panel bottom at 500 and a bar at 490 give 14; with enough room the result is 0, so the window is
// not shrunk.
int Panel6Growth(int panel6Bottom, int statusBarTop) {
    return std::max(0, panel6Bottom + 4 - statusBarTop);
}

void InitPrintPageUnit() {
    // Output asks the thumbnail cache for thumbnails of this size; what the cache stores keeps
    // its own box (a stored thumbnail too small for this size is not enlarged, the file is read).
    auto& hooks = core::PictureDisplayHooks;
    // These hooks are shared by the program, so the size applies to every user of
    // PictureDisplayHooks and not just to this window.
    hooks.ThumbnailWidth = [] { return kOutputThumbnailWidth; };
    hooks.ThumbnailHeight = [] { return kOutputThumbnailHeight; };
}

// The order is fixed: WireEvents dereferences the controls that BuildControls makes, and
// FormCreate changes values whose handlers should already be attached.
TFZarnellPrintPage::TFZarnellPrintPage(TComponent* AOwner) : TSnapForm(AOwner) {
    BuildControls();
    WireEvents();
    FormCreate();
}

TFZarnellPrintPage::~TFZarnellPrintPage() {
    // The slots refer to the page; they go before the rest of the form.
    FreeSlots();
}

// Connects controls and window messages to the page's methods. The handlers capture this without
// owning it, and the controls belong to the page.
void TFZarnellPrintPage::WireEvents() {
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    OnKeyPress = [this](TObject*, char& key) { FormKeyPress(key); };
    // FormShow posts this message once, on the first show.
    SetMessageHandler(WM_PRINTPAGE_SETUP, [this](TMessage&) { FirstSetup(); });
    SetMessageHandler(WM_PRINTPAGE_RELOAD, [this](TMessage&) { ReloadFolder(); });
    SetMessageHandler(WM_ENTERSIZEMOVE, [this](TMessage&) { EnterSizeMove(); });
    SetMessageHandler(WM_EXITSIZEMOVE, [this](TMessage&) { ExitSizeMove(); });
    // The timer sends the message that a window system with its own size/move loop would send, so
    // both ways of ending a resize pass through ExitSizeMove.
    TimerSizeMove->OnTimer = [this](TObject*) { SendMessage(this, WM_EXITSIZEMOVE); };

    CBShape->OnChange = [this](TObject*) { CBShapeChange(); };
    RBInches->OnClick = [this](TObject*) { RBInchesClick(); };
    RBCentimeters->OnClick = [this](TObject*) { RBCentimetersClick(); };
    EWidth->OnChange = [this](TObject*) { EditChanged(); };
    EHeight->OnChange = [this](TObject*) { EditChanged(); };
    BAccept->OnClick = [this](TObject*) { BAcceptClick(); };
    Button5->OnClick = [this](TObject*) { Button5Click(); };
    CBSpacing->OnClick = [this](TObject*) { CBSpacingClick(); };
    CBPropagate->OnClick = [this](TObject*) { Propagate = CBPropagate->Checked(); };
    BPrint->OnClick = [this](TObject*) { BPrintClick(); };
    SBHelpSmooth->OnClick = [](TObject*) { controls::ShowHelpTip(false, kHelpKey); };
    MRemoveSlot->OnClick = [this](TObject*) { RemoveSlotClick(); };
    PopupDropPanel->OnPopup = [this](TObject*) {
        // The menu's tag is the slot it opened on.
        const TComponent* on = PopupDropPanel->PopupComponent();
        // A click lands either on the slot or on the picture inside it, and both count as that
        // slot. If neither matches, the tag keeps its earlier value.
        for (TDropPanel* slot : SlotTable)
            if (on == slot || (slot && on == slot->ImageMain)) PopupDropPanel->SetTag(slot->SlotNumber);
    };

    CBRotate->OnClick = [this](TObject*) { CBRotateClick(); };
    CBPortrait->OnClick = [this](TObject*) { CBPortraitClick(); };
    SpeedButton1->OnClick = [this](TObject*) { BrowseClick(); };
    SBUpDir->OnClick = [this](TObject*) { UpDirClick(); };
    SBRefresh->OnClick = [this](TObject*) { RefreshClick(); };
    SBNewFolder->OnClick = [this](TObject*) { NewFolderClick(); };
    SBFolderDelete->OnClick = [this](TObject*) { FolderDeleteClick(); };
    SBExplore->OnClick = [this](TObject*) { ExploreClick(); };
    TVFolders->OnPathSelected = [this](TTreeNode*, const std::string&, const std::string&, bool) {
        FolderSelected();
    };
    TVFolders->OnRename = [this](TTreeNode*, const std::string& source, const std::string& dest) {
        return TreeRename(source, dest);
    };
    browser::UseStandardSlowDriveAnswers(TVFolders);
    TVFolders->OnProperty = [this](TTreeNode* node) { TreeProperty(node); };
    PFolders->OnResize = [this](TObject*) { ShowFolderLabel(); };

    CoolListView1->clvOnLengthyOperationStart = [this](TObject*) { LengthyStart(); };
    CoolListView1->clvOnLengthyOperationEnd = [this](TObject*) { LengthyEnd(); };
    CoolListView1->clvOnProgress = [this](TGraphic*, TProgressStage, std::uint8_t, bool, const TRect&,
                                          const std::string&) { ListProgress(); };
    CoolListView1->clvOnHintDataBase = [](const std::string& file, std::string& text) {
        core::GetDatabasePropertiesText(file, text);
    };
    CoolListView1->clvOnDropped = [this](TObject*, browser::TDragType type, bool& continueDrop) {
        // Without the hook, continueDrop keeps the value it came with.
        if (PrintPageHooks.PrepareThumbnailDragOut)
            PrintPageHooks.PrepareThumbnailDragOut(CoolListView1, this, type == browser::dtMove,
                                                   continueDrop);
    };

    // The crop panel decides how wide it may become, so the splitter passes the proposed size on
    // and takes back the panel's answer.
    Splitter1->OnCanResize = [this](TObject*, int& newSize, bool& accept) {
        PMainCrop->SplitterCanResize(newSize, accept);
    };
    Splitter1->OnMoved = [this](TObject*) {
        // The flag tells the crop panel whether a mouse button is still held, that is, whether the
        // drag is still going on.
        PMainCrop->SplitterMoved(QApplication::mouseButtons() != Qt::NoButton);
    };
}

// Sets the start state once the controls exist and are wired. No slots are made here; they come
// with FirstSetup, after the window has its real size.
void TFZarnellPrintPage::FormCreate() {
    StatusBar1->SetColor(Application->HintColor());
    DragSourceSlot = -1;
    ThumbnailErrorAllowed = true;
    PLayout->SetColor(kLayoutColour);
    editGuard_ = 0;
    SelectedSlot = -1;
    // The portrait box set and cleared once, so the list starts with landscape cells.
    CBPortrait->SetChecked(true);
    CBPortrait->SetChecked(false);
    browser::TCoolListView::SetclvProgramName("K7 - Tolvaro");
    // Index 1 is the second entry of PrintEnlargementMethods.
    CBResize->SetItemIndex(1);
    core::FitComboDropDownWidth(CBResize);
    DisableCustomControls(false);
    // An idle job, so BPrintClick can ask Running() before the first print without a null test;
    // each print replaces it with a new one.
    job_ = std::make_unique<TPrintLayoutJob>(PrintJobPorts{});
    // Set last: resizeEvent and CBSpacingClick do nothing until it is true.
    created_ = true;
}

// Runs at each show: printer state, print area and folder width are refreshed every time, while
// the sizing and the posted set-up happen only once.
void TFZarnellPrintPage::FormShow() {
    core::SetAppWindowStyle(this);
    // PrintersInstalled, when set, replaces the system's answer. Without a printer, setup and
    // printing are disabled but the layout can still be used.
    const bool printers = PrintersInstalled ? PrintersInstalled() : !NoPrinterInstalled();
    Button5->SetEnabled(printers);
    BPrint->SetEnabled(printers);
    UpdatePrintArea();
    PMainCrop->ClearLastSavedFile();
    PFolders->SetWidth(174);
    if (!firstShown_) {
        firstShown_ = true;
        // The frame is measured on the live window, because FirstShowWindowSize works with outer
        // sizes but has minimums for the client area.
        const int frameW = Width() - ClientWidth(), frameH = Height() - ClientHeight();
        const FirstShowSize size = FirstShowWindowSize(core::GetWorkAreaWidth(this, false),
                                                       core::GetWorkAreaHeight(this, false), frameW, frameH);
        SetWidth(size.Width);
        SetHeight(size.Height);
        // Read after the new size is set, since that moves the status bar. Screen coordinates make
        // the two comparable although they have different parents.
        const int panelBottom = Panel6->ClientToScreen(TPoint{0, Panel6->Height()}).Y;
        const int barTop = StatusBar1->ClientToScreen(TPoint{0, 0}).Y;
        SetHeight(Height() + Panel6Growth(panelBottom, barTop));
        // The crop panel takes a share of the width, so a small window keeps room for the template.
        PMainCrop->SetWidth(std::clamp(ClientWidth() * 3 / 10, kPrintCropMinWidth, 420));
        PMainCrop->SetBlank();
        if (PrintPageHooks.UseMarbleBackground) PrintPageHooks.UseMarbleBackground(CoolListView1);
        // Posted and not called, so the set-up runs from the message loop after this handler has
        // returned, and the template is measured in a window that has its size.
        PostMessage(this, WM_PRINTPAGE_SETUP);
    }
}

// Selects folder mode. It must be called before the window is shown, because FirstSetup reads both
// fields.
void TFZarnellPrintPage::SetStartFile(const std::string& fileName) {
    listMode_ = false;
    startFile_ = fileName;
}

// Selects list mode and fills the thumbnail list from three parallel arrays. The later arrays may
// be shorter than files: a missing size becomes 0 and a missing date -1, so three files with two
// sizes give the third a size of 0.
void TFZarnellPrintPage::LoadFileList(const std::vector<std::string>& files,
                                      const std::vector<std::int64_t>& sizes,
                                      const std::vector<std::int32_t>& dates, int sortOrder) {
    listMode_ = true;
    sortOrder_ = sortOrder;
    browser::TCoolListView::TclvIncoming incoming;
    for (std::size_t i = 0; i < files.size(); ++i) {
        incoming.Names.AddTag(files[i], 0);
        incoming.Sizes.push_back(i < sizes.size() ? sizes[i] : 0);
        incoming.Dates.push_back(i < dates.size() ? dates[i] : -1);
    }
    // Set before loading, so the list has its sort mode when the files arrive.
    CoolListView1->SetclvSortMode(static_cast<browser::TSortMode>(sortOrder));
    CoolListView1->LoadFileList(incoming, false, true);
}

std::string TFZarnellPrintPage::LastSavedFile() const {
    return PMainCrop->LastSavedFile();
}

// Completes the first show: settles the folder or list, selects a file, then builds the first
// template. The selection has to come before CBShapeChange, because BuildLayout puts the selected
// file into slot 1.
void TFZarnellPrintPage::FirstSetup() {
    if (PrintPageHooks.MainCurrentFolder) currentFolder_ = PrintPageHooks.MainCurrentFolder();
    if (listMode_) {
        // A given list has no folder to browse, so the whole folder side goes and the thumbnails
        // take its room.
        Splitter2->SetVisible(false);
        PFolders->SetVisible(false);
        ThumbnailSize(kPrintThumbWidth, kPrintThumbHeight);
        if (CoolListView1->GetListData().Count() > 0) CoolListView1->SelectIndexOnly(0);
    } else {
        // The folder of the start file takes precedence over the main window's folder.
        if (!startFile_.empty()) currentFolder_ = ExtractFilePath(startFile_);
        LoadFolderHere(1);
        SelectListedFile(startFile_);
        currentFolder_ = SelectedListFile().empty() ? std::string() : ExtractFilePath(startFile_);
    }
    // The item is set first because CBShapeChange reads the preset from the combo.
    CBShape->SetItemIndex(static_cast<int>(PhotoPreset::FullSheet));
    CBShapeChange();
    PLayout->Repaint();
    if (CoolListView1->SelectedIndex() >= 0)
        CoolListView1->RevealItem(CoolListView1->SelectedIndex(), false, false, true);
}

void TFZarnellPrintPage::LoadSlotIntoCropPanel(TDropPanel& slot) {
    PMainCrop->SelectSlot(slot.SlotNumber);
}

// Puts the thumbnail made by the base class on a white sheet of exactly the size asked for, so a
// photo that does not fill its slot gets white borders. The result is the base class's answer; the
// sheet is handed over even when no picture was made.
bool TFZarnellPrintPage::RenderThumbnail(const std::string& file, int width, int height, TPicture& picture,
                                         int& photoWidth, int& photoHeight) {
    TPicture made;
    const bool ok = TPrintSlotPage::RenderThumbnail(file, width, height, made, photoWidth, photoHeight);
    // A side of 0 or less becomes 1, so the bitmap has an area.
    TBitmap sheet(std::max(width, 1), std::max(height, 1), pf24bit);
    sheet.Canvas().Brush().SetColor(clWhite);
    sheet.Canvas().FillRect(TRect(0, 0, sheet.Width(), sheet.Height()));
    if (made.Graphic() && !made.Graphic()->Empty()) {
        const bool centred = CBSpacing->Checked();
        // With auto spacing the picture is centred: 100 by 66 on a 100 by 100 sheet is drawn at 0,
        // 17. Without it the picture sits in the top left corner.
        sheet.Canvas().Draw(centred ? (sheet.Width() - made.Width()) / 2 : 0,
                            centred ? (sheet.Height() - made.Height()) / 2 : 0, made.Graphic());
    }
    picture.SetGraphic(&sheet);
    return ok;
}

void TFZarnellPrintPage::ShowStatus(const std::string& text) {
    StatusBar1->Panels().Items(0)->SetText(text);
    // Painted at once, since a running print job may not return to the message loop soon.
    StatusBar1->Repaint();
}

void TFZarnellPrintPage::SetWindowEnabled(bool enabled) {
    SetEnabled(enabled);
}

// The form sees keys before the focused control because BuildControls turns the key preview on.
// Setting key to 0 uses the key up, so the control does not get it as well.
void TFZarnellPrintPage::FormKeyPress(char& key) {
    if (key == 27) {
        key = 0;
        Close();
    } else if (key == 4) {  // Ctrl+D
        key = 0;
        ShowPrintDebugOptions();
    }
}

void TFZarnellPrintPage::RemoveSlotClick() {
    // The tag was set when the menu opened and holds a slot number counted from 1.
    RemoveSlotPhoto(*this, PopupDropPanel->Tag());
}

void TFZarnellPrintPage::EnterSizeMove() {
    inSizeMove_ = true;
    PMainCrop->EnterSizeMove();
}

// Reached from the timer, from a real message and from FormClose. The timer stops in each case,
// and the flag lets the crop panel hear of one end per start.
void TFZarnellPrintPage::ExitSizeMove() {
    TimerSizeMove->SetEnabled(false);
    if (!inSizeMove_) return;
    inSizeMove_ = false;
    PMainCrop->ExitSizeMove();
}

void TFZarnellPrintPage::resizeEvent(QResizeEvent* e) {
    TSnapForm::resizeEvent(e);
    // The window system gives no size/move loop here: the first resize of a run enters it, and
    // a pause in the resizes leaves it.
    if (!created_ || !isVisible()) return;
    if (!inSizeMove_) SendMessage(this, WM_ENTERSIZEMOVE);
    // Off and on again restarts the 400 ms: resizes at 0, 200 and 500 ms lead to one exit at about
    // 900 ms.
    TimerSizeMove->SetEnabled(false);
    TimerSizeMove->SetEnabled(true);
}

// An open size/move run is ended first, while the crop panel and the slots still exist; then the
// panel lets go of its work and the slots are deleted.
void TFZarnellPrintPage::FormClose() {
    if (inSizeMove_) ExitSizeMove();
    PMainCrop->Release();
    FreeSlots();
}

// Deletes the slot controls and empties the table. Clearing it makes a second call harmless, which
// happens when the destructor follows FormClose. Pointers to slots held elsewhere are dead after
// this.
void TFZarnellPrintPage::FreeSlots() {
    SelectedSlot = -1;
    for (TDropPanel* slot : SlotTable) delete slot;
    SlotTable.clear();
}

// ---- Entry points ----

std::string ShowPrintLayoutForFile(TForm*, const std::string& startFile, int sortOrder) {
    // If the window cannot be created here, nothing opens and the result is empty, the same as
    // when no crop was saved.
    if (!core::CreateToolWindowOnce("TFZarnellPrintPage", FZarnellPrintPage)) return {};
    TFZarnellPrintPage* window = FZarnellPrintPage;
    std::string saved;
    try {
        // File and sort order are given before ShowModal, because the set-up posted by the first
        // show already uses them.
        window->SetStartFile(startFile);
        window->CoolListView1->SetclvSortMode(static_cast<browser::TSortMode>(sortOrder));
        window->ShowModal();
        // Read before the delete below, since the name comes from the window's crop panel. After
        // an exception saved stays empty.
        saved = window->LastSavedFile();
    } catch (const std::exception&) {
        // A failure of the window ends it; the main window goes on.
    }
    delete window;  // clears FZarnellPrintPage
    return saved;
}

void ShowPrintLayoutForList(TForm*, int sortOrder, const std::vector<std::string>& files,
                            const std::vector<std::int64_t>& sizes, const std::vector<std::int32_t>& dates) {
    if (!core::CreateToolWindowOnce("TFZarnellPrintPage", FZarnellPrintPage)) return;
    TFZarnellPrintPage* window = FZarnellPrintPage;
    try {
        // Loaded before ShowModal, so FirstSetup finds list mode on and can select the first
        // entry.
        window->LoadFileList(files, sizes, dates, sortOrder);
        window->ShowModal();
    } catch (const std::exception&) {
        // A failure of the window ends it; the photos-on-hold window goes on.
    }
    // Outside the try block, so the window is deleted after a normal close and after a failure
    // alike.
    delete window;  // clears FZarnellPrintPage
}

}  // namespace publishing
