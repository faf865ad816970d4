// play_list_creator.cpp — the play-list creator's controls and handlers.
#include "mainwindow/ui/windows/play_list_creator.h"

#include <algorithm>
#include <set>

#include "browser/items/reader_thumbnail_size.h"
#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "core/files/edit_kinds.h"
#include "core/files/file_operations.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "mainwindow/model/playlists/play_list_file.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// FormShow posts this message to its own form so that PostShow runs from the message loop, after
// the show handler has returned. WM_USER + 1 lies in the range left to an application's own window
// messages.
constexpr UINT kPostShow = WM_USER + 1;
// Height of the button panel. The constructor adds 100 for the list above it, so the form opens
// with a client height of 264.
constexpr int kBottomHeight = 164;

struct ThumbSize {
    const char* caption;
    int width, height;
};
// The row number doubles as the item index in CBSize. FormShow uses row 1 to match the opening
// choice, and SizeChange clamps to 0..3, so a new or moved row means changing those places too.
constexpr ThumbSize kSizes[] = {{"Small Thumbnails", 39, 30},
                                {"Medium Thumbnails", 66, 50},
                                {"Large Thumbnails", 119, 90},
                                {"Largest Thumbnails", 199, 150}};

TLabel* Label(TFZarnellPlayList* f, TWinControl* parent, const char* name, int left, int top, int width,
              const std::string& caption) {
    auto* label = NewControl<TLabel>(f, parent, name, left, top, width, 18);
    label->SetCaption(caption);
    return label;
}

TSpeedButton* Speed(TFZarnellPlayList* f, TWinControl* parent, const char* name, int left, int top, int width,
                    const std::string& caption, const std::string& hint) {
    auto* b = NewControl<TSpeedButton>(f, parent, name, left, top, width, 24);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

TButton* Button(TFZarnellPlayList* f, TWinControl* parent, const char* name, int left, int top, int width,
                const std::string& caption) {
    auto* b = NewControl<TButton>(f, parent, name, left, top, width, 26);
    b->SetCaption(caption);
    return b;
}

// csDropDownList lets the user pick but not type, so ItemIndex identifies the choice and the
// handlers can work from it alone.
TComboBox* Combo(TFZarnellPlayList* f, TWinControl* parent, const char* name, int left, int top, int width) {
    auto* c = NewControl<TComboBox>(f, parent, name, left, top, width, 24);
    c->SetStyle(csDropDownList);
    return c;
}

}  // namespace

// ReaderThumbnailSize returns a reference, so the assignment changes the stored size itself and
// other readers of it see 360 by 270.
void InitPlayListCreatorModule() {
    browser::ReaderThumbnailSize() = {360, 270};
}

// Builds and wires the controls without touching a folder. The handlers look up host_ when they
// fire, so its callbacks may be filled in after construction, but before Setup, which tests one of
// them. Setup then gives the folder, FormShow loads its files, and PostShow fills the combo and
// applies the chosen play list.
TFZarnellPlayList::TFZarnellPlayList(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellPlayList");
    SetCaption("Slide Show Play Lists");
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientWidth(860);
    SetClientHeight(kBottomHeight + 100);

    PMiddleBottom = NewControl<TPanel>(this, this, "PMiddleBottom", 0, 100, 860, kBottomHeight);
    // The panel sticks to the bottom while the list view takes the remaining client area, so extra
    // form height goes to the list. GrowForView depends on this.
    PMiddleBottom->SetAlign(alBottom);
    PMiddleBottom->SetBevelOuter(bvNone);
    PMiddleBottom->SetShowCaption(false);
    TPanel* p = PMiddleBottom;

    LSelect = Label(this, p, "LSelect", 8, 10, 100, "Select Play List:");
    ComboBox1 = Combo(this, p, "ComboBox1", 112, 6, 360);
    SBTagsDelete = Speed(this, p, "SBTagsDelete", 478, 6, 70, "Delete", "Delete the selected Play List file");
    CBSize = Combo(this, p, "CBSize", 560, 6, 190);
    for (const ThumbSize& s : kSizes) CBSize->Items().Add(s.caption);

    LTitle = Label(this, p, "LTitle", 8, 40, 100, "Play List Title:");
    ETitle = NewControl<TEdit>(this, p, "ETitle", 112, 36, 360, 24);
    // A placeholder until LoadSelectedPlayList writes the title of the selected combo line.
    ETitle->SetCaption(kDefaultPlayListTitle);
    LImportTags = Label(this, p, "LImportTags", 478, 40, 80, "Import Tags(0):");
    CBTags = Combo(this, p, "CBTags", 560, 36, 190);
    // ImportTags casts the chosen index straight to ImportTagsMode, so these items must stay in
    // the order of that enum.
    for (const char* item : kImportTagsItems) CBTags->Items().Add(item);

    BPreview = Button(this, p, "BPreview", 8, 66, 170, "Selected Image As Preview");
    EPreview = NewControl<TEdit>(this, p, "EPreview", 184, 67, 288, 24);
    // The name comes from PreviewClick or from a loaded play list rather than from typing, so it
    // is a bare file name that ShowPreviewPicture can append to folder_.
    EPreview->SetReadOnly(true);
    BitBtn1 = NewControl<TBitBtn>(this, p, "BitBtn1", 478, 66, 80, 26);
    BitBtn1->SetCaption("&Sort List");
    SBPreview = Speed(this, p, "SBPreview", 564, 67, 70, "Preview",
                      "Open a Preview Comparison window for current selected image");
    CBShowHints = NewControl<TCheckBox>(this, p, "CBShowHints", 640, 70, 112, 18);
    CBShowHints->SetCaption("Show File Properties Hint");
    CBShowHints->SetChecked(true);
    CBShowHints->SetWidth(200);
    // These bounds replace the place given at creation; the box ends up at the lower left, beside
    // the counters.
    CBShowHints->SetBounds(8, 138, 200, 18);

    SBTagsOn = Speed(this, p, "SBTagsOn", 8, 100, 70, "Tag All", "Tag ALL files in list");
    SBTagsFlip = Speed(this, p, "SBTagsFlip", 82, 100, 70, "Flip Tags",
                       "Flip all tags (Tagged becomes untagged, untagged becomes tagged)");
    SBTagsOff = Speed(this, p, "SBTagsOff", 156, 100, 70, "Untag All", "UN-Tag all files");
    BTagSel = Button(this, p, "BTagSel", 232, 99, 110, "Tag Selected");
    BUnTagSel = Button(this, p, "BUnTagSel", 348, 99, 124, "Un-Tag Selected");
    SBHelp = Speed(this, p, "SBHelp", 478, 100, 70, "Help", "Help");

    LTag = Label(this, p, "LTag", 216, 139, 100, "Tagged: 0");
    LSel = Label(this, p, "LSel", 316, 139, 100, "Selected: 0");
    LTot = Label(this, p, "LTot", 416, 139, 100, "Total: 0");
    LPL = Label(this, p, "LPL", 516, 139, 140, "Play List Files: 0");
    BSave = Button(this, p, "BSave", 660, 130, 90, "Save");
    BCancel = Button(this, p, "BCancel", 760, 130, 90, "Cancel");
    // Esc presses this button too. It calls Close, so leaving this way still passes through
    // OnCloseQuery and its question about unsaved changes.
    BCancel->SetCancel(true);

    // The preview picture: a square box of its own height at the right.
    Image1 = NewControl<TImage>(this, p, "Image1", 760, 6, 90, 90);
    Image1->SetCenter(true);

    CoolListView1 = NewControl<browser::TCoolListView>(this, this, "CoolListView1", 0, 0, 860, 99);
    CoolListView1->SetAlign(alClient);
    // The check boxes are the tags: a checked file belongs to the play list. Selection is separate
    // and serves the Tag Selected, Un-Tag Selected and preview commands.
    CoolListView1->SetCheckBoxes(true);
    CoolListView1->SetMultiSelect(true);
    CoolListView1->SetReadOnly(true);
    CoolListView1->clvSetIconOptions(iaLeft, true, false);

    PopupMenu1 = new TPopupMenu(this);

    // Opening: no own tags yet, the first import choice, medium thumbnails; the view drags its
    // items around and speaks with the program's name.
    CBTags->SetItemIndex(0);
    CBSize->SetItemIndex(1);
    // A static call, so the name applies to the class and not just to this view.
    browser::TCoolListView::SetclvProgramName("K7 - Tolvaro");
    CoolListView1->SetclvAllowDragAround(true);

    ComboBox1->OnChange = [this](TObject*) { ComboChange(); };
    CBTags->OnChange = [this](TObject*) { ImportTags(); };
    CBSize->OnChange = [this](TObject*) { SizeChange(); };
    BSave->OnClick = [this](TObject*) { SaveClick(); };
    SBTagsDelete->OnClick = [this](TObject*) { DeleteClick(); };
    BCancel->OnClick = [this](TObject*) { Close(); };
    BPreview->OnClick = [this](TObject*) { PreviewClick(); };
    // SetAllTags takes 1 to tag, 0 to untag and a negative value to flip.
    SBTagsOn->OnClick = [this](TObject*) { SetAllTags(1); };
    SBTagsOff->OnClick = [this](TObject*) { SetAllTags(0); };
    SBTagsFlip->OnClick = [this](TObject*) { SetAllTags(-1); };
    BTagSel->OnClick = [this](TObject*) { TagSelected(true); };
    BUnTagSel->OnClick = [this](TObject*) { TagSelected(false); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "PlayLists"); };
    // The sense is inverted: a ticked box asks for the file properties, which means simple hints
    // off.
    CBShowHints->OnClick = [this](TObject*) { CoolListView1->SetclvSimpleHints(!CBShowHints->Checked()); };
    BitBtn1->OnClick = [this](TObject*) {
        // Popup expects screen coordinates, so the button's top left corner is converted first.
        const TPoint at = BitBtn1->ClientToScreen({0, 0});
        PopupMenu1->Popup(at.X, at.Y);
    };
    // Shared by the Preview button and a double click. It does nothing without a host callback or
    // when the selected index yields no file.
    const auto preview = [this] {
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string file;
        if (host_.showPreview &&
            CoolListView1->GetItemFileData(CoolListView1->SelectedIndex(), record, dataIndex, file))
            host_.showPreview(file);
    };
    SBPreview->OnClick = [preview](TObject*) { preview(); };
    CoolListView1->OnDblClick = [preview](TObject*) { preview(); };
    // The view reports a display position, while ownTags_ is indexed by data index, so the
    // position is translated first: if the file shown at position 2 has data index 7, ownTags_[7]
    // changes. The range test covers events that arrive before PostShow has sized ownTags_.
    CoolListView1->clvOnChecked = [this](int index, bool checked) {
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string file;
        if (CoolListView1->GetItemFileData(index, record, dataIndex, file) && dataIndex >= 0 &&
            dataIndex < static_cast<int>(ownTags_.size()))
            ownTags_[static_cast<std::size_t>(dataIndex)] = checked;
        UpdateCounters();
    };
    CoolListView1->clvOnSelected = [this](TObject*) { UpdateCounters(); };
    CoolListView1->OnClick = [this](TObject*) { UpdateCounters(); };
    CoolListView1->clvOnHintDataBase = [](const std::string& file, std::string& text) {
        core::GetDatabasePropertiesText(file, text);
    };
    CoolListView1->OnMouseMove = [this](TObject*, TShiftState, int, int) {
        if (hintShown_) return;
        // Set before the hint is shown, so mouse moves that arrive meanwhile don't open it again.
        hintShown_ = true;
        controls::ShowNoviceHintAtControl(0, 0, 62, {}, CoolListView1,
                                          "Use your mouse to select images. Then drag them to where you want "
                                          "them. Then drop them.\r\rUse the "
                                          "CTRL key to select multiple files that are not "
                                          "contiguous.\r\rUn-Tagged files are removed from the "
                                          "play list, NOT from your hard drive.");
    };
    // IsUnchanged is tested first, so the question appears only when something differs from the
    // snapshot. Answering Yes does not save; it keeps the window open so that the user can press
    // Save. Another answer closes the form and drops the changes.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        canClose =
            IsUnchanged() ||
            core::AskYesNo(false, "Changes made to Play List",
                           "Do you wish to SAVE your changes to the Play List.",
                           "If you don't save your changes, your changes will be lost.\r\rDo you wish to "
                           "SAVE your changes?",
                           core::mtWarning) != mrYes;
    };
    OnShow = [this](TObject*) { FormShow(); };
    SetMessageHandler(kPostShow, [this](TMessage&) { PostShow(); });
}

TFZarnellPlayList::~TFZarnellPlayList() = default;

// Call this before the form is shown, since FormShow loads folder_ and PostShow selects
// startName_. host_.showPreview must already be set, as its presence decides here whether the
// Preview button is enabled.
void TFZarnellPlayList::Setup(const std::string& folder, const std::string& startName, int mainTagCount) {
    // The trailing delimiter is required: later code builds paths as folder_ + name with nothing
    // between them.
    folder_ = IncludeTrailingPathDelimiter(folder);
    startName_ = startName;
    mainTagCount_ = mainTagCount;
    LImportTags->SetCaption("Import Tags(" + std::to_string(mainTagCount) + "):");
    CBTags->SetEnabled(mainTagCount > 0);
    SBPreview->SetEnabled(static_cast<bool>(host_.showPreview));
}

// Only grows the form, by exactly what the list lacks. With a list 100 high and 150 needed, a
// client height of 264 becomes 314; a smaller need changes nothing.
void TFZarnellPlayList::GrowForView(int neededHeight) {
    if (neededHeight > CoolListView1->Height())
        SetClientHeight(ClientHeight() + neededHeight - CoolListView1->Height());
}

void TFZarnellPlayList::FormShow() {
    CoolListView1->SetclvSelectedColor(host_.selectedColor);
    CoolListView1->SetclvCheckedColor(host_.checkedColor);
    CoolListView1->SetclvCheckedBorder(true);
    // If no height is reported, -1 stays below the view's height and GrowForView leaves the form
    // alone.
    int needW = -1, needH = -1;
    CoolListView1->SetThumbnailSize(kSizes[1].width, kSizes[1].height, needW, needH);
    GrowForView(needH);
    CoolListView1->LoadFolder(folder_, false, false);
    BuildSortMenu();
    // Posted rather than called, so the tag work in PostShow starts after this handler ends, with
    // the folder already loaded and its item count known.
    PostMessage(this, kPostShow);
}

// Copies the radio items of group 1 from the host's sort menu. Clearing first keeps a second show
// from doubling them, and without a host menu the popup stays empty.
void TFZarnellPlayList::BuildSortMenu() {
    PopupMenu1->Items()->Clear();
    if (!host_.sortMenu) return;
    for (int i = 0; i < host_.sortMenu->Count(); ++i) {
        const TMenuItem* source = host_.sortMenu->Items(i);
        if (source->GroupIndex() != 1 || source->Caption() == "-") continue;
        auto* item = new TMenuItem(this);
        item->SetCaption(source->Caption());
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        // The place is taken from the source menu, not from the copy, so skipped separators don't
        // shift it: an item at place 5 sorts by kind 3. Moving items in the host's menu therefore
        // changes which sort they run.
        const int order = source->MenuIndex() - 2;  // the sort kind of the item's place
        item->OnClick = [this, item, order](TObject*) {
            if (host_.sortFiles) host_.sortFiles(CoolListView1, order);
            item->SetChecked(true);
            UpdateCounters();
        };
        PopupMenu1->Items()->Add(item);
    }
}

// Second half of opening. The combo must be filled before LoadSelectedPlayList, which reads the
// name, title and kind of list from the selected line.
void TFZarnellPlayList::PostShow() {
    core::FitComboDropDownWidth(CBSize);
    core::FitComboDropDownWidth(CBTags);
    // One flag per loaded file, in data order, so the bounds test in clvOnChecked passes from here
    // on.
    ownTags_.assign(static_cast<std::size_t>(CoolListView1->GetListData().Count()), false);
    FillCombo(startName_);
    core::FitComboDropDownWidth(ComboBox1);
    LoadSelectedPlayList(true);
    SortByTags();
    // Remembers which list is being edited; ComboChange needs it to go back, because by then the
    // combo already shows the new choice.
    selectedName_ = SelectedName();
    controls::ShowNoviceHint(1, 0, 61, {}, this,
                             "Welcome to the Slide Show Play List Creator\r\rThis window allows you to "
                             "create a play list that controls "
                             "WHICH files in this folder are to be displayed to the user, AND it allows you "
                             "to control the ORDER in "
                             "which they are displayed to the user.\r\rYou can create up to 100 Play Lists "
                             "in a folder. When the user "
                             "views the folder, they will be able to select from the various Play Lists that "
                             "exist in that folder.");
}

// Rebuilds the combo lines and selects the one for wantedName. It does not load that list, so
// callers follow it with LoadSelectedPlayList.
void TFZarnellPlayList::FillCombo(const std::string& wantedName) {
    const std::vector<std::string> items = CreatorComboItems(folder_);
    TStrings& lines = ComboBox1->Items();
    // While busy_ is positive ComboChange returns at once; otherwise refilling the combo could
    // raise its question about unsaved changes. A counter lets such sections nest.
    ++busy_;
    lines.BeginUpdate();
    lines.Clear();
    for (const auto& line : items) lines.Add(line);
    lines.EndUpdate();
    ComboBox1->SetItemIndex(CreatorComboIndexFor(items, wantedName));
    --busy_;
}

std::string TFZarnellPlayList::SelectedName() const {
    const int i = ComboBox1->ItemIndex();
    return i < 0 ? std::string() : CreatorLineName(ComboBox1->Items()[i]);
}

std::string TFZarnellPlayList::SelectedTitle() const {
    const int i = ComboBox1->ItemIndex();
    return i < 0 ? std::string(kEnterPlayListDescription) : CreatorLineTitle(ComboBox1->Items()[i]);
}

// Paths come in data order, not display order, so index i here refers to the same file as index i
// in ViewTags and ownTags_.
std::vector<std::string> TFZarnellPlayList::ViewPaths() {
    const browser::TclvListItems& items = CoolListView1->GetListData();
    return items.Names.ToVector();
}

std::vector<bool> TFZarnellPlayList::ViewTags() {
    const browser::TclvListItems& items = CoolListView1->GetListData();
    std::vector<bool> tags;
    for (const auto& record : items.Data) tags.push_back(record.State.Checked != 0);
    return tags;
}

// Takes tags by data index and applies them by display position through Order. With Order {2, 0,
// 1}, position 0 receives tags[2]. A file beyond the end of the vector is untagged.
void TFZarnellPlayList::SetViewTags(const std::vector<bool>& tags) {
    browser::TclvListItems& items = CoolListView1->GetListData();
    CoolListView1->BeginUpdate();
    for (int pos = 0; pos < items.Count(); ++pos) {
        const auto dataIndex = static_cast<std::size_t>(items.Order[static_cast<std::size_t>(pos)]);
        CoolListView1->clvItemChecked(pos, dataIndex < tags.size() && tags[dataIndex], false);
    }
    CoolListView1->EndUpdate();
    CoolListView1->RefreshList();
}

// Replaces title, preview, tags, file order and snapshot with those of the selected combo line.
// Edits in the form are overwritten without asking, so ComboChange asks before it calls this. A
// line that is not a saved list reads no file and leaves everything untagged.
void TFZarnellPlayList::LoadSelectedPlayList(bool scrollToStart) {
    const std::string name = SelectedName();
    const bool saved =
        ComboBox1->ItemIndex() >= 0 && IsSavedPlayListLine(ComboBox1->Items()[ComboBox1->ItemIndex()]);
    std::vector<std::string> files;
    EPreview->SetCaption(saved ? ReadPlayListPreview(folder_ + name) : std::string());
    ETitle->SetCaption(SelectedTitle());
    if (saved) ReadPlayListFiles(folder_ + name, files);
    ShowPreviewPicture(EPreview->Caption());

    // A listed name tags the file spelled so; a name no file is spelled as tags a file of that
    // name in another case (a list written where case does not count).
    const std::vector<std::string> paths = ViewPaths();
    // The names as spelled on disk. They decide for each listed name whether the comparison
    // without case may be used at all.
    std::set<std::string> exact;
    for (const auto& p : paths) exact.insert(ExtractFileName(p));
    std::vector<std::string> front;
    std::vector<bool> tags(paths.size(), false);
    for (const std::string& listed : files) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string bare = ExtractFileName(paths[i]);
            // If the folder holds A.jpg and a.jpg, a listed A.jpg tags just the first. A listed
            // A.JPG matches neither spelling exactly, so it tags both.
            if (bare == listed || (!exact.count(listed) && SameText(bare, listed))) {
                // Testing the tag first keeps a file from entering front twice when the list
                // repeats its name. The outer loop follows the list, so front ends up in play
                // order.
                if (!tags[i]) front.push_back(paths[i]);
                tags[i] = true;
            }
        }
    }
    CoolListView1->ClearSelection();
    SetViewTags(tags);
    CoolListView1->MoveFilesToFront(front);
    CoolListView1->ClearSelection();
    // Must come after the title, preview, tags and order are in place, or the freshly loaded list
    // would already count as changed.
    TakeSnapshot();
    if (scrollToStart && CoolListView1->GetListData().Count() > 0) CoolListView1->RevealItem(0, {});
    UpdateCounters();
}

// Draws the named file of folder_ into Image1. An empty name, the problem marker or a failed
// rendering leaves a 1 by 1 bitmap, which clears the previous picture.
void TFZarnellPlayList::ShowPreviewPicture(const std::string& name) {
    const int box = Image1->Height();
    if (name.empty() || name == kPlayListProblem) {
        Image1->Picture().Bitmap().SetSize(1, 1);
        Image1->Invalidate();
        return;
    }
    const TCursor old = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    core::TThumbnailCellRequest request;
    request.FileName = folder_ + name;
    // The box is square, taken from the control's height of 90, so the request asks for 90 by 90.
    request.Width = box;
    request.Height = box;
    request.Background = clWhite;
    core::TPictureImageInfo info;
    core::TThumbnailCellResult result;
    TPicture picture;
    if (core::RenderFileThumbnail(request, info, picture, result))
        Image1->Picture().Assign(&picture);
    else
        Image1->Picture().Bitmap().SetSize(1, 1);
    // The box keeps its fixed place; a lower picture is centred in it.
    Image1->Invalidate();
    Screen->SetCursor(old);
}

// Reorders the view by checked state. Snapshots, comparisons and saving all go through this first,
// so that they see the files in the same kind of order.
void TFZarnellPlayList::SortByTags() {
    UpdateCounters();
    CoolListView1->SetclvSortMode(browser::smFileCheckedAsc);
    CoolListView1->SortList();
    CoolListView1->RefreshList();
}

// Captures the edit state in display order, with files and tags running in parallel. With Order
// {2, 0, 1} and only file 2 tagged, files is {2, 0, 1} and tags is {true, false, false}. Order is
// part of it, so dragging a file can count as a change.
CreatorSnapshot TFZarnellPlayList::Current() {
    CreatorSnapshot now;
    const browser::TclvListItems& items = CoolListView1->GetListData();
    for (int pos = 0; pos < items.Count(); ++pos) {
        const int dataIndex = items.Order[static_cast<std::size_t>(pos)];
        now.files.push_back(dataIndex);
        now.tags.push_back(items.Data[static_cast<std::size_t>(dataIndex)].State.Checked != 0);
    }
    now.title = ETitle->Caption();
    now.preview = EPreview->Caption();
    return now;
}

void TFZarnellPlayList::TakeSnapshot() {
    // IsUnchanged sorts before it compares, so the snapshot has to be sorted as well; otherwise
    // the sort itself could look like an edit.
    SortByTags();
    snapshot_ = Current();
    ownTags_ = ViewTags();
}

// More than a query: it re-sorts the visible list by tags before comparing with the snapshot.
bool TFZarnellPlayList::IsUnchanged() {
    SortByTags();
    return IsPlayListUnchanged(snapshot_, Current());
}

// Walks display positions rather than data, so the names come out in the order the user arranged.
// They are stripped to bare names, the form that LoadSelectedPlayList matches against the folder.
std::vector<std::string> TFZarnellPlayList::TaggedNames() {
    std::vector<std::string> names;
    const browser::TclvListItems& items = CoolListView1->GetListData();
    for (int pos = 0; pos < items.Count(); ++pos) {
        const auto dataIndex = static_cast<std::size_t>(items.Order[static_cast<std::size_t>(pos)]);
        if (items.Data[dataIndex].State.Checked)
            names.push_back(ExtractFileName(items.Names[static_cast<int>(dataIndex)]));
    }
    return names;
}

void TFZarnellPlayList::SaveClick() {
    const std::string name = SelectedName();
    const std::string title = ETitle->Caption();
    const std::string preview = EPreview->Caption();
    // Sort before collecting, because TaggedNames takes its order from the view.
    SortByTags();
    const std::vector<std::string> files = TaggedNames();
    const bool savedList =
        ComboBox1->ItemIndex() >= 0 && IsSavedPlayListLine(ComboBox1->Items()[ComboBox1->ItemIndex()]);
    // 2 means a new file and is the answer when the combo line is not a saved list, so that case
    // saves without a question. The buttons count from 1: replace, new, cancel.
    int choice = 2;
    if (savedList) {
        choice = core::ShowMultiAsk(
            "Saving Slide Show Play List...",
            "You can REPLACE/OVERWRITE the current Play List, or you can save this Play List to a NEW Play "
            "List File.",
            "The current Play List you are about to replace is:\r\rFilename:" + name + "\rTitle:" +
                SelectedTitle() + "\r\rDo you want to REPLACE Play List or create a NEW Play List.",
            core::mtWarning, 3,
            "&Replace " + name + "|Overwrite the \"" + name + "\" play list file with new settings.",
            "+&New Play List|Create a brand new play list file.", "-&Cancel|Don't do anything at this time.");
    }
    saved_ = true;
    if (choice != 1 && choice != 2) return;
    std::string savedName;
    // An empty name asks for a new file, while choice 1 passes the current one. savedName returns
    // the name used, which the search lists, the combo and the error text need.
    if (SavePlayList(folder_, choice == 1 ? name : std::string(), savedName, title, preview, files)) {
        AddPlayListToSearchLists(folder_ + savedName);
        FillCombo(savedName);
        // Reading the list back takes a new snapshot, so closing right after a save raises no
        // question. Passing false leaves out the scroll to the first item.
        LoadSelectedPlayList(false);
        selectedName_ = SelectedName();
    } else {
        // On failure nothing is reloaded, so the edits stay in the form, still count as changes,
        // and can be saved again.
        core::ShowMultiAsk(
            "ERROR...", "Error in saving Play List.",
            folder_ + savedName +
                "\r\rMake sure you have READ/WRITE ACCESS to the drive and make sure there is disk "
                "space available on the drive.",
            core::mtError, 1, "-&Ok");
    }
}

void TFZarnellPlayList::DeleteClick() {
    const int i = ComboBox1->ItemIndex();
    if (i < 0 || !IsSavedPlayListLine(ComboBox1->Items()[i])) {
        core::AskMessageDlg("There are NO saved Play Lists to delete", core::mtInformation, core::mbOK);
        return;
    }
    // Taken before FillCombo, which rebuilds the lines and moves the selection away from the
    // deleted list.
    const std::string name = SelectedName();
    if (core::AskYesNo(
            false, "Delete Play List...",
            "Are you sure you want to delete the Slide Show Play List from your system?",
            "This deletes the playlist file which contains the order in which the files are to be shown."
            "\r\rFilename:" +
                name + "\rTitle:" + SelectedTitle() +
                "\r\rDeleting the Play List file will NOT delete any images from your system. It is safe "
                "to delete these files.\r\rAre you sure you want to delete it?",
            core::mtWarning) != mrYes)
        return;
    core::ReleaseMovieFile(folder_ + name);
    RemovePlayListFromSearchLists(folder_ + name);
    FillCombo("");
    LoadSelectedPlayList(true);
    selectedName_ = SelectedName();
}

// Runs when the combo already shows the new choice, so the list being edited is known just from
// selectedName_.
void TFZarnellPlayList::ComboChange() {
    if (busy_ > 0) return;
    // IsUnchanged re-sorts the view, so updates are held until the comparison and any question are
    // done.
    CoolListView1->BeginUpdate();
    // True means going on to the newly chosen list: either nothing changed or the user declined to
    // save. Yes makes it false and keeps the edits.
    const bool keep =
        IsUnchanged() ||
        core::AskYesNo(
            false, "Changes made to Play List", "Do you wish to SAVE your changes to the Play List.",
            "If you don't save your changes, your changes will be lost.\r\rDo you wish to SAVE your "
            "changes?",
            core::mtWarning) != mrYes;
    CoolListView1->EndUpdate();
    if (keep) {
        LoadSelectedPlayList(true);
        selectedName_ = SelectedName();
    } else {
        // Back to the list that was being edited, so it can be saved first.
        ++busy_;
        // Only the combo goes back; the list is not reloaded, so the edits survive. The busy_
        // bracket stops this selection from raising the question again.
        ComboBox1->SetItemIndex(CreatorComboIndexFor(ComboBox1->Items().ToVector(), selectedName_));
        --busy_;
    }
}

void TFZarnellPlayList::ImportTags() {
    if (mainTagCount_ <= 0) return;
    // The clamp turns -1, no selection, into the first mode.
    const auto mode = static_cast<ImportTagsMode>(std::clamp(CBTags->ItemIndex(), 0, 2));
    // The import receives the tags now in the view and also ownTags_, the user's own. Unlike
    // SetAllTags and TagSelected, this method does not copy its result into ownTags_ afterwards.
    SetViewTags(
        ImportMainWindowTags(mode, ViewPaths(), ViewTags(), ownTags_, host_.mainPaths, host_.mainTags));
    SortByTags();
}

// A larger size may make the form taller, but returning to a smaller one does not shrink it,
// because GrowForView only adds height.
void TFZarnellPlayList::SizeChange() {
    const int i = std::clamp(CBSize->ItemIndex(), 0, 3);
    int needW = -1, needH = -1;
    CoolListView1->SetThumbnailSize(kSizes[i].width, kSizes[i].height, needW, needH);
    GrowForView(needH);
}

void TFZarnellPlayList::SetAllTags(int how) {
    std::vector<bool> tags = ViewTags();
    // A negative value flips each tag, 1 sets it, and other values clear it.
    for (std::size_t i = 0; i < tags.size(); ++i) tags[i] = how < 0 ? !tags[i] : how == 1;
    SetViewTags(tags);
    // These commands count as the user's own tagging, so the result becomes the base that a later
    // import works from.
    ownTags_ = ViewTags();
    UpdateCounters();
}

// Selection and checking both use display positions, so no translation is needed here. The list is
// not re-sorted, so the files stay where they are while the user goes on tagging.
void TFZarnellPlayList::TagSelected(bool tag) {
    const browser::TclvListItems& items = CoolListView1->GetListData();
    CoolListView1->BeginUpdate();
    for (int pos = 0; pos < items.Count(); ++pos)
        if (CoolListView1->ItemSelected(pos)) CoolListView1->clvItemChecked(pos, tag, false);
    CoolListView1->EndUpdate();
    CoolListView1->RefreshList();
    ownTags_ = ViewTags();
    UpdateCounters();
}

void TFZarnellPlayList::PreviewClick() {
    browser::TclvFileData* record = nullptr;
    int dataIndex = -1;
    std::string file;
    if (CoolListView1->SelCount() == 0 ||
        !CoolListView1->GetItemFileData(CoolListView1->SelectedIndex(), record, dataIndex, file)) {
        core::AskMessageDlg(
            "You need to select an image to be used as the preview thumbnail for the Slide Show Play List.",
            core::mtInformation, core::mbOK);
        return;
    }
    // Current includes this caption, so choosing another preview counts as a change to be saved.
    EPreview->SetCaption(ExtractFileName(file));
    ShowPreviewPicture(EPreview->Caption());
}

// Recounts the tags from the data on each call instead of keeping a running total, so it stays
// right whichever way a tag was changed. The tagged, selected and total numbers are turned into
// captions by CreatorCounterCaptions.
void TFZarnellPlayList::UpdateCounters() {
    int tagged = 0;
    for (const auto& record : CoolListView1->GetListData().Data) tagged += record.State.Checked ? 1 : 0;
    const CreatorCounters c =
        CreatorCounterCaptions(tagged, CoolListView1->SelCount(), CoolListView1->GetListData().Count());
    LTag->SetCaption(c.tagged);
    LSel->SetCaption(c.selected);
    LTot->SetCaption(c.total);
    LPL->SetCaption(c.playListFiles);
}

}  // namespace mainwindow
