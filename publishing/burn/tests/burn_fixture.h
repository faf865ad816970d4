// burn_fixture.h — a burner over a file-backed drive in a fresh folder, and the outside reading of
// its image with xorriso.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "publishing/burn/xp_burn.h"
#include "tests/harness/fixtures.h"

namespace burn_test {

// What the burner raised, in order, and whether each came on the test's (the owner's) thread.
struct EventLog {
    std::vector<std::string> events;
    bool allOnOwnerThread = true;
    std::vector<publishing::HRESULT> completions;
};

class BurnFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new burner (the drive listed from the environment) with its events logged.
    std::unique_ptr<publishing::TXPBurn> MakeBurner();
    // Adds a source file with `bytes` for the disc path.
    std::string AddSource(publishing::TXPBurn& burner, const std::string& discPath, const std::string& bytes);
    // Burns the file list and waits for the completion; answers its status.
    publishing::HRESULT BurnAndWait(publishing::TXPBurn& burner, bool simulate = false);

    // disc path -> bytes of every file on the image, read by xorriso.
    std::map<std::string, std::string> DiscFiles();
    std::string DiscVolumeName();
    int DiscSessions();

    testing_support::TempDir dir;
    std::string image;
    EventLog log;
    int sourceCount = 0;
};

}  // namespace burn_test
