// main_form_previews.cpp — the main window's share of the preview windows and the GIF player: the
// Previews menu's commands ("Open Preview Comparison Window", "Find Dead Pixels (Digital Camera
// Images)", tile, show, hide, close and the View entries), the tool bar's Preview button, WM_PREVIEWS
// and the Quick Tools preview button, the GIF player opened for an animated GIF shown (message
// 0x41D) and its close notification, and the slots the previews and players ask the main window.
#include "core/files/file_operation_hooks.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/previews_ui/gif_player.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "mainwindow/ui/windows/quick_tools_palette.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

void TFZarnell1::RegisterPreviewCommands() {
    const auto preview = [this] { SBPreviewClick(); };
    Commands.Register({
        {Command::Preview, preview},
        {Command::PreviewComparison, preview},
        {Command::DeadPixels, [this] { MFindDeadPixelsClick(); }},
        {Command::TilePreviews, [] { TilePreviewWindows(); }},
        {Command::ShowPreviews, [] { ShowAllPreviewWindows(); }},
        {Command::HidePreviews, [] { MinimizeAllPreviewWindows(); }},
        {Command::ClosePreviews, [] { CloseAllPreviewWindows(); }},
    });
    SetMessageHandler(msg::OpenGifPlayer,
                      [this](TMessage& m) { ShowAnimatedGif(static_cast<int>(m.LParam)); });
}

TFZarnellImage* TFZarnell1::SBPreviewClick() {
    PauseShow();
    if (Viewer.CurrentFile.empty()) return nullptr;
    TPicture& picture = ImageSourceLoaded->Picture();
    const std::string listed = Viewer.OriginalPath.empty() ? Viewer.CurrentFile : Viewer.OriginalPath;
    return OpenPreviewWindow(&picture, Viewer.CurrentFile, false, MenuItem("MPreviews"), &CurrentExifBlock(),
                             listed);
}

void TFZarnell1::MFindDeadPixelsClick() {
    if (TFZarnellImage* preview = SBPreviewClick()) {
        // The comparison places the preview: its first showing runs before.
        DeliverPostedMessages(preview);
        preview->FindDeadPixels();
    }
}

void TFZarnell1::ShowAnimatedGif(int listIndex) {
    RemovePostedMessages(this, msg::OpenGifPlayer);
    std::string file = Viewer.CurrentFile;
    if (listIndex >= 0 && listIndex < LBFileNames->Items().Count())
        file = Startup.CurrentFolder + LBFileNames->Items()[listIndex];
    if (SameText(file, Viewer.OriginalPath) || file.empty()) file = Viewer.CurrentFile;
    ++GifPlayerOpening;
    // An open player the user did not move makes room for the new one.
    for (TFZarnellGif* player : OpenGifPlayers())
        if (!player->Moved) CloseGifPlayerWithoutNotify(player);
    auto* player = new TFZarnellGif(this);
    SetGifPlayersLoop(player, Viewer.ShowStopped || !SlideShowRunning());
    player->FileName = file;
    player->OnPlayerClosed = [this, player](const std::string& closed) {
        GifPlayerClosed(closed, player->Step);
    };
    player->SetupGifBox(GifWidth, GifHeight);
    const TRect at = AnimatedGifPlacement(player->PBaseGif->Width(), player->PBaseGif->Height());
    player->SetBounds(at.Left, at.Top, player->Width(), player->Height());
    player->Show();
    --GifPlayerOpening;
}

void TFZarnell1::GifPlayerClosed(const std::string& file, int step) {
    if (!SameText(file, Viewer.CurrentFile)) return;
    if (Clock) Clock->ConsumeSlideCountdown(Clock->Countdown() - 20);
    for (TFZarnellGif* player : OpenGifPlayers())
        if (SameText(player->FileName, file)) CloseGifPlayerWithoutNotify(player);
    // The player's keys and wheel ask for another file of the list.
    if (step > 0) PostForward(step);
    if (step < 0) PostBack(-step);
}

void TFZarnell1::InstallPreviewHooks() {
    PreviewHostSlots& host = PreviewHost();
    host.PreviewsMenu = [this] { return MenuItem("MPreviews"); };
    host.SettingsFolder = [this] { return SettingsFolder(); };
    host.DragFilesOut = [this](TShiftState shift, const std::vector<std::string>& files) {
        // The preview measured the drag's distance; the origin given passes the threshold.
        DragOrigin = TPoint(0, 0);
        StartFileDrag(shift | ssLeft, 1000, 1000, 1, files);
    };
    host.OpenWithDesktop = [this](const std::string& file) {
        return OpenWithDesktop && OpenWithDesktop(file);
    };
    host.MinimizeApplication = [this] { SetWindowState(wsMinimized); };
    host.PrintFile =
        PublishingHooks.ShowPrintLayout
            ? std::function<void(const std::string&)>([this](const std::string& file) {
                  // The layout window loads the file itself: no picture is handed over.
                  if (PublishingHooks.ShowPrintLayout)
                      PublishingHooks.ShowPrintLayout(this, {.picture = nullptr, .startFile = file});
              })
            : nullptr;
    GifPlayerHostSlots& gif = GifPlayerHost();
    gif.SlideShowStopped = [this] { return !SlideShowRunning(); };
    gif.KeyUp = [this](Word& key, TShiftState shift) { FormKeyUp(key, shift); };
    GifShowsCurrentFile = [this] {
        for (TFZarnellGif* player : OpenGifPlayers())
            if (SameText(player->FileName, Viewer.CurrentFile)) return true;
        return false;
    };
}

void TFZarnell1::UninstallPreviewHooks() {
    PreviewHost() = {};
    GifPlayerHost() = {};
    GifShowsCurrentFile = nullptr;
}

}  // namespace mainwindow
