// list_processing.cpp — TclvProcessMessages and RecacheThumbnail.
#include "browser/list/list_processing.h"

#include <QTimer>
#include <algorithm>

#include "browser/items/header_scan.h"
#include "browser/list/cool_list_view.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "core/base/change_entries.h"
#include "core/base/program_globals.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"

namespace browser {

namespace {

constexpr int kLowDiskInterval = 60000;  // ms

// Gives access to the holder without filling it, so RecacheThumbnail can ask whether an instance
// exists without creating one and hooking the idle event.
std::unique_ptr<TclvProcessMessages>& TheInstance() {
    static std::unique_ptr<TclvProcessMessages> instance;
    return instance;
}

bool Contains(const std::vector<TCoolListView*>& lists, const TCoolListView* list) {
    return std::find(lists.begin(), lists.end(), list) != lists.end();
}

// The drive of the temporary folder, as the warning names it: its mount point.
std::string TempDrive() {
    std::string drive = DriveRootOf(core::GetTempFolder());
    // The trailing slash is dropped for display, but a bare "/" stays, as it would otherwise
    // become empty.
    if (drive.size() > 1 && drive.back() == '/') drive.pop_back();
    return drive;
}

}  // namespace

// Keeps the idle handler that was installed before this object took over. Idle passes each call on
// to it, and the destructor puts it back.
struct TclvProcessMessages::PreviousIdle {
    TIdleEvent handler;
};

TclvProcessMessages& TclvProcessMessages::Instance() {
    auto& instance = TheInstance();
    if (!instance) instance.reset(new TclvProcessMessages());
    return *instance;
}

// Destroying the instance gives OnIdle back to the earlier handler. A later call to Instance would
// build a new one with no lists registered.
void TclvProcessMessages::Shutdown() {
    TheInstance().reset();
}

TclvProcessMessages::TclvProcessMessages() : previous_(std::make_unique<PreviousIdle>()) {
    // The old handler must be saved before OnIdle is replaced, or Idle would end up calling
    // itself.
    previous_->handler = Application->OnIdle;
    Application->OnIdle = [this](TObject* sender, bool& done) { Idle(sender, done); };
}

TclvProcessMessages::~TclvProcessMessages() {
    if (lowDiskTimer_) lowDiskTimer_->stop();
    // The installed lambda captures `this`, so it must not stay in OnIdle after the object is
    // gone.
    Application->OnIdle = previous_->handler;
}

// Null and already registered lists are ignored. Only the raw pointer is kept, so a list must be
// unregistered before it is destroyed.
void TclvProcessMessages::Register(TCoolListView* List) {
    if (!List || Contains(lists_, List)) return;
    lists_.push_back(List);
    // The timer is created once and kept, even when the last list leaves. Registering another list
    // therefore does not restart a warning the user has stopped.
    if (!lowDiskTimer_) {
        // The first list starts the minute-by-minute look at the temporary drive.
        lowDiskTimer_ = std::make_unique<QTimer>();
        lowDiskTimer_->setInterval(kLowDiskInterval);
        QObject::connect(lowDiskTimer_.get(), &QTimer::timeout, [this] { LowDiskTick(); });
        lowDiskTimer_->start();
    }
}

void TclvProcessMessages::Unregister(TCoolListView* List) {
    lists_.erase(std::remove(lists_.begin(), lists_.end(), List), lists_.end());
}

void TclvProcessMessages::ApplyRenames(const std::vector<TCoolListView*>& ExceptLists,
                                       const std::vector<std::string>& Entries) {
    // The loop walks a copy because applying entries runs list code, and a change to lists_ during
    // it would invalidate the iterators.
    for (TCoolListView* list : std::vector<TCoolListView*>(lists_))
        if (!Contains(ExceptLists, list)) list->ApplyChangeEntries(Entries, {.ReSort = true}, true);
}

// Sends one change entry to the registered lists, then corrects OtherNames itself, unless that is
// the name list of a registered list, which is left to ApplyChangeEntries.
void TclvProcessMessages::RenameFile(const std::string& OldName, const std::string& NewName,
                                     TCoolListView* OwnerList, TStrings* OtherNames) {
    std::string entry;
    core::MakeChangeEntry(OldName, NewName, 0, entry);
    const bool sameFolder = ExtractFilePath(OldName) == ExtractFilePath(NewName);
    bool otherIsAList = false;
    for (TCoolListView* list : std::vector<TCoolListView*>(lists_)) {
        // This test comes before the skip below, so the owner's names are recognised even when the
        // owner gets no entry.
        if (OtherNames == &list->GetListData().Names) otherIsAList = true;
        // When the file moves to another folder, the owner list is passed over; a rename within
        // the folder reaches it too.
        if (list == OwnerList && !sameFolder) continue;
        list->ApplyChangeEntries({entry}, {}, false);
    }
    if (!OtherNames || otherIsAList) return;
    const std::string upper = UpperCase(OldName);
    for (int i = 0; i < OtherNames->Count(); ++i) {
        // Letter case is ignored here, and only the first match is replaced.
        if (UpperCase(OtherNames->Get(i)) == upper) {
            OtherNames->Put(i, NewName);
            break;
        }
    }
}

void TclvProcessMessages::RenameFolder(const std::vector<TCoolListView*>& ExceptLists,
                                       const std::string& OldFolder, const std::string& NewFolder) {
    for (TCoolListView* list : std::vector<TCoolListView*>(lists_))
        if (!Contains(ExceptLists, list)) list->RenameFolderPrefix(OldFolder, NewFolder);
}

void TclvProcessMessages::RefreshList(TCoolListView& List) {
    List.BeginUpdate();
    List.RefreshList();
    List.UpdateItems(0, List.GetListData().Count() - 1);
    List.EndUpdate();
}

void TclvProcessMessages::InvalidateFile(const std::string& FileName) {
    for (TCoolListView* list : std::vector<TCoolListView*>(lists_)) {
        TclvListItems& items = list->GetListData();
        bool found = false;
        // Names and records are parallel containers; the shorter length bounds the index in both.
        const int n = std::min<int>(items.Names.Count(), static_cast<int>(items.Data.size()));
        for (int i = 0; i < n; ++i) {
            // The match is exact, including case, and the loop goes on after a hit, so duplicates
            // of the name are invalidated too.
            if (items.Names.Get(i) != FileName) continue;
            InvalidateRecord(items.Data[static_cast<std::size_t>(i)]);
            list->NoteBuildResult(i, true);
            found = true;
        }
        if (!found) continue;
        // A position of -1 means the scan has nothing left, and IdleBuild would then let the
        // application go idle. Setting 0 starts it again from the top; a scan under way keeps its
        // place.
        if (list->scanPosition_ == -1) list->scanPosition_ = 0;
        RefreshList(*list);
    }
}

void TclvProcessMessages::RefreshAllLists() {
    for (TCoolListView* list : std::vector<TCoolListView*>(lists_)) RefreshList(*list);
}

void TclvProcessMessages::SuspendAllPainting() {
    // HandleCustomDrawItem draws no cell while this counter is above zero. Being a counter, it
    // lets suspensions nest, each needing its own resume.
    for (TCoolListView* list : lists_) ++list->paintDepth_;
}

void TclvProcessMessages::ResumeAllPainting() {
    for (TCoolListView* list : std::vector<TCoolListView*>(lists_)) {
        // A list registered after the suspension still has a count of 0, and the test keeps it
        // from going negative.
        if (list->paintDepth_ > 0) --list->paintDepth_;
        RefreshList(*list);
    }
}

void TclvProcessMessages::IdleBuild(TCoolListView& List, bool& Done) {
    if (List.Showing() && TempDriveHasRoom()) {
        if (List.clvAutoBuild() && !List.ScrollAnimationRunning()) List.ScanNextItems();
        // Clearing Done asks for another idle call. This also happens while a scroll animation
        // holds the scan back, so building resumes once the animation ends.
        if (List.ScanPosition() != -1) Done = false;
        return;
    }
    // Reached when the list is hidden or the temporary drive is short of room, and then on each
    // idle pass, so the handler must bear repeated calls.
    if (List.clvOnScanningDone) List.clvOnScanningDone(&List);
}

void TclvProcessMessages::Idle(TObject* Sender, bool& Done) {
    // The copy may still hold a list that was unregistered while an earlier one was being served,
    // so membership is checked again before each use.
    for (TCoolListView* list : std::vector<TCoolListView*>(lists_))
        if (Contains(lists_, list)) IdleBuild(*list, Done);
    // The earlier handler runs last and so has the final say on Done.
    if (previous_->handler) previous_->handler(Sender, Done);
}

void TclvProcessMessages::LowDiskTick() {
    if (TempDriveHasRoom()) return;
    // Stopped before the question is shown, so that no further tick can open a second one while it
    // waits for an answer.
    lowDiskTimer_->stop();
    const std::string program = TCoolListView::clvProgramName();
    const int answer = core::ShowMultiAsk(
        program + " - Low disk space warning...",
        "NOTE: You are LOW on disk space on your temp drive \"" + TempDrive() + "\".",
        "While you are low on disk space the " + program +
            " program will continue to work, HOWEVER, the thumbnails at the top will be much slower in "
            "displaying!\r\rYou need to have at least 80MB of free disk space to NOT get this warning "
            "message!",
        core::mtWarning, 2,
        "+&Stop warning me|Don't warn me about it again, until I run the " + program + " program again.",
        "-&Warn me again|Warn me again about low disk space in a minute");
    // Answer 2 is the second button, "Warn me again". Any other answer leaves the timer stopped.
    if (answer == 2) lowDiskTimer_->start();
}

void RecacheThumbnail(const std::string& FileName, TPicture& Picture, int Width, int Height) {
    try {
        TclvFileData record;
        InitFileData(record, false);
        std::string name = FileName;
        // Only the working copy `name` is resolved, for the header scan. The cache and the lists
        // are still addressed by FileName.
        ResolveItemShortcut(true, &record, name);
        ScanPictureHeader(name, record);
        RemoveCachedThumbnail(FileName);
        // Done before the cache check, so the lists drop their old cells even when no cache is
        // open.
        if (TheInstance()) TheInstance()->InvalidateFile(FileName);
        if (!IsThumbnailCacheOpen()) return;
        // Set after the header scan so that these values replace whatever it found. A width or
        // height of 0 is stored as -1.
        record.Info.Animated = 1;
        record.Info.Width = Width == 0 ? -1 : Width;
        record.Info.Height = Height == 0 ? -1 : Height;
        StoreThumbnail(FileName, &Picture, record.Info, record.Exif, 1, CacheBoxWidth(), CacheBoxHeight(),
                       false);
    } catch (...) {
        // Storing the animated picture's thumbnail is an extra: a failure leaves the cache without it and it
        // is built again next time.
    }
}

}  // namespace browser
