// Tests of the gallery wizard's advanced mode, offscreen with scripted answers: reaching it from
// the files step, the web-folder choices, the save question when closing, the pictures chosen for
// the pages, template mode, and the programs started for viewing and editing (recorded, never
// run) with the alternate programs' set-up window.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <filesystem>

#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "core/pictures/picture_display.h"
#include "core/pictures/picture_save.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "filetools/editors/web_folders.h"
#include "filetools/editors_ui/pick_alt_window.h"
#include "formats/all/picture_classes.h"
#include "formats/exif/exif_block.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/processes.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/canvas.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_templates.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAsk = "TMultiAskMenu";

class Advanced : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
        core::SupportedImageExtensions = core::SortExtensionList(formats::SupportedFileMasks() + ";");
    }
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) {
            ADD_FAILURE() << m << " after: " << (asked.empty() ? "-" : asked.back());
        };
        database::DatabasePath = dir / "QX_Database";
        previousOpener =
            os::SetDocumentOpener([this](const std::string&, const std::vector<std::string>& args) {
                opened.push_back(args.empty() ? std::string() : args.back());
                return true;
            });
        GalleryEditorHooks.StartProgram = [this](const TProgramLaunch& launch) {
            started.push_back(launch);
            return true;
        };
        GalleryEditorHooks.TextEditor = [this] { return textEditor; };
        // The picture cache stands in as a plain loader.
        core::PictureDisplayHooks.GetPicture = [](const core::TCacheRequest& r, core::TCacheLoadOptions&,
                                                  TPicture& picture, formats::TExifBlock&, bool&, TSize& size,
                                                  bool&) {
            const QImage image(QString::fromStdString(r.FileName));
            if (image.isNull()) return false;
            TBitmap bitmap;
            bitmap.fromQImage(image);
            picture.Assign(&bitmap);
            size = TSize(image.width(), image.height());
            return true;
        };
        std::error_code ec;
        fs::create_directories(os::SettingsFolder(), ec);
        source = dir.MakeDir("My \"Best\" Photos");
        gallery_testing::WriteJpeg(source + "a.jpg", 40, 30);
        gallery_testing::WriteJpeg(source + "b.jpg", 40, 30);
    }
    void TearDown() override {
        w.reset();
        GalleryEditorHooks = {};
        core::PictureDisplayHooks.GetPicture = nullptr;
        os::SetDocumentOpener(previousOpener);
        filetools::WebFolderSettings() = {};
        EXPECT_EQ(responder.Pending(), 0u);
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
    }
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            asked.push_back(f.Caption() + " | " + ask.MAskShort->Caption() + " | " + ask.MAsk->Caption());
        });
    }
    void AnswerFile(const std::string& file) {
        responder.Answer("OpenDialog", TModalAnswer(mrOk, {}, {file}));
    }
    bool AskedAbout(const std::string& words) const {
        for (const std::string& a : asked)
            if (a.find(words) != std::string::npos) return true;
        return false;
    }
    void Open() {
        w = std::make_unique<TFZarnellWebPage>(nullptr);
        w->SetSourceFolder(source, {"a.jpg", "b.jpg"}, {false, false});
    }
    // The instructions' "&Next" with the first choice taking the source folder.
    void ReachEditor() {
        Open();
        w->Advanced().ShowInstructions();
        Answer(1);  // "BEFORE you start ..."
        w->Advanced().InstructionsNextClick();
        ASSERT_TRUE(w->Advanced().Reached());
    }
    std::string Pages() const { return PagesFolderOf(w->WebFolder()); }

    gallery_testing::GalleryHookScope hooks;
    TModalResponder responder;
    testing_support::TempDir dir;
    std::string source, textEditor;
    std::vector<std::string> asked, opened;
    std::vector<TProgramLaunch> started;
    os::DocumentOpener previousOpener;
    std::unique_ptr<TFZarnellWebPage> w;
};

TEST_F(Advanced, TheFilesStepsAdvancedButtonLeadsToTheInstructionsAndTheEditor) {
    Open();
    Answer(1);  // "Please enter the TITLE ..."
    w->ModeClick();
    w->ShowStep(TWizardStep::Files);
    w->RBNew->SetChecked(true);
    Answer(1);  // "+&Use Advanced Mode"
    w->CBAdvanced->SetChecked(true);
    EXPECT_EQ(w->BFilesNext->Caption(), "&Advanced");
    EXPECT_FALSE(w->Advanced().MIFile->Enabled());
    EXPECT_FALSE(w->Advanced().MIOptions->Enabled());
    w->BFilesNext->Click();
    EXPECT_TRUE(w->Advanced().InstructionsShown());
    EXPECT_FALSE(w->PFiles->Visible());
    EXPECT_FALSE(w->PFormat->Visible());
    Answer(1);
    w->Advanced().BInstrNext->Click();
    ASSERT_TRUE(w->Advanced().Reached());
    // The new gallery of the simple steps is the web folder, taken without a dialog.
    EXPECT_EQ(w->WebFolder(), GalleriesRootFolder() + "Title-My  Best  Photos/");
    EXPECT_TRUE(w->Advanced().MIFile->Enabled());
    EXPECT_TRUE(w->Advanced().MIOptions->Enabled());
    EXPECT_TRUE(w->Advanced().PEditor->Visible());
    EXPECT_TRUE(w->Saved);
}

TEST_F(Advanced, TheFirstFolderChoiceTakesTheSourceFolderTheSecondOpensTheDialog) {
    ReachEditor();
    EXPECT_EQ(w->WebFolder(), source);
    EXPECT_EQ(w->Caption(), "Web Page Gallery Wizard [Web Folder=" + source + "]");
    EXPECT_EQ(w->Advanced().LPictureCount->Caption(), "2");
    EXPECT_EQ(w->Advanced().LPageCount->Caption(), "1");
    EXPECT_TRUE(fs::is_directory(Pages()));
    EXPECT_EQ(responder.Pending("OpenDialog"), 0u);

    const std::string other = dir.MakeDir("other");
    gallery_testing::WriteJpeg(other + "c.jpg", 40, 30);
    AnswerFile(other + "c.jpg");
    w->Advanced().MIWorkDifferent->Click();
    EXPECT_EQ(w->WebFolder(), other);
    EXPECT_EQ(w->Advanced().LPictureCount->Caption(), "1");
    EXPECT_FALSE(fs::exists(PagesFolderOf(source)));  // the old folder's empty sub-folders went

    // A cancelled dialog keeps the folder.
    responder.Answer("OpenDialog", TModalAnswer(mrCancel));
    w->Advanced().WorkWithDifferentFolderClick();
    EXPECT_EQ(w->WebFolder(), other);
}

TEST_F(Advanced, ChangingFolderWithUnsavedChangesAsksWhetherToSaveFirst) {
    ReachEditor();
    const std::string first = w->WebFolder();
    w->Advanced().ETitleName->SetText("First Gallery");
    const std::string other = dir.MakeDir("other");
    gallery_testing::WriteJpeg(other + "c.jpg", 40, 30);
    Answer(1);  // "+&Save/Exit"
    Answer(1);  // "Web Folder Info saved! ..."
    AnswerFile(other + "c.jpg");
    w->Advanced().WorkWithDifferentFolderClick();
    EXPECT_EQ(LoadGallerySettings(first).titleText, "First Gallery");
    EXPECT_EQ(w->WebFolder(), other);
    EXPECT_EQ(w->Advanced().ETitleName->Text(), "Sample Title Goes Here");  // the new folder's settings

    // "-&Don't Exit" here does not keep the folder: it only decides not to save.
    w->Advanced().ETitleName->SetText("Not Kept");
    Answer(3);
    AnswerFile(first + "a.jpg");
    w->Advanced().WorkWithDifferentFolderClick();
    EXPECT_EQ(w->WebFolder(), first);
    EXPECT_EQ(w->Advanced().ETitleName->Text(), "First Gallery");
    EXPECT_FALSE(fs::exists(PagesFolderOf(other) + kGallerySettingsName));
}

TEST_F(Advanced, NoFolderGivesTheWarningAndClosesTheWindow) {
    Open();
    w->SetSourceFolder("/proc/no such folder/", {}, {});
    w->Advanced().ShowInstructions();
    Answer(1);  // "BEFORE you start ..."
    responder.Answer("OpenDialog", TModalAnswer(mrCancel));
    Answer(1);  // "Since you have NOT specified a folder ..."
    w->Advanced().InstructionsNextClick();
    EXPECT_FALSE(w->Advanced().Reached());
    ASSERT_FALSE(hooks.messages.empty());  // the folder could not be written
    EXPECT_NE(hooks.messages[0].text.find("READ-ONLY or WRITE-PROTECTED"), std::string::npos);
    EXPECT_TRUE(AskedAbout("Since you have NOT specified a folder, this WEB Wizard will exit!"));
}

TEST_F(Advanced, TheSaveQuestionDecidesWhenTheWindowCloses) {
    ReachEditor();
    testing_support::WriteBytes(Pages() + "keep.txt", "");  // the pages folder stays after closing
    w->Advanced().ETitleName->SetText("Our Trip");
    EXPECT_FALSE(w->Saved);
    EXPECT_FALSE(w->Advanced().BViewPages->Enabled());
    EXPECT_FALSE(w->Advanced().BEditPage->Enabled());
    Answer(3);  // "-&Don't Exit"
    EXPECT_FALSE(w->CloseQuery());
    Answer(2);  // "&NO SAVE/Exit"
    w->Close();
    EXPECT_TRUE(AskedAbout("You have NOT saved your Web Page Info for the current Web Folder."));
    EXPECT_TRUE(fs::exists(Pages() + "keep.txt"));
    EXPECT_FALSE(fs::exists(Pages() + kGallerySettingsName));
}

TEST_F(Advanced, SaveAndExitWritesTheControlsIntoTheSettingsFile) {
    ReachEditor();
    w->Advanced().ETitleName->SetText("Our Trip");
    w->Advanced().SEThumbsPerPage->SetValue(1);
    w->Advanced().CBEachImage->SetChecked(true);
    w->Advanced().RGHomePage->SetItemIndex(0);
    responder.Answer("ColorDialog", TModalAnswer(mrOk, {}, {"$000080FF"}));
    w->Advanced().ColourPanelClick(w->Advanced().PBackColour);
    EXPECT_EQ(w->Advanced().LPageCount->Caption(), "2");
    Answer(1);  // "+&Save/Exit"
    Answer(1);  // "Web Folder Info saved! ..."
    EXPECT_TRUE(w->CloseQuery());
    const TGallerySettings s = LoadGallerySettings(w->WebFolder());
    EXPECT_EQ(s.titleText, "Our Trip");
    EXPECT_EQ(s.thumbsPerPage, 1);
    EXPECT_TRUE(s.htmlImages);
    EXPECT_EQ(s.indexName, "default.htm");
    EXPECT_EQ(s.backgroundColour, 0x0080FFu);
    // A cancelled colour dialog leaves the colour.
    responder.Answer("ColorDialog", TModalAnswer(mrCancel));
    w->Advanced().ColourPanelClick(w->Advanced().PBackColour);
    EXPECT_EQ(static_cast<unsigned>(w->Advanced().PBackColour->Color()), 0x0080FFu);
    // Loading the folder again shows what was saved, the description's empty lines too.
    EXPECT_EQ(s.descriptionLines, DefaultGalleryDescription());
    w->Advanced().SettingsToControls();
    EXPECT_EQ(w->Advanced().ETitleName->Text(), "Our Trip");
    w->Advanced().ControlsToSettings();
    EXPECT_EQ(w->Gallery().descriptionLines, DefaultGalleryDescription());
}

TEST_F(Advanced, APngBackgroundBecomesAGifOfItsOwnSizeAndAGifIsCopiedUnchanged) {
    ReachEditor();
    QImage png(90, 70, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    ASSERT_TRUE(png.save(QString::fromStdString(dir / "back.png")));
    AnswerFile(dir / "back.png");
    Answer(1);  // "Yes": copy it
    Answer(1);  // "OK": it is converted
    w->Advanced().BBrowseBackground->Click();
    QImageReader reader(QString::fromStdString(Pages() + kBackgroundImageName));
    EXPECT_EQ(reader.format(), "gif");
    EXPECT_EQ(reader.size(), QSize(90, 70));
    EXPECT_TRUE(w->Advanced().CBUseBackground->Checked());
    EXPECT_EQ(w->Gallery().bgImage, kBackgroundImageName);
    // The preview tiles it: the page's corner has the picture's colour, not the blue.
    const QRgb corner = w->Advanced().PreviewPage().toQImage().pixel(2, 2);
    EXPECT_LT(std::abs(qGreen(corner) - 128) + std::abs(qBlue(corner) - 128) + qRed(corner), 12);

    const std::string gif = dir / "main.gif";
    TBitmap red(40, 30, pf24bit);
    red.Canvas().Brush().SetColor(clRed);
    red.Canvas().FillRect(TRect(0, 0, 40, 30));
    TPicture picture;
    picture.SetGraphic(&red);
    ASSERT_EQ(core::SavePictureFile(1, 0, gif, picture, formats::TExifBlock{}), core::kSaveWritten);
    AnswerFile(gif);
    Answer(1);  // "Yes"
    w->Advanced().BBrowseMain->Click();
    EXPECT_EQ(testing_support::ReadBytes(Pages() + kMainImageName), testing_support::ReadBytes(gif));
    EXPECT_TRUE(w->Advanced().CBUseMain->Checked());

    // "No" keeps the box and the settings as they were.
    AnswerFile(dir / "back.png");
    Answer(2);
    w->Advanced().CBInsertAd->SetChecked(true);
    ASSERT_TRUE(w->Advanced().BBrowseAd->Enabled());
    w->Advanced().BBrowseAd->Click();
    EXPECT_FALSE(fs::exists(Pages() + kAdvertImageName));
}

TEST_F(Advanced, TheCommentsNoteComesOnceAndUseImageWithoutAPictureWarns) {
    ReachEditor();
    Answer(1);
    w->Advanced().CBShowComments->SetChecked(false);
    w->Advanced().CBShowComments->SetChecked(true);
    EXPECT_EQ(asked.size(), 2u);  // the folder note and the comments note
    EXPECT_TRUE(AskedAbout("hover your mouse over the thumbnail"));
    Answer(1);
    w->Advanced().CBUseMain->SetChecked(true);
    EXPECT_TRUE(
        AskedAbout("Since you have NOT YET selected an image, checking this box will have NO effect!"));
}

TEST_F(Advanced, TemplateModeDisablesThreeGroupsAndEditTemplateAsksWhichTemplate) {
    ReachEditor();
    TGalleryAdvancedEditor& e = w->Advanced();
    e.CBUseTemplate->SetChecked(true);
    for (TControl* c : std::initializer_list<TControl*>{e.GBPreview, e.GBPageNumbers, e.GBTitle})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    for (TControl* c : std::initializer_list<TControl*>{e.GBLinks, e.GBPage, e.GBDescription})
        EXPECT_FALSE(c->Visible()) << c->Name();
    EXPECT_TRUE(e.MTemplate->Visible());
    EXPECT_TRUE(e.BMakeTemplates->Visible());
    EXPECT_EQ(e.BEditPage->Caption(), "&Edit Template");
    EXPECT_FALSE(e.BEditPage->Enabled());  // no template yet

    e.BMakeTemplates->Click();
    ASSERT_TRUE(fs::exists(Pages() + kMainTemplateName));
    EXPECT_TRUE(e.BEditPage->Enabled());

    textEditor = "/usr/bin/mousepad";
    Answer(1);  // "If you add animated mailboxes ..."
    Answer(2);  // "&Image Template"
    e.BEditPage->Click();
    EXPECT_TRUE(AskedAbout("Main Template or Image Template"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/usr/bin/mousepad");
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{Pages() + kImageTemplateName});
    EXPECT_FALSE(e.BViewPages->Enabled());

    // Switched off again, the groups come back.
    e.CBUseTemplate->SetChecked(false);
    EXPECT_TRUE(e.GBTitle->Enabled());
    EXPECT_TRUE(e.GBPage->Visible());
    EXPECT_EQ(e.BEditPage->Caption(), "&Edit 1st Page");
}

TEST_F(Advanced, MadePagesAreViewedInTheDefaultBrowserAndEditedWithTheEditVerb) {
    ReachEditor();
    TGalleryAdvancedEditor& e = w->Advanced();
    e.CBFrames->SetChecked(false);
    e.BMakePages->Click();
    ASSERT_TRUE(fs::exists(Pages() + "index.html"));
    EXPECT_TRUE(w->PagesMade);
    EXPECT_TRUE(e.BViewPages->Enabled());
    EXPECT_TRUE(e.BEditPage->Enabled());
    e.BViewPages->Click();
    EXPECT_EQ(opened, std::vector<std::string>{Pages() + "index.html"});

    // Neither an HTML editor nor a text editor: said so, and the set-up offered.
    Answer(1);  // "+&Assign ALTERNATE Web Browsers / Editors"
    responder.Answer("TFZarnellPickAltIE", mrCancel);
    e.EditFirstPageClick();
    EXPECT_TRUE(AskedAbout("There is no HTML editor to open"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(responder.Pending("TFZarnellPickAltIE"), 0u);

    textEditor = "/usr/bin/mousepad";
    e.EditFirstPageClick();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{Pages() + "index.html"});

    // Stop asks the generator to stop (its hint says the finished pages stay); Clean Up removes
    // the pages and resets the settings.
    EXPECT_EQ(e.BStop->Hint(),
              "Stop Making Web Pages, the pages that are finished will be fine. The rest are skipped!");
    EXPECT_TRUE(e.BStop->ShowHint());
    e.StopClick();
    EXPECT_TRUE(w->Generator().StopRequested);
    w->Generator().StopRequested = false;
    e.ETitleName->SetText("Changed");
    e.CleanUpClick();
    EXPECT_FALSE(fs::exists(Pages() + "index.html"));
    EXPECT_EQ(e.ETitleName->Text(), "Sample Title Goes Here");
    EXPECT_TRUE(fs::exists(source + "a.jpg"));
    EXPECT_FALSE(e.BViewPages->Enabled());
}

TEST_F(Advanced, AnAlternateEditorNotSetUpOpensTheSetUpWindowAndThenStartsWithItsArguments) {
    ReachEditor();
    TGalleryAdvancedEditor& e = w->Advanced();
    TMenuItem* editor2 = e.MIAltEditors[1];
    EXPECT_EQ(editor2->Caption(), kSetupAlternateCaption);
    EXPECT_EQ(editor2->Tag(), 514);
    EXPECT_EQ(e.MIAltBrowser->Tag(), 257);
    std::string focused;
    responder.Answer("TFZarnellPickAltIE", mrNone, [&](TForm& f) {
        auto& pick = dynamic_cast<filetools::TFZarnellPickAltIE&>(f);
        focused = pick.Edits[2]->Text();
        pick.Edits[2]->SetText("/opt/Web Tools/html edit");
        pick.EParms[2]->SetText("--new-window --title \"My Pages\"");
        pick.SaveClick();
    });
    editor2->Click();
    EXPECT_EQ(focused, "TYPE FILEPATH & NAME OF EDITOR #2");
    EXPECT_EQ(editor2->Caption(), "Edit with html edit");
    EXPECT_EQ(editor2->Tag(), 0);
    EXPECT_EQ(e.MIAltEditors[0]->Caption(), kSetupAlternateCaption);

    e.CBFrames->SetChecked(false);
    editor2->Click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/opt/Web Tools/html edit");
    // The page path, blanks and quotes and all, is one argument of its own.
    EXPECT_EQ(started[0].arguments,
              (std::vector<std::string>{"--new-window", "--title", "My Pages", Pages() + "index.html"}));
    // The first editor set is also the "edit" verb's program.
    e.EditFirstPageClick();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].program, "/opt/Web Tools/html edit");

    // The alternate browser not set up opens the window with its own tag.
    responder.Answer("TFZarnellPickAltIE", mrCancel, [&](TForm& f) {
        focused = dynamic_cast<filetools::TFZarnellPickAltIE&>(f).Edits[0]->Text();
    });
    e.MIAltBrowser->Click();
    EXPECT_EQ(focused, "TYPE FILEPATH & NAME OF BROWSER #1");
    EXPECT_EQ(started.size(), 2u);
}

}  // namespace
}  // namespace publishing

namespace publishing {
namespace {

// Not a test: the instructions layer and the editor (plain and in template mode) saved for a look
// (run with --gtest_also_run_disabled_tests; the files go to $K7_SHOT_DIR, default /tmp).
TEST_F(Advanced, DISABLED_Look) {
    Open();
    w->Show();
    const char* env = std::getenv("K7_SHOT_DIR");
    const std::string shots = env ? env : "/tmp";
    const auto shot = [&](const std::string& name) {
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
        EXPECT_TRUE(w->grab().save(QString::fromStdString(shots + "/gallery_advanced_" + name + ".png")));
    };
    Answer(1);  // "Please enter the TITLE ..."
    w->ModeClick();
    w->ShowStep(TWizardStep::Files);
    w->RBNew->SetChecked(true);
    Answer(1);  // "+&Use Advanced Mode"
    w->CBAdvanced->SetChecked(true);
    w->BFilesNext->Click();
    shot("instructions");
    Answer(1);
    w->Advanced().InstructionsNextClick();
    shot("editor");
    w->Advanced().CBUseTemplate->SetChecked(true);
    shot("template");
}

}  // namespace
}  // namespace publishing
