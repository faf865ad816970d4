// play_list_picker.cpp — the play-list picker's entries, keys, sub-folder animation and search.
#include "mainwindow/ui/windows/play_list_picker.h"

#include <sys/stat.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <set>

#include "controls/help/help_tips_window.h"
#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "core/files/folder_lists.h"
#include "core/pictures/picture_display.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "mainwindow/model/playlists/play_list_rules.h"
#include "platform/os/mounts.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Builds the picker window and runs it for one choice. OpenPlayListPicker gathers the paths, Setup
// turns them into entry panels, and with an empty folder PostShow starts a search once the window
// is up. The entries and the selected one are shared state: mouse, keys, the sub-folder switch and
// the search all change them, and SelectEntry keeps the colours in step. ViewClick copies the
// selected entry into the Chosen fields and ends the modal run, after which OpenPlayListPicker
// reads them. Setup must come before ShowModal, because both the entry list and the decision to
// search depend on the folder it stores.
constexpr UINT kPostShow = WM_USER + 1;
constexpr int kPreviewSize = 45;

// Blue entries, the selected one white.
constexpr TColor kEntryColor = clBlue;
constexpr TColor kEntryCaption = clWhite;
constexpr TColor kEntryFolder = clAqua;
constexpr TColor kSelectedColor = clWhite;
constexpr TColor kSelectedCaption = clBlack;
constexpr TColor kSelectedFolder = clTeal;

// Measures the caption text with the label's current font instead of reading the label's width, so
// the result does not depend on whether the label has already been laid out.
int TextWidthOf(const TLabel* label) {
    const QFontMetrics metrics(label->Font().ToQFont());
    return metrics.horizontalAdvance(QString::fromStdString(label->Caption()));
}

// The entry's preview: the picture rendered 45 x 45 on white, centred in its slot when it is less
// high; a blank 1 x 1 picture without one.
void ShowPreview(TImage* image, const std::string& file) {
    TPicture picture;
    bool rendered = false;
    if (!file.empty()) {
        core::TThumbnailCellRequest request;
        request.FileName = file;
        request.Width = kPreviewSize;
        request.Height = kPreviewSize;
        request.Background = clWhite;
        core::TPictureImageInfo info;
        core::TThumbnailCellResult result;
        // A render that succeeds but gives a picture at most one pixel wide counts as no preview,
        // the same as an empty file name or a failed render.
        rendered = core::RenderFileThumbnail(request, info, picture, result) && picture.Width() > 1;
    }
    if (!rendered) {
        image->Picture().Bitmap().SetSize(1, 1);
        // The full slot is restored here because an earlier preview may have left the image lower
        // and less high.
        image->SetBounds(3, 2, kPreviewSize, kPreviewSize);
        return;
    }
    image->Picture().Assign(&picture);
    // The height is capped at the slot and the spare space is split above and below: a picture 31
    // high gets top 2 + (45 - 31) / 2 = 9 and height 31, a full 45 gives top 2.
    const int h = std::min(kPreviewSize, picture.Height());
    image->SetBounds(3, 2 + (kPreviewSize - h) / 2, kPreviewSize, h);
}

// The mount points the searches do not enter: for a drive search every other mount (a drive is
// one file system), for a folder search the system's own file systems (/proc, /sys …).
struct SearchFences {
    // Keys end with the path delimiter, since RunSearch asks about folders as full path plus "/"
    // and the lookup is an exact text match.
    std::set<std::string> allMounts;
    std::set<std::string> browsable;
    SearchFences() {
        for (const os::MountEntry& m : os::ReadMountTable())
            allMounts.insert(IncludeTrailingPathDelimiter(m.mountPoint));
        for (const os::Drive& d : os::ListDrives())
            if (!d.root.empty()) browsable.insert(d.root);
    }
    // The root itself and folders that are not mount points are entered. For a mount below the
    // root, a drive search refuses it, while a folder search enters it if it is the root of a
    // listed drive. With root "/home/" and a listed drive at "/home/usb/", the folder search goes
    // in and the drive search does not.
    bool Enters(const std::string& folder, const std::string& root, bool oneDrive) const {
        if (folder == root || !allMounts.count(folder)) return true;
        return !oneDrive && browsable.count(folder);
    }
};

std::vector<std::string> DefaultSearchRoots(PlayListSearchScope scope, const std::string& currentFolder) {
    switch (scope) {
        case PlayListSearchScope::AllDrives: {
            std::vector<std::string> roots;
            // Drives that are not fixed, have no root or are not ready are left out. Each
            // remaining drive is a root of its own, so the fences can keep one drive's walk out of
            // another without losing its lists.
            for (const os::Drive& d : os::ListDrives())
                if (d.kind == os::DriveKind::Fixed && !d.root.empty() && core::IsDriveReady(d.root))
                    roots.push_back(d.root);
            return roots;
        }
        case PlayListSearchScope::CurrentDrive:
            return {PlayListDriveOf(currentFolder)};
        case PlayListSearchScope::CurrentFolder:
            return {IncludeTrailingPathDelimiter(currentFolder)};
    }
    return {};
}

}  // namespace

// ---- TPlayListPanel ----

TPlayListPanel::TPlayListPanel(TComponent* AOwner) : TPanel(AOwner) {
    // The panel places its own parts; AddEntry fills in the texts, picture and callbacks
    // afterwards. The width is left to the picker, which sets it in AddEntry and again in
    // LayoutEntries.
    SetHeight(kPickerEntryHeight);
    SetColor(kEntryColor);
    SetDoubleBuffered(true);
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    Image1 = NewControl<TImage>(AOwner, this, "", 3, 2, kPreviewSize, kPreviewSize);
    Label1 = NewControl<TLabel>(AOwner, this, "", 55, 14, 400, 18);
    Label1->SetAutoSize(true);
    Label1->Font().SetSize(10);
    Label1->Font().SetColor(kEntryCaption);
    Label1->SetTransparent(true);
    Label2 = NewControl<TLabel>(AOwner, this, "", 55, 14 + 18 + 3, 400, 14);
    Label2->SetAutoSize(true);
    Label2->Font().SetSize(8);
    Label2->Font().SetColor(kEntryFolder);
    Label2->SetTransparent(true);
    Label2->SetShowHint(true);
    // The labels and the image receive their own mouse events, so each part gets the same handlers
    // as the panel; without them a click on the caption would not select the entry. Press and
    // click both call OnSelect, which does no harm because selecting the same entry twice gives
    // the same state.
    for (TControl* part : {static_cast<TControl*>(this), static_cast<TControl*>(Label1),
                           static_cast<TControl*>(Label2), static_cast<TControl*>(Image1)}) {
        part->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            if (OnSelect) OnSelect(this);
        };
        part->OnClick = [this](TObject*) {
            if (OnSelect) OnSelect(this);
        };
        part->OnDblClick = [this](TObject*) {
            if (OnView) OnView(this);
        };
    }
}

// ---- TFZarnellPlayList2 ----

TFZarnellPlayList2::TFZarnellPlayList2(TComponent* AOwner) : TSnapForm(AOwner) {
    // Creates the controls, sets their starting values and attaches the handlers last, so the
    // initial check marks are in place before any handler could react to them. No entries exist
    // yet; Setup or the search adds them.
    SetName("FZarnellPlayList2");
    SetCaption("Select A Slide Show Play List");
    SetPosition(poScreenCenter);
    SetBorderIcons(biSystemMenu);
    // With key preview the form's OnKeyDown sees the arrow keys and Escape before a focused
    // control does.
    SetKeyPreview(true);
    SetDoubleBuffered(true);
    SetClientWidth(560);
    SetClientHeight(260);

    PTop = NewControl<TPanel>(this, this, "PTop", 0, 0, 560, 44);
    PTop->SetAlign(alTop);
    PTop->SetBevelOuter(bvNone);
    PTop->SetShowCaption(false);
    Label1 = NewControl<TLabel>(this, PTop, "Label1", 8, 4, 540, 16);
    Label1->SetCaption("Please select from the following Slide Show Play Lists");
    LSearch = NewControl<TLabel>(this, PTop, "LSearch", 8, 24, 540, 16);
    LSearch->Font().SetStyle(fsBold);
    LSearch->SetVisible(false);

    PBottom = NewControl<TPanel>(this, this, "PBottom", 0, 184, 560, 76);
    PBottom->SetAlign(alBottom);
    PBottom->SetBevelOuter(bvNone);
    PBottom->SetShowCaption(false);
    PBottom->SetDoubleBuffered(true);
    CBSubFolder = NewControl<TCheckBox>(this, PBottom, "CBSubFolder", 8, 4, 260, 18);
    CBSubFolder->SetCaption("Show Sub Folder Play Lists");
    CBSubFolder->SetChecked(true);
    CBShowMe = NewControl<TCheckBox>(this, PBottom, "CBShowMe", 270, 4, 284, 18);
    CBShowMe->SetCaption("Show this screen the next time you select a folder");
    CBShowMe->SetChecked(PlayListSearches().ShowPlayListPickerOnFolder);
    BZarnell = NewControl<TButton>(this, PBottom, "BZarnell", 8, 36, 180, 30);
    BZarnell->SetCaption("&View Slide Show Play List");
    BZarnell->SetDefault(true);
    BEdit = NewControl<TButton>(this, PBottom, "BEdit", 196, 36, 180, 30);
    BEdit->SetCaption("&Edit Slide Show Play List");
    BNormal = NewControl<TButton>(this, PBottom, "BNormal", 384, 36, 100, 30);
    BNormal->SetCaption("&Exit");
    BNormal->SetCancel(true);
    // OpenPlayListPicker accepts mrYes alone as a choice, so mrNo closes the window without one.
    BNormal->SetModalResult(mrNo);
    SBHelp = NewControl<TSpeedButton>(this, PBottom, "SBHelp", 496, 36, 56, 30);
    SBHelp->SetCaption("Help");

    ScrollBox1 = NewControl<TScrollBox>(this, this, "ScrollBox1", 0, 44, 560, 140);
    ScrollBox1->SetAlign(alClient);
    ScrollBox1->SetColor(clNavy);
    ScrollBox1->QtScrollArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // While the primary button is up no control keeps the focus, so the arrow keys stay with the form.
    Timer1 = new TTimer(this);
    Timer1->SetInterval(200);
    Timer1->OnTimer = [this](TObject*) {
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) && ActiveControl()) SetActiveControl(nullptr);
    };

    BZarnell->OnClick = [this](TObject*) { ViewClick(false); };
    BEdit->OnClick = [this](TObject*) { ViewClick(true); };
    BNormal->OnClick = [this](TObject*) { EditRequested = false; };
    CBSubFolder->OnClick = [this](TObject*) { ShowSubFolderEntries(CBSubFolder->Checked()); };
    // The setting is written at the click, not when the window closes, so it is kept even if the
    // user leaves with Exit.
    CBShowMe->OnClick = [this](TObject*) {
        PlayListSearches().ShowPlayListPickerOnFolder = CBShowMe->Checked();
    };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "playlistsview"); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) { FormKeyDown(key); };
    // The work is posted instead of done here, so the search with its questions starts from the
    // message loop after the show event has returned.
    OnShow = [this](TObject*) { PostMessage(this, kPostShow); };
    SetMessageHandler(kPostShow, [this](TMessage&) { PostShow(); });
}

TFZarnellPlayList2::~TFZarnellPlayList2() = default;

void TFZarnellPlayList2::Setup(const std::string& currentFolder, const std::string& folder, int taggedCount,
                               std::vector<std::string>*, const std::vector<std::string>& paths) {
    currentFolder_ = currentFolder;
    // Must be stored before the first AddEntry, which compares each entry's folder with it to
    // decide whether to show the folder line. PostShow reads it too: an empty value starts the
    // search.
    folder_ = folder;
    taggedCount_ = taggedCount;
    if (folder.empty()) return;
    for (const auto& path : paths) AddEntry(ExtractFilePath(path), path, false);
    LayoutEntries();
}

TPlayListPanel* TFZarnellPlayList2::AddEntry(const std::string& entryFolder, const std::string& path,
                                             bool showFolder) {
    int top = 0;
    // The new entry goes below the summed heights of the existing ones. Tops are relative to the
    // visible part of the box, so the scroll position is taken off: with two entries of height h
    // and the box scrolled by 30, the third lands at 2h - 30.
    for (const TPlayListPanel* e : entries_) top += e->Height();
    // The form owns the panel, so it is freed with the window unless ClearEntries deletes it
    // earlier.
    auto* entry = new TPlayListPanel(this);
    entry->SetParent(ScrollBox1);
    entry->SetBounds(0, top - ScrollBox1->VertScrollPosition(), ScrollBox1->ClientWidth() - 50,
                     kPickerEntryHeight);
    entry->Folder = entryFolder;
    entry->FileName = path;
    entry->Label1->SetCaption(PickerEntryCaption(ReadPlayListCount(path), ReadPlayListTitle(path)));
    // Search results pass showFolder as true, as they can come from anywhere; for a folder's own
    // lists the line appears only on entries from another folder. The hint carries the folder as
    // given.
    if (showFolder || IsOtherFolderEntry(entryFolder, folder_)) {
        entry->Label2->SetCaption(PickerFolderLine(entryFolder));
        entry->Label2->SetHint(entryFolder);
    }
    // The list stores its preview as a name relative to its own folder, hence the prefix. An empty
    // name or the problem marker leads to the blank picture.
    const std::string preview = ReadPlayListPreview(path);
    ShowPreview(entry->Image1,
                preview.empty() || preview == kPlayListProblem ? std::string() : entryFolder + preview);
    entry->OnSelect = [this](TPlayListPanel* e) { SelectEntry(e); };
    // Selecting first matters, because the button's handler, ViewClick, works on the selected
    // entry and not on the one that was double-clicked.
    entry->OnView = [this](TPlayListPanel* e) {
        SelectEntry(e);
        BZarnell->Click();
    };
    entry->Show();
    entries_.push_back(entry);
    return entry;
}

void TFZarnellPlayList2::LayoutEntries() {
    if (entries_.empty()) return;
    // The entries fill the box's width: it scrolls up and down only.
    QAbstractScrollArea* area = ScrollBox1->QtScrollArea();
    const int frame = 2 * area->frameWidth();
    const int count = static_cast<int>(entries_.size());
    // Room for the vertical scroll bar is reserved only when there are more entries than the box
    // shows at once; otherwise the entries may use that width.
    const int scrollBar =
        count > kPickerVisibleEntries ? area->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int boxClientWidth = ScrollBox1->Width() - frame - scrollBar;
    int widest = 0;
    for (TPlayListPanel* e : entries_) {
        e->SetAnchors(akLeft | akTop | akRight);
        widest = std::max(widest, TextWidthOf(e->Label1) + e->Label1->Left());
    }
    SelectEntry(entries_.front());
    const PickerLayout layout = LayoutPickerEntries(count, widest, boxClientWidth);
    // The box fills what the top and bottom panels leave, so the form changes by the difference
    // between the wanted and present box height. With a box of 140, a frame of 2 and a wanted
    // inner height of 188, the client height goes from 260 to 260 + 188 + 2 - 140 = 310, and the
    // box becomes 190.
    SetClientHeight(ClientHeight() + layout.boxClientHeight + frame - ScrollBox1->Height());
    if (layout.boxClientWidth != boxClientWidth)
        SetClientWidth(ClientWidth() + layout.boxClientWidth - boxClientWidth);
    for (TPlayListPanel* e : entries_) e->SetWidth(layout.boxClientWidth);
    ScrollBox1->UpdateScrollRange();
}

void TFZarnellPlayList2::SelectEntry(TPlayListPanel* entry) {
    // Every other entry is repainted, not just the previously selected one, so no second entry can
    // stay white. A null entry clears the colours but leaves selected_ as it was, so the caller
    // has to reset it.
    for (TPlayListPanel* e : entries_) {
        if (e == entry) continue;
        e->SetColor(kEntryColor);
        e->Label1->Font().SetColor(kEntryCaption);
        e->Label1->Font().SetStyle(0);
        e->Label2->Font().SetColor(kEntryFolder);
    }
    if (!entry) return;
    ScrollBox1->ScrollInView(entry);
    entry->SetColor(kSelectedColor);
    entry->Label1->Font().SetColor(kSelectedCaption);
    entry->Label1->Font().SetStyle(fsBold);
    entry->Label2->Font().SetColor(kSelectedFolder);
    selected_ = entry;
}

void TFZarnellPlayList2::ClearEntries() {
    for (TPlayListPanel* e : entries_) delete e;
    entries_.clear();
    // The pointer would otherwise refer to a deleted panel, and ViewClick and SelectNext would use
    // it.
    selected_ = nullptr;
}

// Moves among the visible entries, so hidden sub-folder lists are stepped over. If nothing visible
// is selected, the first visible entry is taken whatever the step. There is no wrap-around: with
// three visible entries and the last selected, a step of 1 gives index 3 and the selection stays.
void TFZarnellPlayList2::SelectNext(int step) {
    std::vector<TPlayListPanel*> visible;
    for (TPlayListPanel* e : entries_)
        if (e->Visible()) visible.push_back(e);
    if (visible.empty()) return;
    auto at = std::find(visible.begin(), visible.end(), selected_);
    if (at == visible.end()) {
        SelectEntry(visible.front());
        return;
    }
    const auto index = static_cast<int>(at - visible.begin()) + step;
    if (index >= 0 && index < static_cast<int>(visible.size()))
        SelectEntry(visible[static_cast<std::size_t>(index)]);
}

void TFZarnellPlayList2::FormKeyDown(Word& key) {
    if (key == VK_UP) {
        SelectNext(-1);
        // Zeroing the key marks it as handled, so it is not passed on to a control or used as a
        // button shortcut.
        key = 0;
    } else if (key == VK_DOWN) {
        SelectNext(1);
        key = 0;
    } else if (key == VK_ESCAPE) {
        key = 0;
        Close();
    }
}

void TFZarnellPlayList2::ViewClick(bool edit) {
    // A hidden entry is refused like a missing one, so the user cannot open a list that is not on
    // screen. The message depends on whether there are entries at all.
    if (!selected_ || !selected_->Visible()) {
        core::AskMessageDlg(entries_.empty()
                                ? "There were NO Slide Show Play Lists found"
                                : "Please SELECT a Slide Show Play List from the available ones listed.",
                            core::mtInformation, core::mbOK);
        return;
    }
    ChosenFile = selected_->FileName;
    ChosenFolder = selected_->Folder;
    // This is the caption shown in the entry, as PickerEntryCaption built it from count and title,
    // not the bare title from the list file.
    ChosenTitle = selected_->Label1->Caption();
    EditRequested = edit;
    // Setting the result ends the modal run, so the fields above have to be filled by then.
    SetModalResult(mrYes);
}

// Goes by the present position, not by the order in entries_, and moves hidden entries as well as
// visible ones.
void TFZarnellPlayList2::MoveEntriesBelow(TPlayListPanel* entry, int step) {
    for (TPlayListPanel* e : entries_)
        if (e != entry && e->Top() > entry->Top()) e->SetTop(e->Top() + step);
}

void TFZarnellPlayList2::ShowSubFolderEntries(bool shown) {
    for (TPlayListPanel* e : entries_) {
        // Lists of the picker's own folder stay on screen whatever the check box says.
        if (!IsOtherFolderEntry(e->Folder, folder_)) continue;
        // The entries below slide up in two half-height steps, each painted and held briefly so
        // that the movement can be seen, and the entry itself is hidden after that. Showing runs
        // the other way: the entry appears first and the ones below then move down.
        if (!shown && e->Visible()) {
            for (int i = 0; i < 2; ++i) {
                MoveEntriesBelow(e, -kPickerEntryHeight / 2);
                Repaint();
                core::DelayWithMessages(50);
            }
            core::DelayWithMessages(50);
            e->Hide();
        } else if (shown && !e->Visible()) {
            e->Show();
            for (int i = 0; i < 2; ++i) {
                MoveEntriesBelow(e, kPickerEntryHeight / 2);
                Repaint();
                core::DelayWithMessages(50);
            }
        }
    }
    // If the selected entry has just been hidden, the first visible one takes over. When none is
    // left, SelectEntry(nullptr) only resets the colours, so selected_ is cleared here.
    if (selected_ && !selected_->Visible()) {
        const auto visible =
            std::find_if(entries_.begin(), entries_.end(), [](TPlayListPanel* e) { return e->Visible(); });
        SelectEntry(visible == entries_.end() ? nullptr : *visible);
        if (visible == entries_.end()) selected_ = nullptr;
    }
    ScrollBox1->UpdateScrollRange();
}

void TFZarnellPlayList2::PostShow() {
    if (folder_.empty()) SearchPlayLists();
    BringToFront();
    // Without a search the LSearch line stays hidden, and the heading is made larger and moved
    // down into the free space.
    if (!searchShown_) {
        Label1->SetTop(8);
        Label1->Font().SetSize(10);
    }
}

// Walks each root and collects the play-list files in found, adding an entry for each at once so
// the user sees progress. These entries are provisional: SearchPlayLists throws them away and
// rebuilds them in sorted order. Stopping ends the walk and skips the remaining roots, but keeps
// what was found so far.
void TFZarnellPlayList2::RunSearch(PlayListSearchScope scope, std::vector<std::string>& found,
                                   core::TFZarnellCancel& progress) {
    const SearchFences fences;
    const std::vector<std::string> roots =
        SearchRoots ? SearchRoots(scope) : DefaultSearchRoots(scope, currentFolder_);
    // True for the search of all drives as well: each drive is walked from its own root, so
    // crossing into another mount would report its lists twice.
    const bool oneDrive = scope != PlayListSearchScope::CurrentFolder;
    for (const std::string& rootIn : roots) {
        const std::string root = IncludeTrailingPathDelimiter(rootIn);
        bool abort = false, isRoot = false;
        TStringList names, rejected;
        TList sizes, dates;
        const QFontMetrics metrics(progress.StatusBar1->Font().ToQFont());
        core::BuildFileList(
            true, root, abort, isRoot, core::kListAllFiles, core::kNoFolders, rejected, sizes, dates, names,
            [&](const std::string& folder, const std::string& name, int count, bool& stop, bool& skip) {
                // Files are collected here, not listed; folders are entered unless fenced off.
                const std::string full = folder + name;
                // lstat does not follow links, so a link to a folder is treated as a file and not
                // entered, which keeps linked loops out of the walk. A name whose lstat fails
                // takes the same path.
                struct stat st {};
                const bool isFolder = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
                if (isFolder) {
                    if (name != "." && name != ".." && !fences.Enters(full + "/", root, oneDrive))
                        skip = true;
                } else {
                    // Skipping keeps the file out of the names list that BuildFileList fills; the
                    // matches are kept in found instead.
                    skip = true;
                    if (IsPlayListFileName(name)) {
                        found.push_back(full);
                        AddEntry(folder, full, true);
                    }
                }
                // Repainting and handling messages for every name would slow the walk, so both are
                // done at each 250th, and the status text and bar at each 1000th.
                if (count % 250 == 0) {
                    Repaint();
                    Application->ProcessMessages();
                }
                if (count % 1000 == 0) {
                    std::string text;
                    core::FitTextToWidth(progress.StatusBar1->Width() - 8, "Searching:" + folder, metrics,
                                         text);
                    progress.SetPanelText(0, text);
                    // The total is not known in advance, so the bar runs round: at 21000 names it
                    // stands at 1000 of 20000.
                    progress.SetProgress(count % 20000, 20000);
                    progress.ProcessOwnMessages();
                }
                // Runs for every name reported, before Cancelled is read, so a handler that
                // cancels stops the walk at that same name.
                if (OnSearchProgress) OnSearchProgress(progress, count);
                if (progress.Cancelled) stop = true;
            },
            core::kWholeTree);
        if (progress.Cancelled) break;
    }
}

void TFZarnellPlayList2::SearchPlayLists() {
    // RunSearch handles messages while it works, so the form is disabled to keep the user from
    // choosing an entry that is about to be deleted. It is enabled again as the last step, and a
    // return added in between would have to do the same.
    SetEnabled(false);
    ClearEntries();
    const std::string drive = PlayListDriveOf(currentFolder_.empty() ? std::string("/") : currentFolder_);
    const int choice = core::ShowMultiAsk(
        "How to search:",
        "You can search your system for Slide Show Play Lists, in case you have forgotten where they are "
        "located.",
        "There are 3 ways in which you can search:\r    1. Search all of your hard drives\r    2. Search "
        "your "
        "current drive\r    3. Search your current folder and ALL it's sub folders.\r\rPlease select your "
        "searching choice:",
        core::mtInformation, 3, "+&All Hard Drives|Search all hard drives for Play Lists",
        "Current Hard &Drive (" + drive + ")|Search current drive letter for Play Lists",
        "-Current &Folder && Sub Folders|Search current folder and all it's sub-folders and sub-sub-folders "
        "for "
        "Play Lists");
    // The answer is used as the enum value, so it is forced into 1 to 3; a result of 0, for
    // instance, becomes 1, the search of all drives. The index into the two text tables is this
    // value minus one.
    const auto scope = static_cast<PlayListSearchScope>(std::clamp(choice, 1, 3));
    core::TFZarnellCancel progress(this);
    progress.AfterConstruction();
    progress.ShowProgressWindow("Searching for Slide Show Play Lists (.plylst)...", "Stop Searching", this);
    LSearch->SetVisible(true);
    // Search results are not relative to a picker folder, so the sub-folder switch has nothing to
    // separate.
    CBSubFolder->SetVisible(false);
    searchShown_ = true;
    static const char* const kUse[] = {
        "+&Use Remembered List (Quicker)|Quickly display all known play lists as of the last drive search",
        "+&Use Remembered List (Quick)|Quickly display all known play lists as of the last current drive "
        "search",
        "+&Use Remembered List (Quick)|Quickly display all known play lists as of the last current folder "
        "search"};
    const std::string again[] = {
        "-&Search All Drives Again (Slower)|Spend the time to search all drives to make sure you find ALL "
        "play lists",
        "-&Search Current Drive (" + drive +
            ") Again (Slow)|Spend the time to search the current drives to make sure you find ALL play lists",
        "-&Search Folder Again (Slow)|Spend the time to search the current folder to make sure you find ALL "
        "play "
        "lists"};
    const int index = static_cast<int>(scope) - 1;
    LSearch->SetCaption(scope == PlayListSearchScope::AllDrives ? "Search result for: Search ALL Drives"
                        : scope == PlayListSearchScope::CurrentDrive
                            ? "Search result for: Search Current Drive (" + drive + ")"
                            : "Search result for: Search Current Folder");
    // The second question is asked only if a result for this scope and folder is remembered;
    // otherwise the search runs at once. Answer 1 takes the remembered list, and any other answer
    // searches again.
    bool useRemembered = false;
    if (RememberedPlayListSearch(scope, currentFolder_)) {
        useRemembered = core::ShowMultiAsk(
                            "Searching for Slide Show Play Lists...",
                            "You have already performed this search on your system.",
                            "You have the choice of using the previous list, or searching all over again.\r\r"
                            "Please select your search mode:",
                            core::mtInformation, 2, kUse[index], again[index]) == 1;
    }
    PlayListSearchMemory& memory = PlayListSearches();
    // This is a reference into the shared search memory, so the assignment after the search
    // updates what later pickers are offered, and the entries below are built from it in both
    // cases.
    std::vector<std::string>& remembered =
        scope == PlayListSearchScope::AllDrives      ? memory.FoundPlayListsAllDrives
        : scope == PlayListSearchScope::CurrentDrive ? memory.FoundPlayListsDrive
                                                     : memory.FoundPlayListsFolder;
    if (!useRemembered) {
        std::vector<std::string> found;
        RunSearch(scope, found, progress);
        remembered = SortPlayListsByFolderAndTitle(found);
        // The drive or folder is noted beside the result because those two lists hold for one
        // place only; the list for all drives needs no such note.
        if (scope == PlayListSearchScope::CurrentDrive) memory.FoundPlayListsDriveName = drive;
        if (scope == PlayListSearchScope::CurrentFolder)
            memory.FoundPlayListsFolderName = IncludeTrailingPathDelimiter(currentFolder_);
    }
    // Removes the entries added during the walk, which are in the order of discovery; without this
    // each list would appear twice.
    ClearEntries();
    for (const std::string& path : remembered) AddEntry(ExtractFilePath(path), path, true);
    progress.Close();
    LayoutEntries();
    SetEnabled(true);
}

PlayListPickerResult OpenPlayListPicker(const PlayListPickerRequest& request, std::vector<std::string>& paths,
                                        std::vector<std::string>& filesList) {
    // Paths that the caller already has are shown as they are and save a new scan of the folder.
    // With an empty folder they are cleared, and the search keeps its results in the shared memory
    // instead of putting them here.
    if (request.folder.empty())
        paths.clear();
    else if (paths.empty())
        FindFolderPlayLists(request.folder, true, paths);
    TFZarnellPlayList2 picker(nullptr);
    picker.AfterConstruction();
    picker.Setup(request.currentFolder, request.folder, request.taggedCount, &filesList, paths);
    PlayListPickerResult result;
    result.chosen = picker.ShowModal() == mrYes;
    // Copied before the test for a choice, so it is set even when the picker was left without one;
    // the other fields stay empty then.
    result.editRequested = picker.EditRequested;
    if (!result.chosen) return result;
    result.file = picker.ChosenFile;
    result.listFolder = picker.ChosenFolder;
    result.title = picker.ChosenTitle;
    // The list's files are read only after a choice, so filesList keeps its former content when
    // the user leaves.
    ReadPlayListFiles(result.file, filesList);
    return result;
}

// Gives the result through separate arguments. Without a choice it returns false and leaves file,
// listFolder and title untouched, while editRequested is set either way and paths may have been
// filled or cleared.
bool OpenPlayListPicker(int taggedCount, const std::string& currentFolder, const std::string& folder,
                        std::string& file, bool& editRequested, std::vector<std::string>& paths,
                        std::vector<std::string>& filesList, std::string& title, std::string& listFolder) {
    const PlayListPickerResult r = OpenPlayListPicker(
        {.taggedCount = taggedCount, .currentFolder = currentFolder, .folder = folder}, paths, filesList);
    editRequested = r.editRequested;
    if (!r.chosen) return false;
    file = r.file, listFolder = r.listFolder, title = r.title;
    return true;
}

}  // namespace mainwindow
