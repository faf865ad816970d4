// help_actions.cpp — the action table, the command receiver and the web-link opener.
#include "controls/help/help_actions.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include "platform/vcl/base/sysutils.h"

namespace controls {

// Turns the target of a help link into an action: a program window by way of a command message, or
// a web page by way of the URL opener. Names are looked up in this table by a linear search, so
// its order, which is not strictly numeric, does not affect the result. The two function variables
// are the points where the program or a test plugs in its own behaviour.
const std::array<TWMAction, 31> TWMActions = {{
    {"WM_OPTIONS", 1224},       {"WM_COLOR", 1225},      {"WM_ZOOM", 1226},        {"WM_ROTATEANGLE", 1227},
    {"WM_SHARPENING", 1228},    {"WM_TEXTBOXES", 1229},  {"WM_BATCH", 1230},       {"WM_SAVE", 1231},
    {"WM_PROPERTIES", 1232},    {"WM_CROP", 1233},       {"WM_REDEYE", 1234},      {"WM_RECORDVOICE", 1235},
    {"WM_CONTACTSHEETS", 1236}, {"WM_PRINT", 1237},      {"WM_COMMENTS", 1238},    {"WM_COMMENTSEARCH", 1239},
    {"WM_EDITORS", 1240},       {"WM_WEBPAGE", 1241},    {"WM_PUZZLE", 1242},      {"WM_WALLPAPER", 1243},
    {"WM_PREVIEWS", 1245},      {"WM_FILTER", 1244},     {"WM_COMMONTOOLS", 1246}, {"WM_CONFIGURETIPS", 1247},
    {"WM_CDBURN", 1248},        {"WM_PHOTOQUILT", 1249}, {"WM_DUPS", 1251},        {"WM_3DSHEAR", 1252},
    {"WM_FOLDERPREVIEW", 1253}, {"WM_ONHOLD", 1254},     {"WM_CACHE", 1250},
}};

std::function<void(int)> HelpTipsCommandReceiver;
std::function<bool(const QUrl&)> HelpTipsOpenUrl = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

// 0 can mean "no such action" because no table entry uses it.
int WMActionMessage(std::string_view name) {
    for (const TWMAction& a : TWMActions)
        if (SameText(std::string(name), a.Name)) return a.Message;
    return 0;
}

void RunWindowAction(int Message) {
    // Posted: the main window opens its tool once the link's click is over.
    QTimer::singleShot(0, [Message] {
        // The receiver is looked up when the timer fires, not when the link is clicked, so a
        // change made in between counts.
        if (HelpTipsCommandReceiver) HelpTipsCommandReceiver(Message);
    });
}

bool IsWebLinkTarget(std::string_view target) {
    const std::string t = LowerCase(std::string(target));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return t.rfind("http://", 0) == 0 || t.rfind("https://", 0) == 0;
}

bool OpenWebLink(const std::string& target) {
    if (!IsWebLinkTarget(target)) return false;
    const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return false;
    // Testing the function first returns false for an empty opener instead of throwing.
    return HelpTipsOpenUrl && HelpTipsOpenUrl(url);
}

}  // namespace controls
