// file_type_filter_test.cpp — filter strings, the listed rows and the choice read back.
#include <gtest/gtest.h>

#include "browser/filter/file_type_filter.h"

using namespace browser;

namespace {
const char* const kAll =
    "All Files (*.*)|*.*|JPEG|*.jpg;*.jpe;*.jpeg|Bitmap|*.bmp;|all pictures|*.jpg;*.bmp|PNG|*.png";
std::vector<std::string> Names(const std::vector<FileTypeRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.name + (r.checked ? "+" : ""));
    return out;
}
}  // namespace

TEST(FileTypeFilter, PairsWithOrWithoutTheLastBar) {
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ParseFilterPairs("A|*.a|B|*.b"), (P{{"A", "*.a"}, {"B", "*.b"}}));
    EXPECT_EQ(ParseFilterPairs("A|*.a|B|*.b|"), (P{{"A", "*.a"}, {"B", "*.b"}}));
    EXPECT_EQ(ParseFilterPairs("A|*.a|Lonely"), (P{{"A", "*.a"}}));
    EXPECT_TRUE(ParseFilterPairs("").empty());
}

TEST(FileTypeFilter, AllTypesAreLeftOutAndUnknownChecksIgnored) {
    const auto rows = LoadFileTypeRows(kAll, "PNG|*.png|Gone|*.gon|jpeg|*.jpg");
    // "All Files" and "all pictures" are not listed; "jpeg" is not "JPEG"; "Gone" is not offered.
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"JPEG", "Bitmap", "PNG+"}));
}

TEST(FileTypeFilter, CheckedRowsGiveMasksAndTypes) {
    auto rows = LoadFileTypeRows("JPEG|*.jpg|Bitmap|*.bmp;|PNG|*.png", "JPEG|*.jpg|Bitmap|*.bmp;");
    auto s = GetFileTypeSelection(rows);
    EXPECT_EQ(s.masks, "*.jpg;*.bmp;");
    EXPECT_EQ(s.checkedTypes, "JPEG|*.jpg|Bitmap|*.bmp;");
    // Read back, it checks the same rows again.
    EXPECT_EQ(Names(LoadFileTypeRows("JPEG|*.jpg|Bitmap|*.bmp;|PNG|*.png", s.checkedTypes)),
              (std::vector<std::string>{"JPEG+", "Bitmap+", "PNG"}));
    for (auto& r : rows) r.checked = false;
    s = GetFileTypeSelection(rows);
    EXPECT_EQ(s.masks, "");
    EXPECT_EQ(s.checkedTypes, "");
}
