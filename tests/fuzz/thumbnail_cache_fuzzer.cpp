// thumbnail_cache_fuzzer.cpp — a thumbnail cache folder whose three files hold anything: the
// input's first eight bytes give the lengths of the name list and of the entries, the blob file
// takes the rest. The cache is opened, every name it lists is fetched, and it is saved and released.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "browser/cache/thumbnail_cache.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size != 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

std::size_t U32(const std::uint8_t* p) {
    return std::size_t(p[0]) | std::size_t(p[1]) << 8 | std::size_t(p[2]) << 16 | std::size_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    fuzzing::PrepareOnce();
    const std::uint8_t* rest = data + 8;
    std::size_t left = size - 8;
    const std::size_t dirSize = std::min(U32(data), left);
    const std::size_t datSize = std::min(U32(data + 4), left - dirSize);
    const std::string folder = fuzzing::PrivateFolder() + "cache/";
    std::remove((folder + "ThumbsCache.dir.Clone").c_str());
    std::remove((folder + "ThumbsCache.dat.Clone").c_str());
    std::remove((folder + "ThumbsCache.thm.Clone").c_str());
    ::mkdir(folder.c_str(), 0700);
    WriteFile(folder + "ThumbsCache.dir", rest, dirSize);
    WriteFile(folder + "ThumbsCache.dat", rest + dirSize, datSize);
    WriteFile(folder + "ThumbsCache.thm", rest + dirSize + datSize, left - dirSize - datSize);

    browser::TCache_Thumbs cache(folder);
    cache.Open();
    int fetched = 0;
    for (const std::string& name : cache.Names()) {
        if (++fetched > 32) break;
        (void)cache.Fetch(name);
    }
    (void)cache.GetCount();
    cache.Save(true, true);
    cache.DeleteScratchFile();  // a cache that could not be read worked in a scratch file
    return 0;
}
