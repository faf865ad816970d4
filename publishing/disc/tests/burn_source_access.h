// burn_source_access.h — what the tests need of libisofs's burn source, whose layout only the
// file that includes libisofs without libburn sees.
#pragma once

#include <cstdint>
#include <string>

struct burn_source;

namespace disc_test {

std::int64_t BurnSourceSize(burn_source* s);
// Writes the first `head` bytes of the image to `path`, then makes the file `total` bytes long
// (the rest a hole) and cancels the source.
void WriteHead(burn_source* s, const std::string& path, std::int64_t head, std::int64_t total);

}  // namespace disc_test
