// main_messages.h — the main window's private messages (counted from WM_USER = 0x400) in
// one table: number, name and the area of the window that handles it.
#pragma once

#include <array>
#include <string_view>

namespace mainwindow {

namespace msg {
inline constexpr int FirstShowStage = 0x401;     // the first deferred stage of the first showing
inline constexpr int DeferredStartup = 0x402;    // the deferred start-up
inline constexpr int ShowSelectedEntry = 0x407;  // shows the files list's selected entry (mode 1)
inline constexpr int ShowCurrentFile = 0x408;    // wParam = show mode
inline constexpr int RefreshContactSheet = 0x409;
inline constexpr int StartDragOut = 0x40A;
inline constexpr int OpenHandedOverPath = 0x40B;
inline constexpr int SelectAndShowEntry = 0x40C;  // wParam = files-list index
inline constexpr int CommentSearch = 0x40D;
inline constexpr int DeferredMessage = 0x40E;  // lParam = message, wParam its wParam
inline constexpr int NoEffect419 = 0x419;
inline constexpr int ThumbnailSelected = 0x41A;  // no effect
inline constexpr int RangeTagging = 0x41C;       // wParam, lParam: first and last index
inline constexpr int OpenGifPlayer = 0x41D;      // lParam = files-list index
inline constexpr int NoEffect41E = 0x41E;
inline constexpr int NextFile = 0x41F;
inline constexpr int PreviousFile = 0x420;
inline constexpr int QuickToolsColour = 0x421;  // lParam 1 hot, 0 cold, -1 by the check box
inline constexpr int StatusBarUpdate = 0x422;   // lParam 0 or 1
inline constexpr int ResetSortOrder = 0x423;    // sort order 3 and a re-sort
inline constexpr int ConfigurePopups = 0x424;
inline constexpr int TaggedFilesHint = 0x425;  // novice hint 24
inline constexpr int OpenPlayListCreator = 0x426;
inline constexpr int TreeSelection = 0x427;  // reloads the selected folder
inline constexpr int RenameBroadcast = 0x428;
inline constexpr int FirstHelpCommand = 0x4C8;  // WM_OPTIONS
inline constexpr int LastHelpCommand = 0x4E6;   // WM_ONHOLD
}  // namespace msg

struct PrivateMessage {
    int number;
    std::string_view name;
    std::string_view area;  // the part of the main window that handles it
};

inline constexpr std::array<PrivateMessage, 27> kPrivateMessages = {{
    {msg::FirstShowStage, "FirstShowStage", "start-up"},
    {msg::DeferredStartup, "DeferredStartup", "start-up"},
    {msg::ShowSelectedEntry, "ShowSelectedEntry", "tagging and list events"},
    {msg::ShowCurrentFile, "ShowCurrentFile", "showing a file"},
    {msg::RefreshContactSheet, "RefreshContactSheet", "opening folders"},
    {msg::StartDragOut, "StartDragOut", "dragging files out"},
    {msg::OpenHandedOverPath, "OpenHandedOverPath", "messages and hand-over"},
    {msg::SelectAndShowEntry, "SelectAndShowEntry", "messages and hand-over"},
    {msg::CommentSearch, "CommentSearch", "text comments"},
    {msg::DeferredMessage, "DeferredMessage", "text comments"},
    {msg::NoEffect419, "NoEffect419", "start-up"},
    {msg::ThumbnailSelected, "ThumbnailSelected", "tagging and list events"},
    {msg::RangeTagging, "RangeTagging", "tagging and list events"},
    {msg::OpenGifPlayer, "OpenGifPlayer", "showing a file"},
    {msg::NoEffect41E, "NoEffect41E", "start-up"},
    {msg::NextFile, "NextFile", "slide show"},
    {msg::PreviousFile, "PreviousFile", "slide show"},
    {msg::QuickToolsColour, "QuickToolsColour", "start-up"},
    {msg::StatusBarUpdate, "StatusBarUpdate", "menu and status bar"},
    {msg::ResetSortOrder, "ResetSortOrder", "sorting"},
    {msg::ConfigurePopups, "ConfigurePopups", "view options"},
    {msg::TaggedFilesHint, "TaggedFilesHint", "panel layout"},
    {msg::OpenPlayListCreator, "OpenPlayListCreator", "play lists"},
    {msg::TreeSelection, "TreeSelection", "folder tree"},
    {msg::RenameBroadcast, "RenameBroadcast", "messages and hand-over"},
    {msg::FirstHelpCommand, "FirstHelpCommand", "commands"},
    {msg::LastHelpCommand, "LastHelpCommand", "commands"},
}};

}  // namespace mainwindow
