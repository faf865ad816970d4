// xdg_sandbox.h — the XDG variables pointed at a fresh folder for one test (the system's data
// folders stay after ours, so the MIME database is found) and put back afterwards, with a fake
// viewer that owns image/jpeg.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "tests/harness/fixtures.h"

namespace testing_support {

// xdg-mime only reports an entry whose program is there: the fake viewer runs "true".
inline constexpr const char* kFakeViewerEntry =
    "[Desktop Entry]\nType=Application\nName=Fake Viewer\nExec=true %f\nMimeType=image/jpeg;\n";
inline constexpr const char* kFakeViewerDefault = "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\n";

class XdgSandbox {
public:
    XdgSandbox() {
        Set("XDG_CONFIG_HOME", dir / "config");
        Set("XDG_DATA_HOME", dir / "data");
        Set("XDG_CONFIG_DIRS", dir / "etc");
        Set("XDG_DATA_DIRS", dir / "usr" + ":/usr/share");
        for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP",
                              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"})
            Set(v, std::nullopt);
        dir.MakeDir("config");
        dir.MakeDir("data/applications");
    }
    ~XdgSandbox() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    XdgSandbox(const XdgSandbox&) = delete;
    XdgSandbox& operator=(const XdgSandbox&) = delete;

    void Set(const std::string& name, std::optional<std::string> value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The fake viewer installed and made the default of image/jpeg in the user's list.
    void InstallFakeViewer() {
        dir.Write("data/applications/fakeviewer.desktop", kFakeViewerEntry);
        dir.Write("config/mimeapps.list", kFakeViewerDefault);
    }
    std::string UserList() const { return dir / "config/mimeapps.list"; }

    TempDir dir;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testing_support
