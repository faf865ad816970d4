// voice_audio.h — the voice recorder's sound input and output over Qt Multimedia: recording
// mono PCM from the default input device into memory, and playing a memo from memory.
#pragma once

#include <memory>

#include "mainwindow/model/wave_memo.h"

namespace mainwindow {

std::unique_ptr<VoiceRecorderPort> MakeQtVoiceRecorder();
std::unique_ptr<VoicePlayerPort> MakeQtVoicePlayer();

}  // namespace mainwindow
