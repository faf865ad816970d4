// fuzz_support.cpp — the application, the private folder and the picture classes of the targets.
#include "tests/fuzz/fuzz_support.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"

namespace fuzzing {

namespace {

// QGuiApplication takes the count by reference and goes on using the argument array, so both must
// outlive it. That is why they stand at namespace scope and not inside PrepareOnce.
int argcStore = 1;
char argv0[] = "fuzz";
char* argvStore[] = {argv0, nullptr};

}  // namespace

const std::string& PrivateFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvaro-fuzz-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string and holds the real folder name afterwards. The slash added below lets callers
        // append a bare file name.
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern + "/";
    }();
    return folder;
}

void PrepareOnce() {
    // The static initialiser runs its body on the first call only. The platform variable has to be
    // set before the application is built, and the final 0 keeps a value that is already in the
    // environment.
    static const bool ready = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Owned for the life of the process: the targets run until the fuzzer exits it.
        static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argcStore, argvStore);
        static const std::vector<TGraphicClass> classes = formats::AllPictureClasses();
        formats::RegisterPictureFormats(classes);
        formats::InstallPictureLoader();
        return true;
    }();
    (void)ready;
}

std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& extension) {
    const std::string path = PrivateFolder() + "input." + extension;
    // Opening with "wb" empties the file, so a short input leaves no tail of a longer one before
    // it. A failed write aborts, since the reader would otherwise be given other bytes than the
    // input.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
    return path;
}

}  // namespace fuzzing
