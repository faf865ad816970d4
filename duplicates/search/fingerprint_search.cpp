// fingerprint_search.cpp — the appearance and exact-copies search: start prompts, the fingerprint
// pass, the comparison pass through the pair file, grouping, regrouping, ranking and the report.
#include "duplicates/search/fingerprint_search.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>

#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/base/system_helpers.h"
#include "core/base/text_helpers.h"
#include "core/services/file_kinds.h"
#include "database/engine/shared_notes_database.h"
#include "database/verify/maintenance_stamp.h"
#include "duplicates/exclusions/search_exclusions.h"
#include "duplicates/search/exact_copies.h"
#include "duplicates/search/match_groups.h"
#include "platform/os/mounts.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/sysutils.h"

namespace duplicates {

namespace {

constexpr const char* kDataBaseSection = "DataBase";
constexpr const char* kLastUpdatedKey = "LastUpdated";
constexpr std::uint32_t kProgressIntervalMs = 150;
constexpr int kSparseTickTests = 300;
constexpr int kSmallPictureSide = 64;

// The pair file: two lines a pair, each the decimal index of one file, the reference first.
class TPairFile {
public:
    ~TPairFile() { Erase(); }
    // A new file with a unique name in `folder`.
    bool Create(const std::string& folder) {
        std::string name;
        if (!core::MakeUniqueFileName(folder, kPairFilePrefix, kPairFileExtension, 0, true, name))
            return false;
        path_ = name;
        return Rewrite();
    }
    // The same file again, emptied.
    bool Rewrite() {
        CloseFile();
        if (path_.empty()) return false;
        file_ = std::fopen(path_.c_str(), "wb");
        return file_ != nullptr;
    }
    bool Write(std::int32_t a, std::int32_t b) { return file_ && std::fprintf(file_, "%d\n%d\n", a, b) > 0; }
    // Closes the file (a failed flush is a write error) and hands every pair to `take`.
    template <class Take>
    bool ReadBack(Take&& take) {
        if (!file_) return false;
        const bool written = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!written) return false;
        std::FILE* in = std::fopen(path_.c_str(), "rb");
        if (!in) return false;
        bool ok = true;
        for (;;) {
            int a = 0, b = 0;
            const int got = std::fscanf(in, "%d %d", &a, &b);
            if (got == EOF) break;
            if (got != 2 || !take(a, b)) {
                ok = false;
                break;
            }
        }
        if (std::ferror(in)) ok = false;
        std::fclose(in);
        return ok;
    }
    void Erase() {
        CloseFile();
        if (!path_.empty()) std::remove(path_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    void CloseFile() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }
    std::string path_;
    std::FILE* file_ = nullptr;
};

// What the search keeps of one file of the list.
struct TFileState {
    bool Tagged = false;
    bool TakesPart = false;
    bool HasBlock = false;  // the fingerprint and its brightness-normalised copy
    bool Done = false;      // matched nothing as the reference
    std::int32_t Width = 0, Height = 0;
    std::int32_t Date = -1;
    std::int64_t Size = 0;
    TFingerPrint Fingerprint, Normalised;
    // Exact search.
    bool Still = false;           // a still picture (not a movie)
    bool Partnered = false;       // passes the pre-check and the byte comparison with another file
    bool NeedsPicture = false;    // with a partner that is not a same-size copy read the same way
    bool HasFingerprint = false;  // Fingerprint is the picture's own (otherwise cleared)
    bool JpegName = false;
    std::string UpperName;
    TQuickSignatures Signatures;
};

// The exact search's files by size and quick signature: whole, and as if one or two bytes shorter.
struct TSignatureIndex {
    using TKey = std::pair<std::int64_t, std::int32_t>;
    std::map<TKey, std::vector<std::int32_t>> ByFull, ByLess1, ByLess2;

    void Add(std::int32_t k, const TFileState& s) {
        const TQuickSignatures& q = s.Signatures;
        if (!q.Computed || q.Full == -1) return;
        ByFull[{s.Size, q.Full}].push_back(k);
        if (q.Less1 != -1) ByLess1[{s.Size - 1, q.Less1}].push_back(k);
        if (q.Less2 != -1) ByLess2[{s.Size - 2, q.Less2}].push_back(k);
    }
    // The files that may pass the pre-check with `s` as the first file, in list order.
    void Near(const TFileState& s, std::vector<std::int32_t>& near) const {
        near.clear();
        const TQuickSignatures& q = s.Signatures;
        if (!q.Computed || q.Full == -1) return;
        Gather(ByFull, {s.Size, q.Full}, near);
        if (s.JpegName) {
            // Shorter files whose whole signature is this one's as if shortened, and longer ones
            // whose shortened signature is this one's whole.
            Gather(ByFull, {s.Size - 1, q.Less1}, near);
            Gather(ByFull, {s.Size - 2, q.Less2}, near);
            Gather(ByLess1, {s.Size, q.Full}, near);
            Gather(ByLess2, {s.Size, q.Full}, near);
            std::sort(near.begin(), near.end());
        }
    }

private:
    static void Gather(const std::map<TKey, std::vector<std::int32_t>>& index, const TKey& key,
                       std::vector<std::int32_t>& into) {
        const auto it = index.find(key);
        if (it != index.end()) into.insert(into.end(), it->second.begin(), it->second.end());
    }
};

class TSearchRun {
public:
    TSearchRun(const std::vector<TSearchFile>& files, const TStrings& exclusions, const TStrings& inclusions,
               const TDuplicateSearchOptions& options, TDuplicateSearchPorts& ports)
        : files_(files), exclusions_(exclusions), inclusions_(inclusions), options_(options), ports_(ports) {
        exact_ = options.Method == TSearchMethod::ExactCopies;
        flags_ = options.Flags;
        // Exact copies are never turned: only the picture as it is can be the copy.
        if (exact_) flags_.RotatedOnly = false;
        exactOptions_ = {.NamesMayDiffer = options.NamesMayDiffer, .DatesMayDiffer = options.DatesMayDiffer};
        const TFingerprintSources direct = DirectFingerprintSources();
        sources_ = ports.Sources;
        if (!sources_.ReadHeader) sources_.ReadHeader = direct.ReadHeader;
        if (!sources_.RenderCell) sources_.RenderCell = direct.RenderCell;
        if (!sources_.LoadScaled) sources_.LoadScaled = direct.LoadScaled;
        if (!sources_.Ticks) sources_.Ticks = direct.Ticks;
    }

    TDuplicateSearchResult Run();

private:
    // ---- Ports ----
    bool Cancelled() const { return ports_.CancelFlag && *ports_.CancelFlag; }
    std::uint32_t Ticks() const { return ports_.Ticks ? ports_.Ticks() : GetTickCount(); }
    // True (and the clock restarted) when the last progress text is 150 ms old.
    bool ProgressDue() {
        const std::uint32_t now = Ticks();
        if (now - lastProgress_ < kProgressIntervalMs) return false;
        lastProgress_ = now;
        return true;
    }
    // As ProgressDue, reading the clock only on every 300th test.
    bool SparseProgressDue() {
        if (++sparseCount_ < kSparseTickTests) return false;
        sparseCount_ = 0;
        return ProgressDue();
    }
    void Status(const std::string& text) {
        if (ports_.SetStatus) ports_.SetStatus(text);
        if (ports_.ProcessMessages) ports_.ProcessMessages();
    }
    void Button(const std::string& caption) {
        if (ports_.SetButtonCaption) ports_.SetButtonCaption(caption);
    }
    void Bar(std::int64_t done, std::int64_t total) {
        if (ports_.SetProgress) ports_.SetProgress(done, total);
    }
    void Line(const std::string& text) {
        if (ports_.AddReportLine) ports_.AddReportLine(text);
    }
    int LineCount() const { return ports_.ReportLineCount ? ports_.ReportLineCount() : 0; }
    int Ask(const std::string& caption, const std::string& shortText, const std::string& longText, int type,
            const std::vector<std::string>& buttons) {
        if (ports_.ShowMultiAsk) return ports_.ShowMultiAsk(caption, shortText, longText, type, buttons);
        return static_cast<int>(buttons.size());
    }
    void Message(const std::string& text, int type) {
        if (ports_.ShowMessage) ports_.ShowMessage(text, type);
    }
    std::string SettingsFolder() const {
        return core::IncludeTrailingSlash(ports_.SettingsFolder.empty() ? os::SettingsFolder()
                                                                        : ports_.SettingsFolder);
    }
    std::string IniPath() const { return SettingsFolder() + "Tolvaro.ini"; }
    // When the last compaction was; the program's own settings folder also takes over a value an
    // earlier version left beside the program.
    double LastCompressed() const {
        return database::ReadLastCompressed(SettingsFolder(),
                                            ports_.SettingsFolder.empty() ? core::ExeFolder : "");
    }
    double ReadSetting(const char* key) const {
        try {
            const TIniFile ini(IniPath());
            return ini.ReadFloat(kDataBaseSection, key, 0);
        } catch (...) {
            // An unreadable settings file reads as never set.
            return 0;
        }
    }
    void WriteSetting(const char* key, double value) const {
        try {
            TIniFile ini(IniPath());
            ini.WriteFloat(kDataBaseSection, key, value);
        } catch (...) {
            // Settings-file failures are swallowed: the next search asks a little early.
        }
    }

    // ---- Steps ----
    void AskToCompact();
    void OpenDatabase();
    bool MarkExcludedFolders();
    bool FingerprintPass();
    bool ExactFingerprintPass();
    bool FindExactPartners(const std::vector<std::int32_t>& candidates);
    bool IndexSignatures(const std::vector<std::int32_t>& files, TSignatureIndex& index);
    void ReadFileFacts(std::int32_t i);
    // `storedAsked`: the caller found no stored fingerprint to reuse (the database is not asked again).
    void TakeFingerprint(std::int32_t i, bool still, bool haveDb, bool storedAsked = false);
    void TakeSizeOnly(std::int32_t i, bool haveDb);
    void TakeBlock(std::int32_t i, const TFileFingerprint& made, bool ownFingerprint);
    bool ComparePass();
    bool ReadPairsIntoGroups();
    bool TakeGroupsOut();
    bool RegroupLongGroup(const std::vector<std::int32_t>& members);
    void EmitRing(std::int32_t start, TGroupKind kind);
    void RankGroupsByQuality();
    TRankedGroup MeasureGroupQuality(const TGroupLine& line);
    void WriteReport();
    void WriteGroupMemberLine(const TRankedGroup& group, std::size_t index, int width);

    // The test of one pair as every step makes it: the exact pre-check, the fingerprints, the bytes.
    int PairMatches(std::int32_t reference, const TReferenceFingerprints& copies, std::int32_t candidate,
                    std::uint16_t& sum);
    // The fingerprint test of a pair known to pass the exact pre-check and the byte comparison.
    int PartnerFingerprintsMatch(std::int32_t reference, const TReferenceFingerprints& copies,
                                 std::int32_t candidate, std::uint16_t& sum);
    TExactCandidate ExactCandidate(std::int32_t i) {
        TFileState& s = state_[i];
        return {.Path = &files_[i].Path,
                .Size = s.Size,
                .Date = s.Date,
                .JpegName = s.JpegName,
                .UpperName = &s.UpperName,
                .Signatures = &s.Signatures};
    }
    void TempFileError() {
        result_.Aborted = true;
        Message(kTempFileErrorText, kSearchBoxError);
    }

    const std::vector<TSearchFile>& files_;
    const TStrings& exclusions_;
    const TStrings& inclusions_;
    const TDuplicateSearchOptions& options_;
    TDuplicateSearchPorts& ports_;
    bool exact_ = false;
    TFingerprintFlags flags_;
    TExactCopyOptions exactOptions_;
    TFingerprintSources sources_;
    database::TNotesDatabase* db_ = nullptr;
    std::unique_ptr<database::TNotesDatabaseUse> borrowed_;

    std::vector<TFileState> state_;
    TFingerprintRun run_;
    TPairFile pairs_;
    TGroupRings rings_;
    TIdenticalPairs identical_;
    // Exact search: by file, the files that pass the pre-check and the byte comparison with it as
    // the first file, in the order the signature index gives them.
    std::vector<std::vector<std::int32_t>> partners_;
    // The reference fingerprints of the star test's last reference (the fingerprints stay as they
    // are once grouping begins): a file that would become a group's first is tested against every
    // member, and the pairs of one group mostly share its first file.
    std::int32_t starReference_ = -1;
    TReferenceFingerprints starCopies_;
    // A file joins a group only when it matches the group's first file.
    const TPairTest starTest_ = [this](std::int32_t reference, std::int32_t candidate) {
        if (reference != starReference_) {
            starCopies_ = MakeReferenceFingerprints(flags_, state_[reference].Fingerprint);
            starReference_ = reference;
        }
        std::uint16_t sum = 0;
        return PairMatches(reference, starCopies_, candidate, sum) != fmNoMatch;
    };
    std::vector<TGroupLine> lines_;
    std::vector<TRankedGroup> ranked_;
    TDuplicateSearchResult result_;
    std::uint32_t lastProgress_ = 0;
    int sparseCount_ = 0;
};

void TSearchRun::AskToCompact() {
    const double now = Now();
    bool prompt = false;
    const double compressed = LastCompressed();
    if (compressed >= 1) {
        prompt = now - compressed > 31;
    } else {
        const double updated = ReadSetting(kLastUpdatedKey);
        prompt = updated > 1 && now - updated > 31;
    }
    if (!prompt) return;
    const int answer =
        Ask("Database Compression:",
            "It's been at least a month since you have compacted your fingerprint database.",
            "It's a good idea to compact the fingerprints on a regular basis. Compacting takes out the "
            "fingerprints of photos that were deleted or moved away since, so the database stays small and "
            "the searches stay fast.\r\rDo you wish to compact fingerprint database now?",
            kSearchBoxInformation, {"+&Yes: Compact Now", "-&No: Compact later"});
    // The window records the compaction where this reads it.
    if (answer == 1 && ports_.RunDatabaseMaintenance) ports_.RunDatabaseMaintenance(true, SettingsFolder());
}

void TSearchRun::OpenDatabase() {
    if (ports_.Database) {
        db_ = ports_.Database;
        return;
    }
    if (database::NotesDatabaseDisabled) {
        Ask("Database turned off...",
            "The database features are TURNED-OFF because you already have another K7 - Tolvaro running. "
            "\r\rThis makes searching for duplicates MUCH SLOWER!",
            "The database is used to hold the finger prints generated by this Duplicates function.\r\rEither "
            "run "
            "the Duplicates function in the OTHER running copy, or close the other running copy of K7 - "
            "Tolvaro "
            "and then redo this Duplicates function.\r\rIf you don't do the above, this Duplicates function "
            "will "
            "work, BUT MUCH SLOWER!!!!",
            kSearchBoxWarning, {"-&Ok"});
        return;
    }
    borrowed_ = std::make_unique<database::TNotesDatabaseUse>();
    database::OpenNotesDatabase(*borrowed_);
    db_ = &database::SharedNotesDatabase();
}

bool TSearchRun::MarkExcludedFolders() {
    TFolderListCache firstCache, secondCache;
    const auto count = static_cast<std::int32_t>(files_.size());
    for (std::int32_t i = 0; i < count; ++i) {
        TFileState& s = state_[i];
        s.Tagged = options_.CompareTagged && files_[i].Tagged;
        s.TakesPart = !options_.UseExclusions || s.Tagged ||
                      !IsFolderIncluded(files_[i].Path, exclusions_, inclusions_, firstCache, secondCache);
        if (!s.TakesPart) ++result_.ExcludedCount;
        if (ProgressDue())
            Status("Determining what folders to EXCLUDE...(" + core::IntToText(count - i) + ")");
        if (Cancelled()) return false;
    }
    return true;
}

void TSearchRun::ReadFileFacts(std::int32_t i) {
    TFileState& s = state_[i];
    const std::string& file = files_[i].Path;
    int attr = 0;
    core::GetFileSizeDateAttr(file, s.Size, s.Date, attr, 1);
    if (exact_) {
        s.JpegName = IsExactJpegName(file);
        if (!options_.NamesMayDiffer) s.UpperName = ExactCompareName(file);
    }
}

// The options' tests of a picture whose size is known, and its block when it passes them.
void TSearchRun::TakeBlock(std::int32_t i, const TFileFingerprint& made, bool ownFingerprint) {
    TFileState& s = state_[i];
    const std::string& file = files_[i].Path;
    if (!made.Made || made.Width <= kSmallPictureSide || made.Height <= kSmallPictureSide) return;
    bool wanted = true;
    if (exact_ && options_.ExifOnly) {
        wanted = core::FileHasExifBlock(file);
        if (!wanted) ++result_.NoExifCount;
    }
    if (exact_ && options_.LargeOnly && wanted) {
        wanted = made.Width > made.Height ? made.Width >= 640 && made.Height >= 480
                                          : made.Width >= 480 && made.Height >= 640;
        if (!wanted) ++result_.SmallCount;
    }
    // Exact search: a file without a partner is counted above and compared with nothing.
    if (!wanted || (exact_ && !s.Partnered)) return;
    s.HasBlock = true;
    s.HasFingerprint = ownFingerprint;
    s.Width = made.Width;
    s.Height = made.Height;
    s.Fingerprint = made.Fingerprint;
    NormalizeFingerprintBrightness(s.Fingerprint, s.Normalised);
}

void TSearchRun::TakeFingerprint(std::int32_t i, bool still, bool haveDb, bool storedAsked) {
    TFileState& s = state_[i];
    const std::string& file = files_[i].Path;
    const auto count = static_cast<std::int32_t>(files_.size());
    if (!still) {
        // A movie in the exact search: its frames are not decoded; the pre-check and the byte
        // comparison decide, and the size filters pass a side of 0.
        ClearFingerprint(s.Fingerprint);
        ClearFingerprint(s.Normalised);
        s.HasBlock = true;
        s.HasFingerprint = true;
        return;
    }
    TFileFingerprint made;
    if (haveDb && !storedAsked && ReuseStoredFingerprint(*db_, file, !exact_, s.Date, s.Size, made)) {
        if (ProgressDue())
            Status("Loading FingerPrint " + core::IntToText(count - i) + " for " +
                   core::SafeExtractFileName(file));
    } else {
        Status("Generating FingerPrint " + core::IntToText(count - i) + " for " +
               core::SafeExtractFileName(file));
        made = MakeFingerprintFromFile(file, run_, sources_);
        if (made.Made && haveDb) StoreFingerprint(*db_, file, made);
    }
    TakeBlock(i, made, true);
}

// A picture whose fingerprint cannot change the report: its size from the stored entry or from its
// header (the size limit applied as when fingerprinting), its picture decoded only when the header
// does not give its size.
void TSearchRun::TakeSizeOnly(std::int32_t i, bool haveDb) {
    const std::string& file = files_[i].Path;
    TFileState& s = state_[i];
    TFileFingerprint made;
    if (haveDb && ReuseStoredFingerprint(*db_, file, false, s.Date, s.Size, made)) {
        TakeBlock(i, made, true);
        return;
    }
    const TPictureHead head = sources_.ReadHeader ? sources_.ReadHeader(file) : TPictureHead{};
    if (std::int64_t(head.Width) * head.Height > run_.PixelLimit) {
        run_.TooLarge.push_back(file);
        return;
    }
    if (head.Width <= 0 || head.Height <= 0) {
        // The exact search's lookup of the stored entry is the one made above.
        TakeFingerprint(i, true, haveDb, haveDb);
        return;
    }
    made.Made = true;
    made.Width = head.Width;
    made.Height = head.Height;
    TakeBlock(i, made, false);
}

bool TSearchRun::FingerprintPass() {
    Button("Stop Finger Printing...");
    if (exact_) return ExactFingerprintPass();
    const bool haveDb = db_ && db_->Open;
    const auto count = static_cast<std::int32_t>(files_.size());
    for (std::int32_t i = 0; i < count; ++i) {
        if (state_[i].TakesPart && core::IsStillPictureFile(files_[i].Path)) {
            ReadFileFacts(i);
            Bar(i + 1, count);
            TakeFingerprint(i, true, haveDb);
        }
        if (Cancelled()) return false;
    }
    return true;
}

// The exact search decodes a picture only where its fingerprint can decide a pair: a pair passes
// when the pre-check, the fingerprints and the bytes all agree, and a file and its byte-for-byte
// copy read the same way (same size, same extension) have one fingerprint. So the pre-check and
// the byte comparison run first; pictures with a partner of another size or extension are
// fingerprinted, those whose partners are all such copies only need their size (from the stored
// entry or the header). A picture that is nobody's copy is not read at all, unless the EXIF or
// the 640 x 480 option is on: the report counts the pictures those leave out, from their headers.
// (Such a picture is then never found too large or unreadable: it could not be in a result.)
bool TSearchRun::ExactFingerprintPass() {
    const bool haveDb = db_ && db_->Open;
    const auto count = static_cast<std::int32_t>(files_.size());
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < count; ++i) {
        TFileState& s = state_[i];
        const std::string& file = files_[i].Path;
        s.Still = core::IsStillPictureFile(file);
        if (s.TakesPart && (s.Still || (options_.SearchMovies && core::HasSupportedImageExtension(file)))) {
            ReadFileFacts(i);
            candidates.push_back(i);
        }
        // Only dates and sizes are read here: the progress window gets its turn now and then.
        if (SparseProgressDue() && ports_.ProcessMessages) ports_.ProcessMessages();
        if (Cancelled()) return false;
    }
    if (!FindExactPartners(candidates)) return false;
    const bool counted = options_.ExifOnly || options_.LargeOnly;
    for (const std::int32_t i : candidates) {
        TFileState& s = state_[i];
        Bar(i + 1, count);
        if (s.NeedsPicture || (s.Partnered && !s.Still))
            TakeFingerprint(i, s.Still, haveDb);
        else if (s.Still && (s.Partnered || counted))
            TakeSizeOnly(i, haveDb);
        if (Cancelled()) return false;
    }
    return true;
}

// Signatures for the files of `files` with another file of about their size there (as the
// pre-check would read them), and the files indexed by them.
bool TSearchRun::IndexSignatures(const std::vector<std::int32_t>& files, TSignatureIndex& index) {
    const auto count = static_cast<std::int32_t>(files_.size());
    std::map<std::int64_t, int> sizes;
    for (const std::int32_t k : files) ++sizes[state_[k].Size];
    for (const std::int32_t k : files) {
        int around = 0;
        for (auto it = sizes.lower_bound(state_[k].Size - 2);
             it != sizes.end() && it->first <= state_[k].Size + 2; ++it)
            around += it->second;
        if (around > 1) EnsureQuickSignatures(ExactCandidate(k));
        if (SparseProgressDue()) Status("Comparing FingerPrints: Pass(" + core::IntToText(count - k) + ")");
        if (Cancelled()) return false;
    }
    for (const std::int32_t k : files) index.Add(k, state_[k]);
    return true;
}

bool TSearchRun::FindExactPartners(const std::vector<std::int32_t>& candidates) {
    const auto count = static_cast<std::int32_t>(files_.size());
    partners_.assign(files_.size(), {});
    TSignatureIndex index;
    if (!IndexSignatures(candidates, index)) return false;
    std::vector<std::int32_t> near;
    for (const std::int32_t i : candidates) {
        index.Near(state_[i], near);
        for (const std::int32_t k : near) {
            if (k == i || !ExactCopyPrecheck(ExactCandidate(i), ExactCandidate(k), exactOptions_) ||
                !identical_.FilesIdenticalCached(files_[i].Path, files_[k].Path))
                continue;
            partners_[i].push_back(k);
            state_[i].Partnered = state_[k].Partnered = true;
            const bool sameReading =
                state_[i].Size == state_[k].Size &&
                UpperCase(ExtractFileExt(files_[i].Path)) == UpperCase(ExtractFileExt(files_[k].Path));
            if (!sameReading) state_[i].NeedsPicture = state_[k].NeedsPicture = true;
            if (SparseProgressDue())
                Status("Comparing FingerPrints: Pass(" + core::IntToText(count - i) + ")");
            if (Cancelled()) return false;
        }
        if (SparseProgressDue()) Status("Comparing FingerPrints: Pass(" + core::IntToText(count - i) + ")");
        if (Cancelled()) return false;
    }
    return true;
}

int TSearchRun::PairMatches(std::int32_t reference, const TReferenceFingerprints& copies,
                            std::int32_t candidate, std::uint16_t& sum) {
    if (exact_ && !ExactCopyPrecheck(ExactCandidate(reference), ExactCandidate(candidate), exactOptions_))
        return fmNoMatch;
    const TFileState& r = state_[reference];
    const TFileState& c = state_[candidate];
    if (exact_ && (!r.HasFingerprint || !c.HasFingerprint)) {
        if (!identical_.FilesIdenticalCached(files_[reference].Path, files_[candidate].Path))
            return fmNoMatch;
        return PartnerFingerprintsMatch(reference, copies, candidate, sum);
    }
    const int kind = FingerprintPairMatches(flags_, r.Width, r.Height, c.Width, c.Height, copies,
                                            c.Fingerprint, c.Normalised, sum);
    if (kind == fmNoMatch) return fmNoMatch;
    if (exact_ && !identical_.FilesIdenticalCached(files_[reference].Path, files_[candidate].Path))
        return fmNoMatch;
    return kind;
}

int TSearchRun::PartnerFingerprintsMatch(std::int32_t reference, const TReferenceFingerprints& copies,
                                         std::int32_t candidate, std::uint16_t& sum) {
    const TFileState& r = state_[reference];
    const TFileState& c = state_[candidate];
    // Only files whose partners are all same-size copies read the same way are left without their
    // picture's fingerprint: when the bytes agree, both have the same one.
    if (!r.HasFingerprint || !c.HasFingerprint)
        return FingerprintPairMatches(flags_, r.Width, r.Height, r.Width, r.Height, copies, r.Fingerprint,
                                      r.Normalised, sum);
    return FingerprintPairMatches(flags_, r.Width, r.Height, c.Width, c.Height, copies, c.Fingerprint,
                                  c.Normalised, sum);
}

bool TSearchRun::ComparePass() {
    Button("Stop Comparing Images...");
    const std::string folder = ports_.TempFolder.empty() ? core::GetTempFolder() : ports_.TempFolder;
    if (!pairs_.Create(folder)) {
        TempFileError();
        return false;
    }
    const auto count = static_cast<std::int32_t>(files_.size());
    std::vector<std::int32_t> tagged;
    if (options_.CompareTagged)
        for (std::int32_t k = 0; k < count; ++k)
            if (state_[k].Tagged && state_[k].HasBlock) tagged.push_back(k);
    std::vector<std::int32_t> all;
    for (std::int32_t k = 0; k < count; ++k)
        if (state_[k].HasBlock) all.push_back(k);
    const std::vector<std::int32_t>& listed = options_.CompareTagged ? tagged : all;
    // The exact search passes only a pair that passes the pre-check and the byte comparison: its
    // candidates are the partners FindExactPartners found (those of them compared here), so the
    // pass costs the copies and not every pair, and tests only their fingerprints.
    std::vector<std::int32_t> partners;
    for (const std::int32_t i : all) {
        const TReferenceFingerprints copies = MakeReferenceFingerprints(flags_, state_[i].Fingerprint);
        bool matched = false;
        if (exact_) {
            partners.clear();
            for (const std::int32_t k : partners_[static_cast<std::size_t>(i)])
                if (state_[k].HasBlock && (!options_.CompareTagged || state_[k].Tagged))
                    partners.push_back(k);
        }
        const std::vector<std::int32_t>& candidates = exact_ ? partners : listed;
        for (const std::int32_t k : candidates) {
            if (k == i || (!options_.CompareTagged && state_[k].Done)) continue;
            std::uint16_t sum = 0;
            const int kind =
                exact_ ? PartnerFingerprintsMatch(i, copies, k, sum) : PairMatches(i, copies, k, sum);
            if (kind != fmNoMatch) {
                if (!pairs_.Write(i, k)) {
                    TempFileError();
                    return false;
                }
                matched = true;
            }
            if (SparseProgressDue())
                Status("Comparing FingerPrints: Pass(" + core::IntToText(count - i) + ")");
            if (Cancelled()) return false;
        }
        if (!matched) state_[i].Done = true;
        // References with no candidate left still give the progress window its turn.
        if (SparseProgressDue()) Status("Comparing FingerPrints: Pass(" + core::IntToText(count - i) + ")");
        if (Cancelled()) return false;
    }
    return true;
}

bool TSearchRun::ReadPairsIntoGroups() {
    Status("Building Groups Of Matches...");
    const bool ok =
        pairs_.ReadBack([this](int a, int b) { return JoinPairIntoStarRings(rings_, a, b, starTest_); });
    pairs_.Erase();
    if (!ok) {
        TempFileError();
        return false;
    }
    Button("Stop Final Sorting...");
    return true;
}

void TSearchRun::EmitRing(std::int32_t start, TGroupKind kind) {
    TGroupLine line{.Kind = kind, .Members = RingMembers(rings_, start)};
    DissolveRing(rings_, line.Members);
    // The group's first file is the one every other member matches.
    StartAtLowestMember(line.Members);
    if (line.Members.size() >= 2) lines_.push_back(std::move(line));
}

bool TSearchRun::RegroupLongGroup(const std::vector<std::int32_t>& members) {
    Status("Re-Grouping For Better Results...");
    if (!pairs_.Rewrite()) {
        TempFileError();
        return false;
    }
    std::vector<bool> done(members.size(), false);
    for (std::size_t pi = 0; pi < members.size(); ++pi) {
        const std::int32_t p = members[pi];
        const TReferenceFingerprints copies = MakeReferenceFingerprints(flags_, state_[p].Fingerprint);
        TKindBest best;
        for (std::size_t qi = 0; qi < members.size(); ++qi) {
            if (qi == pi || done[qi]) continue;
            std::uint16_t sum = 0;
            const int kind = PairMatches(p, copies, members[qi], sum);
            if (kind != fmNoMatch) best.Offer(kind, sum, members[qi]);
            if (Cancelled()) return false;
        }
        bool wrote = false;
        for (int kind = 1; kind <= 4; ++kind) {
            if (!best.Has(kind) || best.Sum[kind] >= kRegroupSumBound) continue;
            if (!pairs_.Write(p, best.Partner[kind])) {
                TempFileError();
                return false;
            }
            wrote = true;
        }
        if (!wrote) done[pi] = true;
    }
    DissolveRing(rings_, members);
    const bool ok =
        pairs_.ReadBack([this](int a, int b) { return JoinPairIntoStarRings(rings_, a, b, starTest_); });
    pairs_.Erase();
    if (!ok) {
        TempFileError();
        return false;
    }
    for (const std::int32_t m : members)
        if (rings_[m] != -1) EmitRing(m, TGroupKind::Sub);
    return true;
}

bool TSearchRun::TakeGroupsOut() {
    const auto count = static_cast<std::int32_t>(rings_.size());
    for (std::int32_t start = 0; start < count; ++start) {
        if (rings_[start] == -1) continue;
        const std::vector<std::int32_t> members = RingMembers(rings_, start);
        if (members.empty()) break;  // inconsistent: reported below
        if (members.size() < kLongGroupMembers) {
            EmitRing(start, TGroupKind::Main);
        } else if (!RegroupLongGroup(members)) {
            return false;
        }
        if (ProgressDue()) Status("Loading Groups Of Matches...");
        if (Cancelled()) return false;
    }
    for (const std::int32_t entry : rings_)
        if (entry != -1) {
            Message(kGroupingErrorText, kSearchBoxWarning);
            break;
        }
    return true;
}

TRankedGroup TSearchRun::MeasureGroupQuality(const TGroupLine& line) {
    TRankedGroup group;
    group.Kind = line.Kind;
    std::int64_t total = 0;
    for (const std::int32_t s : line.Members) {
        const TReferenceFingerprints copies = MakeReferenceFingerprints(flags_, state_[s].Fingerprint);
        TKindBest best;
        for (const std::int32_t j : line.Members) {
            if (j == s) continue;
            std::uint16_t sum = 0;
            const int kind = PairMatches(s, copies, j, sum);
            if (kind != fmNoMatch) best.Offer(kind, sum, j);
        }
        const TMemberBest b = BestOfKinds(best);
        total += b.Value;
        group.Pairs.emplace_back(s, b.Partner);
    }
    group.Quality = line.Members.empty() ? 0 : static_cast<int>(total / std::int64_t(line.Members.size()));
    return group;
}

void TSearchRun::RankGroupsByQuality() {
    Status("Sorting By QUALITY Of Match...");
    ranked_.clear();
    for (const TGroupLine& line : lines_) ranked_.push_back(MeasureGroupQuality(line));
    NumberGroupLines(ranked_);
    SortRankedGroups(ranked_);
}

void TSearchRun::WriteGroupMemberLine(const TRankedGroup& group, std::size_t index, int width) {
    if (index == 0) Line(GroupHeaderLine(group));
    const auto [member, partner] = group.Pairs[index];
    Line(GroupMemberLine(member, partner, width, files_[member].Path));
    result_.ResultFiles.push_back(files_[member].Path);
    result_.ResultLineNumbers.push_back(group.LineNumber);
    result_.ResultDates.push_back(state_[member].Date);
    result_.ResultSizes.push_back(state_[member].Size);
}

void TSearchRun::WriteReport() {
    static const char* const kClosenessNames[] = {"Exact Match", "Close Match", "Loose Match"};
    const int closeness =
        options_.Closeness >= 0 && options_.Closeness <= 2 ? options_.Closeness : kCloseMatch;
    Line(std::string("; Settings: ") + kClosenessNames[closeness]);
    if (flags_.Brightness) Line("; Settings: Include Lighter/Darker Photos");
    if (flags_.Grey) Line("; Settings: Match even if wrong coloring");
    if (flags_.CloseDimensions) Line("; Settings: Match only on images that are near the same size");
    if (flags_.RotatedOnly)
        Line("; Settings: ONLY SHOW Dups that matched because they were Rotated, Mirrored or Flipped Photos");
    Line("; Settings: EXCLUDE SMALLER images (less than 64x64) in the search");
    if (options_.CompareTagged) Line("; Settings: Compare only TAGGED images against the rest of the images");
    Line("; ");
    Line("*** There are " + core::IntToText(result_.GroupCount) + " Matching GROUPS in the list.");
    result_.ResultsStart = LineCount();

    const int width = DigitCount(static_cast<std::int64_t>(files_.size()));
    for (const TRankedGroup& group : ranked_)
        for (std::size_t m = 0; m < group.Pairs.size(); ++m) {
            if (exact_ && m > 0) result_.RecoverableBytes += state_[group.Pairs[m].first].Size;
            WriteGroupMemberLine(group, m, width);
        }
    result_.ResultsEnd = LineCount();

    if (!run_.TooLarge.empty()) {
        Line("; ");
        Line("; List Of files SKIPPED since they are too large in dimension to process.");
        Line("; Maximum MegaPixel size to process is:" +
             Format("%4.2f", double(run_.PixelLimit) / 1048576.0) + "MP");
        for (const std::string& file : run_.TooLarge) Line(";           " + file);
        Line("; ");
    }
    if (!run_.NotLoaded.empty()) {
        Line("; ");
        Line("; List Of files SKIPPED since they are corrupted or couldn't be loaded.");
        for (const std::string& file : run_.NotLoaded) Line(";           " + file);
        Line("; ");
    }

    TFolderStatistics statistics;
    const std::vector<os::MountEntry> mounts = os::ReadMountTable();
    for (const std::string& file : result_.ResultFiles) {
        const os::MountEntry* mount = os::FindMountHolding(mounts, file);
        statistics.CountFile(file, mount ? core::IncludeTrailingSlash(mount->mountPoint) : "/");
    }
    const std::vector<std::string> proposals = statistics.ProposalLines();
    if (!proposals.empty()) {
        for (const char* text :
             {"; ", "; List Of Possible Folders To EXCLUDE are shown below.",
              "; All of these folders or sub-folders of these folders",
              "; had at least 15 entries in the Results List.",
              "; If any of these folders are of no concern to you",
              "; for DUP Images, then you could exclude them to save", "; you the time for searching.)"})
            Line(text);
        for (const std::string& line : proposals) Line(line);
        Line("; END of list of possible folders to exclude.");
    }
}

TDuplicateSearchResult TSearchRun::Run() {
    SetMatchCloseness(options_.Closeness);
    AskToCompact();
    state_.assign(files_.size(), TFileState{});
    rings_.assign(files_.size(), -1);
    bool finished = false;
    try {
        OpenDatabase();
        if (ports_.WriteReportPreamble) ports_.WriteReportPreamble(exclusions_, inclusions_);
        if (MarkExcludedFolders() && FingerprintPass() && ComparePass() && ReadPairsIntoGroups() &&
            TakeGroupsOut() && !Cancelled()) {
            RankGroupsByQuality();
            if (!Cancelled()) {
                result_.GroupCount = static_cast<int>(ranked_.size());
                WriteReport();
                finished = true;
            }
        }
    } catch (const std::exception&) {
        // A failure inside the passes ends them; the report stays as far as it got.
    }
    result_.Cancelled = Cancelled();
    if (result_.Cancelled) {
        result_.GroupCount = 0;
        result_.RecoverableBytes = 0;
        if (ports_.WriteCancelReport) ports_.WriteCancelReport();
    } else if (!finished) {
        result_.GroupCount = 0;
    }
    result_.FailedCount = static_cast<int>(run_.NotLoaded.size());
    result_.TooLargeCount = static_cast<int>(run_.TooLarge.size());
    result_.PixelLimit = run_.PixelLimit;
    pairs_.Erase();
    state_.clear();
    state_.shrink_to_fit();
    if (borrowed_) database::ReleaseNotesDatabase(*borrowed_);
    WriteSetting(kLastUpdatedKey, Now());
    return result_;
}

}  // namespace

TDuplicateSearchResult FindDuplicatesByFingerprint(const std::vector<TSearchFile>& files,
                                                   const TStrings& exclusions, const TStrings& inclusions,
                                                   const TDuplicateSearchOptions& options,
                                                   TDuplicateSearchPorts& ports) {
    TSearchRun run(files, exclusions, inclusions, options, ports);
    return run.Run();
}

}  // namespace duplicates
