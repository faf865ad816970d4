// orphan_resolver.h — the work of the orphan resolving windows: scanning search places for files
// that match an orphan by name or by date and size, linking an orphan to a found file (its record
// written under the new name into the database a compaction builds), taking orphans off the list
// by folder, drive or all, the matches of one found folder, and what closing leaves behind.
//
// Paths and keys are compared and shown exactly as stored: on this file system names differ by
// case. The questions are asked through the hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/verify/reorg_work.h"

namespace database {

// Choices of the resolve options window.
inline constexpr int kResolveIgnore = 0;
inline constexpr int kResolveLinked = 1;
inline constexpr int kResolveRemoveFolder = 2;
inline constexpr int kResolveRemoveDrive = 3;
inline constexpr int kResolveRemoveAll = 4;
inline constexpr int kResolveSkipFolder = 5;
inline constexpr int kResolveSkipDrive = 6;
inline constexpr int kResolveSkipAll = 7;

// Stop states of a scan.
inline constexpr int kScanGoOn = 0;
inline constexpr int kScanAbort = 1;
inline constexpr int kScanNextPlace = 2;
inline constexpr int kScanSkipFolder = 3;

// Deepest folder level a scan enters.
inline constexpr int kMaxScanDepth = 128;

// The answers of the replace question.
inline constexpr int kReplaceYes = 6;
inline constexpr int kReplaceNo = 7;
inline constexpr int kReplaceNoToAll = 9;
inline constexpr int kReplaceYesToAll = 10;

// One orphan's match in a found folder: the found file's name and its index (-1: none).
struct TOrphanMatches {
    std::string Name;
    int Index = -1;
};

// A status text in two parts, so that the window can shorten the name to fit behind the words.
using TStatusText = std::function<void(const std::string& words, const std::string& name)>;
// What the matching in a found folder shows while it works: "Analyzing found folder.." with a file
// name every 100 files listed, "Analyzing filenames.." and "Analyzing Date & Size.." with a file
// name every 25 files or orphans compared, and a repaint every 20 files listed.
struct TMatchProgress {
    TStatusText Status;
    std::function<void()> Repaint;
};
// A status text with the percentage done (-1: the bar stays).
using TResolveProgress = std::function<void(const std::string& text, int percent)>;

class TOrphanResolver {
public:
    TOrphanResolver(TNotesDatabase& db, TNotesDatabase& temp, TOrphanList orphans);

    TOrphanList& Orphans() { return orphans_; }
    TOrphanList& TakenCareOf() { return takenCareOf_; }
    int Relinked() const { return relinked_; }
    int StopState = kScanGoOn;

    // ---- Hooks ----
    // A match: the orphan's index, the found path and whether it matched by name; answers a choice.
    std::function<int(int orphan, const std::string& found, bool byName)> OnMatch;
    // The replace question (single: Yes/No; else with the "All" buttons) for a target that
    // already has a record; answers kReplace*.
    std::function<int(bool single, const std::string& target)> AskReplace;
    std::function<void(const std::string& text)> OnError;
    // Every 120 entries of a scan: the bar position and a chance to let events run.
    std::function<void(int bar)> OnScanTick;
    std::function<void(const std::string& folder)> OnScanFolder;
    // Whether a path is on a fixed drive (IsOrphanOnFixedDrive by default).
    std::function<bool(const std::string& path)> IsFixedDrive;

    // ---- Linking ----
    // Writes the orphan's record under `target` into the temporary database: its fingerprint kept,
    // its modification date and resolution cleared, size and date from the target file. Then the
    // orphan is taken care of. False (reported) when the write failed.
    bool LinkOrphan(const std::string& orphanKey, const std::string& target);
    // True when the temporary database has no record for target, else asks (unless `answer` holds
    // a to-all reply, which it keeps).
    bool ConfirmLinkTarget(const std::string& target, bool single, int& answer);
    // Moves the orphan to the taken-care-of list; false when it is not in the list.
    bool TakeOrphanOffList(const std::string& key);

    // ---- Removing ----
    enum class Scope { Folder, Drive, All };
    // Takes off the orphans in the folder / on the drive of `orphan`, or all: one on a fixed drive
    // is dropped (its removed-list line kept); one on another drive is marked special and stays.
    void RemoveOrphans(Scope scope, int orphan);
    // The list window's removal: the orphans are dropped and their removed-list lines go too.
    void DropOrphan(int orphan);
    void DropOrphansInFolder(const std::string& folder);

    // ---- Scanning ----
    // Scans the search places in order (the stop state reset before each); stops on abort.
    void SearchPlaces(const std::vector<std::string>& places);
    // One folder and those below it (symbolic links to folders are not entered).
    void ScanFolderForOrphans(const std::string& folder, int depth);
    // Offers a found file to the orphans, from the last to the first; true when one was linked.
    bool MatchFoundFile(const std::string& path, std::int32_t dosDate, std::uint32_t size);

    // The matches of the orphans in `orphanFolder` among the files of `folder` (by name, then, with
    // `all` or when nothing was found by name, by date and size: the one file with both the
    // orphan's date and size; none when two files have both). Answers the count.
    int FindMatchesInFolder(const std::string& folder, const std::string& orphanFolder,
                            std::vector<TOrphanMatches>& matches, bool all,
                            const TMatchProgress& progress = {});
    // Links every match (asking before replacing, with the "All" answers); answers the count linked.
    // `status` gets "Fixing:" with the orphan's file name every 20 links.
    int FixAllInFolder(const std::string& folder, const std::vector<TOrphanMatches>& matches,
                       const TStatusText& status = {});

    // ---- Closing ----
    struct Finish {
        std::vector<std::string> Missing;  // the orphans not on fixed drives (added back)
        std::string MissingFile;           // "~MISSING.TXT" when written
        int FixedLeft = 0;                 // fixed-drive orphans the user was asked about
    };
    // Clears the special marks; orphans not on fixed drives are added back and listed in
    // "~MISSING.TXT" in `tempFolder` ("Creating un-linked list:" + file name every 50); the
    // fixed-drive ones are kept (added back, "Adding Orphans back:" + file name every 10 with the
    // percentage) when keep(count) answers true, else dropped. The orphan list is empty afterwards.
    Finish FinishResolving(const std::string& tempFolder, const std::function<bool(int count)>& keep,
                           const TResolveProgress& progress = {});

private:
    bool FixedDrive(const std::string& path) const;
    void AddBack(TOrphanList& list, const TResolveProgress& progress = {});

    TNotesDatabase& db_;
    TNotesDatabase& temp_;
    TOrphanList orphans_;
    TOrphanList takenCareOf_;
    int relinked_ = 0;
    long long scanned_ = 0;
};

// The folder and the file name part of a path.
std::string OrphanFolderOf(const std::string& path);
std::string OrphanNameOf(const std::string& path);
// The mount point holding a path ("/" for the root file system): the "drive" of a path.
std::string OrphanDriveOf(const std::string& path);

}  // namespace database
