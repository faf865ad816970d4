// movie_player.h — the movie player services of the viewer: the test load, a player embedded in
// a panel of a window, and starting, resetting and freeing it. Playback is Qt Multimedia's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "platform/vcl/forms/controls.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

namespace mainwindow {

// One player. With a parent widget its video fills the parent and follows its size; without one
// it plays no picture (and, muted, no sound).
class TMoviePlayer : public QObject {
public:
    explicit TMoviePlayer(QWidget* parent);
    ~TMoviePlayer() override;
    TMoviePlayer(const TMoviePlayer&) = delete;
    TMoviePlayer& operator=(const TMoviePlayer&) = delete;

    // Setting a file opens it, and plays it when AutoStart is on; "" closes it.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& file);
    bool AutoStart = true;

    void Play();
    void Stop();

    // The states in the player control's numbers: play 0 stopped, 1 paused, 2 playing; open 6
    // when the file is open, else 0; ready 4 complete, 3 interactive (buffering), else 0.
    int PlayState() const;
    int OpenState() const;
    int ReadyState() const;
    // Set when the file could not be opened or played.
    bool ErrorOccurred() const;

    // 0 … 1 (Qt's linear volume); Mute silences without changing it.
    float Volume() const;
    void SetVolume(float volume);
    void SetMute(bool mute);

    QVideoWidget* VideoWidget() const { return video_; }

    // The holder's key and mouse handlers see the keys and moves made over the video.
    TKeyPressEvent OnKeyPress;
    TMouseMoveEvent OnMouseMove;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    QVideoWidget* video_ = nullptr;  // owned by the parent widget; deleted with this player
    QWidget* parent_ = nullptr;
    std::string fileName_;
};

// The test load: false for an ASX play list, else whether the movie can be opened and a first
// frame decoded (within bounded time). Runs inside the nested shell-call guard.
bool CanPlayMovieFile(const std::string& file);

// Plays `file` in a player that fills `parent`. An existing player only gets the new file.
// A new one gets the holder's key and mouse handlers and the remembered volume, and `created`
// is set.
void EmbedMoviePlayer(const std::string& file, std::unique_ptr<TMoviePlayer>& player, QWidget* parent,
                      bool& created, TKeyPressEvent onKeyPress, TMouseMoveEvent onMouseMove);
// Inside the shell-call guard: the file, and play.
void PlayMovieFile(TMoviePlayer& player, const std::string& file);
bool HasMovieFile(const TMoviePlayer* player);
// Stops and closes the file. With keepVolume the player's volume is remembered for the next one.
void ResetMediaPlayer(TMoviePlayer* player, bool keepVolume);
// Stops, closes and frees the player; the shell-call guard is released.
void FreeMoviePlayer(std::unique_ptr<TMoviePlayer>& player, bool keepVolume);
// The nested shell-call guard, for the main window's own player work.
void BeginPlayerCall();
void EndPlayerCall();

// The remembered volume (unset until a player was reset or freed with keepVolume); for tests.
std::optional<float> RememberedMovieVolume();
void ForgetMovieVolume();

}  // namespace mainwindow
