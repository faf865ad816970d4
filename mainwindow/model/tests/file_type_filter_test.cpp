// file_type_filter_test.cpp — the filter's groups and the supported extensions a choice leaves.
#include "mainwindow/model/file_type_filter.h"

#include <gtest/gtest.h>

using namespace mainwindow;

TEST(FileTypeFilter, TheGroupsStartWithAllFilesAndEndWithTheOtherRawPhotos) {
    const std::string f = DefaultFileTypeFilter();
    EXPECT_TRUE(f.starts_with("All Files (*.*)|*.*|Standard Images And Movies (No RAW)|*.jpg;*.jpe;*.jpeg;"));
    EXPECT_NE(f.find("|JPEG Image Files (*.jpg, *.jpe, *.jpeg)|*.jpg;*.jpe;*.jpeg|"), std::string::npos);
    EXPECT_NE(f.find("|RAW Photos - Canon *.crw|*.crw;*.cr2|"), std::string::npos);
    EXPECT_TRUE(f.ends_with(";*.032;*.sr2;*.dng"));
    EXPECT_FALSE(f.ends_with("|"));
}

TEST(FileTypeFilter, AChoiceOnlyNarrowsWhatTheProgramCanShow) {
    const std::string supported = "*.BMP;*.JPEG;*.JPG;*.PNG;*.PSP;";
    struct Case {
        const char* masks;
        const char* left;
    };
    const Case cases[] = {
        {"*.jpg;*.jpe;*.jpeg;", "*.JPEG;*.JPG;"},
        {"*.png;*.xyz;", "*.PNG;"},  // a type the program cannot show stays out
        {"*.*", "*.BMP;*.JPEG;*.JPG;*.PNG;*.PSP;"},
        {"", ""},
        {"*.j?g; *.BMP ", "*.BMP;"},  // wildcards inside a pattern name nothing; spaces are trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masks);
        EXPECT_EQ(FilteredExtensions(supported, c.masks), c.left);
    }
}
