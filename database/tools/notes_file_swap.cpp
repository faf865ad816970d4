// notes_file_swap.cpp — the database hold and the pair replacement.
#include "database/tools/notes_file_swap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "database/engine/shared_notes_database.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/atomic_file.h"

namespace database {

namespace {

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

void SyncFolderOf(const std::string& path) {
    os::UniqueFd fd(::open(os::ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) ::fsync(fd.Get());
}

// A second name for a live file (a hard link, else a flushed copy).
bool KeepUnder(const std::string& live, const std::string& kept) {
    ::unlink(kept.c_str());
    if (::link(live.c_str(), kept.c_str()) == 0) return true;
    return os::CopyFile(live, kept, true);
}

}  // namespace

TNotesFilesHold::TNotesFilesHold(std::string basePath) : basePath_(std::move(basePath)) {
    TNotesDatabase& db = SharedNotesDatabase();
    if (Exists(basePath_ + ".NAM")) {
        os::UniqueFd lock = HoldNotesDatabaseLock(db, basePath_, why_);
        if (!lock.Valid()) return;
        locks_.push_back(std::move(lock));
    }
    TNotesDatabaseUse use;
    use.CloseOnRelease = true;
    ReleaseNotesDatabase(use);
    // A replacement cut short earlier is put right before the files are copied.
    RecoverNotesDatabasePair(basePath_);
    ok_ = true;
}

TNotesFilesHold::~TNotesFilesHold() {
    if (!ok_) return;
    locks_.clear();
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    ReleaseNotesDatabase(use);
}

NotesPairResult ReplaceNotesDatabasePair(const NotesPairReplacement& r) {
    NotesPairResult out;
    const auto fault = [&](NotesSwapStep step) { return r.fault && r.fault(step); };
    const std::string nam = r.basePath + ".NAM", idx = r.basePath + ".IDX";
    const std::string namSwap = nam + ".swap", idxSwap = idx + ".swap";
    const std::string namOld = nam + ".old", idxOld = idx + ".old";
    RecoverNotesDatabasePair(r.basePath);
    const auto dropStaged = [&] {
        ::unlink(namSwap.c_str());
        ::unlink(idxSwap.c_str());
    };
    const auto fail = [&](const std::string& file) {
        out.why = SystemErrorText(errno ? errno : EIO);
        out.failedFile = file;
        dropStaged();
        return out;
    };

    errno = 0;
    dropStaged();
    if (fault(NotesSwapStep::StageIdx) || !os::CopyFile(r.idxSource, idxSwap, false))
        return fail(r.idxSource);
    if (fault(NotesSwapStep::StageNam) || !os::CopyFile(r.namSource, namSwap, false))
        return fail(r.namSource);
    if (r.hold) {
        // The new ".NAM" is locked before it goes live, so no other process opens it meanwhile.
        os::UniqueFd lock(::open(namSwap.c_str(), O_RDWR | O_CLOEXEC));
        if (!lock.Valid() || ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) return fail(namSwap);
        r.hold->Keep(std::move(lock));
    }

    const bool hadPair = Exists(nam) && Exists(idx);
    if (hadPair) {
        if (fault(NotesSwapStep::KeepOld) || !KeepUnder(nam, namOld) || !KeepUnder(idx, idxOld)) {
            ::unlink(namOld.c_str());
            ::unlink(idxOld.c_str());
            return fail(nam);
        }
    }
    SyncFolderOf(nam);
    if (fault(NotesSwapStep::PlaceIdx) || ::rename(idxSwap.c_str(), idx.c_str()) != 0) {
        out.why = SystemErrorText(errno ? errno : EIO);
        RecoverNotesDatabasePair(r.basePath);
        return out;
    }
    if (fault(NotesSwapStep::PlaceNam) || ::rename(namSwap.c_str(), nam.c_str()) != 0) {
        out.why = SystemErrorText(errno ? errno : EIO);
        RecoverNotesDatabasePair(r.basePath);  // puts the old ".IDX" back
        return out;
    }
    SyncFolderOf(nam);
    // The new pair is in place: the kept pair goes, ".NAM.old" first so that a lone ".IDX.old"
    // never passes for a pair to put back.
    ::unlink(namOld.c_str());
    ::unlink(idxOld.c_str());
    SyncFolderOf(nam);
    out.ok = true;
    return out;
}

bool RecoverNotesDatabasePair(const std::string& basePath) {
    const std::string nam = basePath + ".NAM", idx = basePath + ".IDX";
    const std::string namOld = nam + ".old", idxOld = idx + ".old";
    bool any = false;
    if (Exists(namOld) && Exists(idxOld)) {
        // Cut short between the kept pair and its removal: the kept pair is complete.
        ::rename(idxOld.c_str(), idx.c_str());
        ::rename(namOld.c_str(), nam.c_str());
        // A rename onto another name of the same file does nothing: drop such a second name.
        ::unlink(idxOld.c_str());
        ::unlink(namOld.c_str());
        any = true;
    } else {
        if (::unlink(namOld.c_str()) == 0) any = true;
        if (::unlink(idxOld.c_str()) == 0) any = true;
    }
    if (::unlink((nam + ".swap").c_str()) == 0) any = true;
    if (::unlink((idx + ".swap").c_str()) == 0) any = true;
    if (any) SyncFolderOf(nam);
    return any;
}

}  // namespace database
