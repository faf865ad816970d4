// play_list_picker.h — TFZarnellPlayList2, "Select A Slide Show Play List": one blue entry a play
// list (its preview, caption and folder line), the selected entry white; Up and Down move the
// selection; the sub-folder entries shown or hidden; the search of all drives, the current drive or
// the current folder tree with the remembered results. OpenPlayListPicker runs it for one choice.
// The file logic is model/playlists'.
#pragma once

#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "mainwindow/model/playlists/play_list_file.h"
#include "platform/vcl/forms/extctrls.h"

class TButton;
class TCheckBox;
class TLabel;
class TSpeedButton;
class TTimer;

namespace core {
class TFZarnellCancel;
}

namespace mainwindow {

// One entry of the picker: a play list with its preview and its folder.
class TPlayListPanel : public TPanel {
public:
    explicit TPlayListPanel(TComponent* AOwner);

    TLabel* Label1 = nullptr;  // caption
    TLabel* Label2 = nullptr;  // folder line
    TImage* Image1 = nullptr;  // 45 x 45 preview
    std::string Folder;        // the play list's folder, ending with "/"
    std::string FileName;      // the play list's full path
    // A press or click on the panel or its parts selects it; a double click views it.
    std::function<void(TPlayListPanel*)> OnSelect;
    std::function<void(TPlayListPanel*)> OnView;
};

class TFZarnellPlayList2 : public core::TSnapForm {
public:
    explicit TFZarnellPlayList2(TComponent* AOwner);
    ~TFZarnellPlayList2() override;

    // Stores the arguments; with a folder, one entry a path and the layout (an empty folder: the
    // search runs when the window has appeared).
    void Setup(const std::string& currentFolder, const std::string& folder, int taggedCount,
               std::vector<std::string>* filesList, const std::vector<std::string>& paths);
    TPlayListPanel* AddEntry(const std::string& entryFolder, const std::string& path, bool showFolder);
    void LayoutEntries();
    void SelectEntry(TPlayListPanel* entry);
    void ClearEntries();
    // The search with its question, progress window and remembered results.
    void SearchPlayLists();
    // Shows or hides the sub-folder entries (CBSubFolder).
    void ShowSubFolderEntries(bool shown);
    // "&View Slide Show Play List" (edit: "&Edit Slide Show Play List").
    void ViewClick(bool edit);
    void SelectNext(int step);

    const std::vector<TPlayListPanel*>& Entries() const { return entries_; }
    TPlayListPanel* Selected() const { return selected_; }
    const std::string& PickerFolder() const { return folder_; }

    // The choice, read after the modal run.
    std::string ChosenFile, ChosenFolder, ChosenTitle;
    bool EditRequested = false;

    TPanel* PTop = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* LSearch = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TPanel* PBottom = nullptr;
    TCheckBox* CBSubFolder = nullptr;
    TCheckBox* CBShowMe = nullptr;
    TButton* BZarnell = nullptr;
    TButton* BEdit = nullptr;
    TButton* BNormal = nullptr;
    TSpeedButton* SBHelp = nullptr;
    TTimer* Timer1 = nullptr;

    // Called after every progress update of a search (tests press "Stop Searching" here).
    std::function<void(core::TFZarnellCancel& progress, int count)> OnSearchProgress;
    // The roots a search scans for a choice (tests give their own).
    std::function<std::vector<std::string>(PlayListSearchScope scope)> SearchRoots;

private:
    void FormKeyDown(Word& key);
    void PostShow();
    void RunSearch(PlayListSearchScope scope, std::vector<std::string>& found,
                   core::TFZarnellCancel& progress);
    void MoveEntriesBelow(TPlayListPanel* entry, int step);
    std::vector<TPlayListPanel*> entries_;
    TPlayListPanel* selected_ = nullptr;
    std::string currentFolder_;
    std::string folder_;
    int taggedCount_ = 0;
    bool searchShown_ = false;
};

// Runs the picker once. With an empty folder the picker searches (paths are cleared); with empty
// paths they are filled with the folder's play lists (sub-folders included). True when the user
// chose a list to view: file, its folder, its entry caption, the edit request and its files.
struct PlayListPickerRequest {
    int taggedCount = 0;
    std::string currentFolder;
    std::string folder;  // "" searches
};
struct PlayListPickerResult {
    bool chosen = false;
    bool editRequested = false;
    std::string file;
    std::string title;
    std::string listFolder;
};
// `filesList` is handed to the picker and holds the chosen list's files.
PlayListPickerResult OpenPlayListPicker(const PlayListPickerRequest& request, std::vector<std::string>& paths,
                                        std::vector<std::string>& filesList);
bool OpenPlayListPicker(int taggedCount, const std::string& currentFolder, const std::string& folder,
                        std::string& file, bool& editRequested, std::vector<std::string>& paths,
                        std::vector<std::string>& filesList, std::string& title, std::string& listFolder);

}  // namespace mainwindow
