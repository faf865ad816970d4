// folder_tree_bench.cpp — expanding a folder of 2,000 sub-folders in the folder tree (every
// child probed for a first sub-folder) against `find DIR -mindepth 1 -maxdepth 2 -type d` on the
// same folder, warm cache. The folders are made in a fresh folder under /tmp at run time and
// removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "bench/reference_program.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/tree/tree_view_folders.h"
#include "platform/vcl/forms/forms.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int Run(const std::vector<std::string>& args) {
    return bench_support::RunReferenceProgram(args, true);
}

// root/big holds 2,000 folders: every other one has two sub-folders, every fifth a few files.
struct BenchTree {
    std::string root;
    std::string big;
    BenchTree() {
        char pattern[] = "/tmp/k7_folder_tree_bench_XXXXXX";
        root = std::string(mkdtemp(pattern)) + "/";
        big = root + "big/";
        for (int i = 0; i < 2000; ++i) {
            const std::string d = big + "Folder " + std::to_string(10000 + i);
            fs::create_directories(d);
            if (i % 2 == 0) {
                fs::create_directories(d + "/sub1");
                fs::create_directories(d + "/sub2");
            }
            if (i % 5 == 0)
                for (int k = 0; k < 4; ++k) std::ofstream(d + "/IMG_" + std::to_string(k) + ".jpg") << "x";
        }
    }
    ~BenchTree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

BenchTree& Tree() {
    static BenchTree tree;
    return tree;
}

void BM_ExpandFolderOf2000(benchmark::State& state) {
    BenchTree& t = Tree();
    TForm form(nullptr);
    auto* tree = NewControl<browser::TTreeViewFolders>(&form, &form, "TVFolders", 0, 0, 300, 400);
    tree->Environment().Drives = [&] {
        return std::vector<browser::TreeDrive>{{t.root, browser::TreeDriveKind::Fixed, {}}};
    };
    tree->FillNodes(t.root, false, false);
    TTreeNode* big = tree->TopItem(0)->GetFirstChild();
    for (auto _ : state) {
        state.PauseTiming();
        big->Collapse();
        big->DeleteChildren();
        big->SetHasChildren(true);
        state.ResumeTiming();
        big->Expand();
        benchmark::DoNotOptimize(big->Count());
    }
    if (big->Count() != 2000) state.SkipWithError("not 2,000 children");
}
BENCHMARK(BM_ExpandFolderOf2000)->Unit(benchmark::kMillisecond);

void BM_FindTwoLevels(benchmark::State& state) {
    BenchTree& t = Tree();
    for (auto _ : state) Run({"find", t.big, "-mindepth", "1", "-maxdepth", "2", "-type", "d"});
}
BENCHMARK(BM_FindTwoLevels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
