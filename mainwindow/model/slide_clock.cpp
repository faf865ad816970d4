// slide_clock.cpp — the slide timer, its waiting rules and the moves through the play order.
#include "mainwindow/model/slide_clock.h"

#include <algorithm>
#include <utility>

namespace mainwindow {

bool SlideMustWait(const SlideWaitFacts& f) {
    // Folder music does not hold the slide: the playing check counts only while music is not
    // wanted.
    if (!f.musicWanted && f.playVoiceClips && f.showUntilClipDone && f.musicPlayerPlaying) return true;
    if (f.showRunning && f.moviePlayerExists && f.moviePlayState != 0 && f.moviePlayState != 6) return true;
    return f.showRunning && f.gifShowsCurrentFile;
}

bool IsMusicWanted(const MusicFacts& f) {
    if (f.voiceClipsMustPlay && f.currentFileHasMemo) return false;
    return f.music && f.folderDriveReady && f.musicFileExists && f.showRunning;
}

std::string NextMusicFileName(const std::string& name,
                              const std::function<bool(const std::string&)>& exists) {
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    // An empty stem has no last character to read or cut off, so it is handled apart here and for
    // base.
    const char last = stem.empty() ? '\0' : stem.back();
    const int n = last >= '0' && last <= '9' ? last - '0' : 0;
    const std::string base = stem.empty() ? stem : stem.substr(0, stem.size() - 1);
    const int highest = n >= 8 ? n + 1 : 9;
    for (int k = n + 1; k <= highest; ++k) {
        const std::string candidate = base + std::to_string(k) + extension;
        if (exists(candidate)) return candidate;
    }
    return "Zarnell1.Wav";
}

PlayMove NextIndex(const PlayOrderState& order, bool quiet) {
    PlayMove m;
    if (order.count <= 0) return m;  // nothing to find
    // From -1 this gives 0. With 5 files, position 4 gives 5, which is past the end and wraps to
    // 0.
    m.index = std::max(order.currentIndex, -1) + 1;
    if (m.index > order.count - 1) {
        if (!quiet) {
            if (!order.looping) {
                m.stopShow = true;
                m.atEnd = true;
            }
            m.resort = !order.playListActive;
        }
        m.index = 0;
    }
    // Also true at the end of a pass, with index 0, so callers that treat the end differently must
    // test atEnd first.
    m.found = true;
    return m;
}

PlayMove PrevIndex(const PlayOrderState& order) {
    PlayMove m;
    const int last = order.count - 1;
    // From before the first, the step back starts at the last position: with 5 files, -1 becomes 4
    // and the answer is 3.
    m.index = order.currentIndex < 0 ? last : order.currentIndex;
    m.index -= 1;
    if (m.index < 0) {
        m.resort = !order.playListActive;
        m.index = last;
    }
    m.found = m.index >= 0;
    return m;
}

int PlayShowStartIndex(int currentIndex, int count) {
    const int last = count - 1;
    int index = currentIndex - 1;
    if (index < 0) index = last;
    // NextIndex from the last position would end the pass at once, so -1 stands in for it. With 5
    // files, current 3 gives 2, while current 0 goes by way of 4 to -1, and the next move reaches
    // 0.
    if (index == last) index = -1;
    return index;
}

void SlideClock::Tick(int ms) {
    const std::int64_t target = now_ + std::max(ms, 0);
    while (enabled_ && nextFire_ <= target) {
        now_ = nextFire_;
        // The next step is set before the handler runs, because the handler may set nextFire_
        // itself when it restarts the timer.
        nextFire_ += kIntervalMs;
        Timer1Timer();
    }
    // A nested Tick during the handler may have carried now_ beyond target; time must not go back.
    now_ = std::max(now_, target);
}

void SlideClock::ApplySlideDelay() {
    const int seconds = std::max(host_.DelaySeconds(), 0);
    SetSlideCountdown(seconds == 0 ? kZeroDelayMs : seconds * 1000);
}

void SlideClock::SetSlideCountdown(int ms) {
    countdown_ = reload_ = ms;
}

void SlideClock::ConsumeSlideCountdown(int ms) {
    countdown_ = std::max(countdown_ - ms, 0);
}

void SlideClock::SetSlideTimerEnabled(bool on) {
    // Only a change from off to on reloads, so callers that want a fresh start clear enabled_
    // first.
    if (on && !enabled_) {
        countdown_ = reload_;
        nextFire_ = now_ + kIntervalMs;
    }
    enabled_ = on;
}

void SlideClock::FireNow() {
    countdown_ = 0;
    Timer1Timer();
}

void SlideClock::ResumeAfterShow(int preloadCostMs) {
    // The due time is taken out even when no show runs, so it can't be counted twice.
    const std::int64_t due = std::exchange(slideDue_, -1);
    if (!host_.ShowRunning()) return;
    enabled_ = false;
    SetSlideTimerEnabled(true);
    const std::int64_t spent = std::max<std::int64_t>({due >= 0 ? now_ - due : 0, preloadCostMs, 0});
    if (reload_ < kIntervalMs) {
        ConsumeSlideCountdown(static_cast<int>(std::min<std::int64_t>(spent, reload_)));
        return;
    }
    // The steps already passed count whole; the next one comes where it would have come had
    // the timer run on through the show.
    const std::int64_t passed = spent / kIntervalMs * kIntervalMs;
    // With a reload of 3000 and 1250 ms spent, 1200 is taken off, leaving 1800, and the next step
    // comes in 50 ms. The 18th step then falls 1750 ms from now, 3000 ms after the slide was due.
    ConsumeSlideCountdown(static_cast<int>(std::min<std::int64_t>(passed, reload_)));
    nextFire_ = now_ + kIntervalMs - spent % kIntervalMs;
}

void SlideClock::Timer1Timer() {
    countdown_ -= kIntervalMs;
    if (countdown_ >= 1) return;
    countdown_ = reload_;

    if (SlideMustWait(host_.WaitFacts())) {
        // Waiting overwrites the reload with 500 ms, so the rules are checked again after five
        // steps; waiting_ records that the real delay must be restored before the next slide.
        enabled_ = false;
        SetSlideCountdown(kWaitStepMs);
        waiting_ = true;
        SetSlideTimerEnabled(true);
        return;
    }

    // The timer stays off while the slide is shown, so a Tick from a host callback moves time on
    // without firing this handler again, unless the timer has been restarted meanwhile.
    enabled_ = false;
    if (waiting_) {
        ApplySlideDelay();
        waiting_ = false;
    }
    const PlayOrderState order = host_.PlayOrder();
    const PlayMove move = Apply(NextIndex(order, false));
    // Apply has already set position 0 here; the position goes back to the last file, by the count
    // read before the move, and no slide is shown.
    if (move.atEnd) {
        host_.SetCurrentIndex(order.count - 1);
        host_.ShowCongratulations();
        host_.FocusFileList(true);
    } else if (move.found) {
        slideDue_ = now_;
        host_.ShowSlide(move.index);
        slideDue_ = -1;
        // If ResumeAfterShow ran during ShowSlide, the timer is already on and this call keeps its
        // shortened countdown.
        if (host_.ShowRunning()) SetSlideTimerEnabled(true);
    }
}

PlayMove SlideClock::Apply(const PlayMove& move) {
    if (move.stopShow) host_.StopShow();
    if (move.resort) host_.ResortPlayOrder();
    // The index is set last, since it refers to the list as sorted again.
    host_.SetCurrentIndex(move.index);
    return move;
}

void SlideClock::ForwardPhotos(int count) {
    if (!host_.PlayControlsEnabled()) return;
    const bool wasRunning = host_.ShowRunning();
    host_.StopSoundsUnlessMusicWanted();
    PlayMove move;
    bool atEnd = false;
    for (int i = 0; i < count; ++i) {
        // The play order is read afresh each round because Apply has just changed the position.
        // Only the last file reached is shown, and a count of 0 shows nothing.
        move = Apply(NextIndex(host_.PlayOrder(), false));
        atEnd = atEnd || move.atEnd;
    }
    if (move.found) {
        slideDue_ = now_;
        host_.ShowSlide(move.index);
        slideDue_ = -1;
    }
    // Unlike the timer's handler, a pass that ends here still shows the file reached after
    // wrapping, then congratulates if this call stopped a running show.
    if (wasRunning && !host_.ShowRunning() && atEnd) host_.ShowCongratulations();
}

void SlideClock::BackPhotos(int count) {
    if (!host_.PlayControlsEnabled()) return;
    host_.StopSoundsUnlessMusicWanted();
    PlayMove move;
    // PrevIndex does not ask for a stop, so wrapping backwards neither ends the show nor
    // congratulates.
    for (int i = 0; i < count; ++i) move = Apply(PrevIndex(host_.PlayOrder()));
    if (move.found) {
        slideDue_ = now_;
        host_.ShowSlide(move.index);
        slideDue_ = -1;
    }
}

}  // namespace mainwindow
