// main_form_selection.cpp — the files list and the thumbnail view kept in step: selection,
// tags (check marks) with the Shift-click block and the tag commands, the "Checked:" count,
// the notices to the contact sheets, the scan line above the list and the busy cursor.
#include <initializer_list>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/xp/splitter.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/canvas.h"

namespace mainwindow {

namespace {

// Fills the item and draws its text 2 pixels in from the reading edge, "&" drawn as it is.
void DrawListItemNoPrefix(TCanvas& canvas, TRect rect, const std::string& text, bool rightToLeft) {
    // The fill needs the brush as the canvas brings it. Clearing the style before the fill would
    // leave the row's old content standing, and leaving it solid afterwards would draw a box of
    // brush colour behind the text.
    canvas.FillRect(rect);
    canvas.Brush().SetStyle(bsClear);
    if (rightToLeft)
        rect.Right -= 2;
    else
        rect.Left += 2;
    DrawText(canvas, text, rect,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rightToLeft ? DT_RIGHT | DT_RTLREADING : 0u));
}

// The form owns the label and frees it with itself, while the parent decides where it is shown and
// what its bounds are measured from.
TLabel* Label(TFZarnell1* form, TWinControl* parent, const char* name, int left, int top, int width,
              int height) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(parent);
    label->SetBounds(left, top, width, height);
    return label;
}

constexpr const char* kScanningHint =
    "Scanning image properties:\r  Image resolution (Width & Height)\r  Camera information like shutter "
    "speed, ISO, date taken, F-Stop etc...\r\rNOTE: You don't have to wait for this scan to complete before "
    "you start to use the program.";

}  // namespace

void TFZarnell1::BuildSelectionComponents() {
    // The files header: the count of files (made with the folder controls), the checked count at
    // the right.
    if (!LFiles) {
        LFiles = Label(this, xpPFiles, "LFiles", 4, 2, 120, 16);
        LFiles->SetCaption(xpPFiles->Caption());
    }
    LFiles->SetHint("When BOLD, the thumbnails and camera information are being scanned.");
    LFiles->SetShowHint(true);
    LFiles->Font().SetColor(xpPFiles->Font().Color());
    // The panel would otherwise paint its own caption beneath the two labels. Its text has to be
    // carried over to a newly made LFiles before this.
    xpPFiles->SetShowCaption(false);
    LSelected = Label(this, xpPFiles, "LSelected", 130, 2, 124, 16);
    LSelected->SetAlign(alRight);
    LSelected->SetHint(
        "How many files are selected (hi-lighted). Used for COPY, MOVE, RENAME, DELETE, DRAG/DROP and BATCH "
        "operations");
    LSelected->SetShowHint(true);
    LSelected->Font().SetColor(xpPFiles->Font().Color());
    PScanning = new TPanel(this);
    PScanning->SetName("PScanning");
    PScanning->SetParent(PFiles);
    // These are starting bounds. ShowScanLine works them out again when the line is shown, so a
    // later change of the panel's width needs no care here.
    PScanning->SetBounds(0, xpPFiles->Top() + xpPFiles->Height(), PFiles->ClientWidth(), 18);
    PScanning->SetVisible(false);
    LScanning = Label(this, PScanning, "LScanning", 2, 1, PFiles->ClientWidth() - 4, 16);
    // The label covers nearly the whole panel, so both carry the hint and it opens wherever the
    // mouse rests on the line.
    for (TControl* c : std::initializer_list<TControl*>{PScanning, LScanning}) {
        c->SetHint(kScanningHint);
        c->SetShowHint(true);
    }
    // LSelected must exist by now, since the update quietly does nothing without it.
    UpdateCheckedCount();
}

// The components are built first because the scanning handlers below use LFiles, PScanning and
// LScanning without a null check.
void TFZarnell1::InstallSelectionHandlers() {
    BuildSelectionComponents();
    LBFileNames->OnClick = [this](TObject*) { LBFileNamesClick(); };
    LBFileNames->OnClickCheck = [this](TObject*, int index) { LBFileNamesClickCheck(index); };
    LBFileNames->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState s) {
        LBFileNamesDrawItem(c, i, r, s);
    };
    LBFileNames->OnDateSize = [this](TObject*, int index) { LBFileNamesDateSize(index); };
    // The click is posted, not acted on directly, so the view's own click handling has returned
    // before a possibly long load begins. The message ends in ShowSelectedFile(1), and mode 1
    // keeps LoadImageIntoView from touching the thumbnail selection the user has just made.
    CoolListView1->clvOnClicked = [this](int) { PostMessage(this, msg::ShowSelectedEntry); };
    CoolListView1->clvOnSelected = [this](TObject*) { CoolListView1clvOnSelected(); };
    CoolListView1->clvOnChecked = [this](int index, bool checked) {
        CoolListView1clvOnChecked(index, checked);
    };
    CoolListView1->OnSelectItem = [this](TObject*, TListItem*, bool selected) {
        if (selected) PostMessage(this, msg::ThumbnailSelected);
    };
    CoolListView1->clvOnScanning = [this](const std::string& fileName, int index) {
        LFiles->Font().SetStyle(fsBold);
        ShowScanLine(true, fileName, index);
    };
    CoolListView1->clvOnScanningDone = [this](TObject*) {
        LFiles->Font().SetStyle(0);
        ShowScanLine(false, {}, -1);
    };
    CoolListView1->clvOnLengthyOperationStart = [this](TObject*) {
        CoolListView1clvOnLengthyOperationStart();
    };
    CoolListView1->clvOnLengthyOperationEnd = [this](TObject*) { CoolListView1clvOnLengthyOperationEnd(); };
    CoolListView1->clvOnProgress = [this](auto&&...) { CoolListView1clvOnProgress(); };
    SetMessageHandler(msg::ShowSelectedEntry, [this](TMessage&) { ShowSelectedFile(1); });
    // The two ends of the block travel as WParam and LParam, in the order they were clicked. The
    // first may therefore be the larger one.
    SetMessageHandler(msg::RangeTagging, [this](TMessage& m) {
        WMRangeTagging(static_cast<int>(m.WParam), static_cast<int>(m.LParam));
    });
    SetMessageHandler(msg::ThumbnailSelected, [](TMessage&) {});
}

// ---- Selection ----

void TFZarnell1::LBFileNamesClick() {
    // The key is read before the file is shown, because a load can take a while and handles
    // events, and Shift may be released in the meantime. Without a ShiftHeld function the key
    // counts as up.
    const bool shift = ShiftHeld && ShiftHeld();
    const int index = LBFileNames->ItemIndex();
    if (index < 0) return;
    CoolListView1->SelectIndexOnly(index);
    KeepSelectionInView();
    ShowSelectedFile(0);
    // LastClickedIndex still holds the click before this one. After a click on row 3, a
    // Shift-click on row 8 posts 3 and 8, and row 8 becomes the start of the next block. Posting
    // lets the click finish before the question opens.
    if (shift && LastClickedIndex >= 0) PostMessage(this, msg::RangeTagging, LastClickedIndex, index);
    LastClickedIndex = index;
}

void TFZarnell1::KeepSelectionInView() {
    // The lower limit of 1 keeps the division below from dividing by zero. That division drops a
    // partly visible last row: a height of 205 with rows of 16 counts as 12 rows.
    const int rowHeight = std::max(1, LBFileNames->ItemHeight());
    const int step = KeepSelectionScroll(LBFileNames->TopIndex(), LBFileNames->ItemIndex(),
                                         LBFileNames->ClientHeight() / rowHeight);
    if (step != 0) LBFileNames->SetTopIndex(LBFileNames->TopIndex() + step);
}

// With nothing selected just the checked count is brought up to date, and the picture on view
// stays.
void TFZarnell1::ShowSelectedFile(int mode) {
    UpdateCheckedCount();
    const int index = LBFileNames->ItemIndex();
    if (index < 0 || index >= LBFileNames->Items().Count()) return;
    Viewer.CurrentIndex = index;
    // Folder and name are simply joined, so CurrentFolder has to end with its separator.
    ShowFile(Startup.CurrentFolder + LBFileNames->Items()[index], mode);
}

// The start of a Shift-click block moves along, so a following Shift-click counts from this row.
void TFZarnell1::FocusListItem(int index) {
    LBFileNames->ItemSelectedFocus(index);
    LastClickedIndex = index;
}

void TFZarnell1::CoolListView1clvOnSelected() {
    // The view's index is used directly as a list row, which relies on both holding the files in
    // the same order. LastClickedIndex is left alone, so a block still starts at the last row
    // clicked in the list itself.
    const int index = CoolListView1->SelectedIndex();
    if (index >= 0 && index < LBFileNames->Items().Count()) LBFileNames->ItemSelectedFocus(index);
}

// ---- Tags ----

void TFZarnell1::WMRangeTagging(int first, int last) {
    const int count = LBFileNames->Items().Count();
    TagBlock block = OrderedBlock(first, last);
    // The list may have been read again between the posting and this call, so both ends are cut to
    // the rows there are now. With 10 files, a block of 7 to 12 becomes 7 to 9. An empty list
    // gives an end of -1 and returns before anything is highlighted.
    block.from = std::max(block.from, 0);
    block.to = std::min(block.to, count - 1);
    if (block.to < block.from) return;
    const TCursor cursor = Screen->Cursor();
    // Several rows can be highlighted in multi-select mode alone. It is switched on just for the
    // question, so the user sees which files are meant, and off again below.
    LBFileNames->SetMultiSelect(true);
    for (int i = block.from; i <= block.to; ++i) LBFileNames->SetSelected(i, true);
    const int answer = core::ShowMultiAsk(
        kSelectionOptionsCaption, BlockQuestionShortText(block.Count()),
        BlockQuestionLongText(LBFileNames->Items()[block.from], LBFileNames->Items()[block.to],
                              block.Count()),
        core::mtInformation, 4, "+CheckMark", "Un-CheckMark", "Flip CheckMarks", "-Cancel");
    Screen->SetCursor(crHourGlass);
    // The number of the pressed button becomes the TagChoice as it is, so the order of the buttons
    // above must match the values of that type. Cancel falls through to the clean-up without
    // changing a tag.
    const auto choice = static_cast<TagChoice>(answer);
    if (choice == TagChoice::Check || choice == TagChoice::Uncheck || choice == TagChoice::Flip) {
        CoolListView1->BeginUpdate();
        for (int i = block.from; i <= block.to; ++i) {
            // Flip depends on the present check mark, so it is read before it is overwritten. List
            // and view then get the same value.
            const bool tagged = TagAfter(choice, LBFileNames->Checked(i));
            LBFileNames->SetChecked(i, tagged);
            CoolListView1->clvItemChecked(i, tagged, false);
        }
        CoolListView1->EndUpdate();
        NotifyContactSheetTags(0);
        PFiles->Invalidate();
        LBFileNames->Invalidate();
    }
    LBFileNames->SetMultiSelect(false);
    // One row is selected again, by preference the one clicked last. For a block clicked from 8 up
    // to 3 that is row 3, not the block's end.
    if (block.to >= 0) LBFileNames->SetItemIndex(last >= 0 && last < count ? last : block.to);
    Screen->SetCursor(cursor);
    UpdateCheckedCount();
}

// Sets, clears or flips the tags of the whole list. Here the view's records are written directly,
// unlike in WMRangeTagging, so the view has to be refreshed afterwards to show them.
void TFZarnell1::ApplyTagCommand(TagAllCommand command) {
    const int count = LBFileNames->Items().Count();
    CoolListView1->BeginUpdate();
    for (int i = 0; i < count; ++i) {
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string name;
        const bool inView = CoolListView1->GetItemFileData(i, record, dataIndex, name) && record;
        // Where the view has a record, its state decides and the list follows. A Flip thus brings
        // two differing marks back into step: a checked record beside an unchecked row leaves both
        // unchecked.
        const bool now = inView ? record->State.Checked != 0 : LBFileNames->Checked(i);
        const bool tagged = TagAfter(command, now);
        if (inView) record->State.Checked = tagged ? 1 : 0;
        LBFileNames->SetChecked(i, tagged);
    }
    CoolListView1->EndUpdate();
    LBFileNames->Invalidate();
    CoolListView1->RefreshList();
    UpdateCheckedCount();
    NotifyContactSheetTags(0);
}

void TFZarnell1::RegisterSelectionCommands() {
    Commands.Register({
        {Command::CheckAll, [this] { SBCheckAllClick(); }},
        {Command::UncheckAll, [this] { SBCheckNoneClick(); }},
        {Command::FlipChecked, [this] { SBCheckFlipClick(); }},
    });
}

void TFZarnell1::SBCheckAllClick() {
    ApplyTagCommand(TagAllCommand::All);
}
void TFZarnell1::SBCheckFlipClick() {
    ApplyTagCommand(TagAllCommand::Flip);
}
void TFZarnell1::SBCheckNoneClick() {
    ApplyTagCommand(TagAllCommand::None);
}

// The whole list is counted afresh on each call. There is no running total that a missed notice
// could put wrong.
int TFZarnell1::CountCheckedFiles() const {
    int n = 0;
    for (int i = 0; i < LBFileNames->Items().Count(); ++i)
        if (LBFileNames->Checked(i)) ++n;
    return n;
}

void TFZarnell1::UpdateCheckedCount() {
    if (LSelected) LSelected->SetCaption(CheckedCaption(CountCheckedFiles()));
}

// A notice goes out when the contact sheet is shown and a listener has been set; otherwise the
// call has no effect.
void TFZarnell1::NotifyContactSheetTags(WPARAM wParam) {
    if (PublishingHooks.ContactSheetShown() && PublishingHooks.ContactSheetTagsChanged)
        PublishingHooks.ContactSheetTagsChanged(wParam);
}

void TFZarnell1::PostTagHint(TControl* control) {
    // The control's address travels in LParam, so the control must still exist when the message is
    // handled.
    PostMessage(this, msg::TaggedFilesHint, 0, reinterpret_cast<LPARAM>(control));
}

// The list has already switched its box by now, so the new state is read from it and passed on to
// the view. With Shift held the mark still changes; the message merely explains how a block is
// selected.
void TFZarnell1::LBFileNamesClickCheck(int index) {
    CoolListView1->clvItemChecked(index, LBFileNames->Checked(index), true);
    UpdateCheckedCount();
    NotifyContactSheetTags(0);
    PostTagHint(LBFileNames);
    if (ShiftHeld && ShiftHeld())
        core::ShowMultiAsk(
            "Select multiple files...",
            "You are using the SHIFT key the wrong way to select multiple files.\r\rClick on a "
            "filename to select it, then hold down the shift key. Then click on another filename "
            "to complete the block selection.",
            "Checkmarking while holding down the shift key does not do anything useful.", core::mtInformation,
            1, "-&Ok");
}

// The opposite direction of LBFileNamesClickCheck: a mark set in the view is copied to the list.
// An index outside the list is not copied, but the count and the notices still follow.
void TFZarnell1::CoolListView1clvOnChecked(int index, bool checked) {
    if (index >= 0 && index < LBFileNames->Items().Count()) LBFileNames->SetChecked(index, checked);
    UpdateCheckedCount();
    NotifyContactSheetTags(0);
    PostTagHint(CoolListView1);
}

// ---- Scan line and busy cursor ----

void TFZarnell1::ShowScanLine(bool on, const std::string& fileName, int index) {
    if (on) {
        // Worked out on each call, because the panel can be resized while a scan runs.
        const int top = xpPFiles->Top() + xpPFiles->Height();
        PScanning->SetBounds(0, top, PFiles->ClientWidth(), PScanning->Height());
        LScanning->SetWidth(std::max(0, PFiles->ClientWidth() - 4));
        // The index counts from zero and the caption from one, so index 0 reads "[1]".
        LScanning->SetCaption("Scan: [" + std::to_string(index + 1) + "] - " + fileName);
        PScanning->SetVisible(true);
        // The list starts 4 pixels below the scan line, so it never hides the first row.
        const int listTop = PScanning->Top() + PScanning->Height() + 4;
        LBFileNames->SetAlign(alNone);
        LBFileNames->SetBounds(0, listTop, PFiles->ClientWidth(),
                               std::max(0, PFiles->ClientHeight() - listTop));
    } else if (PScanning->Visible()) {
        // The visible line also tells that the list was moved by hand, so a repeated end of scan
        // leaves the alignment alone.
        PScanning->SetVisible(false);
        LBFileNames->SetAlign(alClient);
    }
}

void TFZarnell1::CoolListView1clvOnLengthyOperationStart() {
    savedCursor_ = Screen->Cursor();
    Screen->SetCursor(crAppStart);
}

void TFZarnell1::CoolListView1clvOnLengthyOperationEnd() {
    // The saved cursor comes back only if the busy cursor is still up, so a cursor set by someone
    // else in the meantime stays. The value -6969 marks that none is saved.
    if (Screen->Cursor() == crAppStart && savedCursor_ != -6969) Screen->SetCursor(savedCursor_);
    savedCursor_ = -6969;
}

void TFZarnell1::CoolListView1clvOnProgress() {
    // Progress outside a lengthy operation leaves the cursor alone. During one, every second call
    // sets the busy cursor again, in case other code has replaced it.
    if (savedCursor_ == -6969) return;
    progressToggle_ = !progressToggle_;
    if (progressToggle_) Screen->SetCursor(crAppStart);
}

// ---- Drawing and item hints ----

void TFZarnell1::LBFileNamesDrawItem(TWinControl*, int index, TRect rect, TOwnerDrawState) {
    if (index < 0 || index >= LBFileNames->Items().Count()) return;
    // The draw state is not looked at, so the row is painted in whatever colours the canvas holds
    // on entry.
    DrawListItemNoPrefix(LBFileNames->Canvas(), rect, LBFileNames->Items()[index],
                         LBFileNames->RightToLeft());
}

void TFZarnell1::LBFileNamesDateSize(int index) {
    // Resting on the same row with its hint open must not open it again. Once the hint has closed,
    // the same row may show it anew.
    if (index == lastDateSizeIndex_ && FilePropertiesHintShown()) return;
    lastDateSizeIndex_ = index;
    // The hint opens to the left of the files list, level with the item (main_form_view_options.cpp).
    const TRect row = LBFileNames->ItemRect(index);
    // The row is measured within the list but the hint is placed within the form, so the point
    // goes by way of the screen. Just its height is used; the splitter gives the left edge.
    const TPoint rowTop = ScreenToClient(LBFileNames->ClientToScreen(TPoint{0, row.Top}));
    ShowFilePropertiesHint(index, TPoint{Splitter1->Left(), rowTop.Y}, true);
}

// ---- Small menu commands ----

void TFZarnell1::EnterTextCommentsforphoto1Click() {
    // The panel has to be visible first, since a memo in a hidden panel cannot take the focus.
    if (!PComment->Visible()) ViewHideCommentsAtBottom1->Click();
    // The caption editor's panel takes no focus itself: its memo does.
    if (TMemo* memo = SubCaptionMemo1->Memo; memo && memo->CanFocus()) memo->SetFocus();
}

void TFZarnell1::MRefreshFoldersListClick() {
    TVFolders->RefreshSelectedFolder(false);
}

}  // namespace mainwindow
