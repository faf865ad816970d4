// program_key.cpp — "HomeFolder", "DataBase_Backup" and the recent lists under the program's key.
#include "core/settings/program_key.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "core/base/drive_guard.h"
#include "platform/vcl/base/registry.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/menus.h"

namespace core {

namespace {

// An empty `subKey` opens the program's key itself; "Photos List" opens the subkey of that name
// below it. The last argument asks for creation, so a routine that only reads also leaves the key
// behind.
bool OpenProgramKey(TRegistry& reg, const std::string& subKey = {}) {
    reg.RootKey = HKEY_CURRENT_USER;
    return reg.OpenKey(subKey.empty() ? std::string(kProgramKey) : std::string(kProgramKey) + "\\" + subKey,
                       true);
}

// A null menu counts as empty, so callers that loop up to this count need no null test. A menu of
// 25 items gives 20 and one of 7 gives 7.
int EntryCount(const TMenuItem* menu) {
    return menu ? std::min(menu->Count(), kRecentListLength) : 0;
}

std::string EntryText(const TMenuItem* menu, int i) {
    return menu->Items(i)->Caption();
}

void SetEntryText(TMenuItem* menu, int i, const std::string& text) {
    if (menu->Items(i)->Caption() != text) menu->Items(i)->SetCaption(text);
}

}  // namespace

bool ReadHomeFolder(std::string& folder) {
    folder.clear();
    try {
        TRegistry reg;
        if (!OpenProgramKey(reg)) return false;
        folder = reg.ReadString("HomeFolder");
    } catch (...) {
        // An unreadable store has no home folder.
        folder.clear();
        return false;
    }
    // The text read stays in `folder` even when the directory is gone and the answer is false.
    return !folder.empty() && DirectoryExists(folder);
}

// The folder is stored unchecked; ReadHomeFolder tests that it exists when it is read back.
bool WriteHomeFolder(const std::string& folder) {
    try {
        TRegistry reg;
        if (!OpenProgramKey(reg)) return false;
        reg.WriteString("HomeFolder", folder);
        return true;
    } catch (...) {
        // A store that cannot be written is reported as false.
        return false;
    }
}

void WriteDatabaseBackupDate(TDateTime date) {
    try {
        TRegistry reg;
        if (OpenProgramKey(reg)) reg.WriteDateTime("DataBase_Backup", date);
    } catch (...) {
        // The backup reminder simply asks again next time.
    }
}

TDateTime ReadDatabaseBackupDate() {
    try {
        TRegistry reg;
        if (!OpenProgramKey(reg)) return Now();
        // Type and size are tested first, so a value of another kind gives 0 without being read as
        // a date.
        if (reg.GetDataType("DataBase_Backup") != rdBinary || reg.GetDataSize("DataBase_Backup") != 8)
            return 0;
        const double date = reg.ReadDateTime("DataBase_Backup");
        // Eight bytes can still hold a NaN or an infinity, which no date comparison could use.
        return std::isfinite(date) ? date : 0;
    } catch (...) {
        // An unreadable backup date counts as "never backed up" (0), so the reminder asks.
        return 0;
    }
}

bool AddMenuListEntry(const std::string& caption, TMenuItem* menu) {
    if (!menu || menu->Count() < kRecentListLength) return false;
    // Without a match the last slot is the one given up, so the shift below overwrites entry 19.
    int k = kRecentListLength - 1;
    for (int i = 0; i < kRecentListLength; ++i)
        if (EntryText(menu, i) == caption) k = i;
    // The shift runs from the bottom up so that each caption is copied before it is overwritten.
    // Adding C to A, B, C, D gives k = 2: entry 2 takes B, entry 1 takes A, then C goes on top,
    // giving C, A, B, D.
    for (int i = k; i > 0; --i) SetEntryText(menu, i, EntryText(menu, i - 1));
    SetEntryText(menu, 0, caption);
    return true;
}

bool FillRecentMenu(const std::string& caption, TMenuItem* menu) {
    return AddMenuListEntry(caption, menu);
}

void ClearMenuListEntry(const std::string& caption, TMenuItem* menu, bool compact) {
    const int n = EntryCount(menu);
    // The new order is built in a copy, because writing into the menu while reading it would lose
    // captions.
    std::vector<std::string> entries;
    for (int i = 0; i < n; ++i) {
        const std::string text = EntryText(menu, i);
        entries.push_back(text == caption ? std::string(kEntryNotUsed) : text);
    }
    if (compact) {
        std::vector<std::string> used, unused;
        // Removing B from A, B, C has left A, marker, C here, which becomes A, C, marker; without
        // `compact` the gap stays in the middle.
        for (auto& e : entries) (SameText(e, kEntryNotUsed) ? unused : used).push_back(std::move(e));
        entries = std::move(used);
        entries.insert(entries.end(), unused.begin(), unused.end());
    }
    // Compacting only reorders, so `entries` still holds n texts and the index stays in range.
    for (int i = 0; i < n; ++i) SetEntryText(menu, i, entries[static_cast<std::size_t>(i)]);
}

bool LoadMenuListFromRegistry(const std::string& name, TMenuItem* menu) {
    try {
        TRegistry reg;
        if (!OpenProgramKey(reg, name + " List")) return false;
        const int n = EntryCount(menu);
        for (int i = 0; i < n; ++i) {
            std::string text;
            // The inner try confines a bad value to its own entry, and the remaining ones are
            // still loaded.
            try {
                text = reg.ReadString(std::to_string(i));
            } catch (const std::exception&) {
                text.clear();  // a value of another type counts as unused
            }
            SetEntryText(menu, i, text.empty() ? std::string(kEntryNotUsed) : text);
        }
        // A shorter menu has had its existing items set by now, yet the answer is false.
        return n == kRecentListLength;
    } catch (...) {
        // An unreadable recent list leaves the menu's entries as they are and reports false.
        return false;
    }
}

bool SaveMenuListToRegistry(const std::string& name, TMenuItem* menu) {
    try {
        TRegistry reg;
        if (!OpenProgramKey(reg, name + " List")) return false;
        std::set<std::string> written;
        int next = 0;
        const int n = EntryCount(menu);
        for (int i = 0; i < n; ++i) {
            const std::string text = EntryText(menu, i);
            // `next` advances only on a write, so skipped entries leave no gap: A, marker, B, A is
            // stored as "0" = A and "1" = B.
            if (text.empty() || text == kEntryNotUsed || !written.insert(text).second) continue;
            reg.WriteString(std::to_string(next++), text);
        }
        // Blanking the rest removes what a longer list stored earlier, which would otherwise
        // return at the next load. With a null menu all 20 values are blanked.
        for (; next < kRecentListLength; ++next) reg.WriteString(std::to_string(next), "");
        return true;
    } catch (...) {
        // A store that cannot be written is reported as false; the menu keeps its entries.
        return false;
    }
}

}  // namespace core
