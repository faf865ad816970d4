// attention_windows.h — two small windows of the photo database: "Used Keywords List"
// (TFZarnellDatabaseKeywords: adds the chosen keyword to the record the search window shows) and
// "Records that need attention" (TFZarnellDatabaseHold: a list of files whose records want a
// look; a click shows the record in the search window while it is open, else the file in the
// main window).
//
// Names are kept and handed on exactly as stored: on this file system another spelling names
// another file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"

class TListBox;
class TTimer;
namespace controls {
class TxpButton;
class TxpPanel;
class TxpStatusBar;
}  // namespace controls

namespace database {

// The row that separates the recently used keywords from the rest.
inline constexpr const char* kKeywordSeparator = "----- Top Items Were Used Recently -----";

class TFZarnellDatabaseKeywords : public core::TSnapForm {
public:
    explicit TFZarnellDatabaseKeywords(TComponent* AOwner);

    void SetKeywordList(const std::vector<std::string>& list);
    // The row click: "Add Keyword" only for a keyword row.
    void ListBox1Click();
    // Adds the selected keyword through the callback; a failure is reported and the window stays.
    void BAddClick();

    // The search window that opened it, and its way of adding a keyword to the shown record
    // (true on success, else the reason in `error`).
    void* KeywordOwner = nullptr;
    std::function<bool(const std::string& keyword, std::string& error)> AddKeywordCallback;

    controls::TxpPanel* Panel1 = nullptr;
    TListBox* ListBox1 = nullptr;
    controls::TxpButton* BAdd = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* SBHelp1 = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
};

// The database search window as the attention list reaches it; the search window fills it while
// it is open.
struct TDatabaseSearchLink {
    std::function<bool()> IsOpen;
    // Brings the search window to the front and shows the record of the file.
    std::function<void(const std::string& fileName)> ShowRecordOfFile;
};
extern TDatabaseSearchLink DatabaseSearchWindow;

class TFZarnellDatabaseHold : public core::TSnapForm {
public:
    explicit TFZarnellDatabaseHold(TComponent* AOwner);

    void AddRecordNames(bool boundToEditor, const std::vector<std::string>& names);
    void SetGenericMode(const std::string& caption);
    // A click on row `index`.
    void RowClick(int index);
    // The 3 s timer: to the front while enabled.
    void TimerTick();

    bool BoundToEditor = false;
    bool Generic = false;
    bool MainWindowNoticeShown = false;

    controls::TxpPanel* Panel1 = nullptr;
    TListBox* ListBox1 = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* SBHelp1 = nullptr;
    TTimer* Timer1 = nullptr;
};

// Fills ShowProblemRecordsHook: a new attention window, freeing itself when closed.
void InstallProblemRecordsWindow();

}  // namespace database
