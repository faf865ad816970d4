// main_form_tool_windows.cpp — the main window's reach to its own tool windows: the caching
// options, the button-bar configuration (with the bar's derived image lists), the Quick Tools
// palette beside the files list, and the voice recorder.
#include <QCoreApplication>

#include <memory>

#include "controls/xp/splitter.h"
#include "controls/xp/xp_check_radio.h"
#include "core/files/companions.h"
#include "core/files/file_operations.h"
#include "core/files/folder_commands.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "core/ui/shared_images.h"
#include "core/ui/sound_helpers.h"
#include "core/ui/tool_window_guard.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/quick_tools.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/button_bar_window.h"
#include "mainwindow/ui/windows/cache_options_window.h"
#include "mainwindow/ui/windows/quick_tools_palette.h"
#include "mainwindow/ui/windows/tool_bar_images.h"
#include "mainwindow/ui/windows/voice_recorder.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/tool_bar.h"

namespace mainwindow {

namespace {

// Puts the handlers for the tool windows into the command table and opens those windows on
// request. RegisterToolWindowCommands ties three commands to their handlers, while the palette has
// its own way in through the check box. ShowQuickToolsPalette then leads clicks back to RunCommand
// and keys back to the form's own key handlers, so the palette needs no command logic.
// RecordWindow is kept between calls because CreateToolWindowOnce fills it when it makes the
// recorder.
TFZarnellRecord* RecordWindow = nullptr;

}  // namespace

void TFZarnell1::RegisterToolWindowCommands() {
    Commands.Register({
        {Command::CacheOptions, [this] { MCacheClick(); }},
        {Command::ButtonBarConfigure, [this] { MButtonBarConfigureClick(); }},
        {Command::RecordVoiceMemo, [this] { RecordVoiceMemo1Click(); }},
    });
    // The check box opens or closes the palette, then gives the focus back to the files list.
    CBPFeatures->OnClick = [this](TObject*) {
        ShowQuickToolsPalette(CBPFeatures->Checked());
        FocusFileList(false);
        PostMessage(this, msg::QuickToolsColour, 0, -1);
    };
    EnableQuickToolsPalette = [](bool enabled) { EnableQuickTools(enabled); };
}

void TFZarnell1::MCacheClick() {
    PauseShow();
    ShowCachingOptions(this);
}

void TFZarnell1::MButtonBarConfigureClick() {
    PauseShow();
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    // A test set in IsRemovablePath takes the place of the core one; without it
    // core::IsRemovableOrCDPath decides. The path tested is the program's own, not the folder
    // being viewed.
    const auto removable = IsRemovablePath ? IsRemovablePath : core::IsRemovableOrCDPath;
    if (removable(program)) {
        core::AskMessageDlg(
            "The Button Bar Customization allows you to decide which buttons appear on the button bar and "
            "you can "
            "control the order in which they appear on the button bar.\r\rSince you are running K7 - Tolvaro "
            "from "
            "a CD-ROM, you will not be able to customize the Button Bar icons.\r\rYou need to install K7 - "
            "Tolvaro "
            "on your hard drive and run the program from your hard drive in order to be able to customize "
            "the "
            "button bar with buttons of your choice.",
            core::mtInformation, core::mbOK);
        return;
    }
    TFZarnellButtonBar window(this);
    window.AfterConstruction();
    window.SetToolBar(&ButtonBarModel, ButtonBarLarge);
    if (core::FZarnellU4) window.Images = core::FZarnellU4->ImageList1;
    window.OnRebuild = [this] {
        // The model is loaded first because the image lists are set up from it; the command states
        // follow for the new buttons.
        core::LoadButtonBar(ButtonBarModel, false, ButtonBarTwoRows, {});
        SetupMainToolBarImages(ButtonBarModel, ButtonBarTwoRows, ButtonBarCaptions, ButtonBarLarge,
                               ToolBar1->Color());
        RefreshCommandStates();
        // The configured bar of a second copy keeps its database button off.
        if (SecondCopy) SetDatabaseCommandsOff(true, true);
    };
    window.ShowModal();
}

void TFZarnell1::ShowQuickToolsPalette(bool show) {
    if (!show) {
        CloseQuickTools();
        return;
    }
    // The palette is placed by the splitter's top left corner in screen coordinates, or the form's
    // when there is no splitter. ShowQuickTools takes Y before X.
    const TPoint corner = Splitter1 ? Splitter1->ClientToScreen(TPoint{0, 0}) : ClientToScreen(TPoint{0, 0});
    TFZarnellFeaturesAll* palette = ShowQuickTools(this, CBPFeatures, corner.Y, corner.X);
    // Each button runs its command; one whose command is not built yet is disabled, as its menu
    // item is.
    for (const QuickToolButton& b : QuickToolButtons()) {
        // Copied out of the loop so that the handler holds its own value when it is clicked later.
        const Command command = b.command;
        palette->SetHandler(b.message, [this, command](TObject*) { RunCommand(command); });
        // SBPreview is left out here since the call after the loop sets the preview state.
        if (b.name != "SBPreview") palette->SetButtonEnabled(b.name, Commands.Has(command));
    }
    SetQuickToolsPreviewEnabled(Commands.Has(Command::Preview));
    palette->SetOnKeyDown([this](TObject* s, Word& key, TShiftState shift) {
        if (OnKeyDown) OnKeyDown(s, key, shift);
    });
    palette->SetOnKeyPress([this](TObject* s, char& key) {
        if (OnKeyPress) OnKeyPress(s, key);
    });
    palette->SetOnKeyUp([this](TObject* s, Word& key, TShiftState shift) {
        if (OnKeyUp) OnKeyUp(s, key, shift);
    });
}

void TFZarnell1::RecordVoiceMemo1Click() {
    if (Viewer.CurrentFile.empty()) {
        core::ShowSelectFileFirstMessage();
        return;
    }
    core::StopAllSounds();
    if (core::CreateToolWindowOnce("TFZarnellRecord", RecordWindow)) {
        // Deletes the recorder at the end of this block, before the memo is looked up and played
        // below.
        std::unique_ptr<TFZarnellRecord> owned(RecordWindow);
        std::string memo;
        core::FindVoiceMemoFile(Viewer.CurrentFile, true, memo);
        RecordWindow->SetVoiceFile(memo);
        // The path is captured by value: memo is declared after owned and dies first, so a
        // reference would dangle if the window called this while being destroyed.
        RecordWindow->ReleaseFromPlayer = [memo] { core::ReleaseMovieFile(memo); };
        RecordWindow->ShowModal();
    }
    // Looked up afresh, as the recorder may have changed what is there; this also runs when no
    // window was created.
    std::string memo;
    FindVoiceMemo(Viewer.CurrentFile, memo);
    PlayVoiceMemoOrMusic(Viewer.CurrentFile, memo);
}

}  // namespace mainwindow
