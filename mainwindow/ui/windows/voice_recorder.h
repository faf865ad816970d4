// voice_recorder.h — TFZarnellRecord, "Record Voice Memo": records, plays, cuts and saves the
// voice memo of a photo (the ".wav" beside it). The recording is edited in memory and written
// only by "Save"; sound goes through the recorder and player ports (Qt Multimedia in the program,
// fakes in tests). The arithmetic and the file handling are model/wave_memo's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "mainwindow/model/wave_memo.h"

class QSlider;
class TButton;
class TComboBox;
class TLabel;
class TMemo;
class TSpeedButton;
class TTimer;

namespace mainwindow {

class TFZarnellRecord : public core::TSnapForm {
public:
    explicit TFZarnellRecord(TComponent* AOwner);
    ~TFZarnellRecord() override;

    // The sound ports (the program's by default) and the hook that lets go of a memo the main
    // window's player holds.
    std::unique_ptr<VoiceRecorderPort> Recorder;
    std::unique_ptr<VoicePlayerPort> Player;
    std::function<void()> ReleaseFromPlayer;

    // The memo's path; given before showing.
    void SetVoiceFile(const std::string& path);
    const std::string& VoiceFile() const { return path_; }
    // The show handler: opens the memo, or starts a new one in the remembered quality.
    void OpenVoiceFile();

    // The player buttons.
    void PlayClick();
    void PauseClick();
    void StopClick();
    void NextClick();
    void PrevClick();
    void RecordClick();
    // The slider moved by the user (hundredths of a second).
    void SliderMoved(int value);
    void ShiftPressed();
    void ShiftReleased();
    void SBDeleteClick();
    void SBNewClick();
    void QualityChanged();
    void SBSaveClick();
    void SBDeleteFileClick();
    void TimerTick();

    const WaveMemo& Memo() const { return memo_; }
    bool Changed() const { return changed_; }
    int Rate() const { return rate_; }
    std::int64_t Position() const { return position_; }
    std::int64_t SelectionStart() const { return selStart_; }
    std::int64_t SelectionEnd() const { return selEnd_; }

    QSlider* TrackBar1 = nullptr;
    TLabel* LLength = nullptr;
    TLabel* LPosition = nullptr;
    TButton* BPlay = nullptr;
    TButton* BPause = nullptr;
    TButton* BStop = nullptr;
    TButton* BNext = nullptr;
    TButton* BPrev = nullptr;
    TButton* BRecord = nullptr;
    TSpeedButton* SBDelete = nullptr;
    TSpeedButton* SBNew = nullptr;
    TComboBox* CBBits = nullptr;
    TComboBox* CBRate = nullptr;
    TSpeedButton* SBSave = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SBDeleteFile = nullptr;
    TSpeedButton* SBHelpCrop = nullptr;
    TMemo* Memo1 = nullptr;
    TTimer* Timer1 = nullptr;

private:
    enum class Mode { Stopped, Playing, Paused, Recording };
    void BuildControls();
    void StartNewFile();
    // After every player action: the slider's range follows the memo.
    void ActionEnded();
    void EndRecording();
    void StopDevices();
    // Saves without closing; false when the save failed (reported).
    bool SaveNow();
    void ShowQualityOfMemo();
    std::string path_;
    WaveMemo memo_;
    int rate_ = 88000;
    bool changed_ = false;
    std::int64_t position_ = 0;
    std::int64_t playStart_ = 0;
    std::int64_t recordAt_ = 0;
    std::int64_t selStart_ = 0;
    std::int64_t selEnd_ = 0;
    int shiftHeld_ = 0;
    int timerUpdate_ = 0;
    int quietQuality_ = 0;
    Mode mode_ = Mode::Stopped;
    bool closing_ = false;
};

}  // namespace mainwindow
