// search_results_pane.h — the results part of the duplicate finder's window: the report list
// (`ListView1`, virtual, one row a line, drawn by the report's row looks), the preview texts of the
// selected file, and the file actions: delete, move, rename, large preview, Identical, Side By
// Side, cut lines, find, save and load. The report and its rules are TSearchReport's; this pane
// shows them and asks the questions. The preview windows, their side-by-side placing and the drag
// out of thumbnails belong to the main window and are reached through ReportPaneSlots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "duplicates/report/search_report.h"
#include "platform/vcl/forms/extctrls.h"

class TForm;
class TImage;
class TLabel;
class TListView;
class TStrings;
namespace controls {
class TMySplitter;
class TxpButton;
}  // namespace controls
namespace browser {
class TCoolListView;
}

namespace duplicates {

struct ReportPaneSlots {
    // Opens the large preview window of a picture (modal; the pane's form is disabled meanwhile).
    std::function<void(const std::string& path)> ShowImagePreview;
    // Makes the drag of the strip's selected thumbnails out of the window ready (reduced copies).
    std::function<void(browser::TCoolListView* strip)> PrepareThumbnailDragOut;
    // Opens both pictures in preview windows and places them side by side.
    std::function<void(const std::string& first, const std::string& second)> ShowImageComparison;
    // The rename window on one file; true with newPath and the change entries when it renamed.
    // Empty: the program's rename driver.
    std::function<bool(const std::string& path, std::string& newPath, TStrings& changes)> RenameFile;
};

class TSearchResultsPane : public TPanel {
public:
    explicit TSearchResultsPane(TComponent* AOwner);
    ~TSearchResultsPane() override;

    TSearchReport& Report() { return report_; }
    ReportPaneSlots Slots;

    // Lays the list, the strip, the preview column and the buttons out over the pane's size (the
    // controls start laid out for 780 x 420). The strip keeps the height the splitter gave it,
    // as far as the list keeps kMinReportListHeight.
    void ArrangeControls();
    // The tallest strip the splitter may make: the report list above it keeps kMinReportListHeight.
    int MaxStripHeight() const;
    static constexpr int kMinReportListHeight = 60;

    // The report changed as a whole (a search wrote it, it was loaded, lines were cut).
    void ReportChanged();
    void AddReportLine(const std::string& text);
    void ClearReport();

    // The rows selected now, in order.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    // Selection handling: the current file, its preview texts and the buttons.
    void SelectionChanged();
    const std::string& CurrentFile() const { return currentFile_; }
    const ThumbnailLinks& Links() const { return links_; }

    // The actions (buttons, keys and menu items call these).
    void OpenLargePreview(const std::string& path);
    void SBTagsDeleteClick();
    void SBTagsMoveClick();
    void SBTagsRenameClick();
    void SBCompareClick();
    void SBCompare2Click();
    void SBCutClick();
    // Finds `text` from the selected row on; false (a beep) when nothing matches.
    bool FindText(const std::string& text, bool down);
    void SBSearch2Click();
    void SBSaveClick();
    void SBLoadClick();
    void UpdateButtons();

    // The thumbnails of the strip selected now (its data indexes, which are the links' thumbnail
    // numbers); selecting them selects their lines.
    std::vector<int> SelectedThumbnails() const;
    void SelectThumbnails(const std::vector<int>& thumbnails);
    void StripSelectionChanged();

    // The report list over the thumbnail strip, with the splitter between them, in PLists.
    TPanel* PLists = nullptr;
    TListView* ListView1 = nullptr;
    controls::TMySplitter* Splitter2 = nullptr;
    browser::TCoolListView* CoolListView1 = nullptr;
    TLabel* LStatus = nullptr;
    TImage* PreviewImage = nullptr;
    TLabel* LResolution = nullptr;
    TLabel* LDate = nullptr;
    TLabel* LSize = nullptr;
    controls::TxpButton* SBTagsDelete = nullptr;
    controls::TxpButton* SBTagsMove = nullptr;
    controls::TxpButton* SBTagsRename = nullptr;
    controls::TxpButton* SBPreview = nullptr;
    controls::TxpButton* SBCompare = nullptr;
    controls::TxpButton* SBCompare2 = nullptr;
    controls::TxpButton* SBCut = nullptr;
    controls::TxpButton* SBSearch2 = nullptr;
    controls::TxpButton* SBSave = nullptr;
    controls::TxpButton* SBLoad = nullptr;

    // The folder the report was last saved to or loaded from (empty: none yet); the file dialogs
    // open there, else in the user's documents, never in the program's folder.
    std::string ReportFolder;
    // Milliseconds of the tick counter that paces the status texts of long passes (tests).
    // Unset: GetTickCount.
    std::function<std::uint32_t()> Ticks;

private:
    void ShowPreview(const std::string& path);
    void DrawRow(int index, bool selected);
    void ReplaceCurrentFile(const std::string& newPath);
    void RebuildThumbnailStrip();
    void SyncStripToReport();
    TForm* OwnerForm() const;
    // The status texts of a pass over the report go to LStatus.
    TReportProgress Progress();

    TSearchReport report_;
    ThumbnailLinks links_;
    std::string currentFile_;
    std::string lastMoveFolder_;
    std::string lastFind_;
    bool syncQueued_ = false;
    bool stripSyncQueued_ = false;
    bool showThumbnailErrors_ = true;
    int busy_ = 0;
};

}  // namespace duplicates
