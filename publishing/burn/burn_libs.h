// burn_libs.h — the recorder libraries as the burner's own files include them (libburn declares
// itself in the namespace `burn` for C++, so libisoburn, which names libburn's types, is read into
// that namespace too), their one-time start and their message queue.
#pragma once

#include <cstdint>
#include <string>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>
namespace burn {
#include <libisoburn/libisoburn.h>
}  // namespace burn

namespace publishing {

// Starts libisoburn, libisofs and libburn once per process; false with `error` when they cannot
// start. Their messages are queued (never printed) for TakeBurnMessages.
bool InitBurnLibraries(std::string& error);

// The problems the libraries queued since the last call (one a line); empty when there were none.
// `roomRanOut` (when given) is set when one of them was a write that found no room (no space left,
// a file grown past its limit, a quota).
std::string TakeBurnMessages(bool* roomRanOut = nullptr);

}  // namespace publishing
