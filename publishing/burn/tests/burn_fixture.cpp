// burn_fixture.cpp — the file-backed drive fixture.
#include "publishing/burn/tests/burn_fixture.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace publishing;
using testing_support::RunTool;

namespace burn_test {

// Gives each test a burner whose disc is an image file in a temporary folder, and reads that image
// back with xorriso, independently of the burner's own reader. SetUp names the image in the
// environment before a test calls MakeBurner, whose handlers write the events into `log`.
// BurnAndWait starts that log afresh, so it describes the latest burn. The image stays between
// burns of one test, which lets sessions add up.
void BurnFixture::SetUp() {
    if (!testing_support::ToolAvailable("xorriso"))
        GTEST_SKIP() << "xorriso is installed by scripts/install-deps";
    image = dir / "disc.iso";
    ::setenv(kStdioDriveVariable, image.c_str(), 1);
}

void BurnFixture::TearDown() {
    ::unsetenv(kStdioDriveVariable);
}

std::unique_ptr<TXPBurn> BurnFixture::MakeBurner() {
    auto burner = std::make_unique<TXPBurn>(nullptr);
    auto note = [this](const std::string& what) {
        log.events.push_back(what);
        // The thread of the application object counts as the owner's; one event from elsewhere
        // clears the flag until the log is reset.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) log.allOnOwnerThread = false;
    };
    burner->OnAddProgress = [note](int done, int total) {
        note("add " + std::to_string(done) + "/" + std::to_string(total));
    };
    burner->OnBlockProgress = [note](int, int) { note("block"); };
    // A zero or negative estimate is logged under another name, so a test that expects "preparing"
    // also proves a positive number of seconds.
    burner->OnPreparingBurn = [note](int seconds) { note(seconds > 0 ? "preparing" : "preparing 0"); };
    burner->OnClosingDisc = [note](int) { note("closing"); };
    burner->OnBurnComplete = [this, note](HRESULT status) {
        note("complete");
        log.completions.push_back(status);
    };
    burner->OnEraseComplete = [this, note](HRESULT status) {
        note("erased");
        log.completions.push_back(status);
    };
    return burner;
}

std::string BurnFixture::AddSource(TXPBurn& burner, const std::string& discPath, const std::string& bytes) {
    // Sources are named by a counter ("src/0.bin", "src/1.bin"), so disc paths that share a file
    // name, or differ only in case, still get separate sources.
    const std::string source = dir.Write("src/" + std::to_string(sourceCount++) + ".bin", bytes);
    burner.AddFile(source, discPath);
    return source;
}

HRESULT BurnFixture::BurnAndWait(TXPBurn& burner, bool simulate) {
    log = {};
    burner.Burn(simulate, false);
    EXPECT_TRUE(burner.WaitForBurnEnd(60000));
    EXPECT_FALSE(burner.Burning());
    EXPECT_EQ(log.completions.size(), 1u);
    // Without a completion the expectation above has already failed; the generic error avoids
    // back() on an empty vector.
    return log.completions.empty() ? IMAPI_E_GENERIC : log.completions.back();
}

std::map<std::string, std::string> BurnFixture::DiscFiles() {
    namespace fs = std::filesystem;
    const std::string out = dir / "extract";
    // Files of an earlier extraction would otherwise be counted as being on the disc.
    fs::remove_all(out);
    const auto r = RunTool("xorriso", {"-osirrox", "on", "-indev", image, "-extract", "/", out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> files;
    std::error_code ec;
    // Keys are paths below the extraction folder with a leading "/", as in "/First/one.jpg";
    // folders themselves are not listed.
    for (const auto& e : fs::recursive_directory_iterator(out, ec))
        if (e.is_regular_file())
            files["/" + fs::relative(e.path(), out).string()] = testing_support::ReadText(e.path().string());
    // The extracted tree is read-only as on the disc; let the folder be removed.
    RunTool("chmod", {"-R", "u+w", out});
    return files;
}

std::string BurnFixture::DiscVolumeName() {
    const auto r = RunTool("xorriso", {"-indev", image, "-pvd_info"});
    std::istringstream in(r.out + r.err);
    // The name starts two characters after the colon's position, past the colon and one blank.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Volume Id", 0) == 0) return line.substr(line.find(':') + 2);
    return {};
}

int BurnFixture::DiscSessions() {
    const auto r = RunTool("xorriso", {"-indev", image, "-toc"});
    std::istringstream in(r.out + r.err);
    int sessions = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ISO session", 0) == 0) ++sessions;
    return sessions;
}

}  // namespace burn_test
