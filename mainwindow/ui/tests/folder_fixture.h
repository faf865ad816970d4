// folder_fixture.h — a main window made for the folder tests: its folders are made in the test's
// temporary folder, every question goes to the responder, and the window is shown without
// running its first showing's deferred stages.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <fstream>
#include <string>
#include <vector>

#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/modal_runner.h"

namespace mainwindow {

// A small picture (PNG, JPEG or BMP by the name's extension; other names get a text file).
inline void MakePicture(const std::string& path, int width, int height, QRgb colour = 0xff336699) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString name = QString::fromStdString(path);
    if (!image.save(name)) std::ofstream(path) << "x";
}

inline std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    for (const auto& f : files) MakePicture(folder + f, 4, 3);
    return folder;
}

struct FolderForm : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        form = CreateMainForm({.sampleFolder = QDir::tempPath().toStdString() + "/nosamples/"});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
    }
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
};

}  // namespace mainwindow
