// database_bench.cpp — the notes database with 100,000 records: look-up by key, adding a record
// with the batched commits that make it safe on disk, and a search of the whole database; the
// search against sqlite3 doing the same LIKE search over the same records, and the CSV export's
// peak memory against sqlite3 writing the same records as CSV (each run as its own process).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "database/engine/notes_database.h"
#include "database/records/record_search.h"
#include "database/tools/notes_export.h"
#include "platform/vcl/base/classes.h"

using namespace database;

namespace {

constexpr int kRecords = 100000;

std::string KeyOf(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "/home/user/Pictures/%03d/IMG_%06d.JPG", i % 500, (i * 7919) % 1000003);
    return name;
}

// By the name's last digit: one record in five is in the family category, one in two has the
// beach keywords, so one in ten matches the search below.
std::string CategoryOf(const std::string& key) {
    return key[key.size() - 5] - '0' < 2 ? "Family holiday" : "Landscapes";
}
std::string KeywordsOf(const std::string& key) {
    return (key[key.size() - 5] - '0') % 2 == 0 ? "beach, sun, sea" : "mountains, snow";
}

void Write(TNotesDatabase& db, const std::string& key) {
    TNotesRecord r;
    std::string folder, text;
    MakeNotesKey(folder, r, key);
    r.SetNotes("notes of " + key);
    r.SetCategory(CategoryOf(key));
    r.SetKeywords(KeywordsOf(key));
    std::uint16_t result = 0;
    WriteNotesRecord(db, r, folder, kNotesHasNotes, true, 0x3A000000, 123456, result, text);
    if (result != kNotesOk) std::abort();
}

struct Fixture {
    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/database_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        base = folder + "/QX_Database";
        std::uint16_t result = 0;
        OpenOrCreateNotesDatabase(base, db, kNotesRecordLimit, result);
        for (int i = 0; i < kRecords; ++i) Write(db, KeyOf(i));
        std::string text;
        FlushNotesDatabase(db, result, text);
    }
    // The same records in an sqlite database (keys upper-cased as the notes database keeps them),
    // made once through the sqlite3 program.
    const std::string& Sqlite() {
        if (!sqlite.empty()) return sqlite;
        std::vector<std::string> keys;
        for (int i = 0; i < kRecords; ++i) keys.push_back(KeyOf(i));
        std::sort(keys.begin(), keys.end());
        const std::string sql = folder + "/records.sql";
        {
            std::ofstream out(sql);
            out << "CREATE TABLE notes(key TEXT, category TEXT, type1 TEXT, type2 TEXT, value1 INTEGER, "
                   "value2 INTEGER, taken TEXT, keywords TEXT, notes TEXT);\nBEGIN;\n";
            for (const auto& key : keys) {
                std::string upper = key;
                for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                out << "INSERT INTO notes VALUES('" << upper << "','" << CategoryOf(key) << "','','',0,0,'','"
                    << KeywordsOf(key) << "','notes of " << key << "');\n";
            }
            out << "COMMIT;\n";
        }
        const std::string made = folder + "/records.sqlite";
        if (bench_support::RunReferenceProgram({"sqlite3", made, ".read " + sql}, true) == 0) sqlite = made;
        std::filesystem::remove(sql);
        return sqlite;
    }
    ~Fixture() {
        std::uint16_t result = 0;
        std::string text;
        CloseNotesDatabase(db, result, text);
        std::filesystem::remove_all(folder);
    }
    std::string folder, base, sqlite;
    TNotesDatabase db;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_LookUpByKey(benchmark::State& state) {
    auto& f = Shared();
    int i = 0;
    for (auto _ : state) {
        TNotesRecord r;
        std::string folder, text;
        MakeNotesKey(folder, r, KeyOf(i));
        std::uint16_t result = 0;
        ReadNotesRecord(f.db, r, folder, text, result);
        if (result != kNotesOk) std::abort();
        i = (i + 7) % kRecords;
    }
}
BENCHMARK(BM_LookUpByKey)->Repetitions(5)->ReportAggregatesOnly(true);

// Each iteration adds a new record; every commit (data flush, whole index to a temporary file,
// flushed, renamed) falls inside the timed loop.
void BM_AddRecord(benchmark::State& state) {
    auto& f = Shared();
    static int next = kRecords;
    for (auto _ : state) Write(f.db, KeyOf(next++) + ".new");
    std::uint16_t result = 0;
    std::string text;
    FlushNotesDatabase(f.db, result, text);
}
BENCHMARK(BM_AddRecord)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

// A search of every record in key order, two fields filled, all words must match.
void BM_SearchWholeDatabase(benchmark::State& state) {
    auto& f = Shared();
    TNotesSearchRequest request;
    request.WordMode = kAllWordsMustMatch;
    request.Texts[sfCategory] = "family";
    request.Texts[sfKeywords] = "beach sun";
    std::int32_t found = 0;
    for (auto _ : state) {
        TStringList target;
        found = SearchNotesRecords(f.db, request, target).FoundCount;
        benchmark::DoNotOptimize(found);
    }
    state.counters["records"] = static_cast<double>(GetNotesRecordCount(f.db));
    state.counters["found"] = found;
}
BENCHMARK(BM_SearchWholeDatabase)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same search and sqlite3 doing it with LIKE over the same records, in turn; "ratio" is ours
// over sqlite3's (its start included, as a search from outside would see it).
void BM_SearchAgainstSqlite(benchmark::State& state) {
    auto& f = Shared();
    const std::string sqlite = f.Sqlite();
    if (sqlite.empty()) {
        state.SkipWithError("sqlite3 is not installed or failed");
        return;
    }
    TNotesSearchRequest request;
    request.WordMode = kAllWordsMustMatch;
    request.Texts[sfCategory] = "family";
    request.Texts[sfKeywords] = "beach sun";
    const std::vector<std::string> query = {
        "sqlite3", sqlite,
        "SELECT key FROM notes WHERE category LIKE '%family%' AND keywords LIKE '%beach%' AND keywords LIKE "
        "'%sun%';"};
    bench_support::RunReferenceProgram(query, true);  // warms the cache
    bool failed = false;
    const auto t = bench_support::TimeInTurn(
        state,
        [&] {
            TStringList target;
            benchmark::DoNotOptimize(SearchNotesRecords(f.db, request, target).FoundCount);
        },
        [&] { failed |= bench_support::RunReferenceProgram(query, true) != 0; });
    if (failed) state.SkipWithError("sqlite3 failed");
    state.counters["ours_ms"] = 1000 * t.ours / double(state.iterations());
    state.counters["sqlite3_ms"] = 1000 * t.theirs / double(state.iterations());
    state.counters["ratio"] = t.theirs > 0 ? t.ours / t.theirs : 0;
}
BENCHMARK(BM_SearchAgainstSqlite)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// Runs the program through /usr/bin/time, which starts it from a process of its own size (a
// program started straight from here would count this one's memory as its own): its exit code and
// peak memory (maximum resident set) in KiB.
std::pair<int, long> RunForPeakMemory(const std::string& folder, std::vector<std::string> args) {
    const std::string report = folder + "/peak.txt";
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
    const int code = bench_support::RunReferenceProgram(args, true);
    // The last line holds the figure (a failed program's exit status comes before it).
    long kb = 0;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) kb = std::atol(line.c_str());
    return {code, kb};
}

// The whole database exported as CSV by a process of our own (this program started with
// --export-probe) and by sqlite3; "ratio" is our peak memory over sqlite3's, "added_ratio" the
// same for the memory the export adds to what each program holds before it starts exporting
// (this program's libraries alone hold more than sqlite3's whole export).
void BM_ExportPeakMemory(benchmark::State& state) {
    auto& f = Shared();
    const std::string sqlite = f.Sqlite();
    if (sqlite.empty()) {
        state.SkipWithError("sqlite3 is not installed or failed");
        return;
    }
    // The database is locked to one process at a time: the probe opens it while this one has it closed.
    std::string text;
    std::uint16_t result = 0;
    CloseNotesDatabase(f.db, result, text);
    const std::string ours = f.folder + "/ours.csv", theirs = f.folder + "/theirs.csv";
    // What each program holds before it exports anything: ours stopped at a missing database, sqlite3
    // with the database open and one trivial statement.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const long oursIdleKb =
        RunForPeakMemory(f.folder, {self, "--export-probe", f.folder + "/none/QX_Database", ours}).second;
    const long theirsIdleKb = RunForPeakMemory(f.folder, {"sqlite3", sqlite, "SELECT 1;"}).second;
    long oursKb = 0, theirsKb = 0;
    for (auto _ : state) {
        const auto [oursCode, oursPeak] = RunForPeakMemory(f.folder, {self, "--export-probe", f.base, ours});
        const auto [theirsCode, theirsPeak] = RunForPeakMemory(
            f.folder, {"sqlite3", "-csv", sqlite, ".output " + theirs, "SELECT * FROM notes;"});
        if (oursCode != 0 || theirsCode != 0) {
            state.SkipWithError("an export failed (or /usr/bin/time is missing)");
            break;
        }
        oursKb = std::max(oursKb, oursPeak);
        theirsKb = std::max(theirsKb, theirsPeak);
    }
    OpenOrCreateNotesDatabase(f.base, f.db, kNotesRecordLimit, result);
    state.counters["ours_MiB"] = double(oursKb) / 1024;
    state.counters["sqlite3_MiB"] = double(theirsKb) / 1024;
    state.counters["ratio"] = theirsKb > 0 ? double(oursKb) / double(theirsKb) : 0;
    // The memory the export itself adds to each program's start.
    const double oursAdded = double(std::max(0L, oursKb - oursIdleKb)) / 1024;
    const double theirsAdded = double(std::max(0L, theirsKb - theirsIdleKb)) / 1024;
    state.counters["ours_added_MiB"] = oursAdded;
    state.counters["sqlite3_added_MiB"] = theirsAdded;
    state.counters["added_ratio"] = theirsAdded > 0 ? oursAdded / theirsAdded : 0;
    std::error_code error;
    state.counters["csv_MB"] = double(std::filesystem::file_size(ours, error)) / 1e6;
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
}
BENCHMARK(BM_ExportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The export probe: opens the database at argv[2] and exports every record to argv[3].
int ExportProbe(const std::string& base, const std::string& target) {
    TNotesDatabase db;
    std::uint16_t result = 0;
    OpenOrCreateNotesDatabase(base, db, kNotesRecordLimit, result);
    if (result != kNotesOk) return 2;
    NotesExportRequest request;
    request.target = target;
    const NotesExportOutcome out = ExportNotesRecords(db, request);
    std::string text;
    CloseNotesDatabase(db, result, text);
    return out.failed || out.written == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--export-probe") == 0) return ExportProbe(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
