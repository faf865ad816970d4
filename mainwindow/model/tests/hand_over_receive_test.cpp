// hand_over_receive_test.cpp — a second copy's argument list becomes the folder and file the
// running viewer opens, and the select-and-show index is cut to the list.
#include <gtest/gtest.h>

#include <set>

#include "mainwindow/model/hand_over_receive.h"

using namespace mainwindow;

namespace {

// Runs argument lists through HandedOverPathOf and then OpenForHandedOverPath, and compares the
// resulting folder and file pair. The disk is replaced by two sets of names, so nothing real is
// looked up and a path exists only in the exact spelling given to FakeDisk. The lambdas hold
// copies of the sets, so the facts stay valid after FakeDisk returns. The last test stands apart
// and checks how an index is cut to a list's length.
PathFacts FakeDisk(std::set<std::string> folders, std::set<std::string> files) {
    PathFacts f;
    f.isFolder = [folders](const std::string& p) { return folders.count(p) > 0; };
    f.isFile = [files](const std::string& p) { return files.count(p) > 0; };
    return f;
}

}  // namespace

TEST(HandOverReceive, ArgumentListsBecomeOpenPathArguments) {
    const PathFacts disk = FakeDisk({"/photos/2024", "/photos/with blanks/", "/x/"},
                                    {"/photos/2024/a.jpg", "/photos/with blanks/my picture.jpg"});
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        HandedOverOpen expected;
    };
    const Case cases[] = {
        {"program and picture", {"/usr/bin/zarnell", "/photos/2024/a.jpg"}, {"/photos/2024/", "a.jpg"}},
        {"folder without slash", {"/usr/bin/zarnell", "/photos/2024"}, {"/photos/2024/", ""}},
        {"folder with slash", {"/usr/bin/zarnell", "/x/"}, {"/x/", ""}},
        {"missing path", {"/usr/bin/zarnell", "/photos/gone.jpg"}, {"", ""}},
        // A path with blanks arrives as one argument and stays whole.
        {"path with blanks",
         {"/opt/my programs/zarnell", "/photos/with blanks/my picture.jpg"},
         {"/photos/with blanks/", "my picture.jpg"}},
        {"last of several", {"/usr/bin/zarnell", "/photos/2024", "/x/"}, {"/x/", ""}},
        {"program only", {"/usr/bin/zarnell"}, {"", ""}},
        {"empty list", {}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "/photos/2024" is known as a folder, so it gains a slash and the file stays empty;
        // "/photos/gone.jpg" is in neither set and gives two empty strings.
        EXPECT_EQ(OpenForHandedOverPath(HandedOverPathOf(c.arguments), disk), c.expected);
    }
}

TEST(HandOverReceive, HandedOverPathIsTheLastArgumentWhole) {
    EXPECT_EQ(HandedOverPathOf({"/bin/zarnell", "/a b/c d.jpg"}), "/a b/c d.jpg");
    EXPECT_EQ(HandedOverPathOf({}), "");
}

TEST(HandOverReceive, SelectAndShowIndexIsCutToTheLastEntry) {
    EXPECT_EQ(SelectAndShowIndex(0, 5), 0);
    EXPECT_EQ(SelectAndShowIndex(4, 5), 4);
    EXPECT_EQ(SelectAndShowIndex(5, 5), 4);
    // The largest 64-bit value must be cut before it is narrowed to a signed type, where it could
    // turn into -1, the answer kept for an empty list.
    EXPECT_EQ(SelectAndShowIndex(~0ULL, 5), 4);
    EXPECT_EQ(SelectAndShowIndex(3, 0), -1);
}
