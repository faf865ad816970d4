// on_hold_window.h — TFZarnellOnHold, the "Photos On Hold" window: a holding place where photos
// gathered from several folders and from database searches wait in a thumbnail list with tags,
// so that they can be printed, copied, moved, deleted or given database values all at once. The
// list lives only in the open window; closing it forgets the list, which is why closing asks.
//
// One window at a time: FZarnellOnHold holds it while it is open and is cleared when it is
// destroyed. The services of the main window, the print layout window and the batch database
// editor come through OnHoldHooks, filled by their owners at start-up; an empty slot leaves its
// command disabled (print, database) or doing nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browser/list/list_sorting.h"
#include "core/ui/snap_form.h"
#include "database/hold/on_hold_list.h"

class TLabel;
class TMenuItem;
class TPopupMenu;
class TStrings;
namespace browser {
class TCoolListView;
}
namespace controls {
class TDsFancyButton;
class TxpPanel;
class TxpStatusBar;
}  // namespace controls

namespace database {

struct TOnHoldServices {
    // The main window's delete: sends the files to the trash (with its questions) with `owner` as
    // the window it works for and fills `deleted` with the names it deleted. May throw.
    std::function<void(TForm* owner, const std::vector<std::string>& files,
                       std::vector<std::string>& deleted)>
        DeleteFileList;
    // A new preview window for an image file.
    std::function<void(const std::string& file, const std::string& caption)> ShowImagePreview;
    // Fills the view's drop list for a drag out of the program (the current or the tagged files).
    std::function<void(browser::TCoolListView* view, TForm* owner, bool move, bool& continueDrop)>
        PrepareThumbnailDragOut;
    // The print layout window in list mode: opened once (its own guard refuses a second one),
    // given no single picture, the list's sort order and the files with their sizes and dates,
    // shown modally and freed. May throw.
    std::function<void(TForm* owner, browser::TSortMode sortMode, const TOnHoldFiles& files)> PrintFileList;
    // The batch database editor over the files (mode 0, its option shown), shown modally.
    std::function<void(TForm* owner, const std::vector<std::string>& files)> BatchDatabaseEdit;
};
extern TOnHoldServices OnHoldHooks;

// Copies (mode 0) or moves (mode 1) files into a folder the user picks; see core::TransferFileList.
using TTransferFileListFn = std::function<bool(TForm* owner, const TStrings& files, int mode,
                                               TStrings& changeList, const std::string& participle,
                                               const std::string& operation, const std::string& caption)>;

class TFZarnellOnHold : public core::TSnapForm {
public:
    explicit TFZarnellOnHold(TComponent* AOwner);
    ~TFZarnellOnHold() override;

    // Adds full file names to the list; `callerWindow` (may be nullptr) is disabled meanwhile.
    // An empty list changes nothing.
    void AddFiles(TWinControl* callerWindow, const std::vector<std::string>& files);
    // Empties the list.
    void ClearList();
    // Asked before the window (or the main window) closes: more than one photo asks first.
    void FormCloseQuery(bool& canClose);

    // The number of tagged thumbnails, counted when the tag count was last updated.
    int TaggedCount() const { return taggedCount_; }
    // Counts the tagged items, sets the operation buttons and the status text.
    void UpdateTagCount();
    // Whether the last addition showed the progress meter.
    bool LastAddShowedMeter() const { return lastAddShowedMeter_; }

    // ---- Handlers ----
    void FormShow();
    void WMPostShow();  // WM_USER + 1: the novice hint
    void TBTagsOnClick() { ChangeTags(TTagChange::Set, false); }
    void TBTagsFlipClick() { ChangeTags(TTagChange::Flip, false); }
    void TBTagsOffClick() { ChangeTags(TTagChange::Clear, false); }
    void TBCheckSelClick() { ChangeTags(TTagChange::Set, true); }
    void TBFlipSelClick() { ChangeTags(TTagChange::Flip, true); }
    void TBUnCheckSelClick() { ChangeTags(TTagChange::Clear, true); }
    void TBDeleteClick();
    void TBPrintClick();
    void TBTagsCopyClick() { TransferTagged(0); }
    void TBTagsMoveClick() { TransferTagged(1); }
    void TBTagsDBClick();
    void MClearClick();
    void MPreviewClick();
    void MRemoveClick();
    void MTurnFilePropertiesTipOnOffClick();
    void TBHelpClick();

    // The copy-or-move routine (tests give their own); core::TransferFileList by default.
    TTransferFileListFn TransferFileList;
    // The date and size look-up of AddFiles (tests give their own); empty: the folder file cache.
    TFileFactsLookup FileFactsLookup;

    // ---- Components ----
    browser::TCoolListView* CoolListView1 = nullptr;
    controls::TxpPanel* Panel2 = nullptr;
    TLabel* Label1 = nullptr;
    controls::TDsFancyButton* TBHelp = nullptr;
    controls::TDsFancyButton* TBTagsOn = nullptr;
    controls::TDsFancyButton* TBTagsFlip = nullptr;
    controls::TDsFancyButton* TBTagsOff = nullptr;
    controls::TDsFancyButton* TBCheckSel = nullptr;
    controls::TDsFancyButton* TBFlipSel = nullptr;
    controls::TDsFancyButton* TBUnCheckSel = nullptr;
    controls::TDsFancyButton* TBDelete = nullptr;
    controls::TDsFancyButton* TBPrint = nullptr;
    controls::TDsFancyButton* TBTagsCopy = nullptr;
    controls::TDsFancyButton* TBTagsMove = nullptr;
    controls::TDsFancyButton* TBTagsDB = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* MClear = nullptr;
    TMenuItem* MPreview = nullptr;
    TMenuItem* MRemove = nullptr;
    TMenuItem* MTurnFilePropertiesTipOnOff = nullptr;

private:
    void BuildButtons();
    void BuildPopupMenu();
    void ChangeTags(TTagChange change, bool selectedOnly);
    void TransferTagged(int mode);
    // The items of the list with their tags, sizes and dates, in display order.
    std::vector<TOnHoldItem> ListItems() const;
    // The tagged files, shortcuts replaced by their targets when `resolveShortcuts`; when none is
    // tagged the user is told and the result is empty.
    TOnHoldFiles CollectTagged(bool resolveShortcuts);
    // The one route every operation takes: keep-enabled and keep-in-front suspended around it and
    // resumed on every path; an exception ends the operation and is not passed on.
    void RunSuspended(const std::function<void()>& operation);

    int taggedCount_ = 0;
    bool lastAddShowedMeter_ = false;
};

// The open window, or nullptr.
extern TFZarnellOnHold* FZarnellOnHold;

// The window the callers add photos to: the open one brought to the front, else a new one made
// through the tool-window guard. Shown without waiting.
TFZarnellOnHold* ShowOnHoldWindow();

}  // namespace database
