// main_form_show_movie.cpp — the movie panel PBase over the view with its embedded player, and
// the movie and media-player services the main window offers the rest of the program.
#include "browser/list/cool_list_view.h"
#include "core/files/file_operation_hooks.h"
#include "core/pictures/picture_display.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/movie_thumbnailer.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {
// Shows a movie in a panel laid over the view, and lends the thumbnailer and the media player to
// other code through two shared sets of hooks. ShowMovieInView and HideMoviePanel work on the same
// PBase and MediaPlayer: the first raises the panel and embeds the player in it, the second hides
// the panel and frees the player. The hooks that take a view read its file names here, and a view
// that is not a TCoolListView gives an empty list.
std::vector<std::string> NamesOf(TControl* view) {
    std::vector<std::string> files;
    if (auto* list = dynamic_cast<browser::TCoolListView*>(view)) {
        const auto& names = list->GetListData().Names;
        for (int i = 0; i < names.Count(); ++i) files.push_back(names[i]);
    }
    return files;
}
}  // namespace

void TFZarnell1::ShowMovieInView(const std::string& file) {
    // The panel is built on the first movie and reused afterwards, since HideMoviePanel hides it
    // without destroying it.
    if (!PBase) {
        PBase = NewControl<TPanel>(this, PView, "PBase", 0, 0, PView->Width(), PView->Height());
        PBase->SetShowCaption(false);
        PBase->SetBevelOuter(bvNone);
        PBase->SetColor(clBlack);
    }
    PBase->SetAlign(alClient);
    PBase->BringToFront();
    ResetMediaPlayer(MediaPlayer.get(), false);
    EndPlayerCall();
    BeginPlayerCall();
    bool created = false;
    EmbedMoviePlayer(file, MediaPlayer, PBase, created, OnKeyPress, nullptr);
    PBase->SetVisible(true);
}

void TFZarnell1::HideMoviePanel() {
    if (PBase) {
        PBase->SetVisible(false);
        PBase->SendToBack();
    }
    if (MediaPlayer) FreeMoviePlayer(MediaPlayer, true);
}

void TFZarnell1::InstallMovieHooks() {
    auto& display = core::PictureDisplayHooks;
    display.ListViewFiles = [](TControl* view) { return NamesOf(view); };
    display.AskToThumbnailMovies = [](const std::vector<std::string>& files) {
        return AskToThumbnailMovies(files);
    };
    display.ShowMovieThumbnailer = [](const std::vector<std::string>& files) { ShowMovieThumbnailer(files); };
    display.ViewHasMoviesWithoutThumbnails = [](TControl* view) {
        return AnyMovieNeedsThumbnail(NamesOf(view));
    };
    auto& main = core::MainWindowHooks;
    // The player is looked up at the time of the call, because it comes and goes with the movies;
    // without one the answer is an empty string.
    main.MediaPlayerFile = [this] { return MediaPlayer ? MediaPlayer->FileName() : std::string(); };
    main.ClearMediaPlayerFile = [this] {
        if (MediaPlayer) MediaPlayer->SetFileName("");
    };
    main.ResetMediaPlayer = [this](bool keepVolume) { ResetMediaPlayer(MediaPlayer.get(), keepVolume); };
}

// Three of the hooks captured this form, so they must be emptied before it is destroyed, or a
// later call would reach a dead object. A hook added to InstallMovieHooks needs its line here too.
void TFZarnell1::UninstallMovieHooks() {
    auto& display = core::PictureDisplayHooks;
    display.ListViewFiles = nullptr;
    display.AskToThumbnailMovies = nullptr;
    display.ShowMovieThumbnailer = nullptr;
    display.ViewHasMoviesWithoutThumbnails = nullptr;
    auto& main = core::MainWindowHooks;
    main.MediaPlayerFile = nullptr;
    main.ClearMediaPlayerFile = nullptr;
    main.ResetMediaPlayer = nullptr;
}

}  // namespace mainwindow
