// main_form_show_replace_test.cpp — an edited picture about to be replaced by another file: every
// road that shows a file asks "Image has been edited..." first; No shows the other file and
// forgets the edits, Yes saves first, and a Yes whose save does not happen keeps the picture,
// its edits, its selection and stops a running slide show.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>

#include "browser/list/cool_list_view.h"
#include "core/files/file_tool_slots.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace mainwindow;

namespace {

constexpr std::uint8_t kZoomEdit = 6;
constexpr int kEditedWidth = 77;  // no file of the folders has this width

std::string MakePictures(const std::string& name, const std::string& prefix, int count) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < count; ++i) {
        QImage image(40 + i, 30, QImage::Format_RGB32);
        image.fill(QColor(40 * i + 20, 200 - 30 * i, 90));
        image.save(QString::fromStdString(folder + prefix + std::to_string(i) + ".png"));
    }
    return folder;
}

struct ReplaceEdited : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    std::vector<std::string> asked;
    TFZarnell1* form = nullptr;
    std::string folder, other;
    int saves = 0;

    static void SetUpTestSuite() { RegisterPictureFormatsOnce(); }
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        folder = MakePictures("replace-edited", "p", 3);
        other = MakePictures("replace-edited-other", "q", 2);
        form = CreateMainForm({.parameters = {folder}});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
        ProgramOptions().SetEffect(0);
        ProgramOptions().SetDelay(0);
        ASSERT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    }
    void TearDown() override {
        delete form;
        core::FileToolOperationHooks.SaveImageExecute = nullptr;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // The shown picture edited: another size, and its edit mark.
    void Edit() {
        TBitmap edited(kEditedWidth, 30, pf24bit);
        form->ImageSourceLoaded->Picture().Assign(&edited);
        form->EditKinds.SetEditFlag(kZoomEdit, true);
    }
    int ShownWidth() const { return form->ImageSourceLoaded->Picture().Width(); }
    // Answers "Image has been edited..." with `button`, noting the caption of what was asked.
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) { asked.push_back(f.Caption()); });
    }
};

struct Road {
    const char* name;
    std::function<void(ReplaceEdited&)> go;
    bool toOtherFolder;
    const char* shownAfterNo;  // the file the road shows once the edits may go
};

const Road kRoads[] = {
    {"next photo", [](ReplaceEdited& t) { t.form->ForwardOnePhoto(); }, false, "p1.png"},
    {"previous photo", [](ReplaceEdited& t) { t.form->BackOnePhoto(); }, false, "p2.png"},
    // The show starts at the shown picture: read again from its file.
    {"slide show", [](ReplaceEdited& t) { t.form->Play1Click(); }, false, "p0.png"},
    {"files list click",
     [](ReplaceEdited& t) {
         t.form->LBFileNames->SetItemIndex(2);
         t.form->LBFileNamesClick();
     },
     false, "p2.png"},
    {"thumbnail click",
     [](ReplaceEdited& t) {
         t.form->CoolListView1->SelectIndexOnly(1);
         t.form->CoolListView1clvOnSelected();
         t.form->CoolListView1->clvOnClicked(1);
         DeliverPostedMessages(t.form);
     },
     false, "p1.png"},
    {"folder change", [](ReplaceEdited& t) { t.form->LoadBrowsedFolder(t.other); }, true, "q0.png"},
};

}  // namespace

TEST_F(ReplaceEdited, ASaveThatDoesNotHappenKeepsThePictureOnEveryRoad) {
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        form->Viewer.ShowStopped = true;
        form->LoadBrowsedFolder(folder);  // back to p0, nothing edited
        ASSERT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
        Edit();
        asked.clear();
        saves = 0;
        form->SaveEditedImage = [this] {
            ++saves;
            return false;  // the save window was cancelled
        };
        Answer(1);
        road.go(*this);
        EXPECT_EQ(asked, std::vector<std::string>{"Image has been edited..."});
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
        EXPECT_EQ(ShownWidth(), kEditedWidth);
        EXPECT_TRUE(form->EditKinds.IsEdited());
        EXPECT_TRUE(form->Viewer.ShowStopped);
        EXPECT_FALSE(form->Timer1->Enabled());
        // The selection points at the kept file again (it is not listed in another folder).
        EXPECT_EQ(form->LBFileNames->ItemIndex(), road.toOtherFolder ? -1 : 0);
        EXPECT_EQ(form->Viewer.CurrentIndex, road.toOtherFolder ? -1 : 0);
        // No: the other file is shown and the edits are forgotten with the picture.
        Answer(2);
        road.go(*this);
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_EQ(form->Viewer.CurrentFile, (road.toOtherFolder ? other : folder) + road.shownAfterNo);
        EXPECT_NE(ShownWidth(), kEditedWidth);
        EXPECT_FALSE(form->EditKinds.IsEdited());
        form->PauseShow();
    }
}

TEST_F(ReplaceEdited, YesSavesFirstAndTheRequestedFileIsShownNotTheSavedOne) {
    std::string savedAs;
    core::FileToolOperationHooks.SaveImageExecute = [&](TForm*, TPicture& picture, int,
                                                        const formats::TExifBlock&, std::string& newFile,
                                                        const std::string&, const std::string&) {
        newFile = folder + "p0_New.png";
        savedAs = newFile;
        return picture.Width() == kEditedWidth &&
               picture.Bitmap().toQImage().save(QString::fromStdString(newFile));
    };
    Edit();
    Answer(1);
    form->ForwardOnePhoto();
    DeliverPostedMessages(form);  // a reselect of the saved file would show it now
    ASSERT_EQ(savedAs, folder + "p0_New.png");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(savedAs)));
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    EXPECT_FALSE(form->EditKinds.IsEdited());
    // The list took the saved file.
    EXPECT_GE(form->LBFileNames->Items().IndexOf("p0_New.png"), 0);
}

TEST_F(ReplaceEdited, AnUneditedPictureGoesWithoutAQuestion) {
    form->ForwardOnePhoto();
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    form->LoadBrowsedFolder(other);
    EXPECT_EQ(form->Viewer.CurrentFile, other + "q0.png");
}
