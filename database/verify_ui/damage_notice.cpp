// damage_notice.cpp — the start-up message of a damaged notes database and its choices.
#include "database/verify_ui/damage_notice.h"

#include <memory>
#include "controls/xp/xp_group_box.h"

#include "core/ui/question_dialog.h"
#include "database/engine/database_windows.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/notes_restore.h"
#include "database/tools_ui/database_commands.h"
#include "database/verify_ui/reorg_window.h"
#include "platform/os/file_queries.h"

namespace database {

namespace {

enum class Choice { Verify, Fix, Restore, GoOn };

Choice Ask(const TNotesDamageNotice& notice) {
    if (notice.restoreOffered) {
        switch (core::ShowMultiAskExpanded(notice.caption, notice.shortText, notice.longText, core::mtWarning,
                                           4, "&Verify", "+&Fix", "&Restore", "-&Go on")) {
            case 1:
                return Choice::Verify;
            case 2:
                return Choice::Fix;
            case 3:
                return Choice::Restore;
            default:
                return Choice::GoOn;
        }
    }
    switch (core::ShowMultiAskExpanded(notice.caption, notice.shortText, notice.longText, core::mtWarning, 3,
                                       "&Verify", "+&Fix", "-&Go on")) {
        case 1:
            return Choice::Verify;
        case 2:
            return Choice::Fix;
        default:
            return Choice::GoOn;
    }
}

}  // namespace

void OfferNotesDatabaseRepair(const std::string& settingsFolder) {
    // While the user chooses, renames from the journal wait as they do for an open database window.
    std::unique_ptr<DatabaseWindowScope> scope;
    for (;;) {
        // A missing database is left to its first user, who makes it silently.
        if (!SharedNotesDatabase().Open && !os::FileExists(DatabasePath + ".NAM")) return;
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        ReleaseNotesDatabase(use);
        TNotesDatabase& db = SharedNotesDatabase();
        if (!db.Open || !db.Damage.Damaged() || db.DamageAccepted) return;
        if (!scope) scope = std::make_unique<DatabaseWindowScope>("TDamageNotice");
        const std::string base = DatabasePath;
        const TNotesBackupSetInfo newest = GetNotesBackupSetInfo(base, 1);
        switch (Ask(NotesDamageNotice(db.Damage, base, newest))) {
            case Choice::Verify:
                RunDatabaseMaintenance(false, settingsFolder, [](TREorgMenu& w) {
                    w.RGFunction->SetItemIndex(kReorgVerify);
                    w.RGFunctionClick();
                });
                break;
            case Choice::Fix:
                RunDatabaseMaintenance(false, settingsFolder, [](TREorgMenu& w) {
                    w.RGFunction->SetItemIndex(kReorgCompactKeep);
                    w.RGFunctionClick();
                });
                break;
            case Choice::Restore:
                RestoreNotesBackupSet(1, newest.records);
                break;
            case Choice::GoOn:
                // An unreadable index is only read this time; anything else takes writes after a copy.
                if (AcceptNotesDamage(db))
                    db.BeforeFirstWrite = [base] { return KeepNotesFilesAsBackupSet(base); };
                return;
        }
    }
}

}  // namespace database
