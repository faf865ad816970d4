// wire_mainwindow.cpp — the main window's part of the wiring: the slots the main window TFZarnell1
// fills when it is made (its players, its file list, its drop state, its hint callbacks, its
// drawing helpers). Until it is part of this build they stay empty with their stated defaults;
// its install call goes here and the notes below go.
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/folder_lists.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "duplicates/cleanup_ui/exact_cleanup_window.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/windows/play_list_creator.h"

namespace app {

void WireMainWindow(TProgram&) {
    constexpr const char* kReason = "filled by the main window";
    // MainWindowHooks.ListPlayerWindows: the players and previews (wire_previews.cpp).
    for (const char* slot : {"MainWindowHooks.MediaPlayerFile",
                             "MainWindowHooks.ClearMediaPlayerFile",
                             "MainWindowHooks.ResetMediaPlayer",
                             "MainWindowHooks.ActivateMainForm",
                             "MainWindowHooks.MainFileNameList",
                             "MainWindowHooks.SetStatusText",
                             "MainWindowHooks.OnBeforeEdit",
                             "MainWindowHooks.OnAfterEdit",
                             "FolderListServices.PushDropState",
                             "FolderListServices.SetDropAcceptance",
                             "FolderListServices.PopDropState",
                             "FolderListServices.LoadFileList",
                             "FolderListServices.RefreshListView",
                             "FolderListServices.ShowNoviceHint",
                             "MultiAskMoreLessHook",
                             "PictureDisplayHooks.RefreshAllListViews",
                             "PictureDisplayHooks.LoadBitmapResource",
                             "PictureDisplayHooks.ListViewFiles",
                             "PictureDisplayHooks.AskToThumbnailMovies",
                             "PictureDisplayHooks.ShowMovieThumbnailer",
                             "PictureDisplayHooks.ViewHasMoviesWithoutThumbnails",
                             "OnNoviceHintClosed",
                             "OnHoldHooks.DeleteFileList",
                             "OnHoldHooks.PrepareThumbnailDragOut",
                             "DefaultRawSettingsHandler",
                             "MediaPlayer"})
        NoteEmptySlot(slot, kReason);
    NoteEmptySlot("CopyMoveOneFileHook",
                  "empty on purpose: the file operations' own per-file transfer serves");
    // The thumbnail readers' size, which the play-list creator's module sets at start.
    mainwindow::InitPlayListCreatorModule();
}

void UnwireMainWindow(TProgram&) {
    core::MainWindowHooks = {};
    core::FolderListServices() = {};
    core::CopyMoveOneFileHook = nullptr;
    duplicates::ExactCleanupHooks = {};
    core::MultiAskMoreLessHook = nullptr;
}

}  // namespace app
