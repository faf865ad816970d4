// main_form_duplicates_test.cpp — "Search For Duplicate Images" (menu, tool button and the help tips'
// WM_DUPS) hands the current folder and the tagged files, with their whole sizes and dates, to the
// duplicate finder's slot; without the slot the command stays disabled.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "core/ui/check_list_box.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/tool_bar.h"

using namespace mainwindow;

namespace {

struct MainFormDuplicates : MainFormOnFolder {
    std::vector<std::string> folders;
    std::vector<std::vector<DuplicateSearchFile>> calls;
    void SetUp() override {
        DuplicateFinderTools().StartSearch = [this](const std::string& f,
                                                    const std::vector<DuplicateSearchFile>& tagged) {
            folders.push_back(f);
            calls.push_back(tagged);
            return f;
        };
        StartOn("duplicates-main", {"a.jpg", "b.jpg", "c.jpg"}, false);
    }
    void TearDown() override {
        MainFormOnFolder::TearDown();
        DuplicateFinderTools() = {};
    }
};

TEST_F(MainFormDuplicates, TheTaggedFilesGoToTheFinderWithTheirWholeSizes) {
    EXPECT_TRUE(form->MenuItem("MDuplicates")->Enabled());
    EXPECT_TRUE(form->ToolButton("TBDuplicates")->Enabled());
    // A sparse file of more than 4 GB keeps its size.
    const int fd = ::open((folder + "c.jpg").c_str(), O_WRONLY);
    ASSERT_EQ(::ftruncate(fd, (std::int64_t{1} << 32) + 7), 0);
    ::close(fd);
    form->LBFileNames->SetChecked(0, true);
    form->LBFileNames->SetChecked(2, true);
    EXPECT_TRUE(form->RunCommand(Command::Duplicates));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(folders[0], folder);
    ASSERT_EQ(calls[0].size(), 2u);
    EXPECT_EQ(calls[0][0].Path, folder + "a.jpg");
    EXPECT_EQ(calls[0][0].Size, 1);
    EXPECT_NE(calls[0][0].Date, -1);
    EXPECT_EQ(calls[0][1].Path, folder + "c.jpg");
    EXPECT_EQ(calls[0][1].Size, (std::int64_t{1} << 32) + 7);
    form->WMCommandMessage(1251);  // WM_DUPS
    EXPECT_EQ(calls.size(), 2u);
}

struct MainFormWithoutFinder : MainFormOnFolder {
    void SetUp() override { StartOn("duplicates-none", {"a.jpg"}, false); }
};

TEST_F(MainFormWithoutFinder, TheCommandWaitsForTheFinder) {
    EXPECT_FALSE(form->MenuItem("MDuplicates")->Enabled());
    EXPECT_FALSE(form->RunCommand(Command::Duplicates));
}

}  // namespace
