// os_replace_test.cpp — the system helpers' whole-file writes answer false under every fault of
// the one atomic replace, and leave the old file.
#include <gtest/gtest.h>

#include "platform/os/path_tools.h"
#include "tests/harness/replace_faults.h"

using namespace testing_support;

namespace {

TEST(OsWriteFileAtomically, EachFailingStepAnswersFalseAndLeavesTheOldFile) {
    TempDir dir;
    const std::string file = dir.Write("pending.list", "old list\n");
    ExpectReplaceFaultsKeepOldFile(file, [&] { return os::WriteFileAtomically(file, "new list\n", 0600); });
    EXPECT_EQ(ReadText(file), "new list\n");
}

}  // namespace
