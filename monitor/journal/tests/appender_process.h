// appender_process.h — starts this test binary again as a second process that appends rename
// lines to a journal folder one at a time (the disabled test JournalHelper.DISABLED_AppendLines).
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <string>
#include <vector>

extern char** environ;

namespace journal {

// The line the helper writes for number i.
inline std::string HelperOld(int i) {
    return "/helper/" + std::to_string(i) + ".jpg";
}
inline std::string HelperNew(int i) {
    return "/helper/moved/" + std::to_string(i) + ".jpg";
}

// The process id, or 0 when it could not be started.
inline pid_t StartAppender(const std::string& folder, int count) {
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("JOURNAL_HELPER_FOLDER=" + folder);
    env.push_back("JOURNAL_HELPER_COUNT=" + std::to_string(count));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string a0 = self, a1 = "--gtest_filter=JournalHelper.DISABLED_AppendLines",
                a2 = "--gtest_also_run_disabled_tests";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : 0;
}

}  // namespace journal
