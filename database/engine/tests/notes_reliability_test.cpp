// notes_reliability_test.cpp — the database after its writer is killed at random points, and
// after writes that fail (a full disk, a failing flush or rename).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/engine/notes_database.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

using namespace database;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

// ---- A planned sequence of batches, replayed by the writer and by the checker -----------------

enum class Kind { Add, Update, Delete, Rename };
// One planned change. newKey is set for a Rename alone. For an Add or Update, version is the
// number written into the record; for a Delete or Rename it is just carried along, and Apply does
// not read it.
struct Op {
    Kind kind;
    std::string key, newKey;
    int version;
    std::string origin;  // the name the record was added under (its notes name it)
};
// What the checker expects of one key. A deleted key stays in the model with live false, because
// its record is expected to stay readable without the live flag. The origin takes part in the
// comparison, so a rename that brought another record's notes along would show.
struct KeyState {
    int version;
    bool live;
    std::string origin;
    friend bool operator==(const KeyState&, const KeyState&) = default;
};
using Model = std::map<std::string, KeyState>;

// Simulates the batches on a model while building them, so that each update, delete or rename
// picks a key that is live at that moment. The generator's sequence is fixed by the seed, so a
// round has the same plan in every run.
std::vector<std::vector<Op>> Plan(unsigned seed, int batches, const std::string& prefix) {
    std::mt19937 rng(seed);
    Model model;
    int counter = 0;
    std::vector<std::vector<Op>> plan;
    for (int b = 0; b < batches; ++b) {
        std::vector<Op> batch;
        std::set<std::string> touched;  // one change a key a batch
        const int n = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            std::vector<std::string> live;
            // Collected anew for each change, since the previous one altered both the model and
            // the touched set. Deleted keys are left out here and so are never revived.
            for (const auto& [k, s] : model)
                if (s.live && !touched.count(k)) live.push_back(k);
            const unsigned r = rng() % 10;
            // Of the ten values, 0 to 4 add, 5 to 7 update, 8 deletes and 9 renames. With no
            // untouched live key the change becomes an add whatever r is, so the plan's first
            // change is an add and the modulo below never divides by zero.
            if (r < 5 || live.empty()) {
                const std::string key = prefix + "p" + std::to_string(counter++) + ".jpg";
                model[key] = {0, true, key};
                touched.insert(key);
                batch.push_back({Kind::Add, key, {}, 0, key});
                continue;
            }
            const std::string key = live[rng() % live.size()];
            touched.insert(key);
            if (r < 8) {
                // An add writes version 0, so the first update of a key writes 1 and the next, in
                // a later batch, 2.
                const int v = ++model[key].version;
                batch.push_back({Kind::Update, key, {}, v, model[key].origin});
            } else if (r < 9) {
                model[key].live = false;
                batch.push_back({Kind::Delete, key, {}, model[key].version, model[key].origin});
            } else {
                // Adds and renames draw on one counter, so no name comes up twice in a plan: with
                // the counter at 7 a rename gives "r7.jpg" and the next add "p8.jpg".
                const std::string to = prefix + "r" + std::to_string(counter++) + ".jpg";
                model[to] = model[key];
                model.erase(key);
                // The new name counts as touched too, or a later change of this batch could pick
                // the record a second time.
                touched.insert(to);
                batch.push_back({Kind::Rename, key, to, model[to].version, model[to].origin});
            }
        }
        plan.push_back(batch);
    }
    return plan;
}

// Replays the first `batches` batches on an empty model. A count beyond the plan gives the final
// state, which the checker relies on when it asks for done + 1 after a writer that finished all
// its batches.
Model ModelAfter(const std::vector<std::vector<Op>>& plan, int batches) {
    Model m;
    for (int b = 0; b < batches && b < static_cast<int>(plan.size()); ++b)
        for (const Op& op : plan[static_cast<std::size_t>(b)]) switch (op.kind) {
                case Kind::Add:
                    m[op.key] = {0, true, op.key};
                    break;
                case Kind::Update:
                    m[op.key].version = op.version;
                    break;
                case Kind::Delete:
                    m[op.key].live = false;
                    break;
                case Kind::Rename:
                    m[op.newKey] = m[op.key];
                    m.erase(op.key);
                    break;
            }
    return m;
}

// The version goes after the last '#', where ReadAll looks for it: "/r0/p3.jpg" at version 2 gives
// "/r0/p3.jpg#2".
std::string NotesFor(const std::string& key, int version) {
    return key + "#" + std::to_string(version);
}

bool Apply(TNotesDatabase& db, const Op& op) {
    TNotesRecord r;
    std::string folder, text, direction;
    std::uint16_t result = 99;
    switch (op.kind) {
        case Kind::Add:
        case Kind::Update:
            MakeNotesKey(folder, r, op.key);
            // The notes name the origin and not the present key. After "/r0/p3.jpg" became
            // "/r0/r7.jpg", an update still writes "/r0/p3.jpg#1", as the model expects.
            r.SetNotes(NotesFor(op.origin, op.version));
            // The file date holds the version a second time. ReadAll compares the two, so a record
            // with new notes and an old date, or the reverse, is noticed.
            WriteNotesRecord(db, r, folder, kNotesHasNotes, true, 0x3A000000 + op.version, 500, result, text);
            break;
        case Kind::Delete:
            DeleteNotesRecordOfFile(db, op.key, result, text);
            break;
        case Kind::Rename:
            RenameNotesRecord(db, op.key, op.newKey, text, result, direction);
            break;
    }
    return result == kNotesOk;
}

// The writer: commits batch after batch and reports each completed one through the pipe.
[[noreturn]] void RunWriter(const std::string& base, const std::vector<std::vector<Op>>& plan, int out) {
    TNotesDatabase db;
    db.CommitDelayMs = 1 << 30;  // batches end only where the plan says
    std::uint16_t result = 99;
    OpenNotesDatabaseFiles(base, db, kNotesRecordLimit, result);
    // The process ends with _exit, so the child runs none of the exit handlers and flushes none of
    // the buffers it got from the test process by fork. The code tells the failed step: 3 open, 4
    // change, 5 flush, 6 report.
    if (result != kNotesOk) _exit(3);
    // An earlier round killed mid-batch leaves records the index never named: the open reports
    // them, and the writer goes on over them as a user who was told.
    db.DamageAccepted = true;
    for (std::size_t b = 0; b < plan.size(); ++b) {
        for (const Op& op : plan[b])
            if (!Apply(db, op)) _exit(4);
        std::string text;
        // The flush has to come before the report. Reported first, a batch could be counted as
        // done by the checker though the kill came before its commit.
        FlushNotesDatabase(db, result, text);
        if (result != kNotesOk) _exit(5);
        // A count and not an index, so it can go straight into ModelAfter. Four bytes are below
        // PIPE_BUF and are written whole or not at all, so a kill leaves no half number in the
        // pipe.
        const auto done = static_cast<std::int32_t>(b + 1);
        if (write(out, &done, sizeof done) != sizeof done) _exit(6);
    }
    _exit(0);
}

// The default value stands for an absent key. Its state is zeroed, so two absent keys compare
// equal.
struct Observed {
    bool present = false;
    KeyState state{};
    friend bool operator==(const Observed&, const Observed&) = default;
};

// Every index entry readable, undamaged and in order; the keys and their states.
std::map<std::string, Observed> ReadAll(TNotesDatabase& db) {
    std::map<std::string, Observed> all;
    std::uint16_t result = 99;
    std::int32_t number = 0;
    std::string folder, previous;
    TNotesRecord r;
    // Only kNotesOutOfRange ends the walk. A damaged record fails the expectation, but the records
    // after it are still read and checked.
    for (ReadFirstNotesRecord(true, db, result, number, folder, r); result != kNotesOutOfRange;
         ReadNextNotesRecord(true, db, result, number, folder, r)) {
        EXPECT_EQ(result, kNotesOk) << "damaged record at position " << db.CurrentIndexPosition;
        const std::string key = r.FileName();
        if (!previous.empty()) {
            // Strictly ascending, so a key that is in the index twice fails here as well.
            EXPECT_LT(CompareNotesKeys(previous, key), 0) << previous << " " << key;
        }
        previous = key;
        const std::string notes = r.Notes();
        const auto hash = notes.rfind('#');
        // "/r0/p3.jpg#2" has its '#' at 10 and gives version 2. Notes without a '#', as WriteNotes
        // stores them, give -1 and skip the date check; the whole text then becomes the origin,
        // because min() cuts npos down to the length.
        const int version = hash == std::string::npos ? -1 : std::atoi(notes.c_str() + hash + 1);
        if (version >= 0) {
            EXPECT_EQ(r.FileDate(), 0x3A000000 + version) << key;
        }
        all[key] = {true,
                    {version, (r.Flags() & kNotesLive) != 0, notes.substr(0, std::min(hash, notes.size()))}};
    }
    std::int32_t last = 0;
    EXPECT_TRUE(GetIndexEntry(db, db.EntryCount() - 1, last));
    EXPECT_EQ(last, 0);  // the header stays last
    return all;
}

// All 30 rounds work on one database. Each forks a writer, kills it after a random delay, reopens
// the files and compares every key with the plan, so later rounds also run over whatever earlier
// kills left behind.
TEST(NotesReliability, KilledWriterLeavesEveryCommittedBatchIntact) {
    TempDir dir;
    const std::string base = dir / "QX_Database";
    {
        // This object goes out of scope before the first fork, so no writer starts with a copy of
        // it. The one in the loop likewise ends with its round.
        TNotesDatabase db;
        std::uint16_t result = 99;
        OpenOrCreateNotesDatabase(base, db, kNotesRecordLimit, result);
        ASSERT_EQ(result, kNotesOk);
    }
    std::mt19937 rng(20261216);
    std::map<std::string, Observed> earlier;  // what earlier rounds left, which must stay so
    int killedMidway = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Keys of different rounds never meet, which lets the check tell this round's keys from
        // the ones that must not have changed.
        const std::string prefix = "/r" + std::to_string(round) + "/";
        const auto plan = Plan(1000 + static_cast<unsigned>(round), 400, prefix);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // RunWriter does not return, so the child never gets to the checks below.
            RunWriter(base, plan, fds[1]);
        }
        // The parent's copy of the write end must be closed, or the read loop below would wait
        // forever for the end of the pipe.
        close(fds[1]);
        // Between 500 and 25499 microseconds. The delays repeat from run to run, but the point the
        // writer has reached by then does not.
        usleep(static_cast<useconds_t>(500 + rng() % 25000));
        // SIGKILL cannot be caught, so the writer gets no chance to tidy up. What it had handed to
        // the system survives, so this covers the death of the process and not a power loss. A
        // writer that has already ended keeps its process number until waitpid.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The last number read counts. With no report at all done stays 0, and the model before is
        // empty.
        std::int32_t done = 0, value = 0;
        while (read(fds[0], &value, sizeof value) == sizeof value) done = value;
        close(fds[0]);
        if (WIFSIGNALED(status))
            ++killedMidway;
        else
            ASSERT_EQ(WEXITSTATUS(status), 0);

        TNotesDatabase db;
        db.CommitDelayMs = 0;
        std::uint16_t result = 99;
        OpenNotesDatabaseFiles(base, db, kNotesRecordLimit, result);
        ASSERT_EQ(result, kNotesOk) << db.LastError;
        // A kill never cuts the data file under the index nor spoils the index.
        EXPECT_FALSE(db.Damage.DataCut);
        EXPECT_FALSE(db.Damage.IndexUnreadable);
        const auto all = ReadAll(db);
        // This round's keys: as after the last reported batch, or (killed after its commit but
        // before the report, or with rewrites in place of the batch under way) as after the next.
        const Model before = ModelAfter(plan, done), after = ModelAfter(plan, done + 1);
        // Both models are needed: a key renamed away by the next batch is only in the first, a key
        // added by it only in the second.
        std::set<std::string> keys;
        for (const auto& [k, s] : before) keys.insert(k);
        for (const auto& [k, s] : after) keys.insert(k);
        for (const auto& [k, o] : all)
            if (k.rfind(prefix, 0) == 0) {
                EXPECT_TRUE(keys.count(k)) << "unexpected " << k;
            }
        for (const auto& k : keys) {
            const auto found = all.find(k);
            const Observed seen = found == all.end() ? Observed{} : found->second;
            // A key missing from a model is expected as absent, so for a key the next batch adds,
            // both "not there" and "there at version 0" pass.
            const auto expect = [&](const Model& m) {
                const auto it = m.find(k);
                return it == m.end() ? Observed{} : Observed{true, it->second};
            };
            // Each key is judged by itself, so some keys of the batch under way may show the old
            // state and others the new one.
            EXPECT_TRUE(seen == expect(before) || seen == expect(after))
                << k << " present " << seen.present << " version " << seen.state.version << " live "
                << seen.state.live << " after " << done << " batches";
        }
        for (const auto& [k, o] : earlier) {
            const auto found = all.find(k);
            ASSERT_TRUE(found != all.end()) << "lost " << k;
            EXPECT_EQ(found->second, o) << k;
        }
        // Whichever state a key was found in is now fixed: later rounds must find exactly that
        // one.
        earlier.clear();
        for (const auto& [k, o] : all) earlier[k] = o;
    }
    // Guards the test itself. If most writers finished their 400 batches before the signal, the
    // rounds would prove little about kills.
    EXPECT_GT(killedMidway, 20);
}

// ---- Failing writes ------------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    std::function<bool(TNotesDatabase&)> change;
};

// Writes one record with a fixed date and notes taken as given, and tells whether the database
// accepted it.
bool WriteNotes(TNotesDatabase& db, const std::string& key, const std::string& notes) {
    TNotesRecord r;
    std::string folder, text;
    std::uint16_t result = 99;
    MakeNotesKey(folder, r, key);
    r.SetNotes(notes);
    WriteNotesRecord(db, r, folder, kNotesHasNotes, true, 0x3A000001, 10, result, text);
    return result == kNotesOk;
}

// Runs five changes against five failing steps, each pair on a fresh database, and compares the
// files byte for byte with those from before the change.
TEST(NotesReliability, FailedWriteLeavesTheDatabaseAsItWas) {
    const FaultCase changes[] = {
        {"add", [](TNotesDatabase& db) { return WriteNotes(db, "/p/new.jpg", "new"); }},
        {"update", [](TNotesDatabase& db) { return WriteNotes(db, "/p/b.jpg", "changed"); }},
        {"delete",
         [](TNotesDatabase& db) {
             return Apply(db, {Kind::Delete, "/p/b.jpg", {}, 0, {}});
         }},
        {"rename",
         [](TNotesDatabase& db) {
             return Apply(db, {Kind::Rename, "/p/a.jpg", "/p/z.jpg", 0, {}});
         }},
        {"rename onto a record",
         [](TNotesDatabase& db) {
             return Apply(db, {Kind::Rename, "/p/a.jpg", "/p/c.jpg", 0, {}});
         }},
    };
    const NotesWriteStep steps[] = {NotesWriteStep::DataWrite, NotesWriteStep::DataSync,
                                    NotesWriteStep::IndexWrite, NotesWriteStep::IndexSync,
                                    NotesWriteStep::IndexRename};
    int failures = 0;
    for (const auto& change : changes)
        for (const NotesWriteStep step : steps) {
            SCOPED_TRACE(std::string(change.name) + " step " + std::to_string(static_cast<int>(step)));
            TempDir dir;
            const std::string base = dir / "QX_Database";
            TNotesDatabase db;
            db.CommitDelayMs = 0;
            std::uint16_t result = 99;
            OpenOrCreateNotesDatabase(base, db, kNotesRecordLimit, result);
            for (const char* k : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}) ASSERT_TRUE(WriteNotes(db, k, k));
            const auto nam = ReadBytes(base + ".NAM");
            const auto idx = ReadBytes(base + ".IDX");
            const auto before = ReadAll(db);

            bool fired = false;
            // Fails the chosen step the first time the change comes to it and lets later passes
            // through. A change that never comes to the step leaves fired false.
            db.WriteFault = [&](NotesWriteStep s) {
                if (s != step || fired) return false;
                fired = true;
                return true;
            };
            const bool ok = change.change(db);
            // The function refers to locals of this loop pass that are destroyed before db, so it
            // must not stay installed.
            db.WriteFault = nullptr;
            if (!fired) {
                EXPECT_TRUE(ok);  // this change does not pass that step
                continue;
            }
            ++failures;
            EXPECT_FALSE(ok);
            EXPECT_EQ(ReadBytes(base + ".NAM"), nam);
            EXPECT_EQ(ReadBytes(base + ".IDX"), idx);
            // Read through the same open database, so what it holds in memory must have gone back
            // along with the files.
            EXPECT_EQ(ReadAll(db), before);
            int files = 0;
            for (const auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++files;
            EXPECT_EQ(files, 2);  // no temporary index left
            // The same change works once the disk does.
            EXPECT_TRUE(change.change(db));
            std::uint16_t closeResult = 99;
            std::string text;
            CloseNotesDatabase(db, closeResult, text);
            EXPECT_EQ(closeResult, kNotesOk);
        }
    // Of the 25 pairs at least 15 must really fail, or the test would also pass with a fault
    // function that is never called.
    EXPECT_GE(failures, 15);
}

// Here the fault is set in the file replacement beneath the database and not through WriteFault.
// One open database goes through all three failures and must still take the write at the end.
TEST(NotesReliability, EachFailingReplaceStepOfTheIndexLeavesTheDatabase) {
    TempDir dir;
    const std::string base = dir / "QX_Database";
    TNotesDatabase db;
    db.CommitDelayMs = 0;
    std::uint16_t result = 99;
    OpenOrCreateNotesDatabase(base, db, kNotesRecordLimit, result);
    ASSERT_TRUE(WriteNotes(db, "/p/a.jpg", "a"));
    const auto nam = ReadBytes(base + ".NAM");
    const auto idx = ReadBytes(base + ".IDX");
    const auto names = testing_support::NamesIn(dir.Path());
    for (ReplaceStep step : {ReplaceStep::Write, ReplaceStep::Flush, ReplaceStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        {
            ReplaceFaultScope fault(step);
            EXPECT_FALSE(WriteNotes(db, "/p/new.jpg", "new"));
        }
        EXPECT_EQ(ReadBytes(base + ".NAM"), nam);
        EXPECT_EQ(ReadBytes(base + ".IDX"), idx);
        EXPECT_EQ(testing_support::NamesIn(dir.Path()), names);  // no temporary index left
    }
    EXPECT_TRUE(WriteNotes(db, "/p/new.jpg", "new"));
    std::string text;
    CloseNotesDatabase(db, result, text);
    EXPECT_EQ(result, kNotesOk);
}

TEST(NotesReliability, FullDiskLeavesTheDatabaseAsItWas) {
    TempDir dir;
    const std::string base = dir / "QX_Database";
    TNotesDatabase db;
    db.CommitDelayMs = 0;
    std::uint16_t result = 99;
    OpenOrCreateNotesDatabase(base, db, kNotesRecordLimit, result);
    ASSERT_TRUE(WriteNotes(db, "/p/a.jpg", "a"));
    const auto nam = ReadBytes(base + ".NAM");
    const auto idx = ReadBytes(base + ".IDX");

    // A file size limit at the data file's size makes the append fail part-way (works as root too).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Leaves room for 100 bytes past the present end. With SIGXFSZ ignored, a write beyond the
    // limit returns an error instead of ending the process. Only the soft limit is lowered, so it
    // can be raised again without special rights.
    small.rlim_cur = nam.size() + 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool added = WriteNotes(db, "/p/b.jpg", "b");
    const bool updated = WriteNotes(db, "/p/a.jpg", "a2");  // in place: no new space needed
    // The limit holds for every file the process writes, so it is lifted before any expectation
    // can print.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(added);
    EXPECT_TRUE(updated);
    // Only the size is compared, since the update has rewritten the bytes of the first record. The
    // index must match in full, as no key came or went.
    EXPECT_EQ(ReadBytes(base + ".NAM").size(), nam.size());
    EXPECT_EQ(ReadBytes(base + ".IDX"), idx);
    TNotesRecord r;
    std::string folder, text;
    MakeNotesKey(folder, r, "/p/b.jpg");
    ReadNotesRecord(db, r, folder, text, result);
    EXPECT_EQ(result, kNotesFailed);
    EXPECT_EQ(GetNotesRecordCount(db), 1);
    // The add that failed now works on the same open database, and the count goes from 1 to 2.
    EXPECT_TRUE(WriteNotes(db, "/p/b.jpg", "b"));
    EXPECT_EQ(GetNotesRecordCount(db), 2);
}

}  // namespace
