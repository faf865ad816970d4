// desktop_wallpaper.cpp — the desktop's wallpaper setting.
#include "filetools/wallpaper/desktop_wallpaper.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/os/path_tools.h"
#include "platform/os/processes.h"

namespace filetools {

namespace {

using namespace std::chrono_literals;

// Sets the wallpaper by running the command-line tools of the current desktop, and reads its
// background colour the same way. DesktopKindOf turns the session's name into a kind, and
// WallPaperCommands turns the kind, path and style into an ordered list of commands without
// running them. SetDesktopWallPaper then runs that list and stops at the first required step that
// fails. The calls block until a tool ends or its time limit passes.
constexpr const char* kGnomeSchema = "org.gnome.desktop.background";
constexpr const char* kMateSchema = "org.mate.background";

// MATE uses the same option words, so this serves both schemas. Any style other than Tile and
// Stretch means centred.
const char* GnomeOption(TWallPaperStyle style) {
    switch (style) {
        case TWallPaperStyle::Tile:
            return "wallpaper";
        case TWallPaperStyle::Stretch:
            return "stretched";
        default:
            return "centered";
    }
}

// Xfce's image-style: 1 centred, 2 tiled, 3 stretched.
const char* XfceStyle(TWallPaperStyle style) {
    switch (style) {
        case TWallPaperStyle::Tile:
            return "2";
        case TWallPaperStyle::Stretch:
            return "3";
        default:
            return "1";
    }
}

std::string FileUri(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

// A tool that ended with an error can still have text in out, so callers must look at ok first.
struct Captured {
    bool ok = false;
    std::string out;
};

// Runs a tool (an argument list, no shell) and reads what it prints, with a time limit.
Captured RunAndRead(const std::string& program, const std::vector<std::string>& arguments) {
    Captured c;
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcess process;
    // A tool that tries to read input gets end of file at once instead of waiting for it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program), args);
    if (!process.waitForStarted(5000)) return c;
    if (!process.waitForFinished(5000)) {
        process.kill();
        // Gives the killed process up to a second to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return c;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first. The
    // output is cut at 65536 bytes.
    c.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    c.out = process.readAllStandardOutput().left(1 << 16).toStdString();
    return c;
}

// Success needs all three: the tool started, ended within 10 seconds and returned 0. A tool that
// overruns is killed.
bool Run(const TDesktopCommand& command) {
    os::ProcessOptions options;
    options.timeout = 10000ms;
    options.killOnTimeout = true;
    const os::ProcessResult r = os::RunProgramAndWait(command.program, command.arguments, options);
    return r.started && r.finished && r.exitCode == 0;
}

// Lists the settings that hold an image path, one per output line ending in "/last-image". A
// failed query gives an empty list, for which WallPaperCommands has a fallback.
std::vector<std::string> XfceImageProperties() {
    const Captured c = RunAndRead("xfconf-query", {"-c", "xfce4-desktop", "-l"});
    std::vector<std::string> props;
    if (!c.ok) return props;
    std::size_t start = 0;
    while (start < c.out.size()) {
        std::size_t end = c.out.find('\n', start);
        if (end == std::string::npos) end = c.out.size();
        std::string line = c.out.substr(start, end - start);
        if (os::EndsWithNoCase(line, "/last-image")) props.push_back(line);
        start = end + 1;
    }
    return props;
}

}  // namespace

// Takes a colon-separated list, and the first name it knows decides. "ubuntu:GNOME" passes over
// UBUNTU and gives Gnome; case does not matter.
TDesktopKind DesktopKindOf(std::string_view currentDesktop) {
    std::size_t start = 0;
    // With <= an empty last entry gets a pass too, which matches nothing. After the last name
    // start is size + 1, and that ends the loop.
    while (start <= currentDesktop.size()) {
        std::size_t end = currentDesktop.find(':', start);
        if (end == std::string_view::npos) end = currentDesktop.size();
        const std::string name = os::AsciiUpper(currentDesktop.substr(start, end - start));
        if (name == "GNOME" || name == "GNOME-CLASSIC" || name == "GNOME-FLASHBACK" || name == "UNITY" ||
            name == "X-CINNAMON" || name == "CINNAMON" || name == "BUDGIE" || name == "BUDGIE-DESKTOP")
            return TDesktopKind::Gnome;
        if (name == "MATE") return TDesktopKind::Mate;
        if (name == "KDE") return TDesktopKind::Kde;
        if (name == "XFCE") return TDesktopKind::Xfce;
        start = end + 1;
    }
    return TDesktopKind::Other;
}

TDesktopKind CurrentDesktopKind() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    // An unset variable is a null pointer, from which a string_view must not be built; the empty
    // text gives Other.
    return DesktopKindOf(value ? value : "");
}

// The order of the steps matters, because they run one after another. A step marked false may fail
// without stopping the rest.
std::vector<TDesktopCommand> WallPaperCommands(TDesktopKind kind, const std::string& path,
                                               TWallPaperStyle style,
                                               const std::vector<std::string>& xfceImageProperties) {
    std::vector<TDesktopCommand> steps;
    const auto gs = [&steps](std::vector<std::string> args, bool required) {
        steps.push_back({"gsettings", std::move(args), required});
    };
    switch (kind) {
        case TDesktopKind::Gnome: {
            const std::string uri = FileUri(path);
            // After the reset, storing the path is normally a change of value even if the same
            // path was set before, as when the picture was rewritten under its old name.
            gs({"reset", kGnomeSchema, "picture-uri"}, false);
            gs({"set", kGnomeSchema, "picture-options", GnomeOption(style)}, true);
            gs({"set", kGnomeSchema, "picture-uri", uri}, true);
            // Older schemas have no dark key.
            gs({"reset", kGnomeSchema, "picture-uri-dark"}, false);
            gs({"set", kGnomeSchema, "picture-uri-dark", uri}, false);
            break;
        }
        case TDesktopKind::Mate:
            gs({"reset", kMateSchema, "picture-filename"}, false);
            gs({"set", kMateSchema, "picture-options", GnomeOption(style)}, true);
            // This key takes a plain path, where the GNOME one takes a URI.
            gs({"set", kMateSchema, "picture-filename", path}, true);
            break;
        case TDesktopKind::Kde:
            steps.push_back({"plasma-apply-wallpaperimage", {path}, true});
            break;
        case TDesktopKind::Xfce: {
            std::vector<std::string> props = xfceImageProperties;
            if (props.empty()) props.push_back("/backdrop/screen0/monitor0/workspace0/last-image");
            for (const std::string& p : props) {
                // Swaps the last part of the name: ".../workspace0/last-image" gives
                // ".../workspace0/image-style". Each property must therefore end in "last-image".
                const std::string styleProp =
                    p.substr(0, p.size() - std::string("last-image").size()) + "image-style";
                steps.push_back({"xfconf-query",
                                 {"-c", "xfce4-desktop", "-p", p, "-n", "-t", "string", "-s", ""},
                                 false});
                // With -n the property is created if it does not exist yet, which the fallback
                // name may need.
                steps.push_back({"xfconf-query",
                                 {"-c", "xfce4-desktop", "-p", p, "-n", "-t", "string", "-s", path},
                                 true});
                steps.push_back(
                    {"xfconf-query",
                     {"-c", "xfce4-desktop", "-p", styleProp, "-n", "-t", "int", "-s", XfceStyle(style)},
                     false});
            }
            break;
        }
        case TDesktopKind::Other:
            // The 5 second limit given to gdbus is shorter than the 10 seconds in Run, so gdbus
            // can report a silent portal itself before it is killed.
            steps.push_back(
                {"gdbus",
                 {"call", "--session", "--timeout", "5", "--dest", "org.freedesktop.portal.Desktop",
                  "--object-path", "/org/freedesktop/portal/desktop", "--method",
                  "org.freedesktop.portal.Wallpaper.SetWallpaperURI", "", FileUri(path),
                  "{'show-preview': <false>, 'set-on': <'background'>}"},
                 true});
            break;
    }
    return steps;
}

// Strips the quotes and line end that gsettings prints, then tries three notations. "'#306090'"
// gives 48, 96, 144; text that fits none of them gives black.
TColor ParseDesktopColourText(std::string_view text) {
    std::string t(text);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\'' || t.back() == ' ')) t.pop_back();
    while (!t.empty() && (t.front() == '\'' || t.front() == ' ')) t.erase(t.begin());
    int r = 0, g = 0, b = 0;
    // Reads n hex digits from position at and fails on any other character. It does not check the
    // length, so callers test t.size() first.
    const auto hex = [](const std::string& s, std::size_t at, std::size_t n, int& v) {
        v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            const int d = os::HexDigitValue(s[i]);
            if (d < 0) return false;
            v = v * 16 + d;
        }
        return true;
    };
    if (t.size() == 7 && t[0] == '#') {
        if (hex(t, 1, 2, r) && hex(t, 3, 2, g) && hex(t, 5, 2, b)) return RGB(r, g, b);
    } else if (t.size() == 4 && t[0] == '#') {
        // One digit stands for two equal ones, hence the factor 17: "#38f" gives 51, 136, 255.
        if (hex(t, 1, 1, r) && hex(t, 2, 1, g) && hex(t, 3, 1, b)) return RGB(r * 17, g * 17, b * 17);
    } else if (std::sscanf(t.c_str(), "rgb(%d,%d,%d)", &r, &g, &b) == 3 && r >= 0 && r < 256 && g >= 0 &&
               g < 256 && b >= 0 && b < 256) {
        return RGB(r, g, b);
    }
    return RGB(0, 0, 0);
}

// Black is also the answer for other desktops, where no tool is run, and for a failed query, so
// callers cannot tell these from a black background.
TColor ReadDesktopColour(TDesktopKind kind) {
    const char* schema = kind == TDesktopKind::Gnome  ? kGnomeSchema
                         : kind == TDesktopKind::Mate ? kMateSchema
                                                      : nullptr;
    if (!schema) return RGB(0, 0, 0);
    const Captured c = RunAndRead("gsettings", {"get", schema, "primary-color"});
    return c.ok ? ParseDesktopColourText(c.out) : RGB(0, 0, 0);
}

// Xfce's properties are looked up first because the command list is built from them. Steps that
// ran before a failure are not undone, and detail names the program that failed.
TDesktopApplyResult SetDesktopWallPaper(const std::string& path, TWallPaperStyle style, TDesktopKind kind) {
    const std::vector<std::string> props =
        kind == TDesktopKind::Xfce ? XfceImageProperties() : std::vector<std::string>{};
    TDesktopApplyResult result;
    bool failed = false;
    for (const TDesktopCommand& step : WallPaperCommands(kind, path, style, props)) {
        if (Run(step) || !step.required) continue;
        failed = true;
        result.detail = step.program;
        break;
    }
    if (!failed) {
        result.outcome = TDesktopApplyResult::Applied;
    } else {
        // The portal is only a chance: a session without it has no wallpaper setting.
        result.outcome =
            kind == TDesktopKind::Other ? TDesktopApplyResult::NoDesktopSetting : TDesktopApplyResult::Failed;
    }
    return result;
}

}  // namespace filetools
