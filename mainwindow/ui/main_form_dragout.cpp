// main_form_dragout.cpp — dragging files out of the main window: the 20-pixel threshold over the
// picture, the files of a drag (the current file, one path, a list), the thumbnail view's drag, and
// the decision of what a drop hands over: the files themselves (with their voice memos and comments
// when wanted), shortcuts to them, or copies made smaller as JPEG files.
//
// The questions of a drop cannot wait inside another program's drop, so they are asked when the
// threshold is passed, before the drag runs. Outside the program only copying is offered; a move
// (Shift held) that lands outside shows "Can't MOVE files...". The temporary files a drop makes
// get names of their own in the run's private temporary folder and are deleted when the window
// closes; a drop given up while it is prepared, or a drag that nothing takes, deletes its own at
// once and leaves the list of files as it came. A picture whose conversion fails is handed over
// as it is, and the error says so.
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <optional>

#include <unistd.h>

#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/base/size_fitting.h"
#include "core/base/windows_version.h"
#include "core/files/companions.h"
#include "core/files/file_operations.h"
#include "core/files/operation_preparation.h"
#include "core/pictures/picture_display.h"
#include "core/pictures/picture_save.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "formats/raster/picture_drawing.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"

namespace mainwindow {

namespace {

// Prepares the files of a drag and hands them to Qt or to the thumbnail view. Either route asks
// its questions first: StartFileDrag for the picture and given lists, ListViewDroppedStart for the
// main thumbnail view, and both use DropSourceFiles to keep the result until the drop.
// DropFilesOutside does the preparing, rewriting the list in place with shortcuts, smaller copies
// or the files themselves and adding companions at the end. Temporary files are recorded in
// DragTemps, so that an abandoned drag can remove its own while files already handed over stay
// until DeleteDragTemps.
enum class DropMode { Normal, Shortcut, Convert };

void ShowCannotMove() {
    core::ShowMultiAsk("Can't MOVE files...",
                       "You DROPPED the files outside of K7 - Tolvaro. You are NOT ALLOWED to drop while "
                       "MOVING the files outside "
                       "of the K7 - Tolvaro program. You need to COPY instead of MOVE. You can perform the "
                       "COPY operation by "
                       "holding down on the CTRL key while dragging.",
                       "As long as you are dragging/dropping within the program, you can use the MOVE or "
                       "COPY functionality. You "
                       "may NOT MOVE files to a window that is outside of K7 - Tolvaro.",
                       core::mtWarning, 1, "-&Ok");
}

// The run's private temporary folder (the system's before start-up).
std::string DropTempFolder() {
    return core::TempFolder.empty() ? core::GetTempFolder() : core::TempFolder;
}

// Goes by the extension alone, in either case of letters; the file is not opened.
bool IsLnk(const std::string& path) {
    return UpperCase(ExtractFileExt(path)) == ".LNK";
}

// A copy of a companion beside the converted picture: its name followed by the companion's extension.
std::string CopyCompanionBeside(const std::string& companion, const std::string& converted,
                                DragTempList& temps) {
    // The extension is added to the whole name and replaces nothing: for a picture made as
    // Sea.jpg, the memo Beach.wav becomes Sea.jpg.wav.
    const std::string target = converted + ExtractFileExt(companion);
    int answer = core::kAnswerYesToAll;
    // An empty result tells the caller to leave this companion out. The copy is recorded for
    // deletion only once it exists.
    if (!core::CopyFileWithOverwritePrompt(companion, target, 0, "", answer, false, false)) return {};
    temps.Add(target);
    return target;
}

// The operation of the shortcut question for a drag out of the program.
constexpr int kShortcutQuestionDrop = 2;

// Cancel in the progress window: true to abort the drop, false to carry on.
bool AskAbortDrop(bool shortcuts) {
    // The question returns the number of the button, counted from 1, so anything but Abort,
    // closing the box included, carries on with the drop.
    return core::ShowMultiAsk(
               shortcuts ? "Drop Canceled..." : "Reduction Canceled...",
               shortcuts ? "You chose to cancel the drop operation."
                         : "You chose to cancel the resize operation.",
               "You now have two choices to select from:\r\r    1. You can ABORT the DRAG/DROP "
               "operation. It would be as though you never did the DRAG/DROP operation at "
               "all.\r\r    2. You can CONTINUE the DRAG/DROP operation. Just in case you "
               "pressed the cancel button by mistake!",
               core::mtWarning, 2, "+&Abort", "&Continue") == 1;
}

// What a drop's preparation changes on the screen comes back however it ends: the cursor and the
// owner's busy state.
class DropScreenState {
public:
    // Only binds the references. Until Enter runs both flags are false and the destructor restores
    // nothing.
    DropScreenState(TControl& owner, core::TBusyState& busy) : owner_(owner), busy_(busy) {}
    ~DropScreenState() {
        // Each part has its own flag, so if setting the busy state throws inside Enter, the cursor
        // alone is put back.
        if (cursorSet_) Screen->SetCursor(cursor_);
        if (busySet_) core::RestoreBusyState(owner_, busy_);
    }
    // A copy would restore the cursor and the busy state a second time.
    DropScreenState(const DropScreenState&) = delete;
    DropScreenState& operator=(const DropScreenState&) = delete;
    // The old cursor is read before it is replaced. The busy state must already have been saved
    // into busy_ by the caller, since this only switches it on.
    void Enter() {
        cursor_ = Screen->Cursor();
        cursorSet_ = true;
        Screen->SetCursor(crAppStart);
        core::SetBusyState(owner_, busy_, false);
        busySet_ = true;
    }

private:
    // Both are references, so the control and the saved state must outlive this object;
    // DropFilesOutside declares its busy state before the guard for that reason.
    TControl& owner_;
    core::TBusyState& busy_;
    TCursor cursor_ = crDefault;
    bool cursorSet_ = false, busySet_ = false;
};

}  // namespace

void TFZarnell1::BuildDragOut() {
    Image1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int x, int y) {
        Image1MouseDown(shift, x, y);
    };
    Image1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Image1MouseUp(); };
    // The drag starts from a message and not in the mouse handler itself, so DragShift and
    // DragPoint must be filled in before the message is sent. Kind 0 makes StartFileDrag take the
    // files from the list.
    SetMessageHandler(msg::StartDragOut,
                      [this](TMessage&) { StartFileDrag(DragShift, DragPoint.X, DragPoint.Y, 0, {}); });
    // The three handlers belong together: the start asks and prepares, the drop hands over, and
    // the end cleans up and accepts drops again.
    CoolListView1->clvOnDroppedStart = [this](TObject*) { return ListViewDroppedStart(); };
    CoolListView1->clvOnDropped = [this](TObject*, browser::TDragType type, bool& go) {
        ListViewDropped(type == browser::dtMove, go);
    };
    CoolListView1->clvOnDroppedEnd = [this](TObject*) { ListViewDroppedEnd(); };
}

// Remembers where the button went down; DragThresholdPassed measures the distance from this point.
void TFZarnell1::Image1MouseDown(TShiftState, int x, int y) {
    DragOrigin = TPoint(x, y);
}

void TFZarnell1::Image1MouseUp() {
    // The point (-1, -1) stands for no press in progress.
    DragOrigin = TPoint(-1, -1);
}

bool TFZarnell1::DragThresholdPassed(TShiftState shift, int x, int y) const {
    return core::IsDragDistanceReached(DragOrigin.X, DragOrigin.Y, (shift & ssLeft) != 0,
                                       (shift & ssRight) != 0, x, y);
}

// Runs a drag from threshold to clean-up. Kind 0 works out the files from the files list, any
// other kind uses the list passed in. The result is true once the questions have been reached,
// even if the user cancelled them or nothing took the files; it is false below the threshold or
// with no files.
bool TFZarnell1::StartFileDrag(TShiftState shift, int x, int y, int kind,
                               const std::vector<std::string>& files) {
    // Tested before any state is pushed, so this return has nothing to undo.
    if (!DragThresholdPassed(shift, x, y)) return false;
    DropSourceFiles.clear();
    // Matched by PopDropState at the end. No return lies between the two, and an added one would
    // have to pop first.
    PushDropState();
    SetWindowDropAcceptance(0);
    bool ran = false;
    const bool move = (shift & ssShift) != 0;
    if (kind == 0) {
        // With no current row the placeholder name keeps the list from being empty, so the
        // questions are still asked. DropFileSource1Drop then either replaces it with real files
        // or calls the drag off.
        const int at = LBFileNames->ItemIndex();
        DropSourceFiles.push_back(at >= 0 ? Startup.CurrentFolder + LBFileNames->Items()[at]
                                          : Startup.CurrentFolder + "?.Bmp");
    } else {
        DropSourceFiles = files;
    }
    if (!DropSourceFiles.empty()) {
        // The drop's questions come now, before the drag runs.
        bool go = true;
        if (kind == 0)
            DropFileSource1Drop(move, go);
        else
            go = DropFilesOutside(DropSourceFiles, {.owner = this, .busyCallbacks = true});
        // The press is used up once the questions have been asked, so further mouse movement does
        // not count from the old point.
        DragOrigin = TPoint(-1, -1);
        ran = true;
        // Both tests are needed: the user may have cancelled, or the preparation may have left no
        // files.
        if (go && !DropSourceFiles.empty()) {
            // Zero equals Qt::IgnoreAction, so a drag that never gets to run counts as one that
            // nothing took, and its temporary files are removed below.
            int action = 0;
            core::ExecuteFileDrag([&] {
                // When a runner is set it replaces the Qt drag completely. Its result is compared
                // with Qt's drop actions, so it has to return 0 when nothing took the files.
                if (FileDragRunner) {
                    action = FileDragRunner(DropSourceFiles, move);
                    return;
                }
                auto* data = new QMimeData;  // owned by the drag
                QList<QUrl> urls;
                for (const std::string& f : DropSourceFiles)
                    urls.append(QUrl::fromLocalFile(QString::fromStdString(f)));
                data->setUrls(urls);
                auto* drag = new QDrag(this);
                drag->setMimeData(data);
                // Blocks until the drag ends. Copying is both the only action offered and the
                // default, so a target cannot ask for the originals to be moved.
                action = static_cast<int>(drag->exec(Qt::CopyAction, Qt::CopyAction));
                drag->deleteLater();
            });
            // A move (Shift held) that nobody inside took: outside the program only copies go.
            const bool shiftNow = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
            // Shift counts if it was held when the drag began or is held now. The message is left
            // out over the program's own windows, where moving is allowed.
            if (action == Qt::IgnoreAction && (move || shiftNow) && !core::IsMouseOverProgramWindow())
                ShowCannotMove();
            // Nothing took the files (Esc, or the target refused them): what the drag made goes.
            if (action == Qt::IgnoreAction) DragTemps.DiscardThisDrag();
        }
    }
    PopDropState();
    return ran;
}

// Asks whether the current file or the ticked ones are meant, collects them into DropSourceFiles
// and has DropFilesOutside prepare them. continueDrop comes back false on a cancel at either stage
// and also when no file remains.
void TFZarnell1::DropFileSource1Drop(bool move, bool& continueDrop) {
    int itemIndex = -1, lastChecked = -1;
    bool proceed = false, currentOnly = false;
    std::vector<bool> checked;
    core::AskCurrentOrCheckedFiles(LBFileNames, itemIndex, lastChecked, "Drag/Drop", proceed, checked, 0,
                                   currentOnly);
    if (!proceed) {
        continueDrop = false;
        return;
    }
    // Cleared only after the question has been answered, so a cancel leaves the list untouched.
    DropSourceFiles.clear();
    const TStrings& lines = LBFileNames->Items();
    for (int i = 0; i < lines.Count(); ++i)
        if (currentOnly ? i == itemIndex : checked[static_cast<std::size_t>(i)]) {
            // Each path goes through a fresh list and only its first result is kept, so a row adds
            // one file at most, and none if the call adds nothing.
            TStringList one;
            core::AddPathWithVirtualStore(one, Startup.CurrentFolder + lines[i]);
            if (one.Count() > 0) DropSourceFiles.push_back(one[0]);
        }
    continueDrop = DropFilesOutside(
        DropSourceFiles, {.move = move, .overProgram = OverProgram, .owner = this, .busyCallbacks = true});
}

bool TFZarnell1::ListViewDroppedStart() {
    // The view's own drag: the questions are asked now, before the drag runs.
    SetWindowDropAcceptance(0);
    bool go = true;
    // Taken before the questions, which may run for a while and let the selection change.
    listViewSelectionAtStart_ = LBFileNames->ItemIndex();
    listViewDropTaken_ = false;
    // Passed as a copy whatever keys are held, so the refusal to move out of the program does not
    // apply to this drag.
    DropFileSource1Drop(false, go);
    listViewDropReady_ = go;
    return go;
}

// The drag type is ignored, because the questions were settled when the drag started and
// DropSourceFiles already holds the outcome.
void TFZarnell1::ListViewDropped(bool, bool& continueDrop) {
    // The view asks for its files when the drop lands: what the questions prepared.
    continueDrop = listViewDropReady_;
    if (!continueDrop) return;
    // Marks the files as handed over; from here ListViewDroppedEnd must not delete the temporary
    // ones, which the target may still be reading.
    listViewDropTaken_ = true;
    TStringList& files = CoolListView1->DropFiles();
    files.Clear();
    for (const std::string& f : DropSourceFiles) files.Add(f);
}

// Runs at the end of the view's drag, whatever its outcome. Both flags are reset so that a late
// request cannot hand over the files of a finished drag.
void TFZarnell1::ListViewDroppedEnd() {
    // A drag that ended without the target asking for its files dropped nothing.
    if (listViewDropReady_ && !listViewDropTaken_) DragTemps.DiscardThisDrag();
    listViewDropReady_ = false;
    listViewDropTaken_ = false;
    // Undoes the 0 set in ListViewDroppedStart; the window takes drops again.
    SetWindowDropAcceptance(1);
}

// Does for any thumbnail view what DropFileSource1Drop does for the files list, and leaves the
// result in the view's own DropFiles. The shared question works on a check list, so a hidden one
// is built from the view. plainDrop hands the files over as they are, without questions.
void TFZarnell1::PrepareThumbnailDragOut(browser::TCoolListView* view, TForm* owner, bool move,
                                         bool& continueDrop, bool plainDrop) {
    // Without a view nothing is touched, continueDrop included, so the caller's own value stands.
    if (!view) return;
    TStringList& dropped = view->DropFiles();
    // Emptied first, so that every early return below leaves the view with nothing to hand over.
    dropped.Clear();
    // A hidden check list of the view's items in display order, checked like their records.
    auto list = std::make_unique<core::TCheckListBoxFix>(owner ? static_cast<TComponent*>(owner) : this);
    // Hidden before it gets a parent, so it never shows on the window.
    list->SetVisible(false);
    list->SetParent(owner ? static_cast<TWinControl*>(owner) : this);
    std::vector<std::string> names;
    for (int i = 0; i < view->ItemCount(); ++i) {
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string name;
        // An item without file data gets no row. Rows are added to names and to the list together,
        // so an index in one is valid in the other; it is not an index into the view.
        if (!view->GetItemFileData(i, record, dataIndex, name)) continue;
        names.push_back(name);
        list->Items().Add(name);
        list->SetChecked(list->Items().Count() - 1, record && record->State.Checked != 0);
    }
    const int highlighted = view->SelCount();
    const int first = std::max(view->NextSelected(-1), 0);
    // With nothing highlighted, NextSelected's negative result has become 0 and the first row is
    // chosen. The index is held to the last row, and an empty list gets -1.
    list->SetItemIndex(names.empty() ? -1 : std::min(first, static_cast<int>(names.size()) - 1));
    int itemIndex = -1, lastChecked = -1;
    bool proceed = false, currentOnly = false;
    std::vector<bool> checked;
    core::AskCurrentOrCheckedFiles(list.get(), itemIndex, lastChecked, "Drag/Drop", proceed, checked, 0,
                                   currentOnly);
    if (!proceed) {
        continueDrop = false;
        return;
    }
    std::vector<std::string> files;
    if (currentOnly) {
        // The user picked the current file alone although several are highlighted, so the message
        // says that only one will go.
        if (highlighted > 1)
            core::ShowMultiAsk(
                "Only ONE file being dropped...",
                view->CheckBoxes()
                    ? "If you want to drop MULTIPLE files, then you need to CHECKMARK/TAG the thumbnails "
                      "to drop BEFORE doing the drag/drop operation.\r\rOnly the first highlighted file "
                      "will now be dropped!"
                    : "You have highlighted a bunch of files, but only the FIRST one will be dropped.",
                "", core::mtWarning, 1, "-&Ok");
        // The index can be -1 when the list is empty; then no file is added and DropFilesOutside
        // returns false.
        if (itemIndex >= 0 && itemIndex < static_cast<int>(names.size()))
            files.push_back(names[static_cast<std::size_t>(itemIndex)]);
    } else {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (checked[i]) files.push_back(names[i]);
    }
    // The hidden list is no longer needed and goes before the preparation, which may open dialogs
    // and take long.
    list.reset();
    // A plain drop is treated as landing on the program, which skips the move refusal, the notes
    // check, the options and any conversion.
    continueDrop = DropFilesOutside(
        files,
        {.move = move, .overProgram = OverProgram || plainDrop, .owner = owner, .noQuestions = plainDrop});
    if (!continueDrop) return;  // the view hands over nothing
    for (const std::string& f : files) dropped.Add(f);
}

// Fits the picture into the limits both as given and turned, and keeps the larger result. For 3000
// x 4000 with limits of 1600 x 1200, the box as given yields 900 x 1200 and the turned box 1200 x
// 1600, so the second is used. Only the box is turned, never the picture.
void TFZarnell1::FitDroppedPicture(int width, int height, int maxWidth, int maxHeight, int& newWidth,
                                   int& newHeight) {
    // A limit of zero or less means no limit on that side.
    const auto box = [](int v) { return v <= 0 ? 65535u : static_cast<std::uint32_t>(v); };
    std::uint32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    bool fits = false;
    core::FitSizeNoEnlarge(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                           box(maxWidth), box(maxHeight), w1, h1, fits);
    // The box turned: a portrait picture fits a landscape box better on its side.
    core::FitSizeNoEnlarge(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                           box(maxHeight), box(maxWidth), w2, h2, fits);
    // Sides are at most 65535, so the products still fit in 32 unsigned bits. On a tie the box as
    // given wins.
    const bool second = w2 * h2 > w1 * h1;
    newWidth = static_cast<int>(second ? w2 : w1);
    newHeight = static_cast<int>(second ? h2 : h1);
}

// Takes the request as separate arguments and returns the result through continueDrop; the other
// overload does the work.
void TFZarnell1::DropFilesOutside(std::vector<std::string>& files, bool move, bool& continueDrop,
                                  bool overProgram, TForm* owner, bool noQuestions, bool busyCallbacks) {
    continueDrop = DropFilesOutside(files, {.move = move,
                                            .overProgram = overProgram,
                                            .owner = owner,
                                            .noQuestions = noQuestions,
                                            .busyCallbacks = busyCallbacks});
}

// Turns the list into what the target will receive, in place. Over the program the list is passed
// through as it is; outside, the user picks a mode and each entry is replaced accordingly. False
// means there is to be no drop, either because it was refused or cancelled or because the list is
// empty.
bool TFZarnell1::DropFilesOutside(std::vector<std::string>& files, const DropOutsideRequest& request) {
    const bool move = request.move, overProgram = request.overProgram;
    const bool noQuestions = request.noQuestions, busyCallbacks = request.busyCallbacks;
    TForm* owner = request.owner;
    // The temporary files made from here on belong to this drop (and go when it is given up).
    DragTemps.BeginDrag();
    // 1. No moves out of the program.
    if (move && !overProgram) {
        ShowCannotMove();
        return false;
    }
    TControl* ownerControl = owner ? static_cast<TControl*>(owner) : this;
    // Saved here but switched on only by DropScreenState further down, so the returns before that
    // have no busy state to restore.
    core::TBusyState busy;
    if (busyCallbacks)
        SaveWindowBusyState(*ownerControl, busy);
    else
        core::SaveBusyState(*ownerControl, busy, nullptr, nullptr, nullptr);
    const bool single = files.size() == 1;
    // 3. Notes records do not follow files dropped outside.
    if (!overProgram && !CheckDropForDbEntries("Drop", files, true)) return false;
    // 4. The drop mode.
    DropMode mode = DropMode::Normal;
    // asked records that the user saw the options, and later decides whether a progress window
    // appears. companions stays false for shortcuts, which never bring annotations along.
    bool companions = false, asked = false;
    DropSmallerSettings smaller;
    if (!overProgram && !noQuestions) {
        asked = true;
        // Goes round again only after Help; any other answer settles the mode or ends the drop.
        for (bool asking = true; asking;) {
            asking = false;
            const int answer = core::ShowMultiAsk(
                "ShortCut / JPGConvert Options...",
                "You can drop the files Normally or as ShortCuts or JPGConverted.",
                "A NORMAL drop hands the files themselves to the program you drop them on. A SHORTCUT drop "
                "hands "
                "over shortcuts that point to the files. JPGCONVERT makes smaller JPEG copies of the photos "
                "(handy for e-mail) and drops those instead; your photos stay as they are.\r\rWhat do you "
                "want to "
                "do?",
                core::mtInformation, 5, "+&Normal Drop", "&ShortCut Drop", "&JPGConvert", "-&Cancel",
                "&Help");
            if (answer == 1) {
                // Looking for companions stops at the first one found and is skipped for long
                // lists: 101 files bring up the question straight away, 100 are examined.
                bool anyCompanion = files.size() > 100;
                for (std::size_t i = 0; i < files.size() && !anyCompanion; ++i) {
                    std::string name, voice, text, comment;
                    bool has = false, named = false;
                    core::DescribeFileCompanions(files[i], name, voice, text, has, named, comment);
                    anyCompanion = has;
                }
                if (anyCompanion)
                    companions =
                        core::AskYesNo(
                            false, "Check for annotations....",
                            "You have the opportunity to copy any associated VOICE (.wav) and/or COMMENT "
                            "(.txt) files that belong to the dropped files as well.\r\rDo you want to "
                            "check for these associated files?",
                            "Checking takes a little longer. Answer No to drop only the selected files.",
                            core::mtConfirmation) == core::kAnswerYes;
            } else if (answer == 2) {
                mode = DropMode::Shortcut;
            } else if (answer == 3) {
                // Without a settings dialog, or if it is cancelled, the drop ends here, before any
                // temporary file is made.
                auto& ask = EditingTools().AskDropSmallerSettings;
                if (!ask || !ask(files, smaller)) return false;
                mode = DropMode::Convert;
                // The general question about annotations is skipped for converted pictures; the
                // one naming the found files is still asked in the loop.
                companions = true;
            } else if (answer == 5) {
                if (ShowHelpTopic)
                    ShowHelpTopic("dropreduction");
                else
                    controls::OpenHelpTips(false, true, "dropreduction");
                // Help answers nothing, so the options are shown again.
                asking = true;
            } else {
                files.clear();
                return false;
            }
        }
    }
    // 5. Busy until the files are ready. A drop that is given up hands back the list as it came and
    // takes away what it made.
    std::optional<DropScreenState> screen;
    // Held in an optional so that it can be ended early, before the closing message. On the
    // returns in between its destructor restores the screen.
    screen.emplace(*ownerControl, busy);
    screen->Enter();
    // The loop overwrites entries as it goes, so giving up halfway needs the untouched list.
    const std::vector<std::string> asGiven = files;
    // Every way out after this point that drops nothing must go through here; it returns false so
    // the caller can return its result directly.
    const auto giveUp = [&] {
        files = asGiven;
        DragTemps.DiscardThisDrag();
        return false;
    };
    if (mode == DropMode::Convert && files.size() > 100)
        controls::ShowNoviceHint(
            1, 0, 23, nullptr, this,
            "You are dropping a lot of files (" + std::to_string(files.size()) +
                "). If you are dropping over 2000 files, it could take up to a minute or so to "
                "complete the drop.\r\rNOTE: You MUST KEEP the Windows Explorer folder open if you dropped "
                "onto it. Because Explorer has a bug which; if you change the folder displayed, then when "
                "the drop starts, it gets confused as to which folder to drop into.");
    // 6. Onto the program itself nothing is changed.
    if (!overProgram) {
        // Says whether a shortcut in the list stands for itself or for its target. Conversion
        // needs the picture behind the link and fixes the choice without asking; a normal drop
        // asks only if at least one shortcut is listed.
        std::uint8_t choice = core::kDefaultShortCutOptions;
        if (mode == DropMode::Convert) {
            choice = core::kChoiceLinksAsTargets | core::kChoiceRealAsFiles;
        } else if (mode == DropMode::Normal &&
                   std::any_of(files.begin(), files.end(), [](const std::string& f) { return IsLnk(f); })) {
            TStringList listed;
            for (const auto& f : files) listed.Add(f);
            // Any answer but the first button gives the drop up.
            if (core::AskShortcutsOrRealFiles("Drop", kShortcutQuestionDrop, choice, listed) != 1)
                return giveUp();
        }
        // The progress window with its Cancel: every drop the user chose, shortcuts only when many.
        std::unique_ptr<core::TFZarnellCancel> progress;
        // Shortcuts are quick to make, so 100 of them show no window and 101 do.
        if (asked && (mode != DropMode::Shortcut || files.size() > 100)) {
            progress = std::make_unique<core::TFZarnellCancel>(ownerControl);
            progress->AfterConstruction();
            if (mode == DropMode::Normal)
                progress->ShowProgressWindow("Dropping files...", "Cancel Dropping Files", ownerControl);
            else if (mode == DropMode::Convert)
                progress->ShowProgressWindow("Making Images Smaller...", "Cancel Image Resizing",
                                             ownerControl);
            else
                progress->ShowProgressWindow("Dropping ShortCuts...", "Creating shortcuts to drop",
                                             ownerControl);
        }
        const auto status = [this](const std::string& text) { StatusBar1->Panels().Items(0)->SetText(text); };
        // Fixed before the loop; companions are gathered separately and never go through it.
        const int count = static_cast<int>(files.size());
        int companionAnswer = core::kAnswerNo;
        bool movieNoted = false;
        std::vector<std::string> added;
        // Runs from the last file to the first, while the progress still counts upwards: of 5
        // files, i = 4 reports 1 and i = 0 reports 5.
        for (int i = count - 1; i >= 0; --i) {
            if (progress) {
                progress->SetProgress(count - i, count);
                if (OnDropProgress) OnDropProgress(*progress, i);
                // The loop keeps the thread busy, so the click on Cancel is only noticed when the
                // window's messages are handled here.
                progress->ProcessOwnMessages();
                if (progress->Cancelled) {
                    if (AskAbortDrop(mode == DropMode::Shortcut)) {
                        progress->Close();
                        return giveUp();
                    }
                    // Cleared when the user carries on, or the same question would return at the
                    // next file.
                    progress->Cancelled = false;
                }
            }
            // A reference into the vector: nothing may be added to files while the loop runs,
            // which is why companions wait in added.
            std::string& entry = files[static_cast<std::size_t>(i)];
            const std::string place = "[ " + std::to_string(i + 1) + " ]";
            if (mode == DropMode::Shortcut) {
                // A shortcut in the list is followed first, so the new one points to the real
                // file. If it cannot be resolved, the new shortcut points to the old one.
                if (IsLnk(entry)) {
                    std::string target, description, stored;
                    int linkStatus = 0;
                    if (core::ResolveShortcut(entry, target, description, linkStatus, stored, false, 0) &&
                        !target.empty())
                        entry = target;
                }
                status("Creating ShortCut:" + place + ExtractFileName(entry));
                // Repainting for every file would slow a long list down; here it happens at each
                // twentieth.
                if ((count - i) % 20 == 0) ownerControl->Repaint();
                const std::string link =
                    CreateDropTempFile(DropTempFolder(), "ShortCut_" + ExtractFileName(entry) + ".lnk");
                // No temporary name could be had, so the entry stays as it is and that file is
                // dropped itself.
                if (link.empty()) continue;
                // Recorded before the shortcut is written, so giving up or failing later still
                // cleans it up.
                DragTemps.Add(link);
                ::unlink(link.c_str());
                // On failure the entry has not been replaced yet, and the file itself goes.
                if (!core::CreateShortcut(entry, "", link, "Created by K7 - Tolvaro")) continue;
                entry = link;
                continue;
            }
            std::string path = entry;
            core::ApplyShortcutChoice(path, "DROP", choice);
            if (mode == DropMode::Normal) {
                entry = path;
                if ((count - i) % 30 == 0) status("Checking:" + place + ExtractFileName(path));
                if ((count - i) % 50 == 0) ownerControl->Repaint();
            }
            // Kept apart from entry, which may become a temporary copy: the companions lie beside
            // this file, not beside the copy.
            const std::string original = path;
            bool converted = false;
            if (mode == DropMode::Convert) {
                if ((count - i) % 3 == 0) ownerControl->Repaint();
                // Files that are not still pictures go unchanged, and the note about them appears
                // once per drop. converted stays false, so their companions are also handed over
                // from where they lie.
                if (!core::IsStillPictureFile(path)) {
                    if (!movieNoted)
                        core::ShowMultiAsk(
                            "",
                            "You can NOT JPGConvert a movie file, or any file that is NOT a "
                            "picture.\r\rFile:" +
                                ExtractFileName(path) +
                                "\r\rAll non picture files will be dropped as is with no changes.",
                            "", core::mtInformation, 1, "-&Ok");
                    movieNoted = true;
                    entry = path;
                } else {
                    status("Making Smaller:" + place + ExtractFileName(path));
                    // Shows its own error message; an empty result needs no further one here.
                    const std::string made = ConvertDroppedPicture(path, smaller);
                    if (made.empty()) {
                        // The original goes instead, and its companions are not offered.
                        entry = path;
                        continue;
                    }
                    entry = made;
                    converted = true;
                }
            }
            // Companions.
            if (!companions) continue;
            std::string name, voice, text, comment;
            bool has = false, named = false;
            core::DescribeFileCompanions(original, name, voice, text, has, named, comment);
            if (!has) continue;
            // The answer is kept from file to file. A plain Yes or No holds for this file and the
            // question returns for the next; the answers for all files end the asking.
            if (companionAnswer != core::kAnswerYesToAll && companionAnswer != core::kAnswerNoToAll)
                companionAnswer = core::AskYesNo(!single, "Associated files found...",
                                                 "NOTE: There are associated files that you probably want "
                                                 "DROPPED as well. These associated VOICE "
                                                 "and/or COMMENT files are shown below:\r\rDo you want to "
                                                 "DROP these associated files as well?",
                                                 text +
                                                     "\r\rIf you are dropping onto a folder or drive, you "
                                                     "probably will want to drop these files as "
                                                     "well. HOWEVER, if you are dropping onto a graphics "
                                                     "program like Paint or Photo Shop etc..., "
                                                     "DO NOT drop these extra associated files.\r\rDo you "
                                                     "want to DROP the associated VOICE (.wav) "
                                                     "and/or COMMENT (.txt) files too?",
                                                 core::mtConfirmation);
            if (companionAnswer != core::kAnswerYes && companionAnswer != core::kAnswerYesToAll) continue;
            // The companions are described by bare names, so the folder has to be put in front of
            // them.
            const std::string folder = ExtractFilePath(original);
            for (const std::string& c : {voice, comment}) {
                if (c.empty()) continue;
                if (converted) {
                    // Copied under the converted picture's name so the two still belong together
                    // at the target. A companion whose copy fails is left out without stopping the
                    // drop.
                    const std::string copy = CopyCompanionBeside(folder + c, entry, DragTemps);
                    if (!copy.empty()) added.push_back(copy);
                } else {
                    added.push_back(folder + c);
                }
            }
        }
        // Added only now that no reference into files is in use any more.
        files.insert(files.end(), added.begin(), added.end());
        if (progress) progress->Close();
    }
    // The cursor and the busy state come back before the last message, which waits for the user.
    screen.reset();
    if (!overProgram && mode != DropMode::Convert && files.size() > 100)
        core::AskMessageDlg("Copying a lot of files may take a couple of minutes.", core::mtInformation,
                            core::mbOK);
    // The loop replaces entries but removes none, so this is false only when there were no files
    // to begin with.
    return !files.empty();
}

// Makes a reduced JPEG copy in the temporary folder and returns its path. Every failure,
// exceptions included, goes through fail, which tells the user and returns an empty path, so the
// caller drops the original instead.
std::string TFZarnell1::ConvertDroppedPicture(const std::string& path, const DropSmallerSettings& settings) {
    const auto fail = [&](bool disk) {
        core::ShowMultiAsk(
            "ERROR...",
            disk ? "There was an error in reducing the resolution of the following image because of disk "
                   "error."
                 : "There was an error in reducing the resolution of the following image because of Low "
                   "System "
                   "Resources.",
            "FileName: " + path + "\r\n\r\n" +
                (disk ? std::string("Maybe you are low on disk space or maybe saving to a READ-ONLY drive "
                                    "like a CD-ROM.")
                      : std::string(
                            "Try exiting other programs or re-booting to see if that helps.\r\n\r\nNOTE: On "
                            "older Windows Win95/98 it's possible that a RESTART will fix the "
                            "problem. WinNT, Win2000, XP do NOT have this problem.")) +
                "\r\n\r\nThe photo will be dropped as it is, without being made smaller.",
            core::mtError, 1, "-&Ok");
        return std::string();
    };
    try {
        TPicture picture;
        formats::TExifBlock exif;
        // The limits are sorted by size because the load is asked for a long and a short side,
        // whichever way the limits were entered.
        const int large = std::max(settings.MaxWidth, settings.MaxHeight);
        const int small = std::min(settings.MaxWidth, settings.MaxHeight);
        // The camera information comes with the picture only when it is asked for; the load turns
        // the picture upright and clears the block's orientation with it.
        const bool wantExif = settings.KeepCamera;
        if (settings.MaximumQuality)
            core::LoadPictureCached(0, 0, picture, true, false, wantExif, exif, path);
        else
            core::LoadPictureCached(large, small, picture, true, false, wantExif, exif, path);
        // The cached load may leave no picture or one a single pixel wide; the file is then read
        // directly. A picture that really is one pixel wide passes the next test, which only
        // refuses empty ones.
        if (!picture.Graphic() || picture.Width() <= 1) picture.LoadFromFile(path);
        if (!picture.Graphic() || picture.Width() < 1 || picture.Height() < 1) return fail(false);
        // Emptied before the save, which receives the block in every case, so nothing the user did
        // not ask for is written.
        if (!settings.KeepCamera) formats::ExifBlockInit(exif);
        int w = picture.Width(), h = picture.Height();
        // Maximum quality loads the picture whole before reducing it; the limits hold either way.
        FitDroppedPicture(picture.Width(), picture.Height(), settings.MaxWidth, settings.MaxHeight, w, h);
        // The kept block goes with the smaller copy; the JPEG save fits its size, orientation and
        // embedded thumbnail to the w x h picture written.
        TBitmap source;
        // Brings any kind of picture to 24-bit pixels first, so that source and result of the
        // scaling have the same format.
        formats::DrawPictureTo24Bit(*picture.Graphic(), source);
        TBitmap made(w, h, pf24bit);
        // Any result but zero counts as a failed scaling and is reported as low resources.
        if (formats::SmoothDrawPicture(true, false, &made, source, nullptr, TRect(0, 0, w, h),
                                       formats::kDrawSmoothAlways) != 0)
            return fail(false);
        TPicture out;
        out.Assign(&made);
        // The old extension stays in the suggested name: Sea.bmp asks for Sea.bmp.jpg, so Sea.bmp
        // and Sea.png do not ask for the same one.
        const std::string target = CreateDropTempFile(DropTempFolder(), ExtractFileName(path) + ".jpg");
        if (target.empty()) return fail(true);
        // Recorded before the save, so the file is also removed if the save throws.
        DragTemps.Add(target);
        // The save reports through this variable, which therefore starts as success.
        std::int32_t error = core::kSaveWritten;
        core::SaveJpegAtQuality(settings.Quality, error, out, exif, target);
        if (error != core::kSaveWritten) {
            ::unlink(target.c_str());
            // Only a failed write is explained as a disk problem; other errors get the text about
            // system resources. The incomplete file has been removed by then.
            return fail(error == core::kSaveWriteFailed);
        }
        return target;
    } catch (const std::exception&) {
        return fail(false);
    }
}

void TFZarnell1::DeleteDragTemps() {
    // Removes the files of drags that were completed too, which DiscardThisDrag leaves alone
    // because a target may still be reading them.
    DragTemps.DeleteAll();
}

}  // namespace mainwindow
