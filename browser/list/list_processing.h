// list_processing.h — TclvProcessMessages, the one object that drives every thumbnail list
// from the application's idle processing: each idle pass builds at most one thumbnail per
// visible list until every scan is done. It also passes renames, stale files, refreshes and
// the suspension of painting to all lists, and owns the low-disk warning.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TObject;
class TStrings;
class QTimer;
class TPicture;

namespace browser {

class TCoolListView;

class TclvProcessMessages {
public:
    // The program's one instance, made at first use; it takes over Application->OnIdle and
    // chains the handler that was there.
    static TclvProcessMessages& Instance();
    // Gives the application its previous idle handler back and forgets the lists (program end).
    static void Shutdown();
    ~TclvProcessMessages();
    TclvProcessMessages(const TclvProcessMessages&) = delete;
    TclvProcessMessages& operator=(const TclvProcessMessages&) = delete;

    // Called by a list's constructor and destructor.
    void Register(TCoolListView* List);
    void Unregister(TCoolListView* List);
    const std::vector<TCoolListView*>& Lists() const { return lists_; }

    // Every list not in ExceptLists follows the change entries, re-sorting and repainting.
    void ApplyRenames(const std::vector<TCoolListView*>& ExceptLists,
                      const std::vector<std::string>& Entries);
    // One rename in every list (without re-sorting or repainting); OwnerList, where it happened,
    // follows it only when both names are in one folder. OtherNames, when not a list's names,
    // has its line equal to OldName (without regard to case) renamed too.
    void RenameFile(const std::string& OldName, const std::string& NewName, TCoolListView* OwnerList,
                    TStrings* OtherNames);
    void RenameFolder(const std::vector<TCoolListView*>& ExceptLists, const std::string& OldFolder,
                      const std::string& NewFolder);
    // Every record of FileName (names compared exactly) is marked for rebuilding; its lists
    // are refreshed.
    void InvalidateFile(const std::string& FileName);
    void RefreshAllLists();
    void SuspendAllPainting();
    void ResumeAllPainting();

    // The idle handler: one build step per visible list, then the previous handler.
    void Idle(TObject* Sender, bool& Done);
    // One list's part of it.
    void IdleBuild(TCoolListView& List, bool& Done);

    // The low-disk warning's check (its timer calls it every minute).
    void LowDiskTick();
    QTimer* LowDiskTimer() const { return lowDiskTimer_.get(); }

private:
    TclvProcessMessages();
    void RefreshList(TCoolListView& List);

    std::vector<TCoolListView*> lists_;
    struct PreviousIdle;
    std::unique_ptr<PreviousIdle> previous_;
    std::unique_ptr<QTimer> lowDiskTimer_;
};

// Stores Picture as FileName's thumbnail in the main cache (Width x Height its full size) after
// dropping the old one and invalidating the file in every list (the movie thumbnailer).
void RecacheThumbnail(const std::string& FileName, TPicture& Picture, int Width, int Height);

}  // namespace browser
