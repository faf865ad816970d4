// voice_recorder.cpp — the voice recorder window's controls and handlers.
#include "mainwindow/ui/windows/voice_recorder.h"

#include <QSlider>

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "mainwindow/ui/windows/voice_audio.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Runs the voice memo window, where the buttons, the slider and a timer all work on one memo held
// in memory. mode_ says which device is busy, and position_, recordAt_ and the selection count
// samples while the slider counts hundredths of a second. New sound is spliced into the memo only
// when a recording ends, so whatever reads or replaces the memo stops the devices first. TimerTick
// brings the slider and labels up to date, and ActionEnded fits the slider's range to the memo.
// Two counters, timerUpdate_ and quietQuality_, mark changes made by the code so that the control
// handlers don't take them for the user's.
constexpr UINT kPlayFinished = 0x0400 + 1;

TButton* PlayerButton(TFZarnellRecord* f, const char* name, int l, const char* caption, const char* hint) {
    auto* b = NewControl<TButton>(f, f, name, l, 34, 52, 26);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

TSpeedButton* Speed(TFZarnellRecord* f, const char* name, int l, int t, int w, const char* caption,
                    const char* hint) {
    auto* b = NewControl<TSpeedButton>(f, f, name, l, t, w, 30);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

std::string FileNameOnly(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TFZarnellRecord::TFZarnellRecord(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRecord");
    SetCaption("Record Voice Memo");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(560);
    SetClientHeight(440);
    // The form sees keys before the focused control does, so Shift marks a selection and Escape
    // closes wherever the focus is.
    SetKeyPreview(true);
    Recorder = MakeQtVoiceRecorder();
    Player = MakeQtVoicePlayer();
    BuildControls();
    OnShow = [this](TObject*) { OpenVoiceFile(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_SHIFT) {
            ShiftPressed();
        } else if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };
    OnKeyUp = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_SHIFT) ShiftReleased();
    };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // closing_ keeps the question from being asked twice during one close. It is cleared when
        // a save fails, so the next attempt asks again, and when a memo is opened.
        if (closing_ || !changed_) return;
        closing_ = true;
        // Answer 1 is SAVE. With another answer the window closes and the changes are dropped.
        if (core::ShowMultiAsk(
                "Unsaved changes...", "Do you wish to save your changes to the voice file?",
                "You have made changes to your voice file. If you don't choose to save, then you "
                "will lose your new voice recording.",
                core::mtWarning, 2, "+&SAVE", "-&Cancel") == 1 &&
            !SaveNow()) {
            // The recording stays here rather than being lost with the window.
            canClose = false;
            closing_ = false;
        }
    };
    OnClose = [this](TObject*, TCloseAction&) {
        StopDevices();
        Timer1->SetEnabled(false);
    };
    SetMessageHandler(kPlayFinished, [this](TMessage&) {
        // The message is posted, so it may arrive after the user has paused or stopped. The mode
        // is then no longer Playing and position_ must stay as it is.
        if (mode_ != Mode::Playing) return;
        Player->Stop();
        position_ = memo_.LengthSamples();
        mode_ = Mode::Stopped;
        ActionEnded();
    });
}

TFZarnellRecord::~TFZarnellRecord() {
    // Ending a recording still uses the memo, the slider and the labels, so this has to happen
    // here, before the members are destroyed.
    StopDevices();
}

void TFZarnellRecord::BuildControls() {
    auto* station = NewControl<TLabel>(this, this, "LStation", 8, 8, 200, 18);
    station->SetCaption("Recording Station");
    station->Font().SetStyle(fsBold);
    BPrev = PlayerButton(this, "BPrev", 8, "|<", "Go to the start");
    BPlay = PlayerButton(this, "BPlay", 62, "Play", "Play the voice file");
    BPause = PlayerButton(this, "BPause", 116, "Pause", "Pause playing or recording");
    BStop = PlayerButton(this, "BStop", 170, "Stop", "Stop playing or recording");
    BNext = PlayerButton(this, "BNext", 224, ">|", "Go to the end");
    BRecord = PlayerButton(this, "BRecord", 278, "Rec", "Record at the current position");
    BRecord->Font().SetColor(clRed);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setGeometry(8, 66, 380, 30);
    // In hundredths of a second this is one minute, with steps of 0.1 s and a tick mark each
    // second. ActionEnded replaces the maximum and the tick interval once a memo is open.
    TrackBar1->setRange(0, 6000);
    TrackBar1->setSingleStep(10);
    TrackBar1->setTickInterval(100);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    // Qt sends valueChanged for setValue and for range changes too. Without the counter, each
    // timer refresh during playing would count as a move by the user and restart the sound.
    QObject::connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) {
        if (timerUpdate_ == 0) SliderMoved(v);
    });
    auto* length = NewControl<TLabel>(this, this, "LLengthTitle", 8, 104, 90, 16);
    length->SetCaption("Total Length:");
    LLength = NewControl<TLabel>(this, this, "LLength", 100, 104, 100, 16);
    auto* position = NewControl<TLabel>(this, this, "LPositionTitle", 200, 104, 110, 16);
    position->SetCaption("Current Position:");
    LPosition = NewControl<TLabel>(this, this, "LPosition", 312, 104, 100, 16);
    SBDelete = Speed(this, "SBDelete", 400, 66, 150, "&Delete Selected",
                     "Delete the SELECTED portion of the recording");

    auto* ops = NewControl<TLabel>(this, this, "LOperations", 8, 132, 200, 18);
    ops->SetCaption("Voice File Operations");
    ops->Font().SetStyle(fsBold);
    SBNew = Speed(this, "SBNew", 8, 152, 150, "&New Voice File", "Start fresh with a blank voice file");
    auto* quality = NewControl<TLabel>(this, this, "LQuality", 170, 132, 200, 18);
    quality->SetCaption("Quality/Size Settings");
    quality->Font().SetStyle(fsBold);
    CBBits = NewControl<TComboBox>(this, this, "CBBits", 170, 152, 180, 22);
    CBBits->SetStyle(csDropDownList);
    CBBits->Items().Add("8 Bit (Lower quality)");
    CBBits->Items().Add("16 Bit (Higher quality)");
    CBRate = NewControl<TComboBox>(this, this, "CBRate", 360, 152, 190, 22);
    CBRate->SetStyle(csDropDownList);
    CBRate->Items().Add("11 Khz - Telephone Quality");
    CBRate->Items().Add("22 Khz - Radio Quality");
    CBRate->Items().Add("44 Khz - CD Audio Quality");
    // Chosen before the OnChange handlers are attached below, so building the window can't bring
    // up the quality question.
    CBBits->SetItemIndex(0);
    CBRate->SetItemIndex(0);

    SBSave = Speed(this, "SBSave", 8, 194, 176, "&Save Voice File && Exit",
                   "Save the voice comment and exit to the main program window");
    SpeedButton1 = Speed(this, "SpeedButton1", 190, 194, 176, "&Exit To Main Program",
                         "Exit to main program window without changes");
    SBDeleteFile = Speed(this, "SBDeleteFile", 372, 194, 178, "&Delete Voice File && Exit",
                         "DELETE the voice comment and exit to the main program window");
    SBHelpCrop = Speed(this, "SBHelpCrop", 490, 8, 60, "Help", "Help");

    Memo1 = NewControl<TMemo>(this, this, "Memo1", 8, 234, 542, 198);
    Memo1->SetReadOnly(true);
    Memo1->SetColor(clBlue);
    Memo1->Font().SetColor(clWhite);
    Memo1->SetCaption(
        "To record a voice comment for this photo:|  1. Choose the quality you want (higher quality makes "
        "bigger files).|  2. Click \"New Voice File\".|  3. Click the red \"Rec\" button and speak.|  4. "
        "Click "
        "\"Stop\" when you are done.|  5. Click \"Save Voice File & Exit To Main Program\".||To add to a "
        "recording, move the slider (or use the buttons at either end of the player) to where the new part "
        "should go and record again: it is inserted there. To cut a part out, hold Shift while you move the "
        "slider over it, release Shift, then click \"Delete Selected\".||Nothing recorded? Check that a "
        "microphone is plugged in and not muted in the system's sound settings.");
    core::MemoBarsToLineBreaks(Memo1);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // Ten refreshes a second. OpenVoiceFile turns the timer on, and closing the window turns it
    // off.
    Timer1->SetInterval(100);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject*) { TimerTick(); };

    BPlay->OnClick = [this](TObject*) { PlayClick(); };
    BPause->OnClick = [this](TObject*) { PauseClick(); };
    BStop->OnClick = [this](TObject*) { StopClick(); };
    BNext->OnClick = [this](TObject*) { NextClick(); };
    BPrev->OnClick = [this](TObject*) { PrevClick(); };
    BRecord->OnClick = [this](TObject*) { RecordClick(); };
    SBDelete->OnClick = [this](TObject*) { SBDeleteClick(); };
    SBNew->OnClick = [this](TObject*) { SBNewClick(); };
    CBBits->OnChange = [this](TObject*) { QualityChanged(); };
    CBRate->OnChange = [this](TObject*) { QualityChanged(); };
    SBSave->OnClick = [this](TObject*) { SBSaveClick(); };
    SpeedButton1->OnClick = [this](TObject*) { Close(); };
    SBDeleteFile->OnClick = [this](TObject*) { SBDeleteFileClick(); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "voicecomments"); };
}

void TFZarnellRecord::SetVoiceFile(const std::string& path) {
    path_ = path;
}

// Decodes the file into memo_, and falls back to a blank memo when reading or decoding fails. The
// quality boxes are set before StartNewFile because that method takes the new format from them.
void TFZarnellRecord::OpenVoiceFile() {
    SetCaption("Record Voice Memo For [ " + FileNameOnly(path_) + " ]");
    changed_ = false;
    closing_ = false;
    bool missing = false;
    std::string error;
    const auto bytes = ReadWholeFile(path_, missing);
    if (!bytes || !DecodeWav(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), memo_, error)) {
        // No memo yet, or one that cannot be edited: a new one in the remembered quality.
        ++quietQuality_;
        CBBits->SetItemIndex(RememberedVoiceQuality().bitsIndex);
        CBRate->SetItemIndex(RememberedVoiceQuality().rateIndex);
        --quietQuality_;
        StartNewFile();
        // StartNewFile marks the memo as changed, but a blank one the user hasn't touched must not
        // bring up the save question on closing.
        changed_ = false;
    }
    rate_ = memo_.Format().sampleRate;
    ShowQualityOfMemo();
    position_ = 0;
    ActionEnded();
    Timer1->SetEnabled(true);
    TimerTick();
}

// Sets the boxes from the memo's format without starting QualityChanged. A rate that isn't in the
// list shows the remembered choice instead, and an unlisted sample size leaves its box as it was.
void TFZarnellRecord::ShowQualityOfMemo() {
    ++quietQuality_;
    const int rateIndex = VoiceRateIndex(rate_);
    CBRate->SetItemIndex(rateIndex >= 0 ? rateIndex : RememberedVoiceQuality().rateIndex);
    const int bitsIndex = VoiceBitsIndex(memo_.Format().bitsPerSample);
    if (bitsIndex >= 0) CBBits->SetItemIndex(bitsIndex);
    --quietQuality_;
}

void TFZarnellRecord::StartNewFile() {
    // A running recording is still inserted into the old memo here, in the old format. After the
    // Reset its bytes would land in the new memo and be read in the wrong format.
    StopDevices();
    changed_ = true;
    selStart_ = selEnd_ = 0;
    VoiceQuality q;
    // ItemIndex is -1 when nothing is chosen; that counts as the first entry.
    q.bitsIndex = std::max(0, CBBits->ItemIndex());
    q.rateIndex = std::max(0, CBRate->ItemIndex());
    memo_.Reset(q.Format());
    rate_ = memo_.Format().sampleRate;
    position_ = 0;
    ActionEnded();
}

// Works out the position from the busy device, then redraws. For a recording started at sample
// 11025 with 22050 bytes so far in 2-byte blocks, that is 11025 new samples and a position of
// 22050. The length shown includes them, although memo_ doesn't hold them yet. When stopped or
// between devices, position_ is shown as it stands.
void TFZarnellRecord::TimerTick() {
    ++timerUpdate_;
    std::int64_t length = memo_.LengthSamples();
    if (mode_ == Mode::Playing || mode_ == Mode::Paused) {
        position_ = std::min(length, playStart_ + Player->PlayedSamples());
    } else if (mode_ == Mode::Recording && memo_.Format().BlockAlign() > 0) {
        // The recording grows at the position it started from.
        const std::int64_t recorded = Recorder->RecordedBytes() / memo_.Format().BlockAlign();
        length += recorded;
        position_ = recordAt_ + recorded;
    }
    // Qt keeps the value within the slider's range, so a recording that runs past the maximum
    // leaves the slider at its right end until ActionEnded sets a new range.
    TrackBar1->setValue(SliderFromSamples(position_, rate_));
    LLength->SetCaption(SecondsText(length, rate_));
    LPosition->SetCaption(SecondsText(position_, rate_));
    --timerUpdate_;
}

// Moves position_, but no further than the end of the memo. While recording this has no lasting
// effect, since the next tick counts from recordAt_ again.
void TFZarnellRecord::SliderMoved(int value) {
    const std::int64_t target = SamplesFromSlider(value, rate_);
    position_ = std::min(target, memo_.LengthSamples());
    if (mode_ == Mode::Playing) {
        std::string error;
        // The player counts from the place it was started at, so playStart_ has to move together
        // with the restart or the next tick would jump.
        playStart_ = position_;
        Player->Play(memo_, position_, error);
    } else if (mode_ == Mode::Paused) {
        // A paused player would resume at the old place. Stopping it makes the next Play start
        // from the new position.
        Player->Stop();
        mode_ = Mode::Stopped;
    }
    if (shiftHeld_ > 0) selEnd_ = SelectionEndFromSlider(value, rate_);
}

void TFZarnellRecord::ShiftPressed() {
    // A held key repeats its key-down event. Only the first one sets the start of the selection;
    // the others would drag it along with the slider.
    if (shiftHeld_++ > 0) return;
    TrackBar1->setFocus();
    selStart_ = SamplesFromSlider(TrackBar1->value(), rate_);
    selEnd_ = selStart_;
}

void TFZarnellRecord::ShiftReleased() {
    if (shiftHeld_ == 0) return;
    // Set to 0 rather than counted down, because many repeated presses end in a single release.
    shiftHeld_ = 0;
    selEnd_ = SelectionEndFromSlider(TrackBar1->value(), rate_);
}

void TFZarnellRecord::PlayClick() {
    // Puts the new sound into the memo first. If it was recorded at the end, position_ now equals
    // the length, and the check below plays the memo from the start.
    if (mode_ == Mode::Recording) EndRecording();
    if (mode_ == Mode::Paused) {
        Player->Resume();
        mode_ = Mode::Playing;
        return;
    }
    if (position_ >= memo_.LengthSamples()) position_ = 0;
    std::string error;
    if (!Player->Play(memo_, position_, error)) {
        core::AskMessageDlg(error, core::mtWarning, core::mbOK);
        return;
    }
    playStart_ = position_;
    mode_ = Mode::Playing;
    // The player calls this from inside its sink's signal, and the answer to it is Player->Stop(),
    // which destroys that sink. Posting a message puts this off until the signal has returned.
    Player->OnFinished = [this] { PostMessage(this, kPlayFinished); };
}

void TFZarnellRecord::PauseClick() {
    if (mode_ == Mode::Playing) {
        Player->Pause();
        mode_ = Mode::Paused;
    } else if (mode_ == Mode::Recording) {
        // Pausing a recording ends it and inserts the sound. position_ is left just behind the new
        // part, so pressing Rec again carries on from there.
        EndRecording();
    }
    ActionEnded();
}

void TFZarnellRecord::StopClick() {
    if (mode_ == Mode::Recording) {
        EndRecording();
    } else if (mode_ == Mode::Playing || mode_ == Mode::Paused) {
        // Reads the player's progress one last time. After Stop it reports 0 samples, and the
        // position would fall back to where playing began.
        TimerTick();
        Player->Stop();
        mode_ = Mode::Stopped;
    }
    ActionEnded();
}

void TFZarnellRecord::NextClick() {
    // Stopping comes first because it may insert a recording, and only then is the memo's length
    // final.
    StopClick();
    position_ = memo_.LengthSamples();
    TimerTick();
}

void TFZarnellRecord::PrevClick() {
    StopClick();
    position_ = 0;
    TimerTick();
}

void TFZarnellRecord::RecordClick() {
    if (mode_ == Mode::Recording) return;
    if (mode_ != Mode::Stopped) {
        Player->Stop();
        mode_ = Mode::Stopped;
    }
    std::string error;
    if (!Recorder->Start(memo_.Format(), error)) {
        core::AskMessageDlg(error, core::mtWarning, core::mbOK);
        return;
    }
    // Set only once the device has started, so a failed start leaves an unchanged memo unchanged.
    changed_ = true;
    // The insertion point stays fixed while position_ runs ahead with the recording.
    recordAt_ = position_;
    mode_ = Mode::Recording;
}

// Takes the bytes from the recorder and inserts them at recordAt_. The position moves by what the
// memo really grew: with 22050 samples before, an insertion at 11025 and 5512 new ones, the length
// becomes 27562 and the position 16537.
void TFZarnellRecord::EndRecording() {
    const std::vector<std::uint8_t> recorded = Recorder->Stop();
    // Has to come before TimerTick, which in Recording mode would work out the position from a
    // recorder that is already empty.
    mode_ = Mode::Stopped;
    const std::int64_t before = memo_.LengthSamples();
    memo_.Insert(recordAt_, recorded);
    position_ = std::min(memo_.LengthSamples(), recordAt_ + (memo_.LengthSamples() - before));
    ActionEnded();
    TimerTick();
}

// Called before TimerTick where the length has changed, since the slider can't show a value above
// its old maximum. Lowering the maximum may move the slider by itself, hence the counter around
// it.
void TFZarnellRecord::ActionEnded() {
    const int maximum = VoiceSliderMaximum(memo_.LengthSamples());
    ++timerUpdate_;
    TrackBar1->setMaximum(maximum);
    TrackBar1->setTickInterval(std::max(1, VoiceSliderFrequency(maximum)));
    --timerUpdate_;
}

void TFZarnellRecord::StopDevices() {
    // A running recording is kept, not thrown away: EndRecording inserts it into the memo. The
    // ports are public and replaceable, so null ones are passed over.
    if (Recorder && Recorder->Recording()) EndRecording();
    if (Player) Player->Stop();
    mode_ = Mode::Stopped;
}

void TFZarnellRecord::SBDeleteClick() {
    changed_ = true;
    // Ends a running recording first, so that the cut works on the complete memo and no insertion
    // follows it.
    StopClick();
    memo_.Delete(selStart_, DeletionEnd(selEnd_, rate_));
    // The old sample range means nothing in the shortened memo, and the position may now lie
    // beyond its end.
    selStart_ = selEnd_ = 0;
    position_ = std::min(position_, memo_.LengthSamples());
    ActionEnded();
    TimerTick();
}

// Also reached from QualityChanged, when the boxes already hold the new choice, which StartNewFile
// then uses. In that case the user answers two questions, and Cancel at either one keeps the memo.
void TFZarnellRecord::SBNewClick() {
    if (core::ShowMultiAsk(
            "Erase current voice file?", "Do you want to ERASE the current voice file?",
            "If you want to record and save a new voice file, you will end up ERASING the current "
            "voice file.",
            core::mtWarning, 2, "+&ERASE", "-&Cancel") != 1) {
        // The boxes keep showing the quality of the memo that stays.
        ShowQualityOfMemo();
        return;
    }
    StartNewFile();
    TimerTick();
}

// A memo has one format for all its samples, so another quality needs a new memo. Any answer but
// the first sets the boxes back to the memo's own format.
void TFZarnellRecord::QualityChanged() {
    if (quietQuality_ > 0) return;
    if (core::ShowMultiAsk(
            "Changed voice settings...",
            "In order for the voice file to be recorded in the selected quality settings, you need "
            "to start a NEW VOICE FILE.\r\rPlease select option:",
            "", core::mtConfirmation, 2, "+&New Voice File", "-&Cancel") == 1)
        SBNewClick();
    else
        ShowQualityOfMemo();
}

bool TFZarnellRecord::SaveNow() {
    // The chosen quality is remembered even if the save fails, and becomes the starting choice for
    // the next photo without a memo.
    RememberedVoiceQuality() = {std::max(0, CBBits->ItemIndex()), std::max(0, CBRate->ItemIndex())};
    // Brings a recording still in progress into memo_, so that it is saved too.
    StopDevices();
    std::string error;
    if (!SaveVoiceMemo(path_, memo_, ReleaseFromPlayer, error)) {
        core::AskMessageDlg("An unexpected error occured while saving your Voice file.\r\r" + error +
                                "\r\rYou should exit this recorder and then re-enter it and try again.",
                            core::mtError, core::mbOK);
        return false;
    }
    // Cleared only after a successful save. The Close that follows in SBSaveClick then doesn't ask
    // about unsaved changes.
    changed_ = false;
    return true;
}

void TFZarnellRecord::SBSaveClick() {
    // A failed save keeps the recording here, so nothing is lost by the message.
    if (SaveNow()) Close();
}

void TFZarnellRecord::SBDeleteFileClick() {
    if (core::AskMessageDlg("Are you sure you want to DELETE the current Voice Comment file?",
                            core::mtConfirmation, core::mbYes | core::mbNo) != mrYes)
        return;
    StopDevices();
    // Comes after the devices have stopped and before Close, which would otherwise offer to save
    // the memo just deleted.
    changed_ = false;
    if (!DeleteVoiceMemo(path_, ReleaseFromPlayer))
        core::AskMessageDlg("The voice file could not be deleted.", core::mtError, core::mbOK);
    Close();
}

}  // namespace mainwindow
