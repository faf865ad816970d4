// play_list_creator.h — TFZarnellPlayList, "Slide Show Play Lists": the folder's pictures in a
// thumbnail strip whose check marks are the play list and whose order is the play order (changed
// by dragging); the saved play lists of the folder in ComboBox1; Save (Replace or New), Delete, the
// preview picture, the title, the tags from the main window, the change test before another list
// is loaded or the window closes. The file logic and the rules are model/playlists'.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "mainwindow/model/playlists/play_list_rules.h"

class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;

namespace browser {
class TCoolListView;
}

namespace mainwindow {

// Sets the thumbnail readers' program-wide size (360 x 270), as this module does at start.
void InitPlayListCreatorModule();

// What the creator takes from the main window.
struct PlayListCreatorHost {
    // The main window's files (full paths) and their tags, for "Import Tags".
    std::vector<std::string> mainPaths;
    std::vector<bool> mainTags;
    // The main thumbnail view's colours.
    TColor selectedColor = clHighlight;
    TColor checkedColor = clLime;
    // The main window's "Sort Files List" sub-menu, and its sort of a view by an order number.
    TMenuItem* sortMenu = nullptr;
    std::function<void(browser::TCoolListView* view, int order)> sortFiles;
    // Opens a preview window for a picture (empty: not available).
    std::function<void(const std::string& file)> showPreview;
};

class TFZarnellPlayList : public core::TSnapForm {
public:
    explicit TFZarnellPlayList(TComponent* AOwner);
    ~TFZarnellPlayList() override;

    // Before showing: the folder ("/"-terminated), the play list to select first (bare name, may be
    // empty) and the number of files tagged in the main window.
    void Setup(const std::string& folder, const std::string& startName, int mainTagCount);
    void SetHost(PlayListCreatorHost host) { host_ = std::move(host); }
    // Set by every use of Save (Cancel of its question included).
    bool Saved() const { return saved_; }

    // The steps, as the controls run them.
    void FillCombo(const std::string& wantedName);
    void LoadSelectedPlayList(bool scrollToStart);
    void SortByTags();
    void TakeSnapshot();
    bool IsUnchanged();
    void SaveClick();
    void DeleteClick();
    void ComboChange();
    void ImportTags();
    void SizeChange();
    void SetAllTags(int how);  // 1 tag all, 0 untag all, -1 flip
    void TagSelected(bool tag);
    void PreviewClick();
    void ShowPreviewPicture(const std::string& name);
    void UpdateCounters();
    std::string SelectedName() const;
    std::string SelectedTitle() const;
    // The tagged bare names in display order.
    std::vector<std::string> TaggedNames();

    TPanel* PMiddleBottom = nullptr;
    browser::TCoolListView* CoolListView1 = nullptr;
    TLabel* LSelect = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TSpeedButton* SBTagsDelete = nullptr;
    TLabel* LTitle = nullptr;
    TEdit* ETitle = nullptr;
    TButton* BPreview = nullptr;
    TEdit* EPreview = nullptr;
    TImage* Image1 = nullptr;
    TComboBox* CBSize = nullptr;
    TLabel* LImportTags = nullptr;
    TComboBox* CBTags = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TSpeedButton* SBPreview = nullptr;
    TCheckBox* CBShowHints = nullptr;
    TSpeedButton* SBTagsOn = nullptr;
    TSpeedButton* SBTagsFlip = nullptr;
    TSpeedButton* SBTagsOff = nullptr;
    TButton* BTagSel = nullptr;
    TButton* BUnTagSel = nullptr;
    TSpeedButton* SBHelp = nullptr;
    TLabel* LTag = nullptr;
    TLabel* LSel = nullptr;
    TLabel* LTot = nullptr;
    TLabel* LPL = nullptr;
    TButton* BSave = nullptr;
    TButton* BCancel = nullptr;

    // The tags the edited play list gives each file (by data index).
    const std::vector<bool>& OwnTags() const { return ownTags_; }

private:
    void FormShow();
    void PostShow();
    void GrowForView(int neededHeight);
    void BuildSortMenu();
    CreatorSnapshot Current();
    std::vector<std::string> ViewPaths();
    std::vector<bool> ViewTags();
    void SetViewTags(const std::vector<bool>& tags);

    PlayListCreatorHost host_;
    std::string folder_;
    std::string startName_;
    int mainTagCount_ = 0;
    std::vector<bool> ownTags_;
    CreatorSnapshot snapshot_;
    std::string selectedName_;  // the last loaded list, for a refused change
    bool saved_ = false;
    bool hintShown_ = false;
    int busy_ = 0;
};

}  // namespace mainwindow
