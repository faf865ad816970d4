// exact_cleanup_window.cpp — the clean-up window: its pages, the two lists of sets with their rows,
// the previews and the labels. The buttons' actions are in exact_cleanup_actions.cpp.
#include "duplicates/cleanup_ui/exact_cleanup_window.h"

#include <QTimer>
#include <algorithm>
#include <set>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "duplicates/cleanup/cleanup_steps.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

// Callbacks that the rest of the program installs. ShowImagePreview may be empty, and
// OpenLargePreview then does nothing.
ExactCleanupSlots ExactCleanupHooks;

namespace {

// The un-cleaned list changes between the first two colours as sets are shown: silver for a set
// already marked done, yellow for the others.
constexpr TColor kUncleanBackground = clYellow;
constexpr TColor kDoneBackground = clSilver;
constexpr TColor kCleanBackground = static_cast<TColor>(0xC0C000);  // teal
// Two sides and a gap of 10 fill the client width exactly: 445 + 10 + 445 = 900.
constexpr int kSideWidth = 445;
constexpr int kNameColumn = 170, kTVColumn = 34;  // the widths of the first two columns of a row

// The "T/V" column: the comment files a file has.
std::string CompanionsColumn(const std::string& path) {
    // Only the voice and comment names matter here; the other outputs are required by the call and
    // ignored. DrawRow asks for this text on each paint of a row, so the result follows the disk
    // but costs a lookup each time.
    std::string name, voice, text, comment;
    bool has = false, named = false;
    core::DescribeFileCompanions(path, name, voice, text, has, named, comment);
    if (!voice.empty() && !comment.empty()) return "T/V";
    if (!comment.empty()) return "T";
    if (!voice.empty()) return "V";
    return {};
}

}  // namespace

// Blocks until the window is closed, then tells the caller whether files were removed. The window
// is a local object, so the answer is read before it is destroyed.
bool ShowExactDuplicateCleanup(TComponent* owner, std::vector<std::string>& resultFiles,
                               const std::vector<int>& resultGroups,
                               const std::vector<std::int64_t>& resultSizes) {
    TFZarnellDupExact window(owner, resultFiles, resultGroups, resultSizes);
    window.ShowModal();
    return window.FilesRemoved();
}

// Builds the controls first, then the folder list and the sets, and refreshes the labels last,
// since RefreshLabels touches buttons of both sides. Both holders work on the same files, but only
// unclean_ gets sets here; clean_ stays empty until sets are moved to it.
TFZarnellDupExact::TFZarnellDupExact(TComponent* AOwner, std::vector<std::string>& files,
                                     const std::vector<int>& groups, const std::vector<std::int64_t>& sizes)
    : TSnapForm(AOwner), files_(files), groups_(groups), sizes_(sizes), unclean_(files), clean_(files) {
    SetName("FZarnellDupExact");
    SetCaption(kCleanupCaption);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(900);
    SetClientHeight(600);

    MakeProtectedPage();
    // Covers the same area as PProtected, so ShowPage must keep one of them hidden. The strip of
    // 44 pixels below, from 556 to 600, holds the controls that belong to the window itself.
    PSets = NewControl<TPanel>(this, this, "PSets", 0, 0, 900, 556);
    PSets->SetBevelOuter(bvNone);
    // MakeSide already fills its side once, while the holders have no sets. That works because
    // FillSide uses only controls of its own side, none of the buttons created below.
    MakeSide(UncleanSide, unclean_, 0, "Un-Cleaned Sets of Duplicates");
    MakeSide(CleanSide, clean_, kSideWidth + 10, "To-Be-Cleaned Sets of Duplicates");

    TPanel* left = UncleanSide.Panel;
    BKeep = NewControl<controls::TxpButton>(this, left, "BKeep", 8, 286, 140, 28);
    BAutoClean = NewControl<controls::TxpButton>(this, left, "BAutoClean", 154, 286, 160, 28);
    BAutoClean->SetCaption("&Auto Cleanup All Sets");
    BProtected = NewControl<controls::TxpButton>(this, left, "BProtected", 320, 286, 120, 28);
    BProtected->SetCaption("Edit Protected List");
    Gauge = NewControl<core::SmoothProgressBar>(this, left, "Gauge", 8, 318, 432, 14);
    Gauge->SetVisible(false);

    TPanel* right = CleanSide.Panel;
    BRevert = NewControl<controls::TxpButton>(this, right, "BRevert", 8, 286, 100, 28);
    BRevert->SetCaption("&Revert");
    BApply = NewControl<controls::TxpButton>(this, right, "BApply", 114, 286, 100, 28);
    BApply->SetCaption("&Apply");
    LToBeRemoved = NewControl<TLabel>(this, right, "LToBeRemoved", 222, 286, 216, 16);
    LToBeRecovered = NewControl<TLabel>(this, right, "LToBeRecovered", 222, 302, 216, 16);
    LRemoved = NewControl<TLabel>(this, right, "LRemoved", 8, 318, 140, 16);
    LCommentsRemoved = NewControl<TLabel>(this, right, "LCommentsRemoved", 150, 318, 160, 16);
    LRecovered = NewControl<TLabel>(this, right, "LRecovered", 312, 318, 128, 16);
    // The totals mean nothing before the first Apply, which makes them visible and leaves them so.
    for (TLabel* l : {LRemoved, LCommentsRemoved, LRecovered}) l->SetVisible(false);

    CBUseSC = NewControl<TCheckBox>(this, this, "CBUseSC", 10, 566, 200, 22);
    CBUseSC->SetCaption("Make ShortCuts");
    CBUseSC->SetChecked(true);
    BHelp = NewControl<controls::TxpButton>(this, this, "BHelp", 676, 562, 100, 28);
    BHelp->SetCaption("&Help");
    BExit = NewControl<controls::TxpButton>(this, this, "BExit", 786, 562, 100, 28);
    BExit->SetCaption("&Exit");
    BExit->SetCancel(true);

    BKeep->OnClick = [this](TObject*) { BKeepClick(); };
    // One button both starts and cancels. The run handles events inside its own click handler, so
    // a second click arrives here while the first has not returned; starting another run then
    // would nest the two.
    BAutoClean->OnClick = [this](TObject*) {
        if (running_)
            cancel_ = true;
        else
            BAutoCleanClick();
    };
    BProtected->OnClick = [this](TObject*) { BProtectedClick(); };
    BRevert->OnClick = [this](TObject*) { BRevertClick(); };
    // Works like BAutoClean. Since running_ is shared by both runs, a click here during an auto
    // clean also stops that run.
    BApply->OnClick = [this](TObject*) {
        if (running_)
            cancel_ = true;
        else
            BApplyClick();
    };
    BHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dupexactmatch"); };
    BExit->OnClick = [this](TObject*) { Close(); };
    // Each way of closing passes through this query: the Exit button, the window's own close box
    // and the calls to Close in the actions. The statistics in FormClose appear only after it has
    // agreed.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = FormCloseQuery(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    // The zero timer puts StartUp off until the event loop runs again, so its message opens over a
    // window that is already on screen. With the window as context the call is dropped if the
    // window is gone by then.
    OnShow = [this](TObject*) { QTimer::singleShot(0, this, [this] { StartUp(); }); };

    // The folders of the result files, each once, sorted without regard to case.
    std::set<std::string> seen;
    for (const std::string& f : files_) {
        const std::string folder = core::SafeExtractFilePath(f);
        // insert reports true only for a folder not met before, so ten files in one folder give
        // one entry.
        if (seen.insert(folder).second) folders_.push_back(folder);
    }
    // The stable sort keeps folders that differ only in case in the order in which the files
    // brought them.
    std::stable_sort(folders_.begin(), folders_.end(),
                     [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
    // Filled after sorting, so list row i and folders_[i] mean the same folder.
    // ProtectedFromChecks and the row drawing depend on this, and neither list may be reordered
    // alone.
    for (const std::string& f : folders_) LBProtected->Items().Add(f);
    // The sets must exist before the window is shown, because StartUp and the labels read their
    // count.
    unclean_.BuildSets(groups_, sizes_, {});
    ShowPage(false);
    RefreshLabels();
}

// The handlers use members such as the rows, the folders and the two sides, which are destroyed
// before the base class that owns the controls. Cutting the handlers first keeps a late paint or
// selection event from reaching members that no longer exist.
TFZarnellDupExact::~TFZarnellDupExact() {
    for (Side* s : {&UncleanSide, &CleanSide}) {
        s->List->OnData = nullptr;
        s->List->OnCustomDrawItem = nullptr;
        s->List->OnSelectItem = nullptr;
        s->Sets->OnShowSet = nullptr;
    }
    LBProtected->OnDrawItem = nullptr;
    LBProtected->OnClickCheck = nullptr;
}

void TFZarnellDupExact::MakeProtectedPage() {
    PProtected = NewControl<TPanel>(this, this, "PProtected", 0, 0, 900, 556);
    PProtected->SetBevelOuter(bvNone);
    LProtected = NewControl<TLabel>(this, PProtected, "LProtected", 10, 8, 880, 16);
    LProtected->SetCaption(
        "Checkmark the folders that you want protected: no file is ever removed from a protected folder.");
    LBProtected = NewControl<core::TCheckListBoxFix>(this, PProtected, "LBProtected", 10, 28, 880, 400);
    // The third state is needed: grayed protects the folder alone, checked also its sub-folders.
    LBProtected->SetAllowGrayed(true);
    // One check can change the colour of other rows, namely the sub-folders it covers, so the
    // whole list is repainted and not just the clicked row.
    LBProtected->OnClickCheck = [this](TObject*, int) { LBProtected->Invalidate(); };
    // Protected folders red (italic with their sub-folders), also those a protected parent covers.
    LBProtected->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        if (index < 0 || index >= static_cast<int>(folders_.size())) return;
        TCanvas& c = LBProtected->Canvas();
        const TCheckBoxState state = LBProtected->State(index);
        // Worked out from the current checks on each paint, so no separate state has to be kept up
        // to date. Each painted row walks through all folders, which is the price for that.
        const bool covered =
            IsCoveredByParent(ProtectedFromChecks(), folders_[static_cast<std::size_t>(index)]);
        // The colour shows protection from any source, the italic style only the row's own check.
        // With C:\Pics checked, C:\Pics is red and italic, while an unchecked C:\Pics\Old below it
        // is red and upright.
        c.Font().SetColor(state != cbUnchecked || covered ? clRed : clWindowText);
        c.Font().SetStyle(state == cbChecked ? fsItalic : 0);
        c.TextOut(rect.Left + 2, rect.Top + 1, LBProtected->Items()[index]);
    };
    // Each entry points to the member that receives the new box, so one loop can create all three.
    // The states must agree with those LegendClicked restores.
    const struct {
        TCheckBox** box;
        const char* name;
        TCheckBoxState state;
        const char* caption;
    } kLegend[] = {
        {&CB1, "CB1", cbUnchecked, "Folders that files may be removed (deleted) from"},
        {&CB2, "CB2", cbGrayed, "Foldesr that you want protected from file removals (deletions)"},
        {&CB3, "CB3", cbChecked,
         "Folders && all their Sub-Folders that you want protected from file removals"},
    };
    int top = 436;
    // The boxes land at 436, 460 and 484, and the last ends at 506, above the buttons at 516. The
    // state is set before the click handler is attached, so setting it cannot bring up the legend
    // message. The handler keeps the box pointer by value, because the table is gone when a click
    // comes.
    for (const auto& l : kLegend) {
        *l.box = NewControl<TCheckBox>(this, PProtected, l.name, 10, top, 700, 22);
        (*l.box)->SetAllowGrayed(true);
        (*l.box)->SetState(l.state);
        (*l.box)->SetCaption(l.caption);
        (*l.box)->OnClick = [this, box = *l.box](TObject*) { LegendClicked(box); };
        top += 24;
    }
    BContinue = NewControl<controls::TxpButton>(this, PProtected, "BContinue", 786, 516, 100, 30);
    BContinue->SetCaption("&Continue");
    BContinue->OnClick = [this](TObject*) { BContinueClick(); };
    BHelpProtected = NewControl<controls::TxpButton>(this, PProtected, "BHelpProtected", 676, 516, 100, 30);
    BHelpProtected->SetCaption("&Help");
    BHelpProtected->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dupexactmatch|protected"); };
}

// Builds one half of the set pages. Which half it is comes from comparing addresses, and the
// handlers keep a reference to side, so it must be one of the window's two members and not a
// temporary or a copy.
void TFZarnellDupExact::MakeSide(Side& side, TSetsData& sets, int left, const char* title) {
    const bool unclean = &side == &UncleanSide;
    // Appended to the control names so that the two sides differ, as in LSet1 and LSet2.
    const std::string n = unclean ? "1" : "2";
    side.Sets = &sets;
    side.Panel = NewControl<TPanel>(this, PSets, unclean ? "PUnClean" : "PClean", left, 0, kSideWidth, 556);
    TPanel* p = side.Panel;
    side.Title = NewControl<TLabel>(this, p, "LTitle" + n, 8, 6, 430, 18);
    side.Title->SetCaption(title);
    side.Title->Font().SetStyle(fsBold);
    side.SetLabel = NewControl<TLabel>(this, p, "LSet" + n, 8, 26, 430, 16);
    // The column heads, over the columns DrawRow draws.
    side.Header = NewControl<TLabel>(this, p, "LHeader" + n, 10, 46, kNameColumn - 4, 16);
    side.Header->SetCaption("File Name");
    // The heads start at 10, 180 and 214. That matches the rows, since the list stands at 8 and
    // DrawRow indents each text by 2.
    NewControl<TLabel>(this, p, "LHeaderTV" + n, 10 + kNameColumn, 46, kTVColumn, 16)->SetCaption("T/V");
    NewControl<TLabel>(this, p, "LHeaderFolder" + n, 10 + kNameColumn + kTVColumn, 46, 250, 16)
        ->SetCaption("Folder in current set of duplicates");
    side.List = NewControl<TListView>(this, p, unclean ? "LVUnClean" : "LVClean", 8, 64, 430, 180);
    side.List->SetViewStyle(vsReport);
    side.List->SetHideSelection(false);
    side.List->SetReadOnly(true);
    side.List->SetColor(unclean ? kUncleanBackground : kCleanBackground);
    // The list stores no rows of its own but asks for them by index. Only the file name is
    // supplied as caption; what is seen on screen comes from DrawRow. An index outside the current
    // rows gets no caption.
    side.List->OnData = [this, &side](TObject*, TListItem& item) {
        const std::vector<TSetRow>& rows = &side == &UncleanSide ? uncleanRows_ : cleanRows_;
        if (item.Index() >= 0 && item.Index() < static_cast<int>(rows.size()))
            item.Caption = core::SafeExtractFileName(rows[static_cast<std::size_t>(item.Index())].Path);
    };
    side.List->OnCustomDrawItem = [this, &side](TListView*, TListItem& item, TCustomDrawState state,
                                                bool& defaultDraw) {
        // Switches the standard drawing off, which would otherwise paint the plain caption over
        // the coloured columns.
        defaultDraw = false;
        DrawRow(side, item.Index(), (state & cdsSelected) != 0);
    };
    // FillSide raises Busy while it changes the list. Selection events from that time are ignored,
    // so no preview is loaded for a row that is about to vanish.
    side.List->OnSelectItem = [this, &side](TObject*, TListItem*, bool) {
        if (side.Sets->Busy == 0) RowSelected(side);
    };
    const struct {
        controls::TxpButton** button;
        const char* name;
        const char* caption;
        std::function<bool(TSetsData&)> go;
    } kNavigation[] = {
        {&side.First, "SBFirst", "First", [](TSetsData& s) { return s.ShowFirstSet(); }},
        {&side.Previous, "SBPrevious", "Previous", [](TSetsData& s) { return s.ShowPreviousSet(); }},
        {&side.Next, "SBNext", "Next", [](TSetsData& s) { return s.ShowNextSet(); }},
        {&side.Last, "SBLast", "Last", [](TSetsData& s) { return s.ShowLastSet(); }},
    };
    // The four buttons start at 8, 94, 180 and 266, each 80 wide with a gap of 6.
    int x = 8;
    for (const auto& b : kNavigation) {
        *b.button = NewControl<controls::TxpButton>(this, p, b.name + n, x, 250, 80, 28);
        (*b.button)->SetCaption(b.caption);
        (*b.button)->OnClick = [this, &side, go = b.go](TObject*) {
            // The result is not needed: when the holder shows a set, OnShowSet refills the list,
            // and if it does not move the labels simply stay the same. The function was copied
            // into the handler, as the table is local.
            go(*side.Sets);
            RefreshLabels();
        };
        x += 86;
    }
    side.Preview = NewControl<TImage>(this, p, "Image" + n, 8, 342, 200, 150);
    side.Preview->SetCenter(true);
    side.Preview->OnDblClick = [this, &side](TObject*) { OpenLargePreview(side); };
    side.Status = NewControl<TLabel>(this, p, "LStatus" + n, 216, 342, 222, 16);
    const struct {
        TLabel** label;
        const char* name;
    } kTexts[] = {{&side.Resolution, "LResolution"},
                  {&side.Date, "LDate"},
                  {&side.Time, "LTime"},
                  {&side.Size, "LSize"},
                  {&side.LinkDate, "LLinkDate"},
                  {&side.LinkSize, "LLinkSize"}};
    // Six labels at steps of 18 run from 362 to 452, so the last one ends at 468 and leaves the
    // memo at 498 free.
    int y = 362;
    for (const auto& t : kTexts) {
        *t.label = NewControl<TLabel>(this, p, t.name + n, 216, y, 222, 16);
        y += 18;
    }
    side.Comment = NewControl<TMemo>(this, p, "Memo" + n, 8, 498, 430, 54);
    side.Comment->SetReadOnly(true);
    // Connects the holder to its list: whenever it shows a set, the rows are read again. The
    // direct call below gives the side its empty look before any set exists.
    sets.OnShowSet = [this, &side] { FillSide(side); };
    FillSide(side);
}

// Returns a copy, so the caller's rows stay valid even if the side is refilled meanwhile. FillSide
// and DrawRow work on the members directly.
std::vector<TSetRow> TFZarnellDupExact::rowsOf(const Side& side) const {
    return &side == &UncleanSide ? uncleanRows_ : cleanRows_;
}

bool TFZarnellDupExact::OnSetPages() const {
    return PSets->Visible();
}

// ---- The lists ----

void TFZarnellDupExact::FillSide(Side& side) {
    std::vector<TSetRow>& rows = &side == &UncleanSide ? uncleanRows_ : cleanRows_;
    // Raised for the whole refill and lowered at the end. It is a counter, so nested use does not
    // end the quiet period too early.
    ++side.Sets->Busy;
    // The rows are replaced before the item count, because the list fetches and draws its items
    // from them as soon as it knows how many there are.
    rows = side.Sets->CurrentRows();
    side.List->ClearSelection();
    side.List->SetItemCount(static_cast<int>(rows.size()));
    side.List->UpdateItems(0, side.List->ItemCount() - 1);
    if (&side == &UncleanSide) {
        const TSetType* s = side.Sets->CurrentSet();
        // Without a current set the colour falls back to yellow. Only this side changes colour;
        // the to-be-cleaned list keeps the one from MakeSide.
        side.List->SetColor(s && s->Done ? kDoneBackground : kUncleanBackground);
    }
    --side.Sets->Busy;
    // The selection was cleared above, so the old preview has to go as well. Callers that want a
    // row selected do it afterwards with SelectRow.
    ShowPreview(side, {});
}

void TFZarnellDupExact::DrawRow(Side& side, int index, bool selected) {
    const std::vector<TSetRow>& rows = &side == &UncleanSide ? uncleanRows_ : cleanRows_;
    // A paint can still come for an index beyond the current rows; it is left undrawn.
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    const TSetRow& row = rows[static_cast<std::size_t>(index)];
    TCanvas& c = side.List->Canvas();
    const TRect r = side.List->ItemRect(index, drBounds);
    const bool isProtected = (row.State & kRowProtected) != 0;
    // Later choices win: the list colour, then light green for the kept file, then silver for a
    // selected row. A selected kept file loses its green but is still known by the KEEP prefix and
    // the bold text.
    TColor back = side.List->Color();
    if (row.Keep) back = static_cast<TColor>(0xC0FFC0);  // the kept file: light green
    if (selected) back = clSilver;
    c.Brush().SetColor(back);
    c.FillRect(r);
    c.Font().Assign(side.List->Font());
    int style = 0;
    if (isProtected) style |= fsBold;
    if (row.Keep) style |= fsBold;
    // In the to-be-cleaned list a file that will be deleted is struck out.
    if (&side == &CleanSide && !row.Keep && !isProtected) style |= fsStrikeOut;
    c.Font().SetStyle(static_cast<std::uint8_t>(style));
    // Protection outranks keeping, so a file that is both appears in red on the kept file's
    // background.
    c.Font().SetColor(isProtected ? clRed : (row.Keep ? clNavy : clBlack));
    const int nameWidth = kNameColumn, tvWidth = kTVColumn;
    const std::string name = (row.Keep ? "KEEP: " : "") + core::SafeExtractFileName(row.Path);
    // Centres the text in the row: with a row 20 high and text 14 high it starts 3 below the top.
    // The same height serves all three columns.
    const int ty = r.Top + (r.Height() - c.TextHeight(name)) / 2;
    // Each column is drawn inside its own rectangle, so a long name is cut off at the column edge
    // and does not run into the next. From a left edge of 0 the columns begin at 0, 170 and 204.
    c.TextRect(TRect{r.Left + 2, r.Top, r.Left + nameWidth, r.Bottom}, r.Left + 2, ty, name);
    c.TextRect(TRect{r.Left + nameWidth, r.Top, r.Left + nameWidth + tvWidth, r.Bottom},
               r.Left + nameWidth + 2, ty, CompanionsColumn(row.Path));
    c.TextRect(TRect{r.Left + nameWidth + tvWidth, r.Top, r.Right, r.Bottom},
               r.Left + nameWidth + tvWidth + 2, ty, core::SafeExtractFilePath(row.Path));
}

// Negative when no row is selected; callers have to test for that before using it as an index.
int TFZarnellDupExact::SelectedRow(const Side& side) const {
    return side.List->SelectedIndex();
}

// Selects exactly one row, or none if the index is out of range. RowSelected is called directly at
// the end so that the preview is right in both cases, without relying on a selection event.
void TFZarnellDupExact::SelectRow(Side& side, int row) {
    side.List->ClearSelection();
    if (row >= 0 && row < side.List->ItemCount()) {
        side.List->SetItemSelected(row, true);
        side.List->MakeVisible(row, false);
    }
    RowSelected(side);
}

void TFZarnellDupExact::RowSelected(Side& side) {
    const std::vector<TSetRow> rows = rowsOf(side);
    const int row = SelectedRow(side);
    // No selection or a stale index becomes an empty path, which ShowPreview answers with its
    // empty display.
    ShowPreview(side, row >= 0 && row < static_cast<int>(rows.size())
                          ? rows[static_cast<std::size_t>(row)].Path
                          : std::string());
}

// ---- The previews ----

void TFZarnellDupExact::ShowPreview(Side& side, const std::string& file) {
    // Everything that not each path below sets again is cleared first, so nothing of the previous
    // file remains. An empty PreviewFile also keeps a double-click from opening the large preview.
    side.LinkDate->SetCaption("");
    side.LinkSize->SetCaption("");
    side.Comment->Lines().Clear();
    side.PreviewFile.clear();
    if (file.empty() || !core::FileExists(file)) {
        // A one-pixel bitmap takes the place of the last thumbnail, which would otherwise stay
        // beside the N/A texts.
        TBitmap dot;
        dot.SetSize(1, 1);
        side.Preview->Picture().Assign(&dot);
        side.Status->SetCaption("NO Preview To Show");
        side.Resolution->SetCaption("");
        side.Date->SetCaption("Date: N/A");
        side.Time->SetCaption("Time: N/A");
        side.Size->SetCaption("Size: N/A");
        return;
    }
    // From here target is the real picture and file remains the path in the row. They differ only
    // when the row is a shortcut, and the picture, its data and its comment are then taken from
    // the target.
    std::string target = file;
    const bool link = core::ResolveIfShortcut(target, core::kResolveReadOnly);
    side.PreviewFile = target;
    side.Status->SetCaption("Loading Preview...");
    core::TPictureImageInfo info;
    core::TThumbnailCellResult result;
    const bool loaded = core::RenderFileThumbnail(
        {.FileName = target, .Width = side.Preview->Width(), .Height = side.Preview->Height()}, info,
        side.Preview->Picture(), result);
    if (!loaded) {
        // The answer to the error question becomes the new setting, so once it is false later
        // failures show only the status text.
        if (ShowThumbnailErrors) ShowThumbnailErrors = core::ShowThumbnailError();
        side.Status->SetCaption("Image couldn't load...");
    } else {
        side.Status->SetCaption(core::SafeExtractFileName(target));
    }
    side.Resolution->SetCaption("Resolution: " + std::to_string(info.Header.Width) + "x" +
                                std::to_string(info.Header.Height));
    side.Date->SetCaption("Date:" + core::FileModifiedDateText(target));
    side.Time->SetCaption("Time:" + core::FileModifiedTimeText(target));
    std::int64_t size = 0;
    std::int32_t date = -1;
    int attr = -1;
    // The size variable is used again for the shortcut below, so the target's size must be written
    // to its label before that.
    core::GetFileSizeDateAttr(target, size, date, attr, 0);
    side.Size->SetCaption("Size:" + core::IntToTextThousands(size));
    if (link) {
        core::GetFileSizeDateAttr(file, size, date, attr, 0);
        side.LinkDate->SetCaption("ShortCut Date:" + core::FileModifiedDateText(file));
        side.LinkSize->SetCaption("ShortCut Size:" + core::IntToTextThousands(size));
    }
    std::string font;
    int fontSize = 0;
    core::LoadTextComment(target, side.Comment->Lines(), font, fontSize);
}

void TFZarnellDupExact::OpenLargePreview(const Side& side) {
    // Nothing to open when the last preview found no file, or when no viewer has been installed.
    if (side.PreviewFile.empty() || !ExactCleanupHooks.ShowImagePreview) return;
    ExactCleanupHooks.ShowImagePreview(side.PreviewFile, kCleanupCaption);
}

// ---- Labels ----

void TFZarnellDupExact::RefreshLabels() {
    UncleanSide.SetLabel->SetCaption(UncleanSetLabel(unclean_));
    CleanSide.SetLabel->SetCaption(CleanSetLabel(clean_));
    BKeep->SetCaption(CleanupButtonCaption(unclean_));
    LToBeRemoved->SetCaption(FilesToBeRemovedText(clean_));
    LToBeRecovered->SetCaption(SpaceToBeRecoveredText(clean_));
    for (Side* s : {&UncleanSide, &CleanSide}) {
        // Moving through the sets is blocked during a run, because the run itself steps through
        // them and relies on its current position.
        const bool any = s->Sets->SetCount() > 0 && !running_;
        for (auto* b : {s->First, s->Previous, s->Next, s->Last}) b->SetEnabled(any);
    }
    BKeep->SetEnabled(unclean_.SetCount() > 0 && !running_);
    BRevert->SetEnabled(clean_.SetCount() > 0 && !running_);
    // During a run these two are left as they are, since one of them is serving as the cancel
    // button and must not be disabled here.
    if (!running_) {
        BAutoClean->SetEnabled(unclean_.SetCount() > 0);
        BApply->SetEnabled(clean_.SetCount() > 0);
    }
}

// Called before, during and after Apply, so the totals grow while files are being removed. Bytes
// are cut down to whole units of 1024 for the size text: 5000000 bytes are passed as 4882.
void TFZarnellDupExact::ShowCounters() {
    LRemoved->SetCaption("Files Removed: " + std::to_string(counters_.FilesRemoved));
    LCommentsRemoved->SetCaption("Comment Files Removed: " + std::to_string(counters_.CommentsRemoved));
    LRecovered->SetCaption("Space Recovered: " + CleanupSizeText(counters_.BytesRecovered / 1024));
}

}  // namespace duplicates
