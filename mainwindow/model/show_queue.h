// show_queue.h — the one road by which a file is shown: requests that arrive while a show
// runs wait in a queue of which only the newest is served, the transition number is chosen
// (fixed, in sequence, or from a shuffled bag), and a message held back during the show is
// posted when it ends.
#pragma once

#include <string>
#include <vector>

#include "mainwindow/model/transitions/effects.h"

namespace mainwindow {

// The parts of showing a file that the main window carries out.
class ShowQueueHost {
public:
    virtual ~ShowQueueHost() = default;
    // Asked first, before anything of the shown file changes: false when the user keeps the
    // shown picture (its unsaved edits); nothing is shown then, and the requests waiting
    // behind this one are dropped with it.
    virtual bool MayReplaceShownPicture() { return true; }
    // The ".MOV" file the media player cannot open, handed to the shell: true when it took
    // the request (no picture is loaded then and no effect runs).
    virtual bool ShowMovieFallback(const std::string& path, int mode) = 0;
    // Focus, slide timer off, fitted copy marked stale, LoadImageIntoView. False (or an
    // exception) when the show failed: no effect runs and the effect number stays.
    virtual bool LoadForShow(const std::string& path, int mode) = 0;
    // GetEffectsMode: 0 the chosen effect, 1 in sequence, 2 random.
    virtual int EffectsMode() = 0;
    // The Effect option (mode 0).
    virtual int ChosenEffect() = 0;
    // StopRequested := false, then the transition of that number.
    virtual void RunEffect(int effect) = 0;
    // After the effect: pre-caching while a show runs, the splitters, the comment hint.
    virtual void AfterEffect() = 0;
    // No request waits any more: the slide timer runs again while a show runs.
    virtual void ShowEnded() = 0;
    virtual void PostPendingMessage(int message, int wParam) = 0;
};

class ShowQueue {
public:
    static constexpr int kNoMessage = -1;

    // `random` gives a uniform number in 0 .. n - 1; the random-effects bag is drawn with it.
    ShowQueue(ShowQueueHost& host, transitions::UniformSource random);

    // ShowFile(Path, Mode): Mode 0 selects the file in the thumbnail view, 1 in the files
    // list, 2 in both. Called while a show runs (from the host's callbacks), the request
    // only waits, and QueuedCount rises, which stops the running transition.
    void ShowFile(const std::string& path, int mode);

    // For LoadImageIntoView right before it decodes: when requests arrived meanwhile, all
    // but the newest are dropped and the answer is true (this load is stale: skip it).
    bool DropStaleRequests();

    // Message 0x40E: a message to post once the running show has ended.
    void SetPendingMessage(int message, int wParam);

    int ShowBusy() const { return busy_; }
    int QueuedCount() const { return queued_; }
    int EffectNumber() const { return effect_; }
    void SetEffectNumber(int effect) { effect_ = effect; }

    // RefillRandomEffects: 0 .. 24 and 1, 0, 6, 1, 0, 6 (None, Fade and Fizzle three times
    // each), 31 random swaps, then moved one by one, each time a random one of those left,
    // to the end of the queue. Called once when the window is first shown.
    void RefillRandomEffects();
    // NextRandomEffect: the first of the queue, refilled when it became empty.
    int NextRandomEffect();
    const std::vector<int>& RandomEffects() const { return randomEffects_; }

private:
    struct Request {
        std::string path;
        int mode = 0;
    };
    // Steps 2 to 7 of one show; answers nothing, failures are dropped there.
    void ShowOne(const std::string& path, int mode);
    int Random(int n);

    ShowQueueHost& host_;
    transitions::UniformSource random_;
    int busy_ = 0;
    int queued_ = 0;
    std::vector<Request> requests_;
    int effect_ = 0;
    std::vector<int> randomEffects_;
    int pendingMessage_ = kNoMessage;
    int pendingWParam_ = kNoMessage;
};

}  // namespace mainwindow
