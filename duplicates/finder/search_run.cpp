// search_run.cpp — the run of a duplicate search and the close warning.
#include "duplicates/finder/search_run.h"

#include <cmath>

#include "core/base/text_helpers.h"
#include "core/base/windows_version.h"
#include "duplicates/exclusions/search_exclusions.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"

namespace duplicates {

namespace {

// One duplicate search from start to end. The steps pass their data on through the members:
// Collect fills the lists and `collected_`, Search turns them into `result_` and, for the slower
// methods, `fingerprint_`, and the tail and the messages read these. Nothing resets the members,
// so each run needs a new object.
class TRun {
public:
    // Keeps references only, so request, options and ports must outlive the object. `ports.Report`
    // is dereferenced at once and must not be null.
    TRun(const TSearchRunRequest& request, TSearchOptions& options, TSearchRunPorts& ports)
        : request_(request), options_(options), ports_(ports), report_(*ports.Report) {}

    TSearchRunResult Run();

private:
    std::string NowText() const {
        return ports_.NowText ? ports_.NowText() : core::TodayText() + " " + core::NowTimeText();
    }
    // The "::" is needed: a plain Now() would find this member and call itself without end.
    TDateTime Now() const { return ports_.Now ? ports_.Now() : ::Now(); }
    void Line(const std::string& text) { report_.AddReportLine(text); }
    void Message(const std::string& text, int type) { ports_.Prompts.Message(text, type); }
    void ShowProgress(const std::string& caption, const std::string& button) {
        if (ports_.Progress.Show) ports_.Progress.Show(caption, button);
    }
    void HideProgress() {
        if (ports_.Progress.Hide) ports_.Progress.Hide();
    }
    std::string ScopeFolder() const;
    void WriteHead();
    void Collect();
    void Search();
    void SearchByFingerprint();
    // `notCompared`: NotComparedText of the run's counts, said in the report and in the last message.
    void WriteTail(const std::string& notCompared);
    void ShowCounts(const std::string& notCompared);

    const TSearchRunRequest& request_;
    // Not const, because the appearance check in Collect may change the closeness, and the caller
    // sees that change.
    TSearchOptions& options_;
    TSearchRunPorts& ports_;
    TSearchReport& report_;
    TStringList exclusions_, inclusions_;
    TCollectResult collected_;
    TSearchRunResult result_;
    // Filled by the fingerprint search only. Run reads its counts after every search, so after a
    // quick or failed one it sees their initial values.
    TDuplicateSearchResult fingerprint_;
    // Set when the user picks the wizard in ShowCounts; Run acts on it later, after the remaining
    // messages.
    bool cleanupChosen_ = false;
};

// The scopes that fall to the default have no single folder; WriteHead asks only where
// ScopeShowsFolder is true, so the cases here must cover that rule.
std::string TRun::ScopeFolder() const {
    switch (options_.Where) {
        case TSearchScope::CurrentFolder:
            return request_.CurrentFolder;
        case TSearchScope::SpecificFolder:
            return options_.CustomFolder;
        case TSearchScope::MyDocuments:
            return ports_.System.DocumentsFolder ? ports_.System.DocumentsFolder()
                                                 : core::GetMyDocumentsFolder();
        default:
            return {};
    }
}

void TRun::WriteHead() {
    // The report is emptied before the first line is added, and ReportChanged is called on the
    // empty report, then again when the tail is written.
    report_.ClearReport();
    if (ports_.ReportChanged) ports_.ReportChanged();
    const int where = static_cast<int>(options_.Where);
    // A caption given in the request wins over the table's.
    std::string scope =
        request_.ScopeCaption.empty() ? kScopeCaptions[std::size_t(where)] : request_.ScopeCaption;
    Line("*** Search Start:\"" + NowText() + "\" ***");
    Line("*** Searching " + scope + "   " +
         (ScopeShowsFolder(options_.Where) ? "(" + ScopeFolder() + ")" : std::string()));
    Line(SearchesSubFolders(options_) ? "*** Searching Sub Folders TURNED ON."
                                      : "*** Searching Sub Folders TURNED OFF.");
    Line(std::string("*** Searching by: ") + kHowCaptions[std::size_t(options_.How)]);
}

void TRun::Collect() {
    PrepareFolderList(exclusions_);
    PrepareFolderList(inclusions_);
    // A slot gets the UseExclusions flag and both lists and decides itself what to load. Without a
    // slot, the stored lists are loaded only when the option is on; otherwise just the default
    // exclusions are added and nothing is loaded into `inclusions_`.
    if (ports_.LoadExclusions) {
        ports_.LoadExclusions(options_.UseExclusions, exclusions_, inclusions_);
    } else if (options_.UseExclusions) {
        LoadSearchExclusions(exclusions_, inclusions_);
    } else {
        AddDefaultSearchExclusions(exclusions_);
    }
    ShowProgress("Searching for file info...", "Stop Reading File Info");
    const TCollectRequest request{.Options = options_,
                                  .CurrentFolder = request_.CurrentFolder,
                                  .Tagged = request_.Tagged,
                                  .Exclusions = &exclusions_,
                                  .Inclusions = &inclusions_};
    // The request points at the two member lists, which stay alive and are used again by Search
    // for the comparison and the preamble.
    collected_ = CollectSearchFiles(request, ports_.Progress, ports_.System, ports_.Prompts);
    HideProgress();
    // Done here because the file count is known only now, and before Search because
    // FingerprintSearchOptions reads the closeness there. The answer is not needed: choosing
    // "Close Match" has already changed `options_`.
    if (collected_.Ok && options_.How == TSearchHow::Appearance)
        WarnAboutAppearanceOptions(collected_.Files.size(), options_, ports_.Prompts);
    result_.CustomFolderMissing = collected_.CustomFolderMissing;
}

void TRun::SearchByFingerprint() {
    // Works on a copy, so the slots set below do not alter the caller's; those not set here keep
    // what the caller gave.
    TDuplicateSearchPorts p = ports_.Fingerprint;
    // The lambdas hold `this` and, further down, a reference to the progress slots. Both outlive
    // `p`, which is gone when this method returns.
    p.AddReportLine = [this](const std::string& line) { Line(line); };
    p.ReportLineCount = [this] { return static_cast<int>(report_.Count()); };
    p.WriteReportPreamble = [this](const TStrings& e, const TStrings& i) {
        WriteReportPreamble(report_, e, i, options_.UseExclusions);
    };
    p.WriteCancelReport = [this] { WriteCancelReport(report_); };
    const TFinderProgress& g = ports_.Progress;
    // Wrapped because the progress slot also takes a point size, where 0 means the window's own.
    // As the wrapper itself is always set, it must check the inner slot.
    p.SetButtonCaption = [&g](const std::string& c) {
        if (g.SetButtonCaption) g.SetButtonCaption(c, 0);
    };
    p.SetStatus = g.SetStatus;
    p.SetProgress = g.SetProgress;
    p.ProcessMessages = g.ProcessMessages;
    p.CancelFlag = g.CancelFlag;
    // An unset tick slot is not copied, so that it does not wipe out the one `p` already has.
    if (g.Ticks) p.Ticks = g.Ticks;
    p.ShowMultiAsk = ports_.Prompts.ShowMultiAsk;
    p.ShowMessage = ports_.Prompts.ShowMessage;
    ShowProgress("Searching for duplicate images...", "Stop Duplicates Searching");
    fingerprint_ = FindDuplicatesByFingerprint(collected_.Files, exclusions_, inclusions_,
                                               FingerprintSearchOptions(options_), p);
    HideProgress();
    result_.Cancelled = fingerprint_.Cancelled;
    // Here the count is the number of sets, while the quick methods put the number of files there:
    // three sets of two files count 3 here and 6 there.
    result_.Count = fingerprint_.GroupCount;
    result_.RecoverableBytes = fingerprint_.RecoverableBytes;
    result_.ResultFiles = fingerprint_.ResultFiles;
    result_.ResultLineNumbers = fingerprint_.ResultLineNumbers;
    result_.ResultDates = fingerprint_.ResultDates;
    result_.ResultSizes = fingerprint_.ResultSizes;
}

void TRun::Search() {
    // An aborted collection is reported as cancelled too, which keeps ShowCounts silent;
    // CollectionFailed tells it apart from a cancel during the comparison.
    if (!collected_.Ok) {
        WriteCancelReport(report_);
        result_.Cancelled = true;
        result_.CollectionFailed = true;
        return;
    }
    if (options_.How == TSearchHow::NameDateSize || options_.How == TSearchHow::DateSize) {
        // UseExclusions goes into UseInclusions, which only decides whether the preamble lists the
        // inclusions; the excluded files were already left out in Collect.
        const TQuickSearchRequest request{.WithName = options_.How == TSearchHow::NameDateSize,
                                          .CompareTagged = options_.CompareTagged,
                                          .UseInclusions = options_.UseExclusions,
                                          .Exclusions = &exclusions_,
                                          .Inclusions = &inclusions_};
        try {
            TQuickSearchResult quick = QuickSearch(
                collected_.Files, request, [this](std::string&& l) { report_.AddReportLine(std::move(l)); },
                [this] { return static_cast<int>(report_.Count()); },
                [this](const TStrings& e, const TStrings& i, bool withInclusions) {
                    WriteReportPreamble(report_, e, i, withInclusions);
                },
                ports_.Progress);
            // Taken over only after QuickSearch has returned, so an exception on the way leaves
            // the count and the lists in `result_` untouched.
            result_.Count = quick.Count();
            result_.ResultFiles = std::move(quick.ResultFiles);
            result_.ResultDates = std::move(quick.ResultDates);
            result_.ResultSizes = std::move(quick.ResultSizes);
        } catch (const std::exception&) {
            // The quick search ends quietly with the report as far as it was written.
        }
        return;
    }
    SearchByFingerprint();
}

// Also runs after a cancelled search, so such a report still gets its help and end line; only the
// line about files not compared is left out.
void TRun::WriteTail(const std::string& notCompared) {
    if (!notCompared.empty() && !result_.Cancelled) Line("*** " + notCompared);
    std::vector<std::pair<std::string, std::string>> pairs;
    // The order within the pair matters: the ignored folder first, the kept one second.
    for (const TMirroredFolder& m : collected_.Mirrored) pairs.emplace_back(m.Ignored, m.Kept);
    WriteMirroredFoldersReport(report_, pairs);
    WriteReportHelp(report_);
    Line("*** END OF SEARCH RESULTS \"" + NowText() + "\" ***");
    // Taken before the closing messages, so the time they stay open does not lengthen the span
    // from Start to End.
    result_.End = Now();
    if (ports_.ReportChanged) ports_.ReportChanged();
}

// Ends in one of five ways: silence after a cancel, two texts for an empty result depending on
// whether files were left out, a plain count, or, for exact copies, the clean-up question.
void TRun::ShowCounts(const std::string& notCompared) {
    if (result_.Cancelled) return;
    if (result_.Count <= 0 && !notCompared.empty()) {
        // Files the options or the exclusions left out are said, not passed off as "no duplicates".
        Message("No duplicates were found among the files that were compared.\r\r" + notCompared +
                    "\r\rYou may want to change these search options or the exclusion list and then retry.",
                kSearchBoxInformation);
        return;
    }
    const std::string notComparedNote = notCompared.empty() ? std::string() : "\r\r" + notCompared;
    if (result_.Count <= 0) {
        Message(
            "Your search options resulted in no duplicates found. You may want to change some options and "
            "then "
            "retry. It's also possible that you really don't have any duplicate images on your system!",
            kSearchBoxInformation);
        return;
    }
    if (options_.How != TSearchHow::ExactCopies) {
        Message("There are " + core::IntToText(result_.Count) + " duplicates found." + notComparedNote,
                kSearchBoxInformation);
        return;
    }
    // The saving is cut down to whole units of 1024 × 1024 bytes: 5,000,000 bytes are shown as
    // 4MB, and anything below one unit as 0MB.
    const int answer = ports_.Prompts.Ask(
        "Twinseek, cleanup...",
        "There were " + core::IntToText(result_.Count) + " sets of duplicates found.\rYou can save " +
            core::IntToText(result_.RecoverableBytes / 1024 / 1024) +
            "MB, if you CLEAN-UP the duplicates.\r\rNOTE: You can use the Clean-Up wizard to automatically "
            "clean "
            "up all of these duplicates sets. When doing the clean up, each duplicate set has one file KEPT "
            "and "
            "the rest of the files in the set are removed." +
            notComparedNote,
        "HINT: The files that are removed are replaced with ShortCuts that point to the KEPT file in each "
        "duplicate set.",
        kSearchBoxConfirmation,
        {"+&Twinseek / Clean-Up Wizard|Fast/Easy to use wizard to clean up all of your duplicate sets",
         "&Manual Clean-Up|You decide which files if any get deleted"});
    // Button 1 is the wizard. Without a dialog slot Ask answers 2, the last button, so no clean-up
    // starts unasked.
    cleanupChosen_ = answer == 1;
}

}  // namespace

// An empty answer means that no file was left out; WriteTail and ShowCounts test for that. For (1,
// 2, 0) the text is "3 files were not compared: 2 have no EXIF information, 1 lies below an
// excluded folder."
std::string NotComparedText(int excluded, int noExif, int small) {
    const int total = excluded + noExif + small;
    if (total <= 0) return {};
    std::vector<std::string> reasons;
    // Adds a reason only when its count is above zero, and picks singular or plural by that count,
    // not by the total.
    auto reason = [&](int count, const std::string& one, const std::string& many) {
        if (count > 0) reasons.push_back(core::IntToText(count) + " " + (count == 1 ? one : many));
    };
    reason(noExif, "has no EXIF information", "have no EXIF information");
    reason(small, "is smaller than 640×480", "are smaller than 640×480");
    reason(excluded, "lies below an excluded folder", "lie below an excluded folder");
    std::string text =
        core::IntToText(total) + (total == 1 ? " file was" : " files were") + " not compared: ";
    for (std::size_t i = 0; i < reasons.size(); ++i) text += (i == 0 ? "" : ", ") + reasons[i];
    return text + ".";
}

namespace {

// The order is fixed by the data: WriteHead clears the report, so it must come before anything
// else writes to it; Collect provides the files and may change the options for Search; the counts
// for the tail exist only after Search.
TSearchRunResult TRun::Run() {
    if (options_.How == TSearchHow::DateSize)
        Message(
            "Since you have selected to match on Date, Time and Size, it's possible that you will find "
            "duplicates that are NOT REALLY duplicates. However, you may find some extra matches that could "
            "NOT be found using the Name Date Time and Size match.",
            kSearchBoxInformation);
    // Set after the warning above, so the time a user takes to read it does not count as search
    // time.
    result_.Start = Now();
    WriteHead();
    Collect();
    Search();
    // Files below excluded folders are counted in two places, by the collection and by the
    // fingerprint search, so the two numbers are added.
    const std::string notCompared = NotComparedText(collected_.ExcludedCount + fingerprint_.ExcludedCount,
                                                    fingerprint_.NoExifCount, fingerprint_.SmallCount);
    WriteTail(notCompared);
    ShowCounts(notCompared);
    // This message and the next are not tied to the cancel state, so they can appear after a
    // cancelled search as well. The limit is shown in units of 1048576 pixels: 50331648 pixels
    // read "48.00".
    if (fingerprint_.TooLargeCount > 0)
        Message("There were " + core::IntToText(fingerprint_.TooLargeCount) +
                    " file(s) skipped because the image's dimensions were too large to handle. Unless you "
                    "upgrade "
                    "to a faster CPU, or get more RAM, you will be limited to images that are " +
                    Format("%4.2f", double(fingerprint_.PixelLimit) / 1048576.0) + " Megapixels.",
                kSearchBoxWarning);
    if (fingerprint_.FailedCount > 0)
        Message("There were " + core::IntToText(fingerprint_.FailedCount) +
                    " file(s) skipped because the images couldn't be loaded.",
                kSearchBoxWarning);
    if (ports_.OfferMovieThumbnails) ports_.OfferMovieThumbnails();
    // The clean-up comes last and needs the user's choice, at least two result files and a slot.
    // The lists handed over belong together by index.
    if (options_.How == TSearchHow::ExactCopies && cleanupChosen_ && result_.ResultFiles.size() > 1 &&
        ports_.ExactCleanup)
        result_.CleanedUp =
            ports_.ExactCleanup(result_.ResultFiles, result_.ResultLineNumbers, result_.ResultSizes);
    return result_;
}

}  // namespace

TSearchRunResult RunDuplicateSearch(const TSearchRunRequest& request, TSearchOptions& options,
                                    TSearchRunPorts& ports) {
    // `options` may come back changed: the closeness is switched when the user accepts "Close
    // Match" during the run.
    TRun run(request, options, ports);
    return run.Run();
}

// Answers 0 for no warning. Times are in days, so the difference is turned into minutes and
// rounded before the test: 10.4 minutes become 10 and give 0, while 0.01 days, 14.4 minutes, give
// 14. The smallest warning value is therefore 11. Exact searches give 0 however long they took.
int CloseWarningMinutes(TDateTime start, TDateTime end, TSearchHow how) {
    if (how == TSearchHow::ExactCopies) return 0;
    const double minutes = std::nearbyint((end - start) * 24.0 * 60.0);
    return minutes > 10 ? static_cast<int>(minutes) : 0;
}

// Puts the number into the text twice and does not test it, so the caller should come here only
// with a value above 0 from CloseWarningMinutes.
TCloseWarningTexts CloseWarningTexts(int minutes) {
    const std::string m = core::IntToText(minutes);
    return {"Don't waste your time...",
            "The last search took " + m +
                " minutes. If you close/exit this window by accident, you will need to "
                "waste another " +
                m +
                " of time to generate the duplicates list again in order to see the list "
                "again.\r\rDo you wish to EXIT this window?",
            "You can click the SAVE RESULTS button to save the results to a file which you can later load "
            "back to "
            "save you the time of searching all over again. You can save the list now, then come back a week "
            "later "
            "and load the list to continue to view it and delete your duplicates you no longer want."};
}

}  // namespace duplicates
