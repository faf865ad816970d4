// print_crop_editors_test.cpp — the crop panel's editor buttons and Save: the edits before and
// after each editor, "Auto Adjust" cleared after the colour editor's OK, failures swallowed with
// the panel still usable, and Save writing the "_Crop" file through the real save window with
// the notes record copied.
#include <gtest/gtest.h>

#include <unistd.h>
#include <map>
#include <stdexcept>

#include "controls/crop/image_crop.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/tests/notes_test_db.h"
#include "editing/colour/colour_settings.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/crop/rotate_rules.h"
#include "filetools/save/save_image_rules.h"
#include "filetools/save_ui/save_window.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/print_layout_ui/print_crop_editors.h"
#include "publishing/print_layout_ui/tests/print_crop_test_support.h"
#include "tests/harness/fixtures.h"

namespace print_crop_test {
namespace {

// Indexes by the enumerator's number, so the names must stand in SlotEditor order: Color gives
// "colour", Shear gives "shear". An editor added without a name here would read past the end of
// the array.
const char* NameOf(SlotEditor e) {
    static const char* names[] = {"colour", "rotate", "sharpen", "overlays", "shear"};
    return names[static_cast<int>(e)];
}

// Fixture that puts recorders in place of the edit hooks and the editor windows. A test then reads
// from steps what a button click ran and in which order, and sets script to decide what the editor
// does to the picture and how it ends.
class CropEditors : public CropPanelTest {
protected:
    // Registered once for the whole suite; the save test needs the formats to write a PNG and to
    // read it back.
    static void SetUpTestSuite() { formats::RegisterPictureFormats(formats::AllPictureClasses()); }
    void SetUp() override {
        // The base set-up goes first, so nothing it assigns can replace the recorders installed
        // below.
        CropPanelTest::SetUp();
        // Every edit of the hook table and every editor run is written down in order.
        for (int i = 0; i < publishing::kSlotEditorCount; ++i) {
            const auto e = static_cast<SlotEditor>(i);
            // The hook table is shared by the tests and these closures hold this fixture, so each
            // SetUp has to install them again. They only write down the call and leave the picture
            // untouched, which lets a test recognise pixels the script painted.
            publishing::SlotEditHooks[e].Apply = [this, e](const EditRecord&, TPicture&,
                                                           const EditApplyContext&) {
                steps.push_back(std::string("apply ") + NameOf(e));
            };
        }
        // Reads refuse and script when a button is clicked, so a test can change both after the
        // panel is made. A null result stands for an editor window that could not be opened.
        ports.OpenEditor = [this](SlotEditor e) -> std::unique_ptr<publishing::PrintCropEditor> {
            if (refuse) return nullptr;
            return std::make_unique<ScriptedEditor>(
                [this, e](TPicture& p, EditRecord& r, const EditApplyContext& c) {
                    // Written down before the script runs, so an editor that throws still leaves
                    // its "edit" step.
                    steps.push_back(std::string("edit ") + NameOf(e));
                    folders.push_back(c.Folder);
                    // Without a script the editor counts as cancelled, which is enough for tests
                    // that look only at the order of the steps.
                    return script ? script(e, p, r) : CropEditorOutcome::Cancelled;
                },
                alive);
        };
    }
    // Uses the same enumerator order as NameOf. The buttons are read from panel at each call, so
    // MakePanel must have run first, and after a second MakePanel the new panel's buttons are
    // returned.
    TSpeedButton* Button(SlotEditor e) {
        TSpeedButton* b[] = {panel->SBAdjustColors, panel->SBRotate, panel->SBSharp, panel->SBText,
                             panel->SBShear};
        return b[static_cast<int>(e)];
    }

    std::vector<std::string> steps, folders;
    std::function<CropEditorOutcome(SlotEditor, TPicture&, EditRecord&)> script;
    bool refuse = false;
    // Handed to each ScriptedEditor; the tests expect 0 after a click, meaning that no editor
    // outlived it.
    int alive = 0;
};

using Steps = std::vector<std::string>;

// The edited kind is never applied through its own hook: for Rotate, colour is applied, the rotate
// editor runs, then sharpen, overlays and shear follow. The scriptless editor ends as Cancelled,
// so this also shows that the later edits are applied after a cancel.
TEST_F(CropEditors, EachEditorRunsBetweenTheEditsBeforeAndAfterIt) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    const std::map<SlotEditor, Steps> expected = {
        {SlotEditor::Color,
         {"apply rotate", "edit colour", "apply sharpen", "apply overlays", "apply shear"}},
        {SlotEditor::Rotate,
         {"apply colour", "edit rotate", "apply sharpen", "apply overlays", "apply shear"}},
        {SlotEditor::Sharpen,
         {"apply colour", "apply rotate", "edit sharpen", "apply overlays", "apply shear"}},
        {SlotEditor::Overlays,
         {"apply colour", "apply rotate", "apply sharpen", "edit overlays", "apply shear"}},
        {SlotEditor::Shear,
         {"apply colour", "apply rotate", "apply sharpen", "apply overlays", "edit shear"}},
    };
    for (const auto& [editor, order] : expected) {
        SCOPED_TRACE(NameOf(editor));
        // Steps and loads start empty for each button, so the single load expected below belongs
        // to this click alone. The folders list is not cleared and keeps growing over the five
        // rounds.
        steps.clear();
        page.loads.clear();
        Button(editor)->Click();
        EXPECT_EQ(steps, order);
        EXPECT_EQ(page.loads.size(), 1u);  // the working picture again from the file
        EXPECT_EQ(alive, 0);               // the window is freed
    }
    // The first entry comes from the colour editor, since the map is walked in enumerator order.
    // The path "/p/a.jpg" is cut to "/p/", with the closing slash kept.
    EXPECT_EQ(folders.front(), "/p/");  // without a current folder: the photo's own
}

TEST_F(CropEditors, ColourEditorsOkTurnsAutoAdjustOffInTheSlot) {
    // Ports are changed before MakePanel throughout these tests. The folder is given without a
    // closing slash and reaches the editor as "/work/folder/".
    ports.CurrentFolder = [] { return std::string("/work/folder"); };
    MakePanel();
    Fill(1, "/p/a.jpg");
    script = [](SlotEditor, TPicture& picture, EditRecord& record) {
        editing::TColorSettings s{};
        editing::InitColorSettings(s);
        // Two fields are set so the test can tell a cleared flag from a lost record: AutoLevels
        // must go from 1 to 0 while Saturation stays 80.
        s.AutoLevels = 1;
        s.Saturation = 80;
        record = s;
        picture.Bitmap().Canvas().Brush().SetColor(clBlack);  // what the editor did to the picture
        picture.Bitmap().Canvas().FillRect(TRect(0, 0, picture.Width(), picture.Height()));
        return CropEditorOutcome::Ok;
    };
    panel->SBAdjustColors->Click();
    const auto* kept = Slot(1).Info.Edits.As<editing::TColorSettings>(SlotEditor::Color);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->AutoLevels, 0);
    EXPECT_EQ(kept->Saturation, 80);
    // The black pixel can come only from the script, as the recording hooks that run after the
    // editor draw nothing.
    EXPECT_EQ(panel->WorkingPicture().Bitmap().PixelColor(0, 0), clBlack);
    EXPECT_EQ(Slot(1).ImageSourceSmall.Bitmap().PixelColor(0, 0), clBlack);  // the slot shows the edit
    EXPECT_EQ(folders.back(), "/work/folder/");

    // Cancelled: the record stays as the editor found it.
    script = [](SlotEditor, TPicture&, EditRecord&) { return CropEditorOutcome::Cancelled; };
    panel->SBAdjustColors->Click();
    EXPECT_EQ(Slot(1).Info.Edits.As<editing::TColorSettings>(SlotEditor::Color)->Saturation, 80);
}

TEST_F(CropEditors, FailuresAreSwallowedAndThePanelStaysUsable) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    // No window made (one is open already): nothing happens.
    refuse = true;
    steps.clear();
    page.loads.clear();
    panel->SBRotate->Click();
    EXPECT_TRUE(steps.empty());
    // No load either: a refused window must end the click before the working picture is read again
    // or an edit is applied.
    EXPECT_TRUE(page.loads.empty());
    refuse = false;

    // The editor raises: the window is freed, the cursor is back, the crop still goes on.
    script = [](SlotEditor, TPicture&, EditRecord&) -> CropEditorOutcome {
        throw std::runtime_error("no memory");
    };
    panel->SBSharp->Click();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // An edit raising after the editor is swallowed as well.
    publishing::SlotEditHooks[SlotEditor::Shear].Apply =
        [](const EditRecord&, TPicture&, const EditApplyContext&) { throw std::runtime_error("too large"); };
    script = nullptr;
    // Overlays comes before shear, so the editor has already closed as Cancelled when the shear
    // hook throws. This covers an exception raised outside the editor itself.
    panel->SBText->Click();
    EXPECT_EQ(alive, 0);

    steps.clear();
    panel->SBRotate->Click();
    // The shear hook still throws here, so only the start of the sequence is checked: index 0 is
    // "apply colour" and index 1 is the rotate editor.
    EXPECT_EQ(steps.at(1), "edit rotate");
    // The aspect is unlocked first so that the 100 x 80 rectangle set next is not held to the
    // slot's proportions.
    panel->SBUnLockAspect->Click();
    panel->ImageCrop1->SetCropRect(TRect(10, 10, 110, 90));
    panel->CropChanged();
    EXPECT_NEAR(Slot(1).Info.CropRect.Left, 10, 1);

    // A photo that cannot be loaded any more: the editor does not run.
    Slot(1).FileName = "/p/broken.jpg";
    steps.clear();
    panel->SBShear->Click();
    // Only the editor's own step is counted, so the check does not depend on whether edits were
    // recorded before the load failed. The user must have been told through a prompt.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "edit shear"), 0);
    EXPECT_FALSE(prompts.empty());
    EXPECT_EQ(alive, 0);
}

TEST_F(CropEditors, SaveWritesTheCropFileAndCopiesTheNotesRecord) {
    testing_support::TempDir dir;
    // The notes database lives in the temporary directory, so the path has to be set before the
    // database is opened.
    database::DatabasePath = dir / "QX_Database";
    database::TNotesDatabaseUse use;
    database::OpenNotesDatabase(use);
    ASSERT_TRUE(database::SharedNotesDatabase().Open);
    const std::string photo = dir.Write("Photo.png", "not read: the page makes the picture");
    ASSERT_EQ(notes_test::Store(database::SharedNotesDatabase(), notes_test::MakeRecord(photo, "by the sea")),
              database::kNotesOk);

    int refreshed = 0;
    ports.RunSave = nullptr;  // the real save window
    ports.RefreshThumbnails = [&] { ++refreshed; };
    MakePanel();
    Fill(1, photo);
    panel->SBUnLockAspect->Click();
    panel->ImageCrop1->SetCropRect(TRect(40, 30, 240, 180));
    panel->CropChanged();
    // Read back from the control instead of reusing the 200 x 150 rectangle set above, so the file
    // is compared with the crop the control really holds.
    const TRect crop = panel->ImageCrop1->GetCropRect();

    // Both answers are queued before the click because the click runs the windows modally. The
    // save window's answer picks PNG and calls SaveImage, which in turn opens the file dialog
    // answered by the second entry.
    responder.Answer("TFZarnellSave", mrOk, [](TForm& f) {
        auto& save = static_cast<filetools::TFZarnellSave&>(f);
        save.RGFileType.SetItemIndex(filetools::sftPNG);
        save.SaveImage(false);
    });
    responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {dir / "Photo_Crop.png"}));
    panel->SBSave->Click();
    EXPECT_EQ(responder.Pending(), 0u);
    const std::string saved = dir / "Photo_Crop.png";
    EXPECT_EQ(panel->LastSavedFile(), saved);
    ASSERT_EQ(::access(saved.c_str(), F_OK), 0);
    TPicture written;
    written.LoadFromFile(saved);
    EXPECT_EQ(written.Width(), crop.Width());
    EXPECT_EQ(written.Height(), crop.Height());
    EXPECT_EQ(refreshed, 1);
    std::uint16_t result = 99;
    const database::TNotesRecord copy = notes_test::Fetch(database::SharedNotesDatabase(), saved, result);
    EXPECT_EQ(result, database::kNotesOk);
    EXPECT_EQ(copy.Notes(), "by the sea");

    // The save window closed without writing: nothing copied, nothing refreshed.
    panel->ClearLastSavedFile();
    responder.Answer("TFZarnellSave", mrCancel);
    panel->SBSave->Click();
    EXPECT_TRUE(panel->LastSavedFile().empty());
    EXPECT_EQ(refreshed, 1);

    // Undone in reverse order: the use is released, the shared database closed, and only then the
    // path moved away from the temporary directory, which goes when dir does.
    database::ReleaseNotesDatabase(use);
    database::CloseSharedNotesDatabase();
    database::DatabasePath = "KVNOTES";
}

TEST_F(CropEditors, SaveFailureShowsThePictureError) {
    int errors = 0;
    ports.RunSave = [](TPicture&, const std::string&, const std::string&, std::string&,
                       const formats::TExifBlock&) -> bool { throw std::runtime_error("out of memory"); };
    ports.ShowImageError = [&] { ++errors; };
    // A save that throws must not reach the notes copy, so any call here fails the test.
    ports.CopyNotes = [](const std::string&, const std::string&) { ADD_FAILURE() << "no record to copy"; };
    MakePanel();
    Fill(1, "/p/a.jpg");
    panel->SBSave->Click();
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(panel->LastSavedFile().empty());
    // The suffix and the slot's file go to the save window.
    std::string suffix, file;
    ports.RunSave = [&](TPicture& p, const std::string& f, const std::string& s, std::string& out,
                        const formats::TExifBlock&) {
        suffix = s;
        file = f;
        out = "/p/a_Crop.jpg";
        // Answers true only for a picture with some width, so the notes copy expected below also
        // shows that a real crop was passed in.
        return p.Width() > 0;
    };
    std::vector<std::string> copies;
    ports.CopyNotes = [&](const std::string& from, const std::string& to) {
        copies.push_back(from + ">" + to);
    };
    // Both pointers are cleared so that MakePanel builds a panel with the changed ports. The slot
    // still holds its photo from Fill, so selecting it is enough to load the new panel.
    page.panel = nullptr;
    panel = nullptr;
    MakePanel();
    Slot(1).SelectSlot();
    panel->SBSave->Click();
    EXPECT_EQ(suffix, "_Crop");
    EXPECT_EQ(file, "/p/a.jpg");
    EXPECT_EQ(copies, (Steps{"/p/a.jpg>/p/a_Crop.jpg"}));
}

// The real editor windows behind the buttons, answered as the user would.
TEST_F(CropEditors, RealColourAndRotateWindows) {
    // With no port set, the buttons open the real editor windows, and the responder answers them
    // by class name.
    ports.OpenEditor = nullptr;
    MakePanel();
    Fill(1, "/p/a.jpg");
    responder.Answer("TFColorAdjust", mrOk, [](TForm& f) {
        auto& colour = static_cast<editing::TFColorAdjust&>(f);
        colour.CBAuto->SetChecked(true);
    });
    panel->SBAdjustColors->Click();
    EXPECT_EQ(responder.Pending(), 0u);
    const auto* kept = Slot(1).Info.Edits.As<editing::TColorSettings>(SlotEditor::Color);
    ASSERT_NE(kept, nullptr);
    // The box was ticked in the window and accepted with OK, yet the slot's record holds 0, as
    // with the scripted editor.
    EXPECT_EQ(kept->AutoLevels, 0);
    // Each window is made once a click and freed afterwards: a second click opens it again.
    responder.Answer("TFZarnellRotate2", mrCancel);
    panel->SBRotate->Click();
    responder.Answer("TFZarnellRotate2", mrCancel);
    panel->SBRotate->Click();
    EXPECT_EQ(responder.Pending(), 0u);
    const auto* rotate = Slot(1).Info.Edits.As<editing::TRotateSettings>(SlotEditor::Rotate);
    // A rotate record exists even though both windows were cancelled; it holds angle 0, and the
    // working picture keeps its full width.
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->Angle, 0);
    EXPECT_EQ(panel->WorkingPicture().Width(), kPhotoW);
}

// The record can hold any type, so clearing the flag has to check for colour settings first: an
// int record of 5 comes back as 5 and nothing is thrown.
TEST_F(CropEditors, ClearAutoAdjustLeavesOtherRecordsAlone) {
    EditRecord colour = editing::TColorSettings{};
    std::any_cast<editing::TColorSettings&>(colour).AutoLevels = 1;
    publishing::ClearAutoAdjust(colour);
    EXPECT_EQ(std::any_cast<editing::TColorSettings&>(colour).AutoLevels, 0);
    EditRecord other = 5;
    publishing::ClearAutoAdjust(other);
    EXPECT_EQ(std::any_cast<int>(other), 5);
}

}  // namespace
}  // namespace print_crop_test
