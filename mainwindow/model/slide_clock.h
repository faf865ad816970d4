// slide_clock.h — the slide show's timer on an injected clock: the 100 ms slide timer with
// its countdown and reload, the waits for voice clips, movies and GIF animations, and the
// moves through the play order (next and previous with looping and the end of a pass).
//
// Time only moves through Tick(ms): the program calls it from a real timer, tests from a
// fake clock. The clock owns no viewer state: it reads and changes the play position and
// asks for slides through SlideClockHost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mainwindow {

// What the waiting rules look at, read at each check.
struct SlideWaitFacts {
    bool musicWanted = false;          // IsMusicWanted
    bool playVoiceClips = false;       // the PlayVoiceClips option
    bool showUntilClipDone = false;    // "Show Photo until Voice clip complete"
    bool musicPlayerPlaying = false;   // the music player sounds (a memo when music is not wanted)
    bool showRunning = false;          // a slide show runs
    bool moviePlayerExists = false;    // the embedded movie player
    int moviePlayState = 0;            // 0 stopped, 2 playing, 6 closed, 3/4 ready
    bool gifShowsCurrentFile = false;  // a GIF player window shows CurrentFile
};

// True when the slide must stay: a voice clip sounds and should be heard to its end, an
// embedded movie is neither stopped nor closed, or a GIF player shows the current file.
bool SlideMustWait(const SlideWaitFacts& facts);

// The play order as the moves see it.
struct PlayOrderState {
    int currentIndex = -1;  // -1 before the first
    int count = 0;
    bool looping = false;         // the Looping option
    bool playListActive = false;  // a play list gives the order (it is never re-sorted)
};

// The outcome of a move through the play order, for the caller to carry out in this
// order: stop the show, sort the list again, then take `index`.
struct PlayMove {
    int index = -1;
    bool found = false;  // `index` names a file to show
    bool atEnd = false;  // a pass ended without Looping
    bool stopShow = false;
    bool resort = false;  // sort again by SortOrder (a random order is shuffled anew)
    bool operator==(const PlayMove&) const = default;
};

// NextIndex: one position on; past the last it wraps to 0, and unless `quiet` the pass
// ends: without Looping the show stops (atEnd), and the list is sorted again unless a
// play list is active. The quiet form (pre-caching) only wraps. An empty order finds nothing.
PlayMove NextIndex(const PlayOrderState& order, bool quiet);
// PrevIndex: one position back (from before the first: from the last); below 0 the list
// is sorted again (unless a play list is active) and the last position taken.
PlayMove PrevIndex(const PlayOrderState& order);
// The position PlayShow leaves before the first slide is due, so that the show starts at
// the current file (at the first file when there is none, or it is the first).
int PlayShowStartIndex(int currentIndex, int count);

// What IsMusicWanted looks at.
struct MusicFacts {
    bool voiceClipsMustPlay = false;  // the VoiceClipsMustPlay option
    bool currentFileHasMemo = false;  // FindVoiceMemo found one (only while PlayVoiceClips is on)
    bool music = false;               // the Music option
    bool folderDriveReady = false;
    bool musicFileExists = false;  // current folder + MusicFileName
    bool showRunning = false;
};
// IsMusicWanted: never over a voice memo that must play; otherwise with the Music option,
// a ready drive, the music file present and a show running.
bool IsMusicWanted(const MusicFacts& facts);

// NextMusicFile's choice of name: n is the digit that ends the name (0 when none); the
// numbers n + 1 … 9 (only n + 1 from 8 on) replace it in turn, and the first that
// `exists` in the current folder is taken, else "Zarnell1.Wav". So "Zarnell1.Wav" to
// "Zarnell9.Wav" play in turn with gaps skipped, and the sequence loops.
std::string NextMusicFileName(const std::string& musicFileName,
                              const std::function<bool(const std::string& name)>& exists);

class SlideClockHost {
public:
    virtual ~SlideClockHost() = default;
    virtual SlideWaitFacts WaitFacts() = 0;
    // The DelaySeconds option.
    virtual int DelaySeconds() = 0;
    virtual PlayOrderState PlayOrder() = 0;
    virtual void SetCurrentIndex(int index) = 0;
    virtual bool ShowRunning() = 0;
    // The button bar's Stop, which pauses the show (and switches this timer off).
    virtual void StopShow() = 0;
    virtual void ResortPlayOrder() = 0;
    // ShowFile of the file at `index` of the play order, in both lists (mode 2).
    virtual void ShowSlide(int index) = 0;
    // Hint 29, "CONGRATULATIONS, you have just completed the Slide Show." with its replay action.
    virtual void ShowCongratulations() = 0;
    virtual void FocusFileList(bool force) = 0;
    // Next and previous act only while the button bar's play controls are enabled.
    virtual bool PlayControlsEnabled() = 0;
    // All sounds stop unless folder music is wanted.
    virtual void StopSoundsUnlessMusicWanted() = 0;
};

class SlideClock {
public:
    static constexpr int kIntervalMs = 100;
    static constexpr int kWaitStepMs = 500;
    static constexpr int kZeroDelayMs = 75;

    explicit SlideClock(SlideClockHost& host) : host_(host) {}

    // Moves time on; the timer fires every 100 ms while it is on. May be called from the
    // host's callbacks (time spent loading a slide), which only moves time on.
    void Tick(int ms);
    std::int64_t Now() const { return now_; }

    // Countdown and reload := DelaySeconds x 1000, or 75 for 0 seconds.
    void ApplySlideDelay();
    void SetSlideCountdown(int ms);
    // Countdown -= ms, not below 0.
    void ConsumeSlideCountdown(int ms);
    // Switching a stopped timer on first reloads the countdown; the next event is 100 ms on.
    void SetSlideTimerEnabled(bool on);

    // Countdown := 0 and the timer's handler at once (PlayShow, ShowCurrentFile).
    void FireNow();
    // The end of ShowFile while a show runs: the timer starts again with its countdown
    // reloaded, less the time the show took since its slide was due (the load, the effect and
    // the pre-caching of the next file, as far as Tick told it) or at least the measured
    // pre-load cost (not below 0). The 100 ms steps go on from the moment the slide was due,
    // so a delay of whole seconds is kept to the step. With a delay under one step (0 seconds)
    // the timer simply starts again.
    void ResumeAfterShow(int preloadCostMs);

    // The timer's handler (Timer1Timer).
    void Timer1Timer();
    // ForwardPhotos / BackPhotos: Count positions on or back and show the file found.
    void ForwardPhotos(int count);
    void BackPhotos(int count);

    bool TimerEnabled() const { return enabled_; }
    // When the next 100 ms step is due (while the timer is on).
    std::int64_t NextTick() const { return nextFire_; }
    int Countdown() const { return countdown_; }
    int Reload() const { return reload_; }
    bool Waiting() const { return waiting_; }

private:
    // Carries out a move; answers it.
    PlayMove Apply(const PlayMove& move);

    SlideClockHost& host_;
    std::int64_t now_ = 0;
    std::int64_t nextFire_ = 0;
    bool enabled_ = false;
    int countdown_ = 0;
    int reload_ = 0;
    bool waiting_ = false;
    // When the slide being shown was due (-1: no slide of this clock is being shown).
    std::int64_t slideDue_ = -1;
};

}  // namespace mainwindow
