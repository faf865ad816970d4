// disc_name_checks_test.cpp — the file, comment and folder passes over a burn list, with the
// dialog's answers scripted: what is asked, what "All" answers hold for, where comments go.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "publishing/disc/disc_name_checks.h"
#include "publishing/disc/disc_names.h"

using namespace publishing;

namespace {

// The dialog as a script: each question takes the next answer and, for a rename, the typed name.
struct ScriptedAsk {
    std::deque<std::pair<int, std::string>> answers;
    std::vector<std::string> asked;  // "Kind:name" of each question

    TAskLongName Fn() {
        return [this](std::string& name, int& decision, const std::string& kind) {
            asked.push_back(kind + ":" + name);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question about " << name;
                return decision = lnKeep;
            }
            auto [answer, typed] = answers.front();
            answers.pop_front();
            if (!typed.empty()) name = typed;
            return decision = answer;
        };
    }
};

std::string Long(const std::string& start, int length, const std::string& ext = ".jpg") {
    std::string name = start;
    for (int i = 0; static_cast<int>(name.size()) < length - static_cast<int>(ext.size()); ++i)
        name += static_cast<char>('a' + i % 26);
    return name + ext;
}

struct NameChecks : ::testing::Test {
    TDiscList list;
    ScriptedAsk ask;
    TDiscNameDecisions decisions;

    void SetUp() override { SetDiscNameCounter(0); }
    void TearDown() override {
        EXPECT_TRUE(ask.answers.empty()) << "answers left over";
        SetDiscNameCounter(0);
    }
    // Adds disc paths whose sources carry the same names.
    void Add(std::initializer_list<std::string> discPaths) {
        for (const auto& p : discPaths) list.Add("/home/me" + p, p);
    }
};

TEST_F(NameChecks, OnlyNamesTheDiscRefusesAreAsked) {
    const std::string tooLong = Long("L", 70);
    const std::string exact = Long("E", 64);
    const std::string longComment = Long("C", 90, ".jpg.TXT");
    Add({"/A/" + tooLong, "/A/" + exact, "/A/semi;colon.jpg", "/A/" + longComment});
    ask.answers = {{lnAccept, "Fixed.jpg"}, {lnAccept, "Short.jpg"}};
    CheckFileNames(list, ask.Fn(), decisions, true);
    // From the last to the first; the dialog is given the name as it stands.
    EXPECT_EQ(ask.asked, (std::vector<std::string>{"File:semi;colon.jpg", "File:" + tooLong}));
    EXPECT_EQ(list.discPaths,
              (std::vector<std::string>{"/A/Short.jpg", "/A/" + exact, "/A/Fixed.jpg", "/A/" + longComment}));
    EXPECT_EQ(list.renamed, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(decisions.file, lnAccept);
}

TEST_F(NameChecks, AllAnswersHoldForTheRestOfThePass) {
    const std::string a = Long("A", 70), b = Long("B", 70), c = Long("C", 70);
    Add({"/" + a, "/" + b, "/" + c});
    // Auto Rename All: the dialog gives the first automatic name; the rest are made without asking.
    ask.answers = {{lnAutoRenameAll, ShortenDiscName(c, 0)}};
    CheckFileNames(list, ask.Fn(), decisions, true);
    EXPECT_EQ(ask.asked.size(), 1u);
    EXPECT_EQ(list.discPaths[2], "/" + c.substr(0, 29) + "_0000_" + c.substr(41));
    EXPECT_EQ(list.discPaths[1], "/" + b.substr(0, 29) + "_0001_" + b.substr(41));
    EXPECT_EQ(list.discPaths[0], "/" + a.substr(0, 29) + "_0002_" + a.substr(41));

    // Every pass asks again from its first long name.
    TDiscList again;
    again.Add("/s/" + a, "/" + a);
    again.Add("/s/" + b, "/" + b);
    again.Add("/s/" + c, "/" + c);
    list = again;
    ask.asked.clear();
    ask.answers = {{lnRemove, ""}, {lnRemoveAll, ""}};
    CheckFileNames(list, ask.Fn(), decisions, true);
    EXPECT_EQ(ask.asked.size(), 2u);
    EXPECT_EQ(list.Count(), 0);

    list = again;
    ask.asked.clear();
    ask.answers = {{lnKeepAll, ""}};
    CheckFileNames(list, ask.Fn(), decisions, true);
    EXPECT_EQ(ask.asked.size(), 1u);
    EXPECT_EQ(list.discPaths, again.discPaths);
}

TEST_F(NameChecks, AnAnswerTheDialogCannotGiveKeepsTheNameAndAsksAgain) {
    Add({"/" + Long("A", 70), "/" + Long("B", 70)});
    ask.answers = {{2, ""}, {lnKeep, ""}};  // 2: the window closed some other way
    CheckFileNames(list, ask.Fn(), decisions, true);
    EXPECT_EQ(ask.asked.size(), 2u);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.renamed, (std::vector<bool>{false, false}));
}

TEST_F(NameChecks, RenamedPicturesTakeTheirComments) {
    struct Case {
        const char* label;
        std::string picture;   // its long name
        std::string comment;   // a comment on the list
        std::string expected;  // the comment's disc path afterwards
    };
    const std::string pic = Long("Long", 70);
    const std::string cam = Long("DSCN1234", 70, ".JPG");
    const std::string base = pic.substr(0, pic.size() - 4);
    const Case kCases[] = {
        {"text comment", pic, "/T/" + pic + ".TXT", "/T/Short.jpg.TXT"},
        {"memo after the full name", pic, "/T/" + pic + ".wav", "/T/Short.jpg.wav"},
        {"memo after the base name", pic, "/T/" + base + ".WAV", "/T/Short.jpg.WAV"},
        {"camera memo", cam, "/T/SND_1234.WAV", "/T/Short.jpg.WAV"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        list = {};
        Add({"/T/" + c.picture, c.comment});
        ask.answers = {{lnAccept, "Short.jpg"}};
        CheckFileNames(list, ask.Fn(), decisions, false);
        EXPECT_EQ(list.discPaths, (std::vector<std::string>{"/T/Short.jpg", c.expected}));
    }
}

TEST_F(NameChecks, AMemoSharedWithAPictureThatKeepsItsNameStaysForItToo) {
    const std::string pic = Long("Long", 70);
    const std::string base = pic.substr(0, pic.size() - 4);
    Add({"/T/" + pic, "/T/" + base + ".tif", "/T/" + base + ".WAV"});
    ask.answers = {{lnKeep, ""}, {lnAccept, "Short.jpg"}};  // the .tif is long too, and kept
    CheckFileNames(list, ask.Fn(), decisions, false);
    EXPECT_EQ(list.discPaths, (std::vector<std::string>{"/T/Short.jpg", "/T/" + base + ".tif",
                                                        "/T/" + base + ".WAV", "/T/Short.jpg.WAV"}));
    EXPECT_EQ(list.sources[3], list.sources[2]);
}

TEST_F(NameChecks, CommentsWithoutTheirPictureAreDroppedUnlessAllFilesBurn) {
    const std::vector<std::string> paths = {
        "/M/Note.TXT",                                           // no "Note" on the list
        "/M/Lost.jpg.wav",                                       // no "Lost.jpg"
        "/M/Zarnell3.Wav",                                       // folder music
        "/M/DSCN0042.JPG",   "/M/SND_0042.WAV",                  // camera memo
        "/M/IMG_7.png",      "/M/IMG_7.WAV",                     // memo after the base name
        "/M/b.jpg",          "/M/b.jpg.txt",    "/M/b.jpg.WAV",  // after the full name, any case of extension
        "/M/readme.txt.bak",                                     // a comment kind, but not .TXT or .WAV
    };
    for (const bool allFiles : {false, true}) {
        SCOPED_TRACE(allFiles);
        list = {};
        for (const auto& p : paths) list.Add("/src" + p, p);
        FixCommentFiles(list, allFiles);
        std::vector<std::string> expected = paths;
        if (!allFiles) expected.erase(expected.begin(), expected.begin() + 2);
        EXPECT_EQ(list.discPaths, expected);
    }
}

TEST_F(NameChecks, LongFoldersAreRenamedForEveryFileBelowThem) {
    const std::string folder = Long("Folder", 70, "");
    Add({"/" + folder + "/a.jpg", "/" + folder + "/Sub/b.jpg", "/" + folder + "x/c.jpg", "/Other/d.jpg"});
    ask.answers = {{lnKeep, ""}, {lnAccept, "Trip"}};
    CheckFolderNames(list, ask.Fn(), decisions);
    // The folder one letter longer comes first (from the last item) and is kept: asked once.
    EXPECT_EQ(ask.asked, (std::vector<std::string>{"Folder:" + folder + "x", "Folder:" + folder}));
    EXPECT_EQ(list.discPaths, (std::vector<std::string>{"/Trip/a.jpg", "/Trip/Sub/b.jpg",
                                                        "/" + folder + "x/c.jpg", "/Other/d.jpg"}));
}

TEST_F(NameChecks, RemoveAllForAFolderDropsEverythingBelowAndFurtherLongFolders) {
    const std::string one = Long("One", 70, ""), two = Long("Two", 70, "");
    Add({"/" + one + "/a.jpg", "/Keep/b.jpg", "/" + two + "/c.jpg", "/" + two + "/" + one + "/d.jpg",
         "/Keep/" + one + "/e.jpg"});
    ask.answers = {{lnRemoveAll, ""}};
    CheckFolderNames(list, ask.Fn(), decisions);
    EXPECT_EQ(ask.asked.size(), 1u);
    EXPECT_EQ(list.discPaths, (std::vector<std::string>{"/Keep/b.jpg"}));
    EXPECT_EQ(list.sources, (std::vector<std::string>{"/home/me/Keep/b.jpg"}));
}

TEST_F(NameChecks, AFolderRenameLeavesFoldersThatDifferByCase) {
    Add({"/Photos;1/a.jpg", "/photos;1/b.jpg"});
    ask.answers = {{lnAccept, "photos_1"}, {lnAccept, "Photos_1"}};
    CheckFolderNames(list, ask.Fn(), decisions);
    EXPECT_EQ(list.discPaths, (std::vector<std::string>{"/Photos_1/a.jpg", "/photos_1/b.jpg"}));
}

}  // namespace
