// resolve_windows.h — the orphan resolving windows of a compaction: TFZarnellResolve ("Resolve
// Orphans": the orphans, where to search, the scan, manual fix and removals) and, for every
// match the scan finds, TFZarnellResolve2 ("Resolve Options": the orphan beside the found file,
// a preview and the found folder's thumbnails, link, skip or remove).
//
// The work itself is TOrphanResolver's; these windows ask and show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "database/verify/orphan_resolver.h"

class TEdit;
class TImage;
class TLabel;
class TListBox;
class TTimer;
namespace controls {
class TxpButton;
class TxpGroupBox;
class TxpPanel;
class TxpStatusBar;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}
namespace browser {
class TCoolListView;
}

namespace database {

class TFZarnellResolve : public core::TSnapForm {
public:
    explicit TFZarnellResolve(TComponent* AOwner);
    ~TFZarnellResolve() override;

    void Setup(TOrphanResolution& resolution);
    // After the window closed: what is left, what was taken care of, the re-linked count.
    void GetResolveResults(TOrphanResolution& resolution);
    TOrphanResolver& Resolver() { return *resolver_; }

    void BFoldersClick();
    void BSearchClick();
    void BStopClick();
    void BRemoveFolderClick();
    void BManualClick();
    void RefreshOrphans();
    // Run from the close query, once.
    void FinishResolving();

    // Where the search goes (the drive picker fills it; tests set it).
    std::vector<std::string> SearchPlaces;

    TLabel* Label1 = nullptr;
    TListBox* LBOrphans = nullptr;
    controls::TxpGroupBox* GroupBox1 = nullptr;
    TListBox* LBFolders = nullptr;
    controls::TxpButton *BSearch = nullptr, *BStop = nullptr, *BFolders = nullptr, *BManual = nullptr;
    controls::TxpButton *BExit = nullptr, *SBHelp = nullptr, *BRemoveFolder = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
    core::SmoothProgressBar* ProgressBar1 = nullptr;

private:
    int AskMatch(int orphan, const std::string& found, bool byName);
    void SetScanning(bool scanning);
    void ShowFolders();

    std::unique_ptr<TOrphanResolver> resolver_;
    bool finished_ = false;
    bool scanning_ = false;
};

class TFZarnellResolve2 : public core::TSnapForm {
public:
    explicit TFZarnellResolve2(TComponent* AOwner);
    ~TFZarnellResolve2() override;

    void Setup(const std::string& orphanPath, const std::string& foundPath, TOrphanResolver& resolver,
               bool byName);
    int GetResolveChoice() const { return choice_; }

    void BLinkClick();
    void BUseFolderClick();
    void BRemoveFolderClick();
    void BRemoveDriveClick();
    void BRemoveAllClick();
    void BSkipFolderClick();
    void BSkipDriveClick();
    void BSkipAllClick();
    // Fills the thumbnail list with the found folder (posted when the window shows).
    void LoadFoundFolder();

    TEdit *EFoundPath = nullptr, *EFoundFileName = nullptr, *EOrphanPath = nullptr,
          *EOrphanFileName = nullptr;
    controls::TxpPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    browser::TCoolListView* CoolListView1 = nullptr;
    controls::TxpButton *BLink = nullptr, *BUseFolder = nullptr, *BIgnore = nullptr, *BRemoveFolder = nullptr;
    controls::TxpButton *BRemoveDrive = nullptr, *BRemoveAll = nullptr, *BSkipFolder = nullptr;
    controls::TxpButton *BSkipDrive = nullptr, *BSkipAll = nullptr, *SBHelp = nullptr, *SBExplore = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;

private:
    void Choose(int choice);
    // The matches in the found folder, under the hourglass with the status texts of the work.
    int FindMatches(bool all);
    void UpdateMatches();

    TOrphanResolver* resolver_ = nullptr;
    TTimer* postShow_ = nullptr;
    std::string orphanPath_, foundPath_, matchKind_;
    bool byName_ = false;
    int choice_ = kResolveIgnore;
    std::vector<TOrphanMatches> matches_;
    int matchCount_ = 0;
};

// Runs the resolve window modally over a compaction's orphans.
void RunOrphanResolving(TOrphanResolution& resolution);

// "Browse for correct filename, then click "Open"": the file the user picks for a record whose
// photo is missing; "" when cancelled. Goes through the modal runner as "OpenDialog", so tests
// script the name.
// The file picker of a manual fix; it opens in the nearest existing folder of the orphan's path
// when that is one of the user's folders, else in the documents folder.
std::string AskOrphanTarget(const std::string& orphanPath);

// "Record already exists...": mrYes, mrNo (and mrNoToAll, mrYesToAll when not single).
int AskReplaceExistingRecord(bool single, const std::string& fileName);

}  // namespace database
