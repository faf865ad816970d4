// file_operations_test.cpp — copy, move, rename and delete with companions on a temporary tree:
// the questions and their "to all" answers, the change entries, and that nothing is replaced
// without the user's Yes.
#include "core/files/file_operations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "core/ui/question_dialog.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace core;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

constexpr const char* kAsk = "TMultiAskMenu";
// Buttons of the Yes/No question with the "to all" buttons.
constexpr int kYes = 1, kNo = 2, kNoToAll = 3, kYesToAll = 4;

struct Notified {
    int mode, kind;
    std::vector<std::string> list;
    std::string newName, oldName;
};

class FileOperations : public testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        SupportedImageExtensions = "*.JPG;*.PNG;*.GIF;*.MOV;";
        NotifyRenamedItemsHook = [this](int mode, int kind, const std::vector<std::string>& list,
                                        const std::string& n, const std::string& o) {
            notified.push_back({mode, kind, list, n, o});
        };
        src = dir.MakeDir("src");
        dst = dir.MakeDir("dst");
    }
    // A table's case works in a fresh tree of its own: src/ and dst/ below `tree`.
    void UseTree(TempDir& tree) {
        src = tree.MakeDir("src");
        dst = tree.MakeDir("dst");
    }
    void TearDown() override {
        NotifyRenamedItemsHook = nullptr;
        MainWindowHooks = {};
        ResetFileCalls();
        EXPECT_EQ(responder.Pending(), 0u) << "unanswered scripted answers";
    }
    // One photo with a comment whose ending is upper case and a memo named after the file.
    void MakePhoto(const std::string& folder, const std::string& name, bool companions = true) {
        dir.Write(folder + "/" + name, "photo " + name);
        if (companions) {
            dir.Write(folder + "/" + name + ".TXT", "comment " + name);
            dir.Write(folder + "/" + name + ".wav", "memo " + name);
        }
    }
    bool Transfer(int mode, const std::string& name, int& overwriteAnswer, int& operationAnswer,
                  bool single = true) {
        std::string fileName = name, voice, comment;
        if (os::FileExists(src + name + ".wav")) voice = name + ".wav";
        if (os::FileExists(src + name + ".TXT")) comment = name + ".TXT";
        return CopyMoveOneFile(mode == kModeMove ? "Move" : "Copy", src, changes, overwriteAnswer,
                               operationAnswer, "companions", !voice.empty() || !comment.empty(), single,
                               kDefaultShortCutOptions, mode, comment, voice, fileName, src + name,
                               src + name, dst);
    }
    static bool Exists(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0;
    }

    TModalResponder responder;
    TempDir dir;
    std::string src, dst;
    TStringList changes;
    std::vector<Notified> notified;
};

std::string Entry(const char* head, const std::string& a, const std::string& b) {
    return std::string(head) + a + "*" + b;
}

// ---- Copy and move of one photo with its companions ----

TEST_F(FileOperations, CopyAndMoveCarryTheCompanions) {
    struct Case {
        const char* name;
        int mode;
        bool companions;
        bool crossDevice;  // the rename is refused as another file system would
        const char* head;
    };
    const Case cases[] = {
        {"copy with companions", kModeCopy, true, false, "*C*"},
        {"copy without companions", kModeCopy, false, false, "*C*"},
        {"move with companions", kModeMove, true, false, "*R*"},
        {"move without companions", kModeMove, false, false, "*R*"},
        {"move across file systems", kModeMove, true, true, "*R*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        UseTree(tree);
        changes.Clear();
        tree.Write("src/a.jpg", "photo");
        if (c.companions) {
            tree.Write("src/a.jpg.TXT", "comment");
            tree.Write("src/a.jpg.wav", "memo");
        }
        // Copies keep the date and the permissions: the caches and the database compare them.
        testing_support::SetModificationTime(src + "a.jpg", 1'000'000'000);
        ::chmod((src + "a.jpg").c_str(), 0640);
        int renames = 0;
        if (c.crossDevice) {
            FileCalls().RenameNoReplace = [&](const std::string&, const std::string&) {
                ++renames;
                return EXDEV;
            };
        }
        responder.Answer(kAsk, 1);  // the operation question (single file: Yes / No)
        int overwrite = 0, operation = 0;
        EXPECT_TRUE(Transfer(c.mode, "a.jpg", overwrite, operation));
        EXPECT_EQ(ReadText(dst + "a.jpg"), "photo");
        struct stat st {};
        ASSERT_EQ(::stat((dst + "a.jpg").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 1'000'000'000);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(Exists(src + "a.jpg"), c.mode == kModeCopy);
        std::vector<std::string> expected{Entry(c.head, src + "a.jpg", dst + "a.jpg")};
        if (c.companions) {
            EXPECT_EQ(ReadText(dst + "a.jpg.wav"), "memo");
            EXPECT_EQ(ReadText(dst + "a.jpg.TXT"), "comment");
            EXPECT_EQ(Exists(src + "a.jpg.TXT"), c.mode == kModeCopy);
            expected.push_back(Entry(c.head, src + "a.jpg.wav", dst + "a.jpg.wav"));
            expected.push_back(Entry(c.head, src + "a.jpg.TXT", dst + "a.jpg.TXT"));
        }
        EXPECT_EQ(changes.ToVector(), expected);
        if (c.crossDevice) {
            EXPECT_EQ(renames, c.companions ? 3 : 1);
        }
        ResetFileCalls();
    }
}

TEST_F(FileOperations, MoveWhoseSourceCannotBeDeletedReportsTheCopy) {
    MakePhoto("src", "a.jpg", false);
    FileCalls().RenameNoReplace = [](const std::string&, const std::string&) { return EXDEV; };
    FileCalls().Unlink = [](const std::string&) { return EACCES; };
    responder.Answer(kAsk, 1);  // operation question
    std::string error;
    responder.Answer(kAsk, 1, [&](TForm& f) { error = f.Caption(); });  // the error message
    int overwrite = 0, operation = 0;
    EXPECT_FALSE(Transfer(kModeMove, "a.jpg", overwrite, operation));
    EXPECT_TRUE(Exists(src + "a.jpg"));
    EXPECT_EQ(ReadText(dst + "a.jpg"), "photo a.jpg");
    // The surviving copy is made known like any copy.
    EXPECT_EQ(changes.ToVector(), std::vector<std::string>{Entry("*C*", src + "a.jpg", dst + "a.jpg")});
}

TEST_F(FileOperations, KeepingTheTargetsCommentKeepsThePhotoWithItsOwn) {
    struct Case {
        const char* name;
        int mode;
        bool single;
        int answer;  // to the comment's overwrite question
        bool told;   // a "to all" No is not told file by file
    };
    const Case cases[] = {
        {"move, No", kModeMove, true, kNo, true},
        {"copy, No", kModeCopy, true, kNo, true},
        {"move of several, No to All", kModeMove, false, kNoToAll, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        UseTree(tree);
        changes.Clear();
        tree.Write("src/a.jpg", "photo");
        tree.Write("src/a.jpg.TXT", "my comment");
        tree.Write("src/a.jpg.wav", "my memo");
        tree.Write("dst/a.jpg.TXT", "older comment");
        responder.Answer(kAsk, c.single ? 1 : kYesToAll);  // the operation question
        std::string question;
        responder.Answer(kAsk, c.answer,
                         [&](TForm& f) { question = dynamic_cast<TMultiAskMenu&>(f).MAskShort->Caption(); });
        std::string told;
        if (c.told)
            responder.Answer(kAsk, 1,
                             [&](TForm& f) { told = dynamic_cast<TMultiAskMenu&>(f).MAsk->Caption(); });
        int overwrite = 0, operation = 0;
        EXPECT_FALSE(Transfer(c.mode, "a.jpg", overwrite, operation, c.single));
        EXPECT_NE(question.find("overwrite a Text Comment file."), std::string::npos) << question;
        // Photo, comment and memo are together where they were; the target keeps its own comment.
        EXPECT_EQ(ReadText(src + "a.jpg"), "photo");
        EXPECT_EQ(ReadText(src + "a.jpg.TXT"), "my comment");
        EXPECT_EQ(ReadText(src + "a.jpg.wav"), "my memo");
        EXPECT_EQ(ReadText(dst + "a.jpg.TXT"), "older comment");
        EXPECT_FALSE(Exists(dst + "a.jpg"));
        EXPECT_FALSE(Exists(dst + "a.jpg.wav"));
        EXPECT_EQ(changes.Count(), 0);
        if (c.told) {
            EXPECT_NE(told.find("a.jpg.TXT"), std::string::npos) << told;
        }
    }
}

TEST_F(FileOperations, ACompanionThatCannotFollowTakesThePhotoBack) {
    MakePhoto("src", "a.jpg");
    // The comment goes the copy road and its source cannot be deleted afterwards.
    FileCalls().RenameNoReplace = [](const std::string& from, const std::string& to) {
        if (from.size() > 4 && from.substr(from.size() - 4) == ".TXT") return EXDEV;
        return RenameNoReplaceSystem(from, to);
    };
    const std::string comment = src + "a.jpg.TXT";
    FileCalls().Unlink = [comment](const std::string& path) {
        if (path == comment) return EACCES;
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    };
    responder.Answer(kAsk, 1);  // the operation question
    responder.Answer(kAsk, 1);  // the copy road's report of the source it could not delete
    std::string told;
    responder.Answer(kAsk, 1, [&](TForm& f) { told = dynamic_cast<TMultiAskMenu&>(f).MAsk->Caption(); });
    int overwrite = 0, operation = 0;
    EXPECT_FALSE(Transfer(kModeMove, "a.jpg", overwrite, operation));
    EXPECT_EQ(ReadText(src + "a.jpg"), "photo a.jpg");
    EXPECT_EQ(ReadText(src + "a.jpg.wav"), "memo a.jpg");
    EXPECT_EQ(ReadText(src + "a.jpg.TXT"), "comment a.jpg");
    EXPECT_FALSE(Exists(dst + "a.jpg"));
    EXPECT_FALSE(Exists(dst + "a.jpg.wav"));
    EXPECT_FALSE(Exists(dst + "a.jpg.TXT"));  // no stray copy of the comment
    EXPECT_EQ(changes.Count(), 0);
    EXPECT_NE(told.find("undone"), std::string::npos) << told;
}

// ---- Overwriting ----

TEST_F(FileOperations, RememberedAnswersDecideAboutExistingTargets) {
    struct Case {
        const char* name;
        int remembered;
        bool transferred;
    };
    const Case cases[] = {{"No to All keeps the target", kAnswerNoToAll, false},
                          {"Yes to All overwrites it", kAnswerYesToAll, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("src/a.jpg", "new");
        dir.Write("dst/a.jpg", "old");
        changes.Clear();
        int overwrite = c.remembered, operation = kAnswerYesToAll;
        EXPECT_EQ(ConfirmOverwriteFile(kModeMove, 3, false, changes, overwrite, operation, dst + "a.jpg",
                                       src + "a.jpg", {}, false),
                  c.transferred);
        EXPECT_EQ(ReadText(dst + "a.jpg"), c.transferred ? "new" : "old");
        EXPECT_EQ(Exists(src + "a.jpg"), !c.transferred);
        EXPECT_EQ(changes.Count(), c.transferred ? 1 : 0);
        EXPECT_TRUE(responder.Asked().empty());
    }
}

TEST_F(FileOperations, OverwriteQuestionNamesTheCompanionKind) {
    dir.Write("src/a.jpg.TXT", "new");
    dir.Write("dst/a.jpg.TXT", "old");
    dir.Write("src/a.jpg.WAV", "new");
    dir.Write("dst/a.jpg.WAV", "old");
    std::vector<std::string> shortTexts;
    auto record = [&](TForm& f) {
        shortTexts.push_back(dynamic_cast<TMultiAskMenu&>(f).MAskShort->Caption());
    };
    responder.Answer(kAsk, kNo, record);
    responder.Answer(kAsk, kNo, record);
    int overwrite = 0, operation = kAnswerYes;
    EXPECT_FALSE(ConfirmOverwriteFile(kModeCopy, 3, false, changes, overwrite, operation, dst + "a.jpg.TXT",
                                      src + "a.jpg.TXT", {}, false));
    overwrite = 0;
    EXPECT_FALSE(ConfirmOverwriteFile(kModeCopy, 3, false, changes, overwrite, operation, dst + "a.jpg.WAV",
                                      src + "a.jpg.WAV", {}, false));
    ASSERT_EQ(shortTexts.size(), 2u);
    EXPECT_NE(shortTexts[0].find("overwrite a Text Comment file."), std::string::npos) << shortTexts[0];
    EXPECT_NE(shortTexts[1].find("overwrite a Voice Comment file."), std::string::npos) << shortTexts[1];
    EXPECT_EQ(ReadText(dst + "a.jpg.TXT"), "old");
}

TEST_F(FileOperations, TargetThatAppearsBeforeTheRenameIsNotOverwritten) {
    dir.Write("src/a.jpg", "mine");
    // Another program puts a file at the target between the check and the rename.
    FileCalls().RenameNoReplace = [&](const std::string& from, const std::string& to) {
        if (!Exists(to)) dir.Write("dst/a.jpg", "theirs");
        return RenameNoReplaceSystem(from, to);
    };
    responder.Answer(kAsk, kNo);  // the overwrite question that now has to be asked
    int overwrite = 0, operation = kAnswerYes;
    EXPECT_FALSE(ConfirmOverwriteFile(kModeMove, 3, false, changes, overwrite, operation, dst + "a.jpg",
                                      src + "a.jpg", {}, true));
    EXPECT_EQ(ReadText(dst + "a.jpg"), "theirs");
    EXPECT_EQ(ReadText(src + "a.jpg"), "mine");
    EXPECT_EQ(changes.Count(), 0);
}

TEST_F(FileOperations, NoReplaceRenameRefusesAnExistingTarget) {
    dir.Write("a", "a");
    dir.Write("b", "b");
    EXPECT_EQ(RenameNoReplaceSystem(dir / "a", dir / "b"), EEXIST);
    EXPECT_EQ(ReadText(dir / "b"), "b");
    EXPECT_FALSE(RenameFileWithRetry(dir / "a", dir / "b"));
    EXPECT_EQ(ReadText(dir / "b"), "b");
    EXPECT_TRUE(RenameFileWithRetry(dir / "a", dir / "c"));
    EXPECT_EQ(ReadText(dir / "c"), "a");
}

TEST_F(FileOperations, CopyAsShortcutMakesALinkAndNoEntry) {
    MakePhoto("src", "a.jpg", false);
    int overwrite = 0, operation = kAnswerYes;
    EXPECT_TRUE(ConfirmOverwriteFile(kModeCopy, kChoiceRealAsShortcut, false, changes, overwrite, operation,
                                     dst + "a.jpg", src + "a.jpg", src + "a.jpg", true));
    char target[4096] = {};
    ASSERT_GT(::readlink((dst + "a.jpg.lnk").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), src + "a.jpg");
    EXPECT_FALSE(Exists(dst + "a.jpg"));
    EXPECT_EQ(changes.Count(), 0);
}

// ---- A list of files ----

TEST_F(FileOperations, TransferListWithToAllAnswers) {
    struct Case {
        const char* name;
        int overwriteButton;
        bool overwritten;
    };
    const Case cases[] = {{"No to All keeps every existing file", kNoToAll, false},
                          {"Yes to All overwrites the listed files only", kYesToAll, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        UseTree(tree);
        notified.clear();
        changes.Clear();
        TStringList files;
        for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) {
            tree.Write(std::string("src/") + n, std::string("new ") + n);
            files.Add(src + n);
        }
        tree.Write("dst/b.jpg", "old b.jpg");
        tree.Write("dst/c.jpg", "old c.jpg");
        tree.Write("dst/d.jpg", "old d.jpg");  // not in the list
        responder.Answer("SelectDirectory", TModalAnswer(1, {}, {dst}));
        responder.Answer(kAsk, kYesToAll);          // the operation question, once for all files
        responder.Answer(kAsk, c.overwriteButton);  // the overwrite question for b.jpg, then remembered
        EXPECT_TRUE(
            TransferFileList(nullptr, files, kModeCopy, changes, "copied", "Copy", "Copying files..."));
        const std::string listedState = c.overwritten ? "new" : "old";
        EXPECT_EQ(ReadText(dst + "a.jpg"), "new a.jpg");
        EXPECT_EQ(ReadText(dst + "b.jpg"), listedState + " b.jpg");
        EXPECT_EQ(ReadText(dst + "c.jpg"), listedState + " c.jpg");
        EXPECT_EQ(ReadText(dst + "d.jpg"), "old d.jpg");
        std::vector<std::string> expected{Entry("*C*", src + "a.jpg", dst + "a.jpg")};
        if (c.overwritten) {
            expected.push_back(Entry("*C*", src + "b.jpg", dst + "b.jpg"));
            expected.push_back(Entry("*C*", src + "c.jpg", dst + "c.jpg"));
        }
        ASSERT_EQ(notified.size(), 1u);
        EXPECT_EQ(notified[0].mode, 1);
        EXPECT_EQ(notified[0].list, expected);
        EXPECT_EQ(LastTransferFolder(), dst);
    }
}

TEST_F(FileOperations, TheRequestFormIsThePositionalTransfer) {
    dir.Write("src/IMG_0042.jpg", "photo");
    dir.Write("src/DSC_0042.jpg", "other photo");
    dir.Write("src/SND_0042.WAV", "memo");
    responder.Answer(kAsk, 1);
    TCopyMoveAnswers answers;
    EXPECT_TRUE(CopyMoveOneFile({.operation = "Move",
                                 .sourceFolder = src,
                                 .destFolder = dst,
                                 .fileName = "IMG_0042.jpg",
                                 .resolvedPath = src + "IMG_0042.jpg",
                                 .listedPath = src + "IMG_0042.jpg",
                                 .voiceName = "SND_0042.WAV",
                                 .hasCompanions = true,
                                 .single = true,
                                 .choice = kDefaultShortCutOptions,
                                 .mode = kModeMove},
                                changes, answers));
    EXPECT_EQ(ReadText(src + "SND_0042.WAV"), "memo");
    EXPECT_EQ(ReadText(dst + "SND_0042.WAV"), "memo");
    EXPECT_FALSE(Exists(src + "IMG_0042.jpg"));
    EXPECT_EQ(changes.ToVector(),
              (std::vector<std::string>{Entry("*R*", src + "IMG_0042.jpg", dst + "IMG_0042.jpg"),
                                        Entry("*C*", src + "SND_0042.WAV", dst + "SND_0042.WAV")}));
}

TEST_F(FileOperations, SharedVoiceMemoStaysForItsOtherOwners) {
    // Both pictures find "SND_0042.WAV" through the camera's numbering.
    dir.Write("src/IMG_0042.jpg", "photo");
    dir.Write("src/DSC_0042.jpg", "other photo");
    dir.Write("src/SND_0042.WAV", "memo");
    responder.Answer(kAsk, 1);
    int overwrite = 0, operation = 0;
    EXPECT_TRUE(CopyMoveOneFile("Move", src, changes, overwrite, operation, "", true, true,
                                kDefaultShortCutOptions, kModeMove, "", "SND_0042.WAV", "IMG_0042.jpg",
                                src + "IMG_0042.jpg", src + "IMG_0042.jpg", dst));
    EXPECT_EQ(ReadText(src + "SND_0042.WAV"), "memo");
    EXPECT_EQ(ReadText(dst + "SND_0042.WAV"), "memo");
    EXPECT_FALSE(Exists(src + "IMG_0042.jpg"));
    EXPECT_EQ(changes.ToVector(),
              (std::vector<std::string>{Entry("*R*", src + "IMG_0042.jpg", dst + "IMG_0042.jpg"),
                                        Entry("*C*", src + "SND_0042.WAV", dst + "SND_0042.WAV")}));
}

TEST_F(FileOperations, MovingAShortcutAsItsTargetMovesTheTargetAndDropsTheLink) {
    dir.Write("photos/a.jpg", "photo");
    dir.Write("photos/a.jpg.txt", "comment");
    ASSERT_EQ(::symlink((dir / "photos/a.jpg").c_str(), (src + "a.jpg.lnk").c_str()), 0);
    FileToolHooks.ShortCutsWindow = [](const std::string&, int, const std::vector<std::string>&,
                                       std::uint8_t& c) {
        c = kChoiceLinksAsTargets | kChoiceRealAsFiles;
        return 1;
    };
    TStringList files;
    files.Add(src + "a.jpg.lnk");
    responder.Answer("SelectDirectory", TModalAnswer(1, {}, {dst}));
    responder.Answer(kAsk, 1);  // the operation question
    EXPECT_TRUE(TransferFileList(nullptr, files, kModeMove, changes, "moved", "Move", "Moving files..."));
    FileToolHooks = {};
    EXPECT_EQ(ReadText(dst + "a.jpg"), "photo");
    EXPECT_EQ(ReadText(dst + "a.jpg.txt"), "comment");
    EXPECT_FALSE(Exists(dir / "photos/a.jpg"));
    EXPECT_FALSE(Exists(src + "a.jpg.lnk"));
    EXPECT_EQ(changes.ToVector(),
              (std::vector<std::string>{Entry("*R*", dir / "photos/a.jpg", dst + "a.jpg"),
                                        Entry("*R*", dir / "photos/a.jpg.txt", dst + "a.jpg.txt")}));
}

// ---- Deleting ----

TEST_F(FileOperations, ConfirmDeleteCollectsTheCompanionsOrNothing) {
    MakePhoto("src", "a.jpg");
    std::string list;
    bool any = false;
    int first = -1, answer = 0, remembered = kAnswerNoToAll;
    ConfirmDeleteFiles(src + "a.jpg", "a.jpg.wav", "a.jpg.TXT", list, any, false, "a.jpg", first, 4, answer,
                       remembered);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(any);
    EXPECT_EQ(first, -1);
    EXPECT_TRUE(responder.Asked().empty());

    remembered = 0;
    responder.Answer(kAsk, kYesToAll);
    ConfirmDeleteFiles(src + "a.jpg", "a.jpg.wav", "a.jpg.TXT", list, any, false, "a.jpg", first, 4, answer,
                       remembered);
    EXPECT_EQ(list, src + "a.jpg" + '\0' + src + "a.jpg.wav" + '\0' + src + "a.jpg.TXT" + '\0');
    EXPECT_TRUE(any);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(remembered, kAnswerYesToAll);
}

TEST_F(FileOperations, TheDeleteRequestFormCarriesTheBatchFromFileToFile) {
    MakePhoto("src", "a.jpg");
    MakePhoto("src", "b.jpg", false);
    TDeleteBatch batch;
    responder.Answer(kAsk, kYesToAll);
    ConfirmDeleteFiles({.file = src + "a.jpg",
                        .voiceName = "a.jpg.wav",
                        .commentName = "a.jpg.TXT",
                        .listText = "a.jpg",
                        .index = 2},
                       batch);
    // "Yes to all" is remembered: the second file is not asked about.
    ConfirmDeleteFiles({.file = src + "b.jpg", .listText = "b.jpg", .index = 3}, batch);
    EXPECT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(batch.deleteList, src + "a.jpg" + '\0' + src + "a.jpg.wav" + '\0' + src + "a.jpg.TXT" + '\0' +
                                    src + "b.jpg" + '\0');
    EXPECT_TRUE(batch.anyToDelete);
    EXPECT_EQ(batch.firstIndex, 2);
    EXPECT_EQ(batch.rememberedAnswer, kAnswerYesToAll);
}

TEST_F(FileOperations, DeleteGoesToTheTrashAndIsReportedOncePerBatch) {
    MakePhoto("src", "a.jpg", false);
    MakePhoto("src", "b.jpg", false);
    BeginDeleteBatch();
    EXPECT_EQ(DeleteFileList(src + "a.jpg" + '\0', false, nullptr), 0);
    EXPECT_EQ(DeleteFileList(src + "b.jpg" + '\0', false, nullptr), 0);
    EXPECT_TRUE(notified.empty());
    EndDeleteBatch();
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].list, (std::vector<std::string>{"*D*" + src + "a.jpg*?", "*D*" + src + "b.jpg*?"}));
    EXPECT_FALSE(Exists(src + "a.jpg"));
    EXPECT_FALSE(Exists(src + "b.jpg"));
}

TEST_F(FileOperations, WhatWentToTheTrashIsReportedEvenWhenAnotherItemFails) {
    MakePhoto("src", "a.jpg", false);
    EXPECT_EQ(DeleteFileList(src + "a.jpg" + '\0' + src + "missing.jpg" + '\0', false, nullptr), 1);
    EXPECT_FALSE(Exists(src + "a.jpg"));
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].list, std::vector<std::string>{"*D*" + src + "a.jpg*?"});
}

TEST_F(FileOperations, DeletedFolderReportsEverySubFolder) {
    dir.Write("src/album/x/p.jpg", "p");
    const std::string album = src + "album";
    EXPECT_EQ(DeleteFileList(album + '\0', true, nullptr), 0);
    EXPECT_FALSE(Exists(album));
    std::vector<std::string> deleted;
    for (const auto& n : notified) {
        EXPECT_EQ(n.mode, 0);
        EXPECT_EQ(n.kind, 2);
        deleted.push_back(n.oldName);
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{album + "/", album + "/x/"}));
}

// ---- Renaming with companions ----

TEST_F(FileOperations, RenameTakesTheCompanionsAlong) {
    MakePhoto("src", "a.jpg");
    EXPECT_TRUE(RenameFileWithCompanions(src + "a.jpg", src + "b.jpg", changes));
    EXPECT_EQ(ReadText(src + "b.jpg"), "photo a.jpg");
    EXPECT_EQ(ReadText(src + "b.jpg.TXT"), "comment a.jpg");
    EXPECT_EQ(ReadText(src + "b.jpg.wav"), "memo a.jpg");
    EXPECT_FALSE(Exists(src + "a.jpg.TXT"));
    EXPECT_EQ(changes.Count(), 3);

    // Without companions only the photo moves; a taken name stops everything.
    MakePhoto("src", "c.jpg", false);
    changes.Clear();
    EXPECT_TRUE(RenameFileWithCompanions(src + "c.jpg", src + "d.jpg", changes));
    EXPECT_EQ(changes.ToVector(), std::vector<std::string>{Entry("*R*", src + "c.jpg", src + "d.jpg")});
    dir.Write("src/e.jpg.TXT", "someone else's comment");
    changes.Clear();
    EXPECT_FALSE(RenameFileWithCompanions(src + "b.jpg", src + "e.jpg", changes));
    EXPECT_TRUE(Exists(src + "b.jpg"));
    EXPECT_EQ(ReadText(src + "e.jpg.TXT"), "someone else's comment");
    EXPECT_EQ(changes.Count(), 0);
}

TEST(TextToFloat, FollowsTheNumberRule) {
    EXPECT_EQ(TextToFloat(""), 0.0);
    EXPECT_EQ(TextToFloat("abc"), 0.0);
    EXPECT_EQ(TextToFloat("2.5"), 2.5);
    EXPECT_EQ(TextToFloat("-2.5"), -2.5);
}

}  // namespace
