// path_vocabulary_test.cpp — the one set of path and case helpers, as one table a reader can check.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/path_tools.h"

namespace os {
namespace {

struct SlashCase {
    const char* path;
    const char* with;
    const char* without;
};
const SlashCase kSlashCases[] = {
    {"", "", ""},  // the empty text stays empty, never "/"
    {"/", "/", "/"},    {"a", "a/", "a"},          {"a/", "a/", "a"},
    {"a//", "a/", "a"}, {"a//b", "a//b/", "a//b"}, {"/p/Photos", "/p/Photos/", "/p/Photos"},
};

TEST(PathVocabulary, TrailingSlash) {
    for (const auto& c : kSlashCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithSlash(c.path), c.with);
        EXPECT_EQ(WithoutSlash(c.path), c.without);
        // A drive root is the same, except that a drive not named is the root itself.
        EXPECT_EQ(DriveWithSlash(c.path), *c.path ? std::string(c.with) : std::string("/"));
    }
}

struct CompareCase {
    const char* path;
    const char* folder;
    bool same, within;
};
const CompareCase kCompareCases[] = {
    {"/p/Photos", "/p/Photos", true, true},
    {"/p/Photos/", "/p/Photos", true, true},
    {"/p/Photos2", "/p/Photos", false, false},  // a longer name is not inside
    {"/p/Photos/a.jpg", "/p/Photos/", false, true},
    {"/p/photos/a.jpg", "/p/Photos", false, false},  // case counts
    {"/x", "/", false, true},
    {"/", "/", true, true},
    {"", "/p", false, false},
    {"/p", "", false, false},
};

TEST(PathVocabulary, ExactComparisonAtComponentBoundaries) {
    for (const auto& c : kCompareCases) {
        SCOPED_TRACE(std::string(c.path) + " | " + c.folder);
        EXPECT_EQ(SamePath(c.path, c.folder), c.same);
        EXPECT_EQ(PathIsWithin(c.path, c.folder), c.within);
    }
}

struct TextCase {
    const char* text;
    const char* extension;
    const char* ascii;
    const char* unicode;
};
const TextCase kTextCases[] = {
    {"", "", "", ""},
    {"photo.jpg", ".jpg", "PHOTO.JPG", "PHOTO.JPG"},
    {"a.tar.gz", ".gz", "A.TAR.GZ", "A.TAR.GZ"},
    {".bashrc", "", ".BASHRC", ".BASHRC"},
    {"\xc3\xa4rger.Png", ".Png", "\xc3\xa4RGER.PNG", "\xc3\x84RGER.PNG"},  // ASCII upper leaves UTF-8 alone
};

TEST(PathVocabulary, ExtensionAndCase) {
    for (const auto& c : kTextCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExtensionOf(c.text), c.extension);
        EXPECT_EQ(AsciiUpper(c.text), c.ascii);
        EXPECT_EQ(UnicodeUpper(c.text), c.unicode);
    }
}

}  // namespace
}  // namespace os
