// desktop_wallpaper.h — telling the desktop which picture is the wallpaper, through the
// desktop's own setting: gsettings on the GNOME family (MATE through its own schema), the Plasma
// tool on KDE, xfconf on Xfce, else the desktop portal's Wallpaper interface where the session
// offers it. Every program is started with an argument list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "filetools/wallpaper/wallpaper_rules.h"
#include "platform/vcl/graphics/color.h"

namespace filetools {

enum class TDesktopKind { Other, Gnome, Mate, Kde, Xfce };
// The first desktop of an XDG_CURRENT_DESKTOP value ("ubuntu:GNOME", "X-Cinnamon" …) that has a
// wallpaper setting here.
TDesktopKind DesktopKindOf(std::string_view currentDesktop);
TDesktopKind CurrentDesktopKind();

struct TDesktopCommand {
    std::string program;
    std::vector<std::string> arguments;
    bool required = true;  // a failure of this step fails the whole setting
};
// The steps that make `path` the wallpaper in `style`. The key is cleared before it is set, so
// the desktop reloads the picture even though its name stays the same. `xfceImageProperties`
// are the "…/last-image" properties of every monitor (Xfce only).
std::vector<TDesktopCommand> WallPaperCommands(TDesktopKind kind, const std::string& path,
                                               TWallPaperStyle style,
                                               const std::vector<std::string>& xfceImageProperties = {});

// A gsettings colour text ("'#rrggbb'", "'#rgb'" or "'rgb(r,g,b)'"); black when unreadable.
TColor ParseDesktopColourText(std::string_view text);
// The desktop colour where the desktop keeps one, else black.
TColor ReadDesktopColour(TDesktopKind kind);

struct TDesktopApplyResult {
    enum Outcome { Applied, NoDesktopSetting, Failed } outcome = NoDesktopSetting;
    std::string detail;  // what failed
};
TDesktopApplyResult SetDesktopWallPaper(const std::string& path, TWallPaperStyle style, TDesktopKind kind);

}  // namespace filetools
