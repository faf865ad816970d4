// on_hold_window.cpp — the photos-on-hold window: its controls, showing and closing, the
// addition of files and the tag count. The operations on the tagged files are in
// on_hold_commands.cpp.
#include "database/hold_ui/on_hold_window.h"

#include <memory>

#include "browser/list/cool_list_view.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/drive_guard.h"
#include "core/files/edit_kinds.h"
#include "core/files/file_operations.h"
#include "core/ui/gauge_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "database/hold_ui/on_hold_glyphs.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace database {

// Starts with every slot empty. UpdateTagCount reads the slots to enable the commands, so a slot
// filled while the window is open shows on its buttons at the next count.
TOnHoldServices OnHoldHooks;
TFZarnellOnHold* FZarnellOnHold = nullptr;

namespace {

constexpr UINT kPostShow = WM_USER + 1;
constexpr int kThumbWidth = 106, kThumbHeight = 80;
constexpr int kButtonBarHeight = 31;
constexpr TColor kListColor = TColor(15906965);

constexpr const char* kNoviceHintText =
    "You can use this window to temporarily group some images, so that later you can move/copy/print them "
    "all at "
    "once. It fully supports Drag/Drop operations.\r\rHINT: You can also drag FROM this window back onto the "
    "main "
    "K7 - Tolvaro window so that you can view the image in it's full size.\r\rTIP : The advantage to this "
    "window "
    "is it's ability to hold images from multiple folders at the same time.";

// Restores the program-wide cursor when it goes.
class ScreenCursor {
public:
    // Objects of this class can be nested: each one puts back the cursor it found, so an inner one
    // returns to the outer one's cursor and the outer one to the original.
    explicit ScreenCursor(TCursor cursor) : saved_(TScreen::Instance().Cursor()) {
        TScreen::Instance().SetCursor(cursor);
    }
    ~ScreenCursor() { TScreen::Instance().SetCursor(saved_); }
    ScreenCursor(const ScreenCursor&) = delete;
    ScreenCursor& operator=(const ScreenCursor&) = delete;

private:
    TCursor saved_;
};

}  // namespace

// The order of construction matters. BuildPopupMenu reads the hint setting of the list, so the
// list must exist first, and UpdateTagCount touches buttons, menu and status bar, so it can run
// only after all of them are made.
TFZarnellOnHold::TFZarnellOnHold(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellOnHold");
    SetCaption("Photos On Hold");
    SetPosition(poScreenCenter);
    SetWidth(444);
    SetHeight(159);
    SetConstraints(TSizeConstraints{215, 0, 0, 0});
    SetShowHint(true);

    Panel2 = NewControl<controls::TxpPanel>(this, this, "Panel2", 0, 0, 444, kButtonBarHeight);
    Panel2->SetAlign(alTop);
    BuildButtons();
    Label1 = NewControl<TLabel>(this, Panel2, "Label1", 352, 2, 88, 27);
    // Turned off before the bounds are set, so that the caption wraps inside 88 x 27 pixels
    // instead of resizing the label.
    Label1->SetAutoSize(false);
    Label1->SetBounds(352, 2, 88, 27);
    Label1->SetWordWrap(true);
    Label1->SetTransparent(true);
    Label1->Font().SetSize(7);
    Label1->SetCaption("Drag/Drop Files to/from this window");

    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 100, 444, 20);
    StatusBar1->SetAlign(alBottom);
    // UpdateTagCount writes its text to panel 0, which is this one.
    StatusBar1->Panels().Add()->SetWidth(600);

    CoolListView1 =
        NewControl<browser::TCoolListView>(this, this, "CoolListView1", 0, kButtonBarHeight, 444, 80);
    CoolListView1->SetAlign(alClient);
    CoolListView1->SetCheckBoxes(true);
    CoolListView1->SetMultiSelect(true);
    CoolListView1->SetReadOnly(true);
    CoolListView1->SetShowHint(true);
    CoolListView1->clvSetIconOptions(iaLeft, true, false);
    CoolListView1->SetclvDropAddsToList(true);
    CoolListView1->SetclvTempNames("_A");
    CoolListView1->SetclvSortMode(browser::smFileNone);
    CoolListView1->SetclvAutoRotate(false);
    CoolListView1->SetclvShowCaptions(true);
    CoolListView1->SetclvCheckedBorder(true);
    CoolListView1->SetclvSelectedColor(clGray);
    CoolListView1->SetColor(kListColor);
    BuildPopupMenu();
    CoolListView1->SetPopupMenu(PopupMenu1);

    CoolListView1->OnDblClick = [this](TObject*) { MPreviewClick(); };
    // Covers check marks changed in the list itself; ChangeTags writes the records directly and
    // does its own count.
    CoolListView1->clvOnChecked = [this](int, bool) { UpdateTagCount(); };
    CoolListView1->clvOnHintDataBase = [](const std::string& file, std::string& text) {
        core::GetDatabasePropertiesText(file, text);
    };
    CoolListView1->clvOnDropped = [this](TObject*, browser::TDragType type, bool& continueDrop) {
        // Without the service `continueDrop` keeps the value the list gave it.
        if (OnHoldHooks.PrepareThumbnailDragOut)
            OnHoldHooks.PrepareThumbnailDragOut(CoolListView1, this, type == browser::dtMove, continueDrop);
    };
    // Files dropped on the list are added by the list itself; the count follows.
    CoolListView1->clvOnFileDropped = [this](TStringList&, std::vector<std::int32_t>&,
                                             std::vector<browser::TclvFileData>&, int) { UpdateTagCount(); };

    // A replaceable default: TransferTagged calls through this member and does nothing when it is
    // empty.
    TransferFileList = [](TForm* owner, const TStrings& files, int mode, TStrings& changes,
                          const std::string& participle, const std::string& operation,
                          const std::string& caption) {
        return core::TransferFileList(owner, files, mode, changes, participle, operation, caption);
    };

    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    // caFree destroys the form once it closes, so a pointer to the window must not be kept past
    // that point.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    SetMessageHandler(kPostShow, [this](TMessage&) { WMPostShow(); });

    // Its own task-bar entry; kept enabled and in front while its owner (or the main window) is.
    core::SetAppWindowStyle(this);
    taggedCount_ = 0;
    UpdateTagCount();
    KeepEnabledWithOwner = true;
    KeepInFrontWithOwner = true;
    // Keeping both switches on is the normal state, the one RunSuspended returns to after each
    // operation.
    SetKeepEnabled(true);
    SetKeepInFront(true);
}

TFZarnellOnHold::~TFZarnellOnHold() = default;

void TFZarnellOnHold::BuildButtons() {
    TBHelp = NewControl<controls::TDsFancyButton>(this, Panel2, "TBHelp", 3, 3, 44, 25);
    TBHelp->FancyEffects().SetButtonType(controls::btHelp);
    TBHelp->SetBounds(3, 3, 44, 25);
    TBHelp->OnClick = [this](TObject*) { TBHelpClick(); };

    struct ButtonSpec {
        // Address of the member that receives the finished button, so one loop can fill all the
        // fields.
        controls::TDsFancyButton** button;
        const char* name;
        TOnHoldGlyph glyph;
        const char* hint;
        void (TFZarnellOnHold::*click)();
    };
    // The order of the rows is the order on the bar, and the loop below places its gaps by
    // position; a row inserted among the first six would shift the groups.
    const ButtonSpec specs[] = {
        {&TBTagsOn, "TBTagsOn", TOnHoldGlyph::TagsOn, "Checkmark ALL files in list",
         &TFZarnellOnHold::TBTagsOnClick},
        {&TBTagsFlip, "TBTagsFlip", TOnHoldGlyph::TagsFlip, "Flip all checkmarks",
         &TFZarnellOnHold::TBTagsFlipClick},
        {&TBTagsOff, "TBTagsOff", TOnHoldGlyph::TagsOff, "UN-check all checkmarks",
         &TFZarnellOnHold::TBTagsOffClick},
        {&TBCheckSel, "TBCheckSel", TOnHoldGlyph::CheckSel, "Checkmark all selected thumbnails",
         &TFZarnellOnHold::TBCheckSelClick},
        {&TBFlipSel, "TBFlipSel", TOnHoldGlyph::FlipSel, "Flip all checkmarks for the selected thumbnails",
         &TFZarnellOnHold::TBFlipSelClick},
        {&TBUnCheckSel, "TBUnCheckSel", TOnHoldGlyph::UnCheckSel, "UN-check all selected thumbnails",
         &TFZarnellOnHold::TBUnCheckSelClick},
        {&TBDelete, "TBDelete", TOnHoldGlyph::Delete, "Deletes all CHECKED files",
         &TFZarnellOnHold::TBDeleteClick},
        {&TBPrint, "TBPrint", TOnHoldGlyph::Print, "Print checkmarked files", &TFZarnellOnHold::TBPrintClick},
        {&TBTagsCopy, "TBTagsCopy", TOnHoldGlyph::Copy, "Copy MULTIPLE files to a different folder.",
         &TFZarnellOnHold::TBTagsCopyClick},
        {&TBTagsMove, "TBTagsMove", TOnHoldGlyph::Move, "Move MULTIPLE files to a different folder.",
         &TFZarnellOnHold::TBTagsMoveClick},
        {&TBTagsDB, "TBTagsDB", TOnHoldGlyph::Database,
         "Batch DataBase changes for Category, Type1, Type2, Keywords, etc... (For ex: You could take all "
         "tagged "
         "files and force the category to a different category)",
         &TFZarnellOnHold::TBTagsDBClick},
    };
    // Starts after the help button, which ends at 47. Each button is 25 wide with a step of 26,
    // plus 6 after the third and sixth, which gives 53, 79, 105, then 137, 163, 189, then 221 to
    // 325. The last one ends at 350, just before Label1 at 352, so the bar has no room for another
    // button at the design width.
    int left = 53;
    int index = 0;
    for (const ButtonSpec& s : specs) {
        auto* b = NewControl<controls::TDsFancyButton>(this, Panel2, s.name, left, 3, 25, 25);
        b->FancyEffects().SetButtonType(controls::btToolButton);
        b->SetHint(s.hint);
        b->SetShowHint(true);
        // The bitmap is owned by this loop pass and destroyed at its end; the button is handed a
        // plain pointer without ownership.
        const auto glyph = OnHoldGlyph(s.glyph);
        b->Glyphs().SetGlyph(glyph.get());
        // The method pointer is copied into the handler, because the table is a local that is gone
        // once this method returns.
        b->OnClick = [this, click = s.click](TObject*) { (this->*click)(); };
        *s.button = b;
        left += 26;
        ++index;
        if (index == 3 || index == 6) left += 6;  // the three groups: all, selected, operations
    }
}

void TFZarnellOnHold::BuildPopupMenu() {
    PopupMenu1 = new TPopupMenu(this);  // owned by the form
    // Takes the menu item by reference, so the call also sets the form's field; the order of the
    // calls is the order in the menu.
    const auto add = [this](TMenuItem*& item, const char* name, const char* caption,
                            void (TFZarnellOnHold::*click)()) {
        item = new TMenuItem(this);  // owned by the form
        item->SetName(name);
        item->SetCaption(caption);
        item->OnClick = [this, click](TObject*) { (this->*click)(); };
        PopupMenu1->Items()->Add(item);
    };
    add(MClear, "MClear", "Empty On Hold window", &TFZarnellOnHold::MClearClick);
    add(MPreview, "MPreview", "Open Preview Window (Dbl-Click Thumbnail)", &TFZarnellOnHold::MPreviewClick);
    add(MRemove, "MRemove", "Remove TAGGED thumbnail(s) from window", &TFZarnellOnHold::MRemoveClick);
    add(MTurnFilePropertiesTipOnOff, "MTurnFilePropertiesTipOnOff", "Turn File Properties Tip On/Off",
        &TFZarnellOnHold::MTurnFilePropertiesTipOnOffClick);
    // The list starts with the full file-properties tip.
    MTurnFilePropertiesTipOnOff->SetChecked(!CoolListView1->clvSimpleHints());
}

// ---- Showing and closing ----

void TFZarnellOnHold::FormShow() {
    StatusBar1->SetColor(Application->HintColor());
    // Filled in by SetThumbnailSize. The window is fitted only if a positive height comes back,
    // otherwise it keeps its size.
    int listW = -1, listH = -1;
    CoolListView1->SetThumbnailSize(kThumbWidth, kThumbHeight, listW, listH);
    if (listH > 0) {
        const TAlign align = CoolListView1->Align();
        // While the list is aligned to the client area its height is dictated by the form, so the
        // alignment is lifted for the change and then put back.
        CoolListView1->SetAlign(alNone);
        CoolListView1->SetHeight(listH);
        CoolListView1->SetAlign(align);
        // Sized to exactly one list height between the two bars: with a panel of 31, a list of 100
        // and a status bar of 20 the client height becomes 151.
        SetClientHeight(Panel2->Height() + listH + StatusBar1->Height());
    }
    // Posted rather than called, so the hint comes up from the message loop after this handler has
    // returned.
    PostMessage(this, kPostShow);
}

void TFZarnellOnHold::WMPostShow() {
    controls::ShowNoviceHint(0, 0, 68, {}, this, kNoviceHintText);
}

void TFZarnellOnHold::FormCloseQuery(bool& canClose) {
    canClose = true;
    // An empty list or a single photo closes without a question, tagged or not.
    if (CoolListView1->GetListData().Count() <= 1) return;
    // Capturing by reference is sound because RunSuspended runs the function before it returns. If
    // the question throws, `canClose` keeps the true set above.
    RunSuspended([&] {
        const int answer = core::ShowMultiAsk(
            "ON-HOLD has several photos...",
            "You have several photos in the ON-HOLD window.\r\rDo you really wish to close the ON-HOLD "
            "window?",
            "It may have taken you some time to organize these photos into the ON-HOLD window. It would be a "
            "shame to close it out and then later realize that you grouped them so that you could print them "
            "or "
            "do something to them. And then now you will have to spend the time to go gather them up again "
            "all "
            "over again.\r\rNOTE: If you don't plan to do anything with them, then go ahead and close the "
            "window.",
            core::mtConfirmation, 2, "+&Close", "-&Keep ON-Hold Open");
        canClose = answer == 1;
    });
}

// ---- Adding and clearing ----

void TFZarnellOnHold::AddFiles(TWinControl* callerWindow, const std::vector<std::string>& files) {
    if (files.empty()) return;
    // The caller's earlier state is remembered, so a window that was already disabled is not
    // enabled at the end.
    const bool callerWasEnabled = callerWindow ? callerWindow->Enabled() : false;
    if (callerWindow) callerWindow->SetEnabled(false);
    lastAddShowedMeter_ = false;
    {
        // The cursor lasts for this block, so it is back to normal before the final refresh and
        // count.
        ScreenCursor busy(crHourGlass);
        core::TFolderFileCache cache;
        core::InitFolderFileCache(cache);
        // Created without an owner, so the unique_ptr alone destroys it. It exists for small
        // additions too but is shown just when OnHoldShowsMeter asks for it, and updating its
        // hidden gauge does no harm.
        auto gauge = std::make_unique<core::TFZarnellGauge>(nullptr);
        // GatherFileFacts is given a callback that processes messages, so clicks would otherwise
        // reach this window in the middle of the addition; the caller's window is disabled above
        // for the same reason.
        SetEnabled(false);
        try {
            if (OnHoldShowsMeter(files.size())) {
                gauge->Show();
                lastAddShowedMeter_ = true;
            }
            // The default look-up refers to the local cache, so it must not be kept beyond this
            // block. A look-up set in FileFactsLookup replaces it entirely.
            const TFileFactsLookup lookup =
                FileFactsLookup ? FileFactsLookup
                                : TFileFactsLookup([&cache](const std::string& file, std::int32_t& date,
                                                            std::int64_t& size) {
                                      return core::LookupFolderFileCache(cache, file, date, size);
                                  });
            browser::TCoolListView::TclvIncoming incoming;
            GatherFileFacts(
                files, lookup,
                [&gauge](int percent) {
                    gauge->Gauge1->SetPosition(percent);
                    gauge->Update();
                },
                [] { Application->ProcessMessages(); }, incoming.Dates, incoming.Sizes);
            gauge->Hide();
            SetEnabled(true);
            // Names go in by the order of `files`, the same order in which GatherFileFacts
            // received them for the dates and sizes, so the lists correspond by index.
            for (const std::string& f : files) incoming.Names.AddTag(f, 0);
            // Must be read before LoadFileList, since afterwards the count includes the new files.
            // It decides whether tags are cleared: in a list that already held photos, the user's
            // tags have to stay.
            const bool wasEmpty = CoolListView1->GetListData().Count() == 0;
            {
                ScreenCursor filling(crHourGlass);
                CoolListView1->LoadFileList(incoming, false, false);
            }
            // A list filled from one folder takes that folder's stored records, tags included;
            // photos new on hold come untagged, since the window forgets its list when it closes.
            if (wasEmpty)
                for (browser::TclvFileData& record : CoolListView1->GetListData().Data)
                    record.State.Checked = 0;
            // The first file given becomes the selected one (names compare exactly, as paths do).
            const TStringList& names = CoolListView1->GetListData().Names;
            int dataIndex = -1;
            // Stops at the first match, so a name present twice selects its earlier entry. If the
            // name is not found, the selection is left alone.
            for (int i = 0; i < names.Count() && dataIndex < 0; ++i)
                if (names[i] == files.front()) dataIndex = i;
            if (dataIndex >= 0) {
                // Data order and display order can differ, and selecting works on display
                // positions, hence the conversion; a negative result means there is nothing to
                // select.
                const int shown = CoolListView1->DisplayIndexOf(dataIndex);
                if (shown >= 0) CoolListView1->SelectIndex(shown);
            }
        } catch (const std::exception&) {
            // A failed addition keeps what the list took; the window goes back to work below.
        }
        // Stands after the catch, so the cache is freed after a failure as well as after a
        // success.
        core::FreeFolderFileCache(cache);
        gauge.reset();
        // Needed for the failure path, where the exception may have come before the window was
        // enabled inside the try block.
        SetEnabled(true);
    }
    CoolListView1->RefreshList();
    UpdateTagCount();
    if (callerWindow) callerWindow->SetEnabled(callerWasEnabled);
}

void TFZarnellOnHold::ClearList() {
    CoolListView1->clvClearList();
    UpdateTagCount();
}

// ---- Tags ----

void TFZarnellOnHold::UpdateTagCount() {
    // Counts afresh from the records rather than adjusting a running number, so it is right after
    // additions, removals and direct changes alike. Code that changes tags or entries must call
    // it, or the buttons and the status text go stale.
    int count = 0;
    for (const browser::TclvFileData& record : CoolListView1->GetListData().Data)
        if (record.State.Checked) ++count;
    taggedCount_ = count;
    const bool any = count > 0;
    TBDelete->SetEnabled(any && static_cast<bool>(OnHoldHooks.DeleteFileList));
    TBPrint->SetEnabled(any && static_cast<bool>(OnHoldHooks.PrintFileList));
    TBTagsCopy->SetEnabled(any);
    TBTagsMove->SetEnabled(any);
    TBTagsDB->SetEnabled(any && static_cast<bool>(OnHoldHooks.BatchDatabaseEdit));
    // The preview works on the selected photo, not on tagged ones, so it depends on its service
    // alone.
    MPreview->SetEnabled(static_cast<bool>(OnHoldHooks.ShowImagePreview));
    StatusBar1->Panels()[0]->SetText(OnHoldTagCountText(count));
}

void TFZarnellOnHold::ChangeTags(TTagChange change, bool selectedOnly) {
    browser::TclvListItems& items = CoolListView1->GetListData();
    for (int shown = 0; shown < items.Count(); ++shown) {
        // Selection is asked by display position, which is why the loop runs over shown items and
        // not over the data.
        if (selectedOnly && !CoolListView1->ItemSelected(shown)) continue;
        int dataIndex = -1;
        std::string name;
        browser::TclvFileData* record = items.ItemAt(shown, dataIndex, name);
        if (!record) continue;
        // Each item is decided from its own current tag: a flip turns tags 1, 0, 1 into 0, 1, 0.
        // Writing the field tells the list nothing, so the refresh and the count below are needed.
        record->State.Checked = ApplyTagChange(record->State.Checked != 0, change) ? 1 : 0;
    }
    CoolListView1->RefreshList();
    UpdateTagCount();
}

// ---- Opening ----

TFZarnellOnHold* ShowOnHoldWindow() {
    if (FZarnellOnHold) {
        FZarnellOnHold->Show();
        FZarnellOnHold->BringToFront();
        return FZarnellOnHold;
    }
    // When the guard declines to create the window, the global pointer is returned as it stands,
    // which can be nullptr; callers must check the result before adding files.
    if (!core::CreateToolWindowOnce("TFZarnellOnHold", FZarnellOnHold)) return FZarnellOnHold;
    FZarnellOnHold->Show();
    return FZarnellOnHold;
}

}  // namespace database
