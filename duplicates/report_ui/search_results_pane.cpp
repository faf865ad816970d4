// search_results_pane.cpp — the report list, the preview texts and the file actions.
#include "duplicates/report_ui/search_results_pane.h"

#include <algorithm>

#include <QApplication>
#include <QTimer>

#include "browser/list/cool_list_view.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_button.h"
#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/system_helpers.h"
#include "core/base/text_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/folder_lists.h"
#include "core/files/header_info.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "duplicates/report_ui/report_dialogs.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

namespace {

// Shows the duplicate report as a list with a thumbnail strip and a preview, and runs the file
// actions on it. The texts in report_ are the source: the list fetches its captions from them, and
// links_, which ties rows to thumbnails, must be rebuilt after lines are cut, loaded or given a
// new path. A selection in either list ends in SelectionChanged, which updates the preview, the
// strip and the buttons. While busy_ is above zero, selection events are ignored, so that the
// pane's own changes do not start that path again.
const char* const kFixedPitchFont = "Courier New";

}  // namespace

TSearchResultsPane::TSearchResultsPane(TComponent* AOwner) : TPanel(AOwner) {
    SetName("PResults");
    SetBounds(0, 0, 780, 420);
    // The pane owns its controls: they go after its destructor has let go of their handlers,
    // whatever else the form that holds the pane frees first.

    PLists = NewControl<TPanel>(this, this, "PLists", 0, 0, 600, 334);
    PLists->SetBevelOuter(bvNone);
    PLists->SetShowCaption(false);
    ListView1 = NewControl<TListView>(this, PLists, "ListView1", 0, 0, 600, 226);
    ListView1->SetViewStyle(vsReport);
    ListView1->SetMultiSelect(true);
    ListView1->SetHideSelection(false);
    ListView1->SetReadOnly(true);
    ListView1->OnData = [this](TObject*, TListItem& item) {
        // The list may still ask for rows by its old count after report_ has shrunk, because
        // ReportChanged sets the new count only later.
        if (item.Index() >= 0 && static_cast<std::size_t>(item.Index()) < report_.Count())
            item.Caption = report_.Line(static_cast<std::size_t>(item.Index()));
    };
    ListView1->OnCustomDrawItem = [this](TListView*, TListItem& item, TCustomDrawState state,
                                         bool& defaultDraw) {
        // DrawRow paints the whole row, so the list must not draw its own text over it.
        defaultDraw = false;
        DrawRow(item.Index(), (state & cdsSelected) != 0);
    };
    // Selection changes are gathered into one handling once the event loop is free, so fast
    // scrolling previews once.
    ListView1->OnSelectItem = [this](TObject*, TListItem*, bool) {
        // Marking a range of 20 rows can raise 20 events; the first queues the handling and the
        // others find syncQueued_ set.
        if (busy_ || syncQueued_) return;
        syncQueued_ = true;
        // Passing the pane as context makes Qt drop the call if the pane is destroyed first. The
        // flag falls before the handling, so a change made during it can queue another.
        QTimer::singleShot(0, this, [this] {
            syncQueued_ = false;
            SelectionChanged();
        });
    };
    ListView1->OnDblClick = [this](TObject*) {
        const int row = ListView1->SelectedIndex();
        if (row >= 0 && IsFileLine(report_.Line(static_cast<std::size_t>(row))))
            OpenLargePreview(ReportLineFileName(report_.Line(static_cast<std::size_t>(row))));
    };
    ListView1->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_RETURN && !currentFile_.empty()) {
            OpenLargePreview(currentFile_);
        } else if (key == VK_DELETE && SBTagsDelete->Enabled()) {
            // The key follows the button's state, so Delete works only with one row selected whose
            // file exists.
            SBTagsDeleteClick();
        } else if ((key == 'F' && (shift & ssCtrl)) || key == VK_F3) {
            SBSearch2Click();
        } else {
            return;
        }
        // Zero marks the key as used. Other keys have left by the return above, so arrows and the
        // like still reach the list.
        key = 0;
    };

    CoolListView1 = NewControl<browser::TCoolListView>(this, PLists, "CoolListView1", 0, 228, 600, 106);
    CoolListView1->SetAlign(alBottom);
    Splitter2 = NewControl<controls::TMySplitter>(this, PLists, "Splitter2", 0, 222, 600, 6);
    Splitter2->SetAlign(alBottom);
    Splitter2->SetHeight(6);
    Splitter2->SetResizeStyle(controls::rsUpdate);
    Splitter2->SetHint("Drag this to change the size of the thumbnails list");
    Splitter2->SetShowHint(true);
    // The list takes what is left once the strip and the splitter hold their places at the bottom.
    ListView1->SetAlign(alClient);
    CoolListView1->SetMultiSelect(true);
    int stripWidth = 0, stripHeight = 0;
    CoolListView1->SetThumbnailSize(80, 60, stripWidth, stripHeight);
    CoolListView1->OnSelectItem = [this](TObject*, TListItem*, bool) {
        // The strip has its own flag, so a waiting report selection does not swallow one made in
        // the strip.
        if (busy_ || stripSyncQueued_) return;
        stripSyncQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            stripSyncQueued_ = false;
            StripSelectionChanged();
        });
    };
    CoolListView1->OnDblClick = [this](TObject*) {
        // The numbers are indexes into links_.files, not positions on the screen.
        const std::vector<int> thumbs = SelectedThumbnails();
        if (thumbs.size() == 1) OpenLargePreview(links_.files[static_cast<std::size_t>(thumbs[0])]);
    };
    CoolListView1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
        if (button == mbLeft && Slots.PrepareThumbnailDragOut) Slots.PrepareThumbnailDragOut(CoolListView1);
    };
    LStatus = NewControl<TLabel>(this, this, "LStatus", 0, 336, 600, 16);
    PreviewImage = NewControl<TImage>(this, this, "PreviewImage", 610, 0, 170, 170);
    PreviewImage->SetCenter(true);
    PreviewImage->OnDblClick = [this](TObject*) { OpenLargePreview(currentFile_); };
    LResolution = NewControl<TLabel>(this, this, "LResolution", 610, 180, 170, 16);
    LDate = NewControl<TLabel>(this, this, "LDate", 610, 198, 170, 16);
    LSize = NewControl<TLabel>(this, this, "LSize", 610, 216, 170, 16);

    // Each row holds the address of a member pointer, so the loop below can create the button and
    // store it in its member.
    const struct {
        controls::TxpButton** button;
        const char* name;
        const char* caption;
        int left, top;
        std::function<void()> click;
    } kButtons[] = {
        {&SBTagsDelete, "SBTagsDelete", "&Delete", 0, 360, [this] { SBTagsDeleteClick(); }},
        {&SBTagsMove, "SBTagsMove", "&Move", 100, 360, [this] { SBTagsMoveClick(); }},
        {&SBTagsRename, "SBTagsRename", "&Rename", 200, 360, [this] { SBTagsRenameClick(); }},
        {&SBPreview, "SBPreview", "&Preview", 300, 360, [this] { OpenLargePreview(currentFile_); }},
        {&SBCompare, "SBCompare", "&Identical", 400, 360, [this] { SBCompareClick(); }},
        {&SBCompare2, "SBCompare2", "Side &By Side", 500, 360, [this] { SBCompare2Click(); }},
        {&SBCut, "SBCut", "&Cut Lines from results", 0, 392, [this] { SBCutClick(); }},
        {&SBSearch2, "SBSearch2", "&Find", 200, 392, [this] { SBSearch2Click(); }},
        {&SBSave, "SBSave", "&Save List", 300, 392, [this] { SBSaveClick(); }},
        {&SBLoad, "SBLoad", "&Load List", 400, 392, [this] { SBLoadClick(); }},
    };
    // The table lives only as long as the constructor, so each button gets its own copy of the
    // click function. The name is compared as a std::string because == on two char pointers would
    // compare addresses.
    for (const auto& b : kButtons) {
        *b.button = NewControl<controls::TxpButton>(this, this, b.name, b.left, b.top,
                                                    b.name == std::string("SBCut") ? 196 : 96, 28);
        (*b.button)->SetCaption(b.caption);
        (*b.button)->OnClick = [click = b.click](TObject*) { click(); };
    }
    // The report is still empty here, so this switches off every button but Load List, which
    // UpdateButtons never touches.
    UpdateButtons();
}

void TSearchResultsPane::ArrangeControls() {
    constexpr int kPreview = 150, kGap = 4, kButton = 28, kStatus = 16;
    const int w = Width(), h = Height();
    // A pane 780 wide gives 780 - 150 - 8 = 622 for the list and (622 - 12) / 4 = 152 for a cell.
    // Below 358 the list stays at 200 and the preview runs past the edge.
    const int listW = std::max(200, w - kPreview - 2 * kGap);
    // Three rows of four cells; "Cut Lines from results" takes two.
    const int cell = (listW - 3 * kGap) / 4;
    // The rows are placed from the bottom up: a height of 420 gives 420 - 84 - 8 = 328.
    const int rowsTop = h - 3 * kButton - 2 * kGap;
    controls::TxpButton* const order[] = {SBTagsDelete, SBTagsMove, SBTagsRename, SBPreview, SBCompare,
                                          SBCompare2,   SBSearch2,  SBSave,       SBLoad,    SBCut};
    // SBCut must stay last: index 9 is row 2, column 1, where its double width still fits within
    // the four columns.
    for (int i = 0; i < 10; ++i) {
        const int row = i / 4, column = i % 4;
        const int width = order[i] == SBCut ? 2 * cell + kGap : cell;
        order[i]->SetBounds(column * (cell + kGap), rowsTop + row * (kButton + kGap), width, kButton);
    }
    LStatus->SetBounds(0, rowsTop - kStatus - kGap, listW, kStatus);
    // This must come before the strip is limited, because MaxStripHeight reads the new height of
    // PLists.
    PLists->SetBounds(0, 0, listW, std::max(0, rowsTop - kStatus - 2 * kGap));
    // In a low pane MaxStripHeight can fall below zero, so the strip keeps at least 1 pixel.
    const int strip = std::max(1, std::min(CoolListView1->Height(), MaxStripHeight()));
    if (strip != CoolListView1->Height()) CoolListView1->SetHeight(strip);
    const int left = listW + kGap;
    PreviewImage->SetBounds(left, 0, kPreview, kPreview);
    LResolution->SetBounds(left, kPreview + 10, kPreview, 16);
    LDate->SetBounds(left, kPreview + 28, kPreview, 16);
    LSize->SetBounds(left, kPreview + 46, kPreview, 16);
}

// What the strip may take while the report list keeps its minimum height. The result can be
// negative, so a caller has to limit it.
int TSearchResultsPane::MaxStripHeight() const {
    return PLists->Height() - Splitter2->Height() - kMinReportListHeight;
}

// The controls are freed after this body, when report_ and links_ are already gone. A selection,
// data or drawing event raised on the way down would use them, so these handlers are taken off
// first.
TSearchResultsPane::~TSearchResultsPane() {
    CoolListView1->OnSelectItem = nullptr;
    ListView1->OnData = nullptr;
    ListView1->OnCustomDrawItem = nullptr;
    ListView1->OnSelectItem = nullptr;
}

// Gives null when the owner is not a form, which callers that use the result directly have to
// check.
TForm* TSearchResultsPane::OwnerForm() const {
    return dynamic_cast<TForm*>(Owner());
}

TReportProgress TSearchResultsPane::Progress() {
    TReportProgress progress;
    progress.Status = [this](const std::string& text) {
        LStatus->SetCaption(text);
        LStatus->Repaint();  // the pass holds the event loop
    };
    progress.Ticks = Ticks;
    return progress;
}

// ---- The report list ----

void TSearchResultsPane::ReportChanged() {
    // Clearing the selection can raise select events; with busy_ raised they queue nothing.
    ++busy_;
    // The selection goes before the count changes, so no selected row lies beyond the end of a
    // shorter report.
    ListView1->ClearSelection();
    ListView1->SetItemCount(static_cast<int>(report_.Count()));
    ListView1->UpdateItems(0, ListView1->ItemCount() - 1);
    --busy_;
    // The strip and the buttons come last because both are worked out from the new lines and the
    // cleared selection.
    RebuildThumbnailStrip();
    UpdateButtons();
}

void TSearchResultsPane::RebuildThumbnailStrip() {
    ++busy_;
    links_ = LinkThumbnails(report_, Progress());
    // The strip is filled in the order of links_.files, so an item's data number is its index
    // there. Replacing links_ without refilling the strip would make thumbnails point to the wrong
    // lines.
    CoolListView1->FillItems("", links_.files, {});
    LStatus->SetCaption(kThumbnailListDone);
    --busy_;
}

std::vector<int> TSearchResultsPane::SelectedThumbnails() const {
    std::vector<int> thumbs;
    // Walks the display positions and turns each into its data number, as the two need not agree.
    // Positions 0 and 1 holding data 2 and 0 give {0, 2} after sorting, which is report order.
    for (int d = CoolListView1->NextSelected(-1); d >= 0; d = CoolListView1->NextSelected(d)) {
        browser::TclvFileData* record = nullptr;
        int data = -1;
        std::string name;
        if (CoolListView1->GetItemFileData(d, record, data, name) && data >= 0) thumbs.push_back(data);
    }
    std::sort(thumbs.begin(), thumbs.end());
    return thumbs;
}

void TSearchResultsPane::SelectThumbnails(const std::vector<int>& thumbnails) {
    ++busy_;
    CoolListView1->ClearSelection();
    bool first = true;
    for (int t : thumbnails) {
        const int d = CoolListView1->DisplayIndexOf(t);
        // A thumbnail without a display position is skipped and does not count as the first.
        if (d < 0) continue;
        CoolListView1->SetItemSelected(d, true);
        // Only the first one is scrolled to; doing it for each would leave the strip at the last.
        if (first) CoolListView1->MakeVisible(d, false);
        first = false;
    }
    --busy_;
}

void TSearchResultsPane::StripSelectionChanged() {
    // Checked again because the queued call runs later than the event that asked for it.
    if (busy_) return;
    std::vector<int> rows;
    for (int t : SelectedThumbnails())
        if (t >= 0 && static_cast<std::size_t>(t) < links_.thumbnailToLine.size())
            rows.push_back(links_.thumbnailToLine[static_cast<std::size_t>(t)]);
    // Thumbnails {0, 2} with lines {2, 3, 5} select rows 2 and 5. SelectRows then sets the strip
    // once more, but with busy_ raised, so the round ends there.
    SelectRows(rows);
}

void TSearchResultsPane::SyncStripToReport() {
    std::vector<int> thumbs;
    // Rows without a file have -1 and select nothing. The bounds check covers lines added since
    // links_ was last built.
    for (int r : SelectedRows())
        if (r >= 0 && static_cast<std::size_t>(r) < links_.lineToThumbnail.size() &&
            links_.lineToThumbnail[static_cast<std::size_t>(r)] >= 0)
            thumbs.push_back(links_.lineToThumbnail[static_cast<std::size_t>(r)]);
    SelectThumbnails(thumbs);
}

void TSearchResultsPane::AddReportLine(const std::string& text) {
    // Only the list follows each new line. The strip, links_ and the buttons wait for
    // ReportChanged, so that a long search does not rebuild them for every line.
    report_.AddReportLine(text);
    const int count = static_cast<int>(report_.Count());
    ListView1->SetItemCount(count);
    // Scrolls on every 1000th line only: at 1000 lines row 995 is brought into view.
    if (count % 1000 == 0) ListView1->MakeVisible(std::max(0, count - 5), false);
}

void TSearchResultsPane::ClearReport() {
    report_.ClearReport();
    // Without this, Enter and a double-click on the preview would still open a file of the cleared
    // report.
    currentFile_.clear();
    ReportChanged();
}

std::vector<int> TSearchResultsPane::SelectedRows() const {
    std::vector<int> rows;
    // The rows come in rising order, which the comparisons use to tell the first file from the
    // second.
    for (int i = ListView1->NextSelected(-1); i >= 0; i = ListView1->NextSelected(i)) rows.push_back(i);
    return rows;
}

void TSearchResultsPane::SelectRows(const std::vector<int>& rows) {
    ++busy_;
    ListView1->ClearSelection();
    // With busy_ raised, the events of these changes are dropped; the direct call at the end
    // handles them once, before this method returns.
    for (int r : rows) ListView1->SetItemSelected(r, true);
    if (!rows.empty()) ListView1->MakeVisible(rows.front(), false);
    --busy_;
    SelectionChanged();
}

void TSearchResultsPane::DrawRow(int index, bool selected) {
    if (index < 0 || static_cast<std::size_t>(index) >= report_.Count()) return;
    const std::string& line = report_.Line(static_cast<std::size_t>(index));
    // The disk is asked at each drawing, so a file that has gone shows its red label at the next
    // repaint. Other lines skip the check.
    const bool exists = !IsFileLine(line) || core::FileExists(ReportLineFileName(line));
    const ReportRowLook look = ReportRowStyle(line, selected, exists);
    TCanvas& c = ListView1->Canvas();
    const TRect row = ListView1->ItemRect(index, drBounds);
    c.Brush().SetColor(look.background);
    // The whole row is filled first, because the runs cover only their own text and not the left
    // margin or the space after the last one.
    c.FillRect(row);
    const TFont listFont = ListView1->Font();
    int x = row.Left + 2;
    for (const auto& s : look.segments) {
        // The font starts from the list's own for every run; otherwise "Courier New" from the
        // label would carry over to the path.
        c.Font().Assign(listFont);
        if (s.fixedPitch) {
            c.Font().SetName(kFixedPitchFont);
            c.Font().SetSize(8);
        }
        c.Font().SetStyle(s.bold ? fsBold : 0);
        c.Font().SetColor(s.color);
        // Measured after font and style are set, since bold text is wider and the next run starts
        // where this one ends.
        const int w = c.TextWidth(s.text);
        c.Brush().SetColor(s.background);
        c.FillRect(TRect{x, row.Top, x + w, row.Bottom});
        c.TextOut(x, row.Top + (row.Height() - c.TextHeight(s.text)) / 2, s.text);
        x += w;
    }
}

// ---- Selection and preview ----

void TSearchResultsPane::SelectionChanged() {
    if (busy_) return;
    const std::vector<int> rows = SelectedRows();
    // A header, a comment or several rows leave currentFile_ and the preview at the last file. The
    // single-file buttons are then off, so no action reaches that file through them.
    if (rows.size() == 1 && IsFileLine(report_.Line(static_cast<std::size_t>(rows[0])))) {
        currentFile_ = ReportLineFileName(report_.Line(static_cast<std::size_t>(rows[0])));
        LStatus->SetCaption("Previewing: " + currentFile_);
        ShowPreview(currentFile_);
    }
    // The strip follows the report here; SelectThumbnails raises busy_, so this does not come back
    // as a strip selection.
    SyncStripToReport();
    UpdateButtons();
}

void TSearchResultsPane::ShowPreview(const std::string& path) {
    // A line can outlive its file, so the old picture and its details are cleared instead of
    // staying beside the wrong name.
    if (!core::FileExists(path)) {
        PreviewImage->Picture().Assign(nullptr);
        LResolution->SetCaption("Preview Unavailable");
        LDate->SetCaption("Date: N/A");
        LSize->SetCaption("File Size:: N/A");
        return;
    }
    LStatus->SetCaption("Loading Preview...");
    core::TPictureImageInfo info;
    core::TThumbnailCellResult result;
    const bool loaded = core::RenderFileThumbnail(
        {.FileName = path, .Width = PreviewImage->Width(), .Height = PreviewImage->Height()}, info,
        PreviewImage->Picture(), result);
    // Puts back the text that "Loading Preview..." replaced, whether or not the picture loaded.
    LStatus->SetCaption("Previewing: " + path);
    if (!loaded) {
        // Cancel in the error box means: not again while this pane lives.
        if (showThumbnailErrors_) showThumbnailErrors_ = core::ShowThumbnailError();
        LResolution->SetCaption("Image couldn't load...");
    } else {
        LResolution->SetCaption("Image Resolution: " + std::to_string(info.Header.Width) + "x" +
                                std::to_string(info.Header.Height));
    }
    // Date and size come from the file and not from the picture, so they are shown even when
    // loading failed.
    LDate->SetCaption("Date:" + core::FileModifiedDateText(path) +
                      "  Time:" + core::FileModifiedTimeText(path));
    LSize->SetCaption("File Size:" + core::IntToTextThousands(core::GetFileSizeByName(path)));
}

void TSearchResultsPane::UpdateButtons() {
    // With one file line selected this asks the disk, so it has to run again after a delete, move
    // or rename.
    const ReportButtons b =
        ReportButtonStates(report_, SelectedRows(), [](const std::string& p) { return core::FileExists(p); });
    for (auto* button : {SBTagsDelete, SBTagsMove, SBTagsRename, SBPreview}) button->SetEnabled(b.singleFile);
    SBCompare->SetEnabled(b.compare);
    SBCompare2->SetEnabled(b.compare);
    SBCut->SetEnabled(b.cut);
    // Saving and finding need at least one line, just as cutting does, and so share its flag.
    SBSave->SetEnabled(b.cut);
    SBSearch2->SetEnabled(b.cut);
}

void TSearchResultsPane::OpenLargePreview(const std::string& path) {
    // currentFile_ is empty until a file line has been selected, and a double-click on the preview
    // can come before that.
    if (path.empty()) return;
    if (!core::FileExists(path)) {
        core::ShowMultiAsk("", "", kDeletedFilePreviewText, core::mtWarning, 1, "-&Ok");
        return;
    }
    if (!Slots.ShowImagePreview) return;
    TForm* form = OwnerForm();
    // The form is disabled during the call and then gets its earlier state back, so one that was
    // already disabled is not enabled by mistake.
    const bool wasEnabled = form ? form->Enabled() : true;
    if (form) form->SetEnabled(false);
    Slots.ShowImagePreview(path);
    if (form) form->SetEnabled(wasEnabled);
}

// ---- File actions ----

void TSearchResultsPane::ReplaceCurrentFile(const std::string& newPath) {
    const std::string oldPath = currentFile_;
    // The same file can stand on several lines, and each is changed. Whole paths are compared, so
    // moving "/a/b.jpg" leaves a line for "/a/b.jpg2" alone.
    for (std::size_t i = 0; i < report_.Count(); ++i)
        if (IsFileLine(report_.Line(i)) && ReportLineFileName(report_.Line(i)) == oldPath)
            report_.SetLine(i, ReplacePathInLine(report_.Line(i), oldPath, newPath));
    currentFile_ = newPath;
    RebuildThumbnailStrip();
    // The strip has just been refilled, so its selection is set again from the report rows, whose
    // numbers have not changed.
    SyncStripToReport();
    ListView1->UpdateItems(0, ListView1->ItemCount() - 1);
    // Comes last because rebuilding the strip leaves its own text in the status label.
    LStatus->SetCaption("Previewing: " + newPath);
}

void TSearchResultsPane::SBTagsDeleteClick() {
    // The file may have gone since the buttons were last updated, so it is checked again.
    if (currentFile_.empty() || !core::FileExists(currentFile_)) return;
    std::string fileName, voiceName, text, commentName;
    bool hasCompanions = false, voiceNamedAfterFile = false;
    core::DescribeFileCompanions(currentFile_, fileName, voiceName, text, hasCompanions, voiceNamedAfterFile,
                                 commentName);
    std::string deleteList;
    bool anyToDelete = false;
    int firstIndex = 0, answer = 0, remembered = 0;
    core::ConfirmDeleteFiles(currentFile_, voiceName, commentName, deleteList, anyToDelete, true, text,
                             firstIndex, 0, answer, remembered);
    // Both the flag and the list must agree before anything is deleted.
    if (anyToDelete && !deleteList.empty()) core::DeleteFileList(deleteList, false, OwnerForm());
    // The line stays in the report; repainting turns its label red once the file is gone, and
    // UpdateButtons then switches the file actions off.
    ListView1->UpdateItems(0, ListView1->ItemCount() - 1);
    CoolListView1->RefreshList();
    UpdateButtons();
}

void TSearchResultsPane::SBTagsMoveClick() {
    if (currentFile_.empty() || !core::FileExists(currentFile_)) return;
    std::string folder = lastMoveFolder_;
    if (!core::SelectDirectoryClassic(folder) || folder.empty()) return;
    // The target is made by joining texts, "/new/" + "b.jpg", so the folder must end in a
    // separator.
    folder = core::AddTrailingBackslash(folder);
    // Kept before the question is asked, so the next move starts in this folder even if the answer
    // is no.
    lastMoveFolder_ = folder;
    std::string fileName, voiceName, text, commentName;
    bool hasCompanions = false, voiceNamedAfterFile = false;
    core::DescribeFileCompanions(currentFile_, fileName, voiceName, text, hasCompanions, voiceNamedAfterFile,
                                 commentName);
    const std::string longText =
        "WARNING: You are about to MOVE the following file(s) to the following folder:\r\rFolder: " + folder +
        "\r\r" + text +
        (hasCompanions
             ? "Are you sure you want to MOVE the file and it's associated VOICE and/or COMMENT file(s)?"
             : "Are you sure you want to MOVE the file?");
    if (core::AskYesNo(false, "Moving a file...", "Are you sure you want to move the file?", longText,
                       core::mtWarning) != mrYes)
        return;
    TStringList changes;
    int overwrite = 0, operation = core::kAnswerYes;
    // A copy, because ReplaceCurrentFile overwrites currentFile_ while the later steps still need
    // the old path.
    const std::string source = currentFile_;
    const std::string dest = folder + core::SafeExtractFileName(source);
    // If this fails or is declined, the method ends before the report is touched.
    if (!core::ConfirmOverwriteFile(core::kModeMove, 0, false, changes, overwrite, operation, dest, source,
                                    {}, true))
        return;
    const std::string sourceFolder = core::SafeExtractFilePath(source);
    // An empty name means there is no such companion. The result is not used: the main file has
    // moved by now, and the report has to follow it in any case.
    for (const std::string& companion : {commentName, voiceName})
        if (!companion.empty())
            core::ConfirmOverwriteFile(core::kModeMove, 0, false, changes, overwrite, operation,
                                       folder + companion, sourceFolder + companion, {}, true);
    ReplaceCurrentFile(dest);
    core::UpdateRenamedFileInLists(source, dest, nullptr, nullptr);
    // Sent once, after the companions, so that the list of changes covers them as well.
    core::NotifyRenamedItems(1, 0, changes.ToVector(), {}, {});
    UpdateButtons();
}

void TSearchResultsPane::SBTagsRenameClick() {
    if (currentFile_.empty() || !core::FileExists(currentFile_)) return;
    std::string newPath;
    TStringList changes;
    bool renamed = false;
    // A rename slot, when set, takes the place of the built-in dialog; both fill newPath, and the
    // steps after them are the same.
    if (Slots.RenameFile) {
        renamed = Slots.RenameFile(currentFile_, newPath, changes);
    } else {
        renamed =
            core::RenameFilesWithDialog(OwnerForm(), core::SafeExtractFilePath(currentFile_),
                                        core::SafeExtractFileName(currentFile_), newPath, changes, nullptr);
    }
    // The report changes only for a rename that succeeded and gave a different path.
    if (!renamed || newPath.empty() || newPath == currentFile_) return;
    ReplaceCurrentFile(newPath);
    UpdateButtons();
}

void TSearchResultsPane::SBCompareClick() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 2) {
        core::ShowMultiAsk("", "", kCompareNeedsTwoText, core::mtInformation, 1, "-&Ok");
        return;
    }
    int code = 0;
    // The upper of the two rows is the first file, which is the one that code 13 reports as not
    // found.
    core::CompareFiles(ReportLineFileName(report_.Line(static_cast<std::size_t>(rows[0]))),
                       ReportLineFileName(report_.Line(static_cast<std::size_t>(rows[1]))), false, code);
    const CompareTexts t = CompareResultTexts(code);
    core::ShowMultiAsk(t.caption, t.shortText, t.longText, core::mtInformation, 1, "-&Ok");
    if (ListView1->CanFocus()) ListView1->SetFocus();
}

void TSearchResultsPane::SBCompare2Click() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 2 || !Slots.ShowImageComparison) return;
    Slots.ShowImageComparison(ReportLineFileName(report_.Line(static_cast<std::size_t>(rows[0]))),
                              ReportLineFileName(report_.Line(static_cast<std::size_t>(rows[1]))));
}

void TSearchResultsPane::SBCutClick() {
    if (report_.Count() == 0) return;
    if (core::AskMessageDlg(kCutLinesQuestion, core::mtConfirmation, core::mbYes | core::mbCancel) != mrYes)
        return;
    // Both the cutting and the strip rebuild write to the label, so its text is kept and put back.
    const std::string status = LStatus->Caption();
    const int next = report_.CutLines(SelectedRows(), Progress());
    // The list has to know the shorter count before a row of the new report can be selected.
    ReportChanged();
    LStatus->SetCaption(status);
    // The row number already fits the shortened report: cutting rows 2 and 3 selects the new row
    // 2. It comes after the status is restored, because a file line sets its own text.
    if (next >= 0) SelectRows({next});
}

bool TSearchResultsPane::FindText(const std::string& text, bool down) {
    lastFind_ = text;
    const std::string status = LStatus->Caption();
    // The search starts beside the selected row, so repeated calls go from hit to hit. At the end
    // it does not wrap round: it beeps, and the selection stays.
    const int hit = report_.Find(text, ListView1->SelectedIndex(), down, Progress());
    // The search's own texts end with it; a hit on a file line shows that file next.
    LStatus->SetCaption(status);
    if (hit < 0) {
        QApplication::beep();
        return false;
    }
    SelectRows({hit});
    return true;
}

void TSearchResultsPane::SBSearch2Click() {
    TReportFindDialog dialog(nullptr,
                             [this](const std::string& text, bool down) { return FindText(text, down); });
    // Starts with the last text searched for, which FindText keeps even when nothing was found.
    dialog.EFind->SetCaption(lastFind_);
    dialog.ShowModal();
}

void TSearchResultsPane::SBSaveClick() {
    const std::string file = AskReportFile(true, os::UserFileDialogFolder({ReportFolder}));
    if (file.empty()) return;
    // Shared by saving and loading, so each dialog opens in the folder last used by either, even
    // if the save then fails.
    ReportFolder = core::SafeExtractFilePath(file);
    if (!report_.SaveToFile(file)) core::ShowMultiAsk("", "", kSaveReportError, core::mtError, 1, "-&Ok");
}

void TSearchResultsPane::SBLoadClick() {
    const std::string file = AskReportFile(false, os::UserFileDialogFolder({ReportFolder}));
    if (file.empty()) return;
    ReportFolder = core::SafeExtractFilePath(file);
    report_.LoadFromFile(file);
    currentFile_.clear();
    // Runs after a failed load too: the report is then empty, and the list must not keep showing
    // the old count.
    ReportChanged();
}

}  // namespace duplicates
