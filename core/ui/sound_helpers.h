// sound_helpers.h — the program's short sounds and the stop of all sound output: the
// folder-music player that the main window keeps here, and the program's own sounds.
// Without an audio device (tests, a headless session) sounds fail silently.
#pragma once

#include <cstdint>
#include <string>

class QMediaPlayer;

namespace core {

// The folder-music player of the main window (it makes the player and hands it over;
// StopAllSounds frees it), or nullptr. A player whose "Tag" property is 1 has its
// position kept in BackgroundMusicPosition (milliseconds) when it is stopped.
extern QMediaPlayer* BackgroundMusicPlayer;
extern std::int32_t BackgroundMusicPosition;

// Stops and frees the music player, then stops any program sound.
void StopAllSounds();
// Stops all sounds, then plays the program sound `name` (asynchronous). The sounds are
// "<name>.wav" in the program's sounds folder ("sounds/" beside the executable, or
// ../share/k7tolvaro/sounds/) or the Qt resource ":/sounds/<name>.wav". An unknown name
// plays nothing.
void PlayResourceSound(const std::string& name);
// Plays one wave file (asynchronous); false when it cannot be played (no file, no
// audio device).
bool PlaySoundFile(const std::string& path);
// The file or resource path of a program sound, empty when there is none.
std::string FindProgramSound(const std::string& name);

}  // namespace core
