// share_entry_commands.cpp — entry-file writes and their question.
#include "database/tools_ui/share_entry_commands.h"

#include <unistd.h>

#include "core/base/shell_links.h"
#include "core/ui/question_dialog.h"
#include "database/tools/share_files.h"
#include "platform/vcl/forms/forms.h"

namespace database {

// Writes notes records to the shareable entry files that lie beside pictures, and asks before an
// existing one is updated. A record goes to the database first and to the entry file second, and
// the user's answer travels between calls in a variable that the caller owns. Copying works from
// the stored record alone and writes only the target's entry file.
bool WriteShareableEntry(const TNotesRecord& record) {
    std::string why;
    if (WriteShareableEntryFile(record, why)) return true;
    core::AskMessageDlg("ERROR: DISK FULL while Exporting DataBase. Export file is NOT complete!",
                        core::mtError, core::mbOK);
    return false;
}

int AskUpdateShareableEntry(const std::string& fileName, bool withAll) {
    const std::string program(kShareableProgramName);
    const std::string text =
        "There is a shareable database entry file associated with this file:\r\r" +
        ShareableEntryFile(fileName) +
        "\r\r"
        "If you ARE the creator of this shareable export file, then you should probably update it too. "
        "If you are NOT the creator, then you should probably click \"NO\".\r\r"
        "If you wish to update the shareable database entry AND " +
        program + "'s Notes database, click YES. Then YOU AND OTHER people who also use " + program +
        " will be able to see your Sub Caption info.\r\r"
        "If you ONLY wish to update " +
        program +
        "'s Notes Database, click NO. Then only YOU will be able to see your Sub Caption info.\r\r"
        "Do you wish to update the shareable database entry?";
    // The plain dialog has Yes and No; the two "to All" buttons come on top, so a caller without
    // `withAll` never has to handle them.
    core::TMsgDlgButtons buttons = core::mbYes | core::mbNo;
    if (withAll) buttons |= core::mbNoToAll | core::mbYesToAll;
    return core::AskMessageDlg(text, core::mtConfirmation, buttons);
}

void WriteNotesRecordAndShareableEntry(int& answer, TNotesDatabase& db, TNotesRecord& record,
                                       std::string& errorText, std::uint16_t& result, std::uint8_t flags,
                                       std::string& folder) {
    WriteNotesRecord(db, record, folder, flags, false, 0, 0, result, errorText);
    const std::string picture = record.FileName();
    // Without an entry file there is nothing to update, and none is created. The database write
    // above has already been done.
    if (::access(ShareableEntryFile(picture).c_str(), F_OK) != 0) return;
    // A plain Yes or No holds for one picture: the next call asks again, with four buttons because
    // the value is not 0.
    if (answer != mrNoToAll && answer != mrYesToAll) answer = AskUpdateShareableEntry(picture, answer != 0);
    if (answer == mrYes || answer == mrYesToAll) WriteShareableEntry(record);
}

void CopyNotesRecordToShareFile(TNotesDatabase& db, const std::string& sourceName,
                                const std::string& targetName, std::string& errorText,
                                std::uint16_t& result) {
    TNotesRecord record;
    std::string folder;
    MakeNotesKey(folder, record, sourceName);
    ReadNotesRecord(db, record, folder, errorText, result);
    if (result != kNotesOk || NotesRecordLacksContent(record)) return;
    // Keyed again after the read, so the record keeps the source's notes but carries the target's
    // name.
    MakeNotesKey(folder, record, targetName);
    std::int64_t size = 0;
    // Size 0 and date 0 or -1 count as unknown and leave the source's values in the record.
    std::int32_t date = -1;
    int attr = -1;
    core::GetFileSizeDateAttr(targetName, size, date, attr, 0);
    // Capped to the 32-bit field: 5 GiB is stored as 4294967295 instead of wrapping round to 1
    // GiB.
    if (size > 0) record.SetFileSize(static_cast<std::uint32_t>(std::min<std::int64_t>(size, UINT32_MAX)));
    if (date != 0 && date != -1) record.SetFileDate(date);
    std::string why;
    if (!WriteShareableEntryFor(targetName, record, why)) {
        result = kNotesFailed;
        errorText = "Error: Writing " + ShareableEntryFile(targetName) + ": " + why;
        core::AskMessageDlg("ERROR: DISK FULL while Exporting DataBase. Export file is NOT complete!",
                            core::mtError, core::mbOK);
    }
}

}  // namespace database
