// database_bench.cpp — the notes database with 100,000 records: look-up by key, adding a record
// with the batched commits that make it safe on disk, and a search of the whole database.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/engine/notes_database.h"
#include "database/records/record_search.h"
#include "platform/vcl/base/classes.h"

using namespace database;

namespace {

constexpr int kRecords = 100000;

std::string KeyOf(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "/home/user/Pictures/%03d/IMG_%06d.JPG", i % 500, (i * 7919) % 1000003);
    return name;
}

void Write(TNotesDatabase& db, const std::string& key) {
    TNotesRecord r;
    std::string folder, text;
    MakeNotesKey(folder, r, key);
    r.SetNotes("notes of " + key);
    // By the name's last digit: one record in five is in the family category, one in two has the
    // beach keywords, so one in ten matches the search below.
    const int digit = key[key.size() - 5] - '0';
    r.SetCategory(digit < 2 ? "Family holiday" : "Landscapes");
    r.SetKeywords(digit % 2 == 0 ? "beach, sun, sea" : "mountains, snow");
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
    ~Fixture() {
        std::uint16_t result = 0;
        std::string text;
        CloseNotesDatabase(db, result, text);
        std::filesystem::remove_all(folder);
    }
    std::string folder, base;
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

}  // namespace

BENCHMARK_MAIN();
