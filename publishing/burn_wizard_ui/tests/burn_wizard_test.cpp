// burn_wizard_test.cpp — the burn wizard offscreen over real folders with scripted answers: its
// texts, the pages per job kind, Escape, the gallery checks, the tagged files, the volume name, the
// delay, the folder captions, and an estimate that is never below the image burned from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/burn_wizard_ui/burn_folder_list.h"
#include "publishing/burn_wizard_ui/burn_wizard.h"
#include "publishing/disc/disc_image.h"
#include "publishing/disc/storage_tree.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

// The form name under which the responder recognises the program's question window.
constexpr const char* kAsk = "TMultiAskMenu";

// Each test gets a temporary folder with Photos and WebGalleries in it and drives the wizard by
// calling its handlers. Questions are answered by the responder from a queue filled beforehand,
// since a modal window would otherwise hold the test up.
class BurnWizard : public ::testing::Test {
protected:
    // Needed once for the suite: the wizard tells viewable files by the extension list, so the
    // formats are registered first and their masks put in the list after that.
    static void SetUpTestSuite() {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
        core::SupportedImageExtensions = core::SortExtensionList(formats::SupportedFileMasks() + ";");
    }
    void SetUp() override {
        // A responder failure fails the test, and the text of the last question is added to show
        // how far it had come.
        responder.OnFailure = [this](const std::string& m) { ADD_FAILURE() << m << " after: " << Last(); };
        main = dir.MakeDir("Photos");
        galleries = dir.MakeDir("WebGalleries");
    }
    // The wizard goes first, while the folders and the responder still exist. An answer left in
    // the queue means that an expected question never came, and that fails the test too.
    void TearDown() override {
        w.reset();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Can be called several times in one test; the new wizard replaces the one before, with the
    // choices back at their start.
    void Open(const std::vector<std::string>& tagged = {}) {
        w = std::make_unique<TFZarnellCDBurn>(nullptr);
        w->SetGalleriesFolder(galleries);
        w->SetSource(main, "Zarnell1.Wav", tagged);
    }
    // The next question answered with `button`, its texts kept.
    void Answer(int button) {
        // To be called before the step that opens the question. The callback keeps the caption,
        // the short text and the long text in one string, parted by " | ", for Last() to search.
        responder.Answer(kAsk, button, [this](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            asked.push_back(f.Caption() + " | " + ask.MAskShort->Caption() + " | " + ask.MAsk->Caption());
        });
    }
    std::string Last() const { return asked.empty() ? "-" : asked.back(); }
    // Several rounds, because handling one message can post another. Needed after a tick in the
    // list before its effect is checked.
    static void Pump() {
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    }
    // From page 2 on, with the job kind chosen.
    void ToPageTwo(int mode) {
        w->NextClick();
        // The choice is set and its handler then called directly, so the test does not depend on
        // the radio group raising the click by itself.
        w->RGWhatToBurn->SetItemIndex(mode);
        w->WhatToBurnClick();
    }
    // Makes a gallery with chosen numbers of pictures and thumbnails. Fewer thumbnails than
    // pictures make it incomplete; without home it has a style sheet but no index.html.
    void Gallery(const std::string& name, int pictures, int thumbs, bool home) {
        for (int i = 0; i < pictures; ++i)
            dir.Write("WebGalleries/" + name + "/p" + std::to_string(i) + ".jpg", "j");
        dir.MakeDir("WebGalleries/" + name + "/webthumbs");
        for (int i = 0; i < thumbs; ++i)
            dir.Write("WebGalleries/" + name + "/webthumbs/t" + std::to_string(i) + ".jpg", "t");
        dir.Write("WebGalleries/" + name + "/webpages/" + (home ? "index.html" : "style.css"), "<html>");
    }
    // Gives -1 for a folder that is not in the list.
    int ItemOf(const std::string& name) const {
        for (int i = 0; i < w->LVFolders->Count(); ++i)
            if (w->LVFolders->Name(i) == name) return i;
        return -1;
    }

    TModalResponder responder;
    testing_support::TempDir dir;
    // Both paths end with a slash, so main + "PHOTO.JPG" is a full path.
    std::string main, galleries;
    std::vector<std::string> asked;
    // Declared last and so destroyed first, should it still exist, before the folder and the
    // responder it works with.
    std::unique_ptr<TFZarnellCDBurn> w;
};

TEST_F(BurnWizard, TextsHaveTheProductNameAndTheViewerCannotBeChosen) {
    Open();
    EXPECT_EQ(w->Caption(), "CD-ROM Burn - Wizard");
    EXPECT_EQ(w->CBTolvaro->Caption(), "Include Tolvaro");
    EXPECT_FALSE(w->CBTolvaro->Checked());
    EXPECT_FALSE(w->CBTolvaro->Enabled());
    // The music box is ticked when made; it is disabled only because the viewer box is not ticked.
    EXPECT_FALSE(w->CBBackgroundMusic->Enabled());
    EXPECT_EQ(w->RGUseTagged->Items()[1], "Tagged files viewable by Tolvaro");
    EXPECT_EQ(w->EVolume->Text(), "Tolvaro");
    EXPECT_EQ(w->CBDelay->ItemIndex(), 4);
    EXPECT_EQ(w->Page(), 1);
    EXPECT_FALSE(w->bPrev->Enabled());
    // rfind with position 0 looks at the start only, so this checks that the status text begins
    // with these words.
    EXPECT_EQ(w->StatusText().rfind("Burn folder:", 0), 0u);
}

// Next from page 1 to the end, one row per job kind; a folder with a file nobody views shows the
// excluded list where the kind lists it.
TEST_F(BurnWizard, PagesFollowTheJobKind) {
    dir.Write("Photos/a.jpg", "j");
    dir.Write("Photos/notes.doc", "d");
    Gallery("Trip", 2, 2, true);
    struct Case {
        int mode;
        std::vector<int> pages;
        int prevFromSix;
    };
    // The pages run from page 2, and prevFromSix is where Prev leads from page 6. The tagged
    // question (3) comes only for the current folder; the excluded list (7) is left out when all
    // files are burned and for galleries.
    const Case cases[] = {{kBurnCurrentFolder, {2, 3, 4, 5, 6, 7, 8, 9}, 5},
                          {kBurnAnyFolder, {2, 4, 5, 6, 7, 8, 9}, 5},
                          {kBurnAnyFolderAllFiles, {2, 4, 6, 8, 9}, 4},
                          {kBurnWebGalleries, {2, 6, 8, 9}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Open();
        ToPageTwo(c.mode);
        std::vector<int> seen{w->Page()};
        while (w->Page() != 9) {
            if (w->Page() == 6) {
                // Page 6 does not let a gallery job go on without a tick, so one is set before the
                // walk continues.
                if (c.mode == kBurnWebGalleries) {
                    w->LVFolders->SetChecked(ItemOf("Trip"), true);
                    Pump();
                }
                // A step back and forward again in the middle of the walk. These pages are not
                // added to seen, which holds only the way forward.
                w->PrevClick();
                EXPECT_EQ(w->Page(), c.prevFromSix);
                while (w->Page() != 6) w->NextClick();
            }
            w->NextClick();
            seen.push_back(w->Page());
            // Ends the test if page 9 is never reached; otherwise a page that refuses Next would
            // keep the loop running for ever.
            ASSERT_LT(seen.size(), 12u);
        }
        EXPECT_EQ(seen, c.pages);
        w->PrevClick();
        EXPECT_EQ(w->Page(), 8);
        w->NextClick();
        // The first Next returns from 8 to 9; this one, on the last page, accepts the wizard.
        w->NextClick();
        EXPECT_EQ(w->ModalResult(), mrOk);
    }
}

TEST_F(BurnWizard, EscapeCancels) {
    Open();
    w->NextClick();
    // A variable and not a constant, as the handler takes the key by reference.
    Word key = VK_ESCAPE;
    w->OnKeyDown(w.get(), key, {});
    EXPECT_EQ(w->ModalResult(), mrCancel);
}

TEST_F(BurnWizard, GalleriesWithoutATickStayOnPageSixAndIncompleteOnesAreUnticked) {
    Gallery("Half", 3, 1, true);
    Gallery("Good", 1, 1, true);
    Open();
    ToPageTwo(kBurnWebGalleries);
    w->NextClick();
    ASSERT_EQ(w->Page(), 6);
    EXPECT_EQ(w->LSubFolders->Caption(), "INCLUDE WEB GALLERIES:");
    // Put in the queue before Next, because the question opens inside that call.
    Answer(1);
    w->NextClick();
    EXPECT_EQ(w->Page(), 6);
    EXPECT_NE(Last().find("You need to select at least ONE Web Gallery to burn."), std::string::npos);

    // "Half" has 3 pictures and 1 thumbnail, so its tick brings the question and is taken away
    // again.
    Answer(1);
    w->LVFolders->SetChecked(ItemOf("Half"), true);
    Pump();
    EXPECT_FALSE(w->LVFolders->Checked(ItemOf("Half")));
    EXPECT_NE(
        Last().find("The Web Gallery \"Half\" is not complete. There are more images in the Web Gallery "
                    "than are in the webthumbs sub-folder."),
        std::string::npos)
        << Last();
    w->LVFolders->SetChecked(ItemOf("Good"), true);
    Pump();
    EXPECT_TRUE(w->LVFolders->Checked(ItemOf("Good")));
    // The job takes the program along and the list page goes to the temporary folder.
    const mainwindow::TCdBurnJob job = w->GetBurnJob();
    // True although the viewer box is disabled and unticked: for galleries the job kind decides.
    EXPECT_TRUE(job.includeViewer);
    EXPECT_TRUE(job.webMode);
    EXPECT_EQ(fs::path(job.galleryPage).filename(), "RunMeNow.html");
    EXPECT_TRUE(fs::exists(job.galleryPage));
    EXPECT_EQ(job.mainFolder, galleries);
    // The picture, the thumbnail and the index.html of "Good". "Half" adds nothing, having lost
    // its tick, and the list page is not counted among the files.
    EXPECT_EQ(job.files.size(), 1u + 1u + 1u);
}

TEST_F(BurnWizard, BrowseChangesTheMainFolderAndTheWebToolRunsTheGalleryCommand) {
    dir.Write("Elsewhere/Day 1/a.jpg", "j");
    dir.Write("Photos/Home/b.jpg", "j");
    Open();
    ToPageTwo(kBurnAnyFolder);
    EXPECT_TRUE(w->SBBrowse->Enabled());
    EXPECT_FALSE(w->SBWeb->Enabled());
    EXPECT_EQ(w->LVFolders->Name(0), "Home");
    responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {dir / "Elsewhere"}));
    w->BrowseClick();
    // The chosen folder was given without a slash at the end; the wizard adds it.
    EXPECT_EQ(w->MainFolder(), dir / "Elsewhere/");
    ASSERT_EQ(w->LVFolders->Count(), 1);
    EXPECT_EQ(w->LVFolders->Name(0), "Day 1");
    EXPECT_TRUE(w->Enabled());

    int runs = 0;
    // The hook stands in for the gallery tool. It creates a gallery on the disk, so the list can
    // only grow from 0 to 1 if the wizard reads the folder again afterwards.
    BurnWizardHooks.AutoWebPageCreation = [&] {
        ++runs;
        Gallery("New", 1, 1, true);  // the gallery wizard made one
    };
    w->RGWhatToBurn->SetItemIndex(kBurnWebGalleries);
    w->WhatToBurnClick();
    EXPECT_FALSE(w->SBBrowse->Enabled());
    EXPECT_EQ(w->LVFolders->Count(), 0);
    Answer(2);  // "-&Cancel"
    w->WebToolClick();
    Answer(1);  // "+&Web Gallery Tool"
    w->WebToolClick();
    // The hooks are global and this one refers to local variables, so it must be gone before the
    // test ends.
    BurnWizardHooks = {};
    // Two clicks but one run: the first was answered with Cancel.
    EXPECT_EQ(runs, 1);
    EXPECT_NE(asked.front().find("Web Gallery Creation..."), std::string::npos);
    ASSERT_EQ(w->LVFolders->Count(), 1);
    EXPECT_EQ(w->LVFolders->Name(0), "New");
}

TEST_F(BurnWizard, TaggedOnlyTakesTheTaggedPicturesWithTheirComments) {
    for (const char* n : {"PHOTO.JPG", "PHOTO.JPG.TXT", "OTHER.JPG", "OTHER.JPG.TXT"})
        dir.Write(std::string("Photos/") + n, "x");
    // Tagged as "Photo.jpg" while the disk has "PHOTO.JPG": the match ignores case, and the job
    // has the spelling of the disk. The text file comes along because comments are included by
    // default.
    Open({"Photo.jpg"});
    ToPageTwo(kBurnCurrentFolder);
    w->RGUseTagged->SetItemIndex(1);
    const auto job = w->GetBurnJob();
    EXPECT_EQ(job.files, (std::vector<std::string>{main + "PHOTO.JPG", main + "PHOTO.JPG.TXT"}));
    EXPECT_FALSE(job.includeViewer);
    EXPECT_FALSE(job.backgroundMusic);
}

TEST_F(BurnWizard, VolumeNameIsCleanedWithOneWarning) {
    Open();
    Answer(1);
    w->EVolume->SetText("My:Holiday;2004");
    // The colon and the semicolon each become a space and the name is cut to 11 characters, so
    // "2004" falls off and the space before it stays. A second question would find no answer
    // waiting.
    EXPECT_EQ(w->EVolume->Text(), "My Holiday ");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(w->GetBurnJob().volumeName, "My Holiday ");
}

TEST_F(BurnWizard, SlideDelayFromTheList) {
    Open();
    w->CBDelay->SetItemIndex(12);
    EXPECT_EQ(w->GetBurnJob().slideDelay, 60);
    // With nothing chosen in the list the job falls back to 5.
    w->CBDelay->SetItemIndex(-1);
    EXPECT_EQ(w->GetBurnJob().slideDelay, 5);
}

TEST_F(BurnWizard, FolderCaptionsAndTheSpaceLine) {
    dir.Write("Photos/a.jpg", std::string(3000, 'j'));
    dir.Write("Photos/Empty/notes.doc", "d");
    dir.Write("Photos/Trip/b.jpg", std::string(5000, 'j'));
    Open();
    ToPageTwo(kBurnAnyFolderAllFiles);
    // With all files the way is 2, 4, 6, so two steps reach the folder page; for the current
    // folder below it is 2, 3, 4, 5, 6 and takes four.
    w->NextClick();
    w->NextClick();
    ASSERT_EQ(w->Page(), 6);
    EXPECT_EQ(w->LVFolders->SizeCaption(ItemOf("Trip")), "  0.01MB");
    Open();
    ToPageTwo(kBurnCurrentFolder);  // viewable files only: the document counts nothing
    for (int i = 0; i < 4; ++i) w->NextClick();
    ASSERT_EQ(w->Page(), 6);
    EXPECT_EQ(w->LVFolders->SizeCaption(ItemOf("Empty")), "  0.00MB");
    // The 34 characters are the fixed end of the line; the number before them is left unchecked.
    EXPECT_EQ(w->LSpaceError->Caption().substr(w->LSpaceError->Caption().size() - 34),
              "MB of space is required on the CD.");
    EXPECT_EQ(w->LSpaceError->Font().Color(), clBlack);
}

// The estimate of a tree against the image burned from the same files, for trees of a few big
// files, of many folders, and of many empty files with long names.
TEST_F(BurnWizard, EstimateIsNeverBelowTheBurnedImage) {
    struct Shape {
        // File i gets i * bytesStep bytes. The first tree has 180 files of 0 to 178,463 bytes, the
        // second 100 files of at most 1,287 bytes in 50 folders, the third 400 empty ones, where
        // names and directory records take the room.
        int folders, files, bytesStep;
        const char* stem;
    };
    const Shape shapes[] = {{3, 60, 997, "A rather long picture name "},
                            {50, 2, 13, "Picture with a name much longer than the old limit of the disc "},
                            {1, 400, 0, "Empty picture number "}};
    int n = 0;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.folders);
        const std::string top = "Photos" + std::to_string(++n);
        // Each shape has its own folder, and main is changed so that Open() starts the wizard
        // there.
        main = dir.MakeDir(top);
        dir.Write(top + "/a.jpg", std::string(2048, 'a'));
        dir.Write(top + "/empty.jpg", "");
        // The remainder of i spreads the files over the "Day" folders in turn, and i in the file
        // name keeps the names apart.
        for (int i = 0; i < shape.folders * shape.files; ++i)
            dir.Write(top + "/Trip/Day " + std::to_string(i % shape.folders) + "/" + shape.stem +
                          std::to_string(i) + ".jpg",
                      std::string(static_cast<std::size_t>(i * shape.bytesStep), 'p'));
        Open();
        ToPageTwo(kBurnAnyFolder);
        for (int i = 0; i < 3; ++i) w->NextClick();
        ASSERT_EQ(w->Page(), 6);
        // Ticks the folders. The count below proves it: the two files at the top plus those of the
        // whole tree, so both sides of the comparison cover the same files.
        w->TagButtonClick(0);
        const auto job = w->GetBurnJob();
        ASSERT_EQ(job.files.size(), static_cast<std::size_t>(2 + shape.folders * shape.files));
        std::vector<TBurnFileLine> lines;
        // The disc paths come from CdDiscPath with the job's own main folder, so the image has the
        // job's folder tree.
        for (const std::string& f : job.files)
            lines.push_back({mainwindow::CdDiscPath(f, job.mainFolder, false), f, 0});
        std::string error;
        auto image = TDiscImage::Create(*BuildStorageTree(lines), job.volumeName, error);
        ASSERT_TRUE(image) << error;
        const std::string iso = dir / (top + ".iso");
        ASSERT_TRUE(image->WriteToFile(iso).ok);
        // Compared in bytes, since the image need not be a whole number of KB. An estimate above
        // the image passes; one below it could promise room that the disc does not have.
        EXPECT_GE(job.totalKB * 1024, static_cast<std::int64_t>(fs::file_size(iso)))
            << "estimate " << job.totalKB << " KB, image " << fs::file_size(iso) / 1024 << " KB";
    }
}

// Not a test: the pages saved for a look (run with --gtest_also_run_disabled_tests; the files go
// to $K7_SHOT_DIR, default the temporary folder).
TEST_F(BurnWizard, DISABLED_Look) {
    dir.Write("Photos/a.jpg", std::string(3000, 'j'));
    dir.Write("Photos/notes.doc", "d");
    dir.Write("Photos/Trip/b.jpg", std::string(900000, 'j'));
    dir.Write("Photos/Home/c.jpg", std::string(50000, 'j'));
    Open();
    w->Show();
    const char* env = std::getenv("K7_SHOT_DIR");
    const std::string shots = env ? env : "/tmp";
    const auto shot = [&](const std::string& name) {
        // Waiting messages run first, so that the picture shows the page after its last change.
        Pump();
        // save() gives false when the file cannot be written, for instance in a folder that does
        // not exist, and that is reported as a failure.
        EXPECT_TRUE(w->grab().save(QString::fromStdString(shots + "/burn_wizard_" + name + ".png")));
    };
    shot("page1");
    ToPageTwo(kBurnCurrentFolder);
    shot("page2");
    // Two steps from page 2 lead over 3 to 4, and the next two over 5 to 6.
    for (int i = 0; i < 2; ++i) w->NextClick();
    shot("page4");
    for (int i = 0; i < 2; ++i) w->NextClick();
    w->LVFolders->SetChecked(ItemOf("Trip"), true);
    shot("page6");
    // Page 7 has something to show because notes.doc is not a viewable file.
    w->NextClick();
    shot("page7");
    w->NextClick();
    shot("page8");
}

}  // namespace
}  // namespace publishing
