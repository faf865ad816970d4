// main_form_show_road.h — the main window's side of the show queue (main_form_show.cpp).
#pragma once

#include <string>

#include "mainwindow/model/show_queue.h"

namespace mainwindow {

class TFZarnell1;

class ShowRoad : public ShowQueueHost {
public:
    explicit ShowRoad(TFZarnell1& form);
    ShowQueue& Queue() { return queue_; }

    bool MayReplaceShownPicture() override;
    bool ShowMovieFallback(const std::string& path, int mode) override;
    bool LoadForShow(const std::string& path, int mode) override;
    int EffectsMode() override;
    int ChosenEffect() override;
    void RunEffect(int effect) override;
    void AfterEffect() override;
    void ShowEnded() override;
    void PostPendingMessage(int message, int wParam) override;

    // Set by the load when it was skipped for a newer request.
    bool staleSkipped = false;
    // The measured cost of reading the next file back from the cache (ms).
    long long preloadCost = 0;

private:
    void PreCacheNext();

    TFZarnell1& form_;
    ShowQueue queue_;
};

}  // namespace mainwindow
