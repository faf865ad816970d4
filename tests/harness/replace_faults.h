// replace_faults.h — drives the atomic-replace fault seam through a writer: each failing step
// (write, flush, rename) must leave the old file byte for byte and no temporary file behind.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <exception>
#include <functional>
#include <set>
#include <string>

#include "platform/vcl/base/atomic_file.h"
#include "tests/harness/fixtures.h"

namespace testing_support {

// The names in `folder` (without "." and "..").
inline std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(d);
    }
    return names;
}

// `write` replaces `target` (which exists) and answers whether it reports success; an exception
// counts as a reported failure. Under each fault the writer must report failure, `target` must
// keep its bytes and its folder its names; without a fault it must succeed.
inline void ExpectReplaceFaultsKeepOldFile(const std::string& target, const std::function<bool()>& write) {
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    const std::string before = ReadText(target);
    const std::set<std::string> names = NamesIn(folder);
    for (ReplaceStep step : {ReplaceStep::Write, ReplaceStep::Flush, ReplaceStep::Rename}) {
        SCOPED_TRACE(step == ReplaceStep::Write   ? "failing write"
                     : step == ReplaceStep::Flush ? "failing flush"
                                                  : "failing rename");
        bool reported = true;
        {
            ReplaceFaultScope fault(step);
            try {
                reported = write();
            } catch (const std::exception&) {
                reported = false;
            }
        }
        EXPECT_FALSE(reported);
        EXPECT_EQ(ReadText(target), before);
        EXPECT_EQ(NamesIn(folder), names);
    }
    EXPECT_TRUE(write());
    EXPECT_EQ(NamesIn(folder), names);
}

}  // namespace testing_support
