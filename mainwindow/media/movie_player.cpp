// movie_player.cpp — players over QMediaPlayer, QAudioOutput and QVideoWidget.
#include "mainwindow/media/movie_player.h"

#include <QAudioOutput>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "core/base/system_helpers.h"
#include "mainwindow/media/movie_frames.h"
#include "platform/vcl/forms/keys.h"

namespace mainwindow {
namespace {

// The volume the user last played at, handed to the next embedded player. Players here share
// no system volume, so the program carries it from one to the next.
std::optional<float>& VolumeMemory() {
    // Created on the first call and shared by every player in the process. It stays empty until
    // ResetMediaPlayer stores a volume, so callers test it before they read it.
    static std::optional<float> memory;
    return memory;
}

}  // namespace

// Without a parent the whole video part is skipped and video_ stays null. With one, the filter
// goes on two widgets: the parent for its resizes, the video widget for keys and mouse moves.
TMoviePlayer::TMoviePlayer(QWidget* parent)
    : player_(std::make_unique<QMediaPlayer>()), audio_(std::make_unique<QAudioOutput>()), parent_(parent) {
    player_->setAudioOutput(audio_.get());
    if (parent) {
        video_ = new QVideoWidget(parent);
        video_->setGeometry(parent->rect());
        // Without tracking, Qt sends move events only while a button is held, and OnMouseMove
        // would see nothing but drags.
        video_->setMouseTracking(true);
        video_->installEventFilter(this);
        parent->installEventFilter(this);
        player_->setVideoOutput(video_);
        video_->show();
    }
}

// Destroy the player before its parent widget: parent_ and video_ are plain pointers, and both are
// used here.
TMoviePlayer::~TMoviePlayer() {
    player_->stop();
    // The output is detached before the widget is deleted, so the media player never holds a
    // widget that is gone.
    player_->setVideoOutput(static_cast<QObject*>(nullptr));
    if (parent_) parent_->removeEventFilter(this);
    delete video_;
}

// The name is stored before Qt has looked at the file, so FileName() tells what was asked for, not
// that it opened. Loading goes on after the return; OpenState, ReadyState and ErrorOccurred follow
// its progress.
void TMoviePlayer::SetFileName(const std::string& file) {
    fileName_ = file;
    if (file.empty()) {
        player_->stop();
        player_->setSource(QUrl());
        return;
    }
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
    if (AutoStart) player_->play();
}

void TMoviePlayer::Play() {
    player_->play();
}

void TMoviePlayer::Stop() {
    player_->stop();
}

int TMoviePlayer::PlayState() const {
    switch (player_->playbackState()) {
        case QMediaPlayer::PlayingState:
            return 2;
        case QMediaPlayer::PausedState:
            return 1;
        default:
            return 0;
    }
}

// A movie that has played to its end still counts as open, since its source stays set. Loading, no
// media and invalid media answer 0.
int TMoviePlayer::OpenState() const {
    const auto s = player_->mediaStatus();
    return (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferingMedia ||
            s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::EndOfMedia)
               ? 6
               : 0;
}

int TMoviePlayer::ReadyState() const {
    switch (player_->mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::EndOfMedia:
            return 4;
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::StalledMedia:
            return 3;
        default:
            return 0;
    }
}

// As loading continues after SetFileName returns, false just after that call does not yet prove
// that the file plays.
bool TMoviePlayer::ErrorOccurred() const {
    return player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia;
}

float TMoviePlayer::Volume() const {
    return audio_->volume();
}

void TMoviePlayer::SetVolume(float volume) {
    audio_->setVolume(volume);
}

void TMoviePlayer::SetMute(bool mute) {
    audio_->setMuted(mute);
}

// Watches without consuming: the base class answers false, so each event still reaches its widget.
// The video widget is in no layout, which is why its geometry is copied from the parent by hand.
bool TMoviePlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent_ && event->type() == QEvent::Resize && video_) {
        video_->setGeometry(parent_->rect());
    } else if (watched == video_) {
        if (event->type() == QEvent::KeyPress && OnKeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Only a single ASCII character fits the char handed on. "a" (97) passes; "é" (233)
            // and keys without text, such as the arrows, are not reported.
            if (text.size() == 1 && text[0].unicode() < 128) {
                char key = char(text[0].unicode());
                OnKeyPress(nullptr, key);
            }
        } else if (event->type() == QEvent::MouseMove && OnMouseMove) {
            auto* m = static_cast<QMouseEvent*>(event);
            // Reported in the parent's coordinates, as the holder's own view would see them.
            const QPoint p = video_->mapTo(parent_, m->position().toPoint());
            OnMouseMove(nullptr, ShiftStateFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
        }
    }
    return QObject::eventFilter(watched, event);
}

bool CanPlayMovieFile(const std::string& file) {
    core::BeginShellCallNested();
    const bool ok = CanDecodeMovie(file);
    core::EndShellCallNested();
    return ok;
}

// When a player exists, the parent and both handlers are ignored and `created` keeps its value, so
// the caller clears it beforehand.
void EmbedMoviePlayer(const std::string& file, std::unique_ptr<TMoviePlayer>& player, QWidget* parent,
                      bool& created, TKeyPressEvent onKeyPress, TMouseMoveEvent onMouseMove) {
    if (!player) {
        player = std::make_unique<TMoviePlayer>(parent);
        player->AutoStart = true;
        player->OnKeyPress = std::move(onKeyPress);
        player->OnMouseMove = std::move(onMouseMove);
        // Set before the file is opened below, because AutoStart begins playback there and the
        // first sound should already have the remembered volume.
        if (VolumeMemory()) player->SetVolume(*VolumeMemory());
        created = true;
    }
    player->SetFileName(file);
}

// The explicit Play starts the movie even when AutoStart is off.
void PlayMovieFile(TMoviePlayer& player, const std::string& file) {
    core::BeginShellCallNested();
    player.SetFileName(file);
    player.Play();
    core::EndShellCallNested();
}

bool HasMovieFile(const TMoviePlayer* player) {
    return player && !player->FileName().empty();
}

// The player object stays alive with its handlers and can take another file. Without keepVolume, a
// volume remembered earlier is left as it was.
void ResetMediaPlayer(TMoviePlayer* player, bool keepVolume) {
    if (!player) return;
    if (keepVolume) VolumeMemory() = player->Volume();
    player->SetFileName("");
}

// The null check also keeps a second call from releasing the guard once more.
void FreeMoviePlayer(std::unique_ptr<TMoviePlayer>& player, bool keepVolume) {
    if (!player) return;
    ResetMediaPlayer(player.get(), keepVolume);
    player.reset();
    core::EndShellCallNested();  // never below 0
}

void BeginPlayerCall() {
    core::BeginShellCallNested();
}

void EndPlayerCall() {
    core::EndShellCallNested();
}

std::optional<float> RememberedMovieVolume() {
    return VolumeMemory();
}

// The next embedded player then starts at its audio output's own volume.
void ForgetMovieVolume() {
    VolumeMemory().reset();
}

}  // namespace mainwindow
