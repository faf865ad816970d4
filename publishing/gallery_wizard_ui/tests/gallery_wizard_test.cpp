// Tests of the gallery wizard, offscreen with scripted answers: the web location's typing rule
// and refused names, browsing into a special folder, the checked-files check, making a split-window
// gallery that opens in the browser, closing during and after a run, and batch galleries with
// their report and list page (loaded in headless chromium).
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <QApplication>
#include <QDir>
#include <QEvent>

#include <filesystem>

#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "database/engine/shared_notes_database.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/processes.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_list_page.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

// The key under which Answer scripts its replies; that callback casts the form it gets to
// core::TMultiAskMenu.
constexpr const char* kAsk = "TMultiAskMenu";

// Each test scripts its answers first and then drives the window, because questions and folder
// dialogs come up inside the wizard's own calls. The responder plays those answers, `asked` and
// `opened` record what the wizard asked and what it handed to the document opener, and `root` is
// the folder its galleries must stay in. TearDown puts the replaced globals back, so a new global
// override in a test needs its reset there.
class Wizard : public ::testing::Test {
protected:
    // Runs once for the whole suite. The extension list is built from the supported file masks, so
    // it comes after the registration of the formats.
    static void SetUpTestSuite() {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
        core::SupportedImageExtensions = core::SortExtensionList(formats::SupportedFileMasks() + ";");
    }
    void SetUp() override {
        // A failure in the responder becomes a test failure that carries the last question's
        // texts, which shows how far the dialogue had come.
        responder.OnFailure = [this](const std::string& m) {
            ADD_FAILURE() << m << " after: " << LastAsked();
        };
        // The notes database goes into this test's temporary folder; TearDown closes it before the
        // path changes again.
        database::DatabasePath = dir / "QX_Database";
        std::error_code ec;
        // Galleries are made under a documents folder that is not part of `dir`, so leftovers of
        // an earlier test would change picture counts and existence checks. The error code keeps a
        // failed removal from throwing.
        fs::remove_all(GetDocumentsProductFolder(), ec);
        // No browser starts: the opener notes the last argument, which is the page to show, and
        // reports success. The previous opener is kept for TearDown.
        previousOpener =
            os::SetDocumentOpener([this](const std::string&, const std::vector<std::string>& args) {
                opened.push_back(args.empty() ? std::string() : args.back());
                return true;
            });
        // File names are appended to this path directly, so it has to end in a slash.
        source = dir.MakeDir("My Photos");
        fs::create_directories(os::SettingsFolder(), ec);
        root = GalleriesRootFolder();
    }
    void TearDown() override {
        // The window goes first, while the hooks and the opener it was built with are still in
        // place. The hooks are cleared because a test's BurnCd captures that test's locals by
        // reference.
        w.reset();
        GalleryWizardHooks = {};
        os::SetDocumentOpener(previousOpener);
        // An answer left over means that a question the test expected was never asked. A test that
        // scripts one therefore also checks that the question came up.
        EXPECT_EQ(responder.Pending(), 0u);
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
        QDir::setCurrent(QString::fromStdString(dir.Path()));
    }
    // The next question answered with `button`; its texts are kept.
    void Answer(int button) {
        // The callback runs while the dialog is up, the only time its labels can be read. Caption,
        // short text and long text are joined with " | ", so AskedAbout can find words from any of
        // the three.
        responder.Answer(kAsk, button, [this](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            asked.push_back(f.Caption() + " | " + ask.MAskShort->Caption() + " | " + ask.MAsk->Caption());
        });
    }
    void AnswerFolder(const std::string& folder) {
        responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {folder}));
    }
    // Looks through all the questions since the start of the test, not just the latest, so a match
    // doesn't say when the question came.
    bool AskedAbout(const std::string& words) const {
        for (const std::string& a : asked)
            if (a.find(words) != std::string::npos) return true;
        return false;
    }
    std::string LastAsked() const { return asked.empty() ? "-" : asked.back(); }
    // checked[i] belongs to names[i], so both lists need the same length. The names are handed
    // over as they are; tests about labels and buttons alone don't write the files.
    void Open(const std::vector<std::string>& names, const std::vector<bool>& checked) {
        w = std::make_unique<TFZarnellWebPage>(nullptr);
        w->SetSourceFolder(source, names, checked);
    }
    // The files step with "New Web Page".
    void NewPage() {
        // Queued before the clicks, since the question is answered inside the calls that follow.
        Answer(1);  // "Please enter the TITLE ..."
        w->ModeClick();
        w->ShowStep(TWizardStep::Files);
        w->RBNew->SetChecked(true);
    }
    // Several rounds, because handling one event may post another that only a later round
    // delivers.
    static void Pump() {
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    }

    gallery_testing::GalleryHookScope hooks;
    TModalResponder responder;
    testing_support::TempDir dir;
    std::string source, root;
    std::vector<std::string> asked, opened;
    os::DocumentOpener previousOpener;
    // Declared last and so destroyed first, before the temporary folder, the responder and the
    // hooks.
    std::unique_ptr<TFZarnellWebPage> w;
};

// A location counts only when it is a direct child of the root. Anything else must bring back the
// last good path in both the edit field and WebFolder(), since the field alone could look right
// while the wizard writes elsewhere.
TEST_F(Wizard, ATypedLocationOutsideTheRootOrTwoLevelsBelowSnapsBack) {
    gallery_testing::WriteJpeg(source + "a.jpg", 40, 30);
    Open({"a.jpg"}, {false});
    EXPECT_EQ(w->ETitle->Text(), "Title-My Photos");
    NewPage();
    const std::string valid = root + "Title-My Photos/";
    EXPECT_EQ(w->ELocation->Text(), valid);
    EXPECT_EQ(w->WebFolder(), valid);
    fs::create_directories(dir / "elsewhere");
    // By its text this path is one level below the root, but it resolves outside. Comparing
    // strings would let it through; the link has to be followed.
    fs::create_directory_symlink(dir / "elsewhere", root + "link");
    // In order: a sibling of the root, two levels below it, its parent, the link, and an unrelated
    // absolute path. The last is wrapped in std::string because a braced list in a range-for needs
    // elements of one type.
    for (const std::string& typed : {GetDocumentsProductFolder() + "Other/", root + "a/b/", root + "../",
                                     root + "link/", std::string("/tmp/x/")}) {
        SCOPED_TRACE(typed);
        w->ELocation->SetText(typed);
        EXPECT_EQ(w->ELocation->Text(), valid);
        EXPECT_EQ(w->WebFolder(), valid);
    }
    // A folder that doesn't exist yet is a valid location and counts as holding no pictures.
    w->ELocation->SetText(root + "Holiday/");
    EXPECT_EQ(w->WebFolder(), root + "Holiday/");
    EXPECT_EQ(w->LLocationCount->Caption(), "has 0 web images.");
}

TEST_F(Wizard, ATitleMadeOnlyOfDotsIsRefused) {
    Open({}, {});
    NewPage();
    // The colon can't stay in the folder name and becomes a space. With the space that already
    // followed it, "Trip: Day 1" gives two spaces between "Trip" and "Day".
    w->ETitle->SetText("Trip: Day 1");
    EXPECT_EQ(w->ELocation->Text(), root + "Trip  Day 1/");
    // Used as a folder name, ".." would be the root's parent and "." the root itself. ". ." shows
    // that spaces between the dots don't help. The location stays at the one made from the last
    // good title.
    for (const char* title : {"..", ".", ". ."}) {
        SCOPED_TRACE(title);
        w->ETitle->SetText(title);
        EXPECT_EQ(w->ELocation->Text(), root + "Trip  Day 1/");
        EXPECT_EQ(w->WebFolder(), root + "Trip  Day 1/");
        EXPECT_NE(w->StatusText().find("only of dots"), std::string::npos);
    }
    // Nothing made with it lands outside the root either.
    w->ShowStep(TWizardStep::Format);
    EXPECT_FALSE(fs::exists(GetDocumentsProductFolder() + "webpages"));
}

TEST_F(Wizard, ATitleTypedInAnyScriptKeepsEveryCharacter) {
    Open({}, {});
    NewPage();
    // Clears the proposed title, so that the text compared below comes from the key presses alone.
    w->ETitle->SetText("");
    // Events go to the inner widget, because that is where the keyboard's input arrives, not at
    // the wrapping control.
    QWidget* box = w->ETitle->InnerWidget();
    box->setFocus();
    // Key presses as the keyboard sends them: a key code when it has one, and the text.
    for (const QChar c : QString::fromUtf8("Caf\u00e9 M\u00fcller \u65e5\u672c")) {
        const int key = c.unicode() < 0x80 ? QChar(c).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
    const std::string typed = "Caf\u00e9 M\u00fcller \u65e5\u672c";
    EXPECT_EQ(w->ETitle->Text(), typed);
    // The gallery's folder takes the title's letters as they are.
    EXPECT_EQ(w->ELocation->Text(), root + typed + "/");
}

TEST_F(Wizard, BrowsingIntoWebthumbsSelectsTheGallery) {
    const std::string gallery = root + "Trip/";
    // Builds a finished gallery on disk: both sub-folders, one copied picture and saved settings.
    // The picture's name follows the copy rule, "qxWeb_" + source name + ".jpg", so a.jpg becomes
    // qxWeb_a.jpg.jpg and is counted as a web image.
    fs::create_directories(PagesFolderOf(gallery));
    gallery_testing::WriteJpeg(gallery + "qxWeb_a.jpg.jpg", 40, 30);
    fs::create_directories(ThumbsFolderOf(gallery));
    TGallerySettings settings;
    settings.titleText = "Our trip";
    ASSERT_TRUE(SaveGallerySettings(gallery, settings));
    Open({}, {});
    w->ShowStep(TWizardStep::Files);
    AnswerFolder(dir / "elsewhere/");  // outside the root: refused, and the dialog opens again
    Answer(1);
    AnswerFolder(ThumbsFolderOf(gallery));
    // Checking the button opens the folder dialog within this call. The queue must already hold
    // the whole exchange: the refused folder, the reply to the refusal, then the thumbnails
    // folder.
    w->RBExisting->SetChecked(true);
    EXPECT_TRUE(AskedAbout("must lie inside the folder of Web Page Galleries"));
    // Picking webthumbs is corrected with a single message, and the gallery above it is taken. The
    // root must not move along with it, which the check of GalleriesRoot() holds fast.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("The PARENT folder"), std::string::npos);
    EXPECT_EQ(w->ELocation->Text(), gallery);
    EXPECT_EQ(w->WebFolder(), gallery);
    EXPECT_EQ(w->GalleriesRoot(), root);
    EXPECT_EQ(w->ETitle->Text(), "Our trip");
    // An existing gallery keeps its place, so its location can't be typed over. Its one picture is
    // enough to go on without copying, hence the cleared copy box and the enabled Next button.
    EXPECT_TRUE(w->ELocation->ReadOnly());
    EXPECT_FALSE(w->CBCopy->Checked());
    EXPECT_EQ(w->LCopyLabel->Caption(), "DON'T copy any files, Web location already contains 1 images.");
    EXPECT_TRUE(w->BFilesNext->Enabled());
}

TEST_F(Wizard, OnlyCopyCheckedFilesWithNothingCheckedSwitchesBack) {
    Open({"a.jpg", "b.jpg"}, {false, false});
    NewPage();
    // A new page has no pictures of its own, so copying is ticked and can't be turned off; the
    // user only chooses which files.
    EXPECT_TRUE(w->CBCopy->Checked());
    EXPECT_FALSE(w->CBCopy->Enabled());
    EXPECT_EQ(w->LCopyLabel->Caption(), "Please select \"Copy All Files\", or \"Only Copy Checked Files\"");
    EXPECT_FALSE(w->RGSize->Visible());
    Answer(1);
    w->RBCopyChecked->SetChecked(true);
    EXPECT_TRUE(AskedAbout("There are NO check marked (selected) files in the main window."));
    // The choice is checked again only after pending events have run, so a switch back that is
    // posted rather than made at once is seen too.
    Pump();
    EXPECT_TRUE(w->RBCopyAll->Checked());
    EXPECT_EQ(w->LCopyLabel->Caption(), "Copy all 2 files from current folder");
    // Next stays off because nothing has been copied yet; the copy button is the way forward.
    EXPECT_FALSE(w->BFilesNext->Enabled());
    EXPECT_TRUE(w->BCopyChosen->Enabled());
}

TEST_F(Wizard, MakeWebPagesWithSplitWindowAndBlackOpensTheFrameset) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) gallery_testing::WriteJpeg(source + name, 80, 60);
    int burns = 0;
    GalleryWizardHooks.BurnCd = [&] { ++burns; };
    // One of the three files is checked, yet "Copy All" is chosen below, so the count must be 3
    // and not 1.
    Open({"a.jpg", "b.jpg", "c.jpg"}, {true, false, false});
    // The window must be visible, otherwise the checks that closing is refused or works would
    // prove nothing.
    w->Show();
    NewPage();
    w->ETitle->SetText("Holiday");
    w->RBCopyAll->SetChecked(true);
    w->CopyChosenClick();
    EXPECT_EQ(w->LLocationCount->Caption(), "has 3 web images.");
    const std::string web = root + "Holiday/";
    EXPECT_TRUE(fs::exists(web + "qxWeb_a.jpg.jpg"));
    w->FilesNextClick();
    EXPECT_EQ(w->Step(), TWizardStep::Format);
    w->RGLayout->SetItemIndex(kSplitLayout);
    w->RGColours->SetItemIndex(kBlackColours);
    w->LayoutOrColoursClick();
    EXPECT_EQ(w->LLayoutLabel->Caption(), "Split windows: Thumbnail gallery on Left, Full image on right.");
    // A close asked for during the run is refused.
    int closesTried = 0;
    // The run calls this hook while it works, which is the moment a user could press the close
    // box. The window has to survive, since the run still uses it.
    GalleryHooks.PumpMessages = [&] {
        ++closesTried;
        w->Close();
        EXPECT_TRUE(w->Visible());
    };
    EXPECT_TRUE(w->MakeSimpleGallery(false, nullptr));
    // Removed before the window is really closed: the lambda expects a refusal and refers to a
    // local of this test.
    GalleryHooks.PumpMessages = nullptr;
    // Without this, a run that never called the hook would pass as one that refused the close.
    EXPECT_GT(closesTried, 0);
    EXPECT_TRUE(w->Visible());
    const std::string pages = PagesFolderOf(web);
    // In the split layout index.html is only the frameset, so colours and font size are looked for
    // in index1.html.
    const std::string home = testing_support::ReadText(pages + "index.html");
    EXPECT_NE(home.find("<FRAMESET"), std::string::npos);
    const std::string index = testing_support::ReadText(pages + "index1.html");
    EXPECT_NE(index.find("vlink=\"#C0C0C0\""), std::string::npos) << index;
    EXPECT_NE(index.find("bgcolor=\"#000000\""), std::string::npos);
    EXPECT_NE(index.find("<font size=+0>"), std::string::npos);
    EXPECT_EQ(index.find("<font size=+2>"), std::string::npos);
    ASSERT_EQ(opened.size(), 1u);
    // Both paths are resolved first, so a different spelling of the same file doesn't fail the
    // test.
    EXPECT_EQ(fs::weakly_canonical(opened[0]), fs::weakly_canonical(pages + "index.html"));
    EXPECT_TRUE(w->BDone->Enabled());
    EXPECT_TRUE(w->BCDBurn->Enabled());
    w->CdBurnClick();
    EXPECT_EQ(burns, 1);
    EXPECT_TRUE(w->PagesMade);
    // Closed now: the web folder is remembered.
    Answer(1);  // "You should burn the web folder onto a CD-ROM ..."
    w->DoneClick();
    EXPECT_TRUE(AskedAbout("WebGalleries/Holiday/")) << LastAsked();
    EXPECT_FALSE(w->Visible());
    // Read anew from disk after the close, so the path must really have been written and not just
    // kept in the window.
    const TIniFile ini(os::SettingsFolder() + "Tolvaro.ini");
    EXPECT_EQ(ini.ReadString("WebFolders", "LastPath", ""), web);
}

TEST_F(Wizard, TheStatusBarShowsTheLongHintOfTheControlUnderTheMouse) {
    Open({}, {});
    w->Show();
    w->SetStatus("Ready");
    // The part before the bar is the short hint and the part after it the long one; the status bar
    // takes the long one.
    w->BModeNext->SetHint("Next|Continue to next screen");
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(w->BModeNext, &enter);
    EXPECT_EQ(w->StatusText(), "Continue to next screen");
    // Leaving brings back the text that stood there before the mouse came, not an empty bar.
    QApplication::sendEvent(w->BModeNext, &leave);
    EXPECT_EQ(w->StatusText(), "Ready");
    // No window but this one: the hints of other windows stay theirs.
    TForm other(nullptr);
    QApplication::sendEvent(&other, &enter);
    EXPECT_EQ(w->StatusText(), "Ready");
}

TEST_F(Wizard, ClosingRemovesTheEmptySubFoldersOfTheWebFolder) {
    Open({}, {});
    NewPage();
    w->ELocation->SetText(root + "Looked/");
    ASSERT_TRUE(
        TestGalleryFoldersWritable(PagesFolderOf(root + "Looked/"), ThumbsFolderOf(root + "Looked/")));
    w->Close();
    EXPECT_FALSE(fs::exists(root + "Looked/webpages"));
    EXPECT_FALSE(fs::exists(root + "Looked/webthumbs"));
    // The clean-up stops at the two sub-folders: the web folder itself stays, although nothing is
    // left in it.
    EXPECT_TRUE(fs::exists(root + "Looked"));
}

// A top folder with the given sub-folders and their pictures.
std::string MakeTopFolder(const testing_support::TempDir& dir,
                          const std::vector<std::pair<std::string, int>>& folders) {
    const std::string top = dir.MakeDir("top");
    for (const auto& [name, pictures] : folders) {
        fs::create_directories(top + name);
        // Pictures are named p0.jpg, p1.jpg and so on in each folder; a count of 0 leaves an empty
        // folder, which a batch can't turn into a gallery.
        for (int i = 0; i < pictures; ++i)
            gallery_testing::WriteJpeg(top + name + "/p" + std::to_string(i) + ".jpg", 60, 40);
    }
    return top;
}

TEST_F(Wizard, ABatchOfThreeFoldersWithOneEmptyMakesTwoGalleriesAndTheirListPage) {
    const std::string top = MakeTopFolder(dir, {{"Trip: Day 1", 2}, {"Beach", 1}, {"Empty", 0}});
    Open({}, {});
    w->RGMode->SetItemIndex(1);
    w->ModeClick();
    // Batch mode has nothing to work on until a top folder is set, so the button waits for
    // SetTopFolder.
    EXPECT_FALSE(w->BModeNext->Enabled());
    ASSERT_TRUE(w->SetTopFolder(top));
    EXPECT_EQ(w->LBFolders->Count(), 3);
    EXPECT_EQ(w->BModeNext->Caption(), "&Batch Pages");
    EXPECT_TRUE(w->BModeNext->Enabled());
    std::vector<std::string> shown;
    // Takes the place of the report window and must be set before the run. The lines are copied
    // out because the list box is only lent for the call.
    w->ShowBatchReport = [&](core::TFListBox& report) {
        EXPECT_EQ(report.Caption(), "BATCH Results");
        EXPECT_EQ(report.SaveFolder, root + "(Batch)/");
        for (int i = 0; i < report.ListBox1->Count(); ++i) shown.push_back(report.ListBox1->Items()[i]);
    };
    Answer(1);  // "+&Delete Selected Batch Folder(s)"
    w->ModeNextClick();
    EXPECT_TRUE(AskedAbout("Deleting Files..."));
    // A fatal check, so that the fixed line numbers below can't read past the end. Of 3 selected
    // folders 2 become galleries and the one without pictures is reported as not made.
    ASSERT_GE(shown.size(), 9u);
    EXPECT_EQ(shown[2], "There were 3 folders selected for making galleries.");
    EXPECT_EQ(shown[3], "There were 2 galleries made.");
    EXPECT_EQ(shown[4], "There were 1 galleries NOT made because of some error listed below.");
    EXPECT_TRUE(fs::exists(root + "(Batch)/Trip  Day 1/webpages/index.html"));
    EXPECT_TRUE(fs::exists(root + "(Batch)/Trip  Day 1/qxWeb_p0.jpg.jpg"));
    const std::string list = root + "(Batch)/RunMeNow.HTML";
    EXPECT_EQ(w->BatchListPage(), list);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::weakly_canonical(opened[0]), fs::weakly_canonical(list));
    const std::string text = testing_support::ReadText(list);
    // The folder on disk has two spaces where the title had ": ", and in a link each one is
    // written as %20.
    EXPECT_NE(text.find("href=\"Trip%20%20Day%201/webpages/index.html\""), std::string::npos);
    EXPECT_NE(text.find("href=\"Beach/webpages/index.html\""), std::string::npos);
    EXPECT_EQ(text.find("Empty/webpages"), std::string::npos);
    // Skipping leaves the test here, so the checks that need no browser come before it.
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    int pagesSeen = 0;
    const std::vector<std::string> broken = gallery_testing::BrokenLinks(list, pagesSeen);
    EXPECT_TRUE(broken.empty()) << broken.front();
    // At least four pages must have been loaded; an empty list of broken links would mean little
    // if the browser had stopped at the list page.
    EXPECT_GT(pagesSeen, 3);
}

TEST_F(Wizard, ABatchFolderNameKeepsEveryLetterInTheFolderAndIsPercentEncodedInTheLinks) {
    const std::string name = "Ferien \u00fc \u65e5\u672c";
    const std::string top = MakeTopFolder(dir, {{name, 1}, {"Beach", 1}});
    Open({}, {});
    w->RGMode->SetItemIndex(1);
    ASSERT_TRUE(w->SetTopFolder(top));
    w->ShowBatchReport = [](core::TFListBox&) {};
    Answer(2);
    w->MakeBatchGalleries();
    EXPECT_TRUE(fs::exists(root + "(Batch)/" + name + "/webpages/index.html"));
    const std::string text = testing_support::ReadText(w->BatchListPage());
    EXPECT_NE(text.find("href=\"Ferien%20%C3%BC%20%E6%97%A5%E6%9C%AC/webpages/index.html\""),
              std::string::npos)
        << text;
    // The gallery's title is the folder's name as it was typed.
    EXPECT_NE(testing_support::ReadText(root + "(Batch)/" + name + "/webpages/index.html").find(name),
              std::string::npos);
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    int pagesSeen = 0;
    const std::vector<std::string> broken = gallery_testing::BrokenLinks(w->BatchListPage(), pagesSeen);
    EXPECT_TRUE(broken.empty()) << broken.front();
}

TEST_F(Wizard, ABatchOfOneGalleryWritesTheRedirectPage) {
    const std::string top = MakeTopFolder(dir, {{"Solo", 1}});
    Open({}, {});
    w->RGMode->SetItemIndex(1);
    ASSERT_TRUE(w->SetTopFolder(top));
    w->ShowBatchReport = [](core::TFListBox&) {};
    Answer(2);
    w->MakeBatchGalleries();
    const std::string text = testing_support::ReadText(w->BatchListPage());
    // With a single gallery there is nothing to choose from, so the list page forwards to it by
    // script. The browser has to follow that, which is why more than one page must be seen below.
    EXPECT_NE(text.find("window.location=\"Solo/webpages/index.html\""), std::string::npos);
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    int pagesSeen = 0;
    const std::vector<std::string> broken = gallery_testing::BrokenLinks(w->BatchListPage(), pagesSeen);
    EXPECT_TRUE(broken.empty()) << broken.front();
    EXPECT_GT(pagesSeen, 1);
}

struct LeaveCase {
    int answer;
    bool oldCopyKept;
};
// Answer 2 leaves the files in the folders, answer 1 deletes them before the new gallery is made.
const LeaveCase kLeaveCases[] = {{2, true}, {1, false}};

TEST_F(Wizard, LeaveFilesInFoldersKeepsEarlierCopies) {
    for (const LeaveCase& c : kLeaveCases) {
        SCOPED_TRACE(c.answer);
        const std::string top = MakeTopFolder(dir, {{"Trip", 1}});
        const std::string gallery = root + "(Batch)/Trip/";
        fs::create_directories(gallery);
        // Written again in every pass, so each answer meets an earlier copy whatever the pass
        // before it did.
        gallery_testing::WriteJpeg(gallery + "qxWeb_old.jpg.jpg", 30, 30);
        Open({}, {});
        ASSERT_TRUE(w->SetTopFolder(top));
        w->ShowBatchReport = [](core::TFListBox&) {};
        Answer(c.answer);
        w->MakeBatchGalleries();
        EXPECT_EQ(fs::exists(gallery + "qxWeb_old.jpg.jpg"), c.oldCopyKept);
        const std::string page = testing_support::ReadText(PagesFolderOf(gallery) + "index.html");
        // A kept copy must also be shown: the new page lists what lies in the folder, not just
        // this run's pictures.
        EXPECT_EQ(page.find("qxWeb_old.jpg.jpg") != std::string::npos, c.oldCopyKept);
        // Open builds the new window before it drops the old one, so without this two wizards
        // would exist for a moment in the next pass.
        w.reset();
    }
}

TEST_F(Wizard, ABatchGalleryFolderThatLinksOutOfTheRootIsNotTouched) {
    const std::string top = MakeTopFolder(dir, {{"Trip", 1}, {"Beach", 1}});
    const std::string outside = dir.MakeDir("precious");
    testing_support::WriteBytes(outside + "keep.jpg", "mine");
    fs::create_directories(root + "(Batch)");
    // The batch would use this name for the folder "Trip". Following the link while deleting or
    // writing would change files outside the root.
    fs::create_directory_symlink(outside, root + "(Batch)/Trip");
    Open({}, {});
    ASSERT_TRUE(w->SetTopFolder(top));
    std::vector<std::string> shown;
    w->ShowBatchReport = [&](core::TFListBox& report) {
        for (int i = 0; i < report.ListBox1->Count(); ++i) shown.push_back(report.ListBox1->Items()[i]);
    };
    // The deleting answer is the harder case: it must spare the linked folder's file, while
    // "Beach" is still made.
    Answer(1);  // "+&Delete Selected Batch Folder(s)"
    w->MakeBatchGalleries();
    EXPECT_EQ(testing_support::ReadText(outside + "keep.jpg"), "mine");
    EXPECT_FALSE(fs::exists(outside + "webpages"));
    ASSERT_GE(shown.size(), 9u);
    EXPECT_EQ(shown[3], "There were 1 galleries made.");
    EXPECT_EQ(shown[4], "There were 1 galleries NOT made because of some error listed below.");
}

TEST_F(Wizard, CancellingTheDeleteQuestionMakesNothing) {
    const std::string top = MakeTopFolder(dir, {{"Trip", 1}});
    Open({}, {});
    ASSERT_TRUE(w->SetTopFolder(top));
    Answer(3);
    w->MakeBatchGalleries();
    // Not even the batch folder exists, so the question has to come before anything is written.
    EXPECT_FALSE(fs::exists(root + "(Batch)"));
    EXPECT_TRUE(w->PMode->Enabled());
}

// Either the gallery or its pages folder may be given, and both lead to the folder that holds the
// template. An empty string means that no template was found.
TEST_F(Wizard, AFinishedGalleryServesAsTemplateSetThroughItsPagesFolder) {
    const std::string gallery = dir.MakeDir("done");
    fs::create_directories(PagesFolderOf(gallery));
    testing_support::WriteBytes(PagesFolderOf(gallery) + "wp_template.html", "<html>[TAG_ThumbNails]</html>");
    EXPECT_EQ(TFZarnellWebPage::FindTemplateFolder(gallery), PagesFolderOf(gallery));
    EXPECT_EQ(TFZarnellWebPage::FindTemplateFolder(PagesFolderOf(gallery)), PagesFolderOf(gallery));
    EXPECT_EQ(TFZarnellWebPage::FindTemplateFolder(dir.MakeDir("none")), "");
}

}  // namespace
}  // namespace publishing

namespace publishing {
namespace {

// Not a test: the three steps and the batch page saved for a look (run with
// --gtest_also_run_disabled_tests; the files go to $K7_SHOT_DIR, default the temporary folder).
TEST_F(Wizard, DISABLED_Look) {
    for (const char* name : {"a.jpg", "b.jpg"}) gallery_testing::WriteJpeg(source + name, 80, 60);
    const std::string top = MakeTopFolder(dir, {{"Trip: Day 1", 2}, {"Beach", 1}});
    Open({"a.jpg", "b.jpg"}, {true, false});
    w->Show();
    const char* env = std::getenv("K7_SHOT_DIR");
    const std::string shots = env ? env : "/tmp";
    const auto shot = [&](const std::string& name) {
        // Pending layout and paint events run first, so the picture shows the state just set.
        Pump();
        EXPECT_TRUE(w->grab().save(QString::fromStdString(shots + "/gallery_wizard_" + name + ".png")));
    };
    w->RGMode->SetItemIndex(1);
    ASSERT_TRUE(w->SetTopFolder(top));
    shot("batch");
    w->RGMode->SetItemIndex(0);
    w->ModeClick();
    shot("mode");
    NewPage();
    w->RBCopyAll->SetChecked(true);
    shot("files");
    w->ShowStep(TWizardStep::Format);
    w->RGLayout->SetItemIndex(kSplitLayout);
    w->LayoutOrColoursClick();
    shot("format_split");
    w->RGLayout->SetItemIndex(kLinkedLayout);
    w->RGColours->SetItemIndex(kWhiteColours);
    w->LayoutOrColoursClick();
    shot("format_linked_white");
}

}  // namespace
}  // namespace publishing
