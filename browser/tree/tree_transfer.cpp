// tree_transfer.cpp — copying and moving dropped names into a folder (see tree_transfer.h).
#include "browser/tree/tree_transfer.h"

#include <cerrno>
#include <filesystem>

#include "browser/tree/folder_tree_rules.h"
#include "core/files/file_operations.h"
#include "core/ui/progress_window.h"
#include "platform/os/path_tools.h"

namespace browser {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool TransferOne(const std::string& source, const std::string& target, bool moving) {
    if (Exists(target) || IsSameOrInside(target, source)) return false;
    if (moving) {
        const int r = core::RenameNoReplaceSystem(source, target);
        if (r == 0) return true;
        if (r != EXDEV) return false;
    }
    std::error_code ec;
    const bool folder = fs::symlink_status(source, ec).type() == fs::file_type::directory;
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return false;
    if (!moving) return true;
    if (folder) return os::RemoveTree(source);
    return fs::remove(source, ec) && !ec;
}

}  // namespace

bool TransferIntoFolder(const std::vector<std::string>& sources, const std::string& dest, bool moving,
                        TControl* owner) {
    if (sources.empty() || dest.empty()) return false;
    core::TFZarnellCancel progress(nullptr);
    progress.ShowProgressWindow("Moving/Copying Files", "Cancel", owner);
    bool ok = true;
    const std::string folder = os::WithSlash(dest);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        progress.SetProgress(static_cast<std::int64_t>(i), static_cast<std::int64_t>(sources.size()));
        progress.ProcessOwnMessages();
        if (progress.Cancelled) {
            ok = false;
            break;
        }
        const std::string source = os::WithoutSlash(sources[i]);
        if (!TransferOne(source, folder + os::NameOf(source), moving)) ok = false;
    }
    progress.Hide();
    return ok;
}

}  // namespace browser
