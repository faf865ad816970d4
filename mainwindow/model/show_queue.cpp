// show_queue.cpp — the queue of show requests and the choice of the transition.
#include "mainwindow/model/show_queue.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace mainwindow {

namespace {
constexpr int kLastEffect = transitions::kEffectCount - 1;
constexpr int kBagExtras[] = {1, 0, 6, 1, 0, 6};
}  // namespace

ShowQueue::ShowQueue(ShowQueueHost& host, transitions::UniformSource random)
    : host_(host), random_(std::move(random)) {}

void ShowQueue::ShowFile(const std::string& path, int mode) {
    Request request{path, mode};
    for (;;) {
        if (++busy_ > 1) {
            requests_.push_back(std::move(request));
            ++queued_;
            --busy_;
            return;
        }
        ShowOne(request.path, request.mode);
        --busy_;
        if (requests_.empty()) break;
        // Only the newest waiting request is served; the others are dropped.
        request = std::move(requests_.back());
        requests_.clear();
        queued_ = 0;
    }
    host_.ShowEnded();
    if (pendingMessage_ != kNoMessage) {
        const int message = pendingMessage_, wParam = pendingWParam_;
        pendingMessage_ = pendingWParam_ = kNoMessage;
        host_.PostPendingMessage(message, wParam);
    }
}

void ShowQueue::ShowOne(const std::string& path, int mode) {
    // A failure anywhere in a show ends it quietly, so the busy counter always comes down
    // again (a counter left above 0 would refuse every later close of the window).
    try {
        if (!host_.MayReplaceShownPicture()) {
            requests_.clear();
            queued_ = 0;
            return;
        }
        if (host_.ShowMovieFallback(path, mode)) return;
        queued_ = 0;
        if (!host_.LoadForShow(path, mode)) return;
        switch (host_.EffectsMode()) {
            case 2:
                effect_ = NextRandomEffect();
                break;
            case 0:
                effect_ = host_.ChosenEffect();
                break;
            default:
                break;  // in sequence: the number stays
        }
        host_.RunEffect(effect_);
        host_.AfterEffect();
        effect_ = effect_ >= kLastEffect || effect_ < 0 ? 0 : effect_ + 1;
    } catch (const std::exception&) {
        // Dropped without a message, as a failed show is.
    }
}

bool ShowQueue::DropStaleRequests() {
    if (requests_.empty()) return false;
    requests_.erase(requests_.begin(), requests_.end() - 1);
    return true;
}

void ShowQueue::SetPendingMessage(int message, int wParam) {
    pendingMessage_ = message;
    pendingWParam_ = wParam;
}

int ShowQueue::Random(int n) {
    return std::clamp(random_ ? random_(n) : 0, 0, n - 1);
}

void ShowQueue::RefillRandomEffects() {
    std::vector<int> bag;
    for (int e = 0; e <= kLastEffect; ++e) bag.push_back(e);
    bag.insert(bag.end(), std::begin(kBagExtras), std::end(kBagExtras));
    const int size = static_cast<int>(bag.size());
    for (int i = 0; i < size; ++i) {
        const auto a = static_cast<std::size_t>(Random(size));
        const auto b = static_cast<std::size_t>(Random(size));
        std::swap(bag[a], bag[b]);
    }
    while (!bag.empty()) {
        const auto pos = static_cast<std::size_t>(Random(static_cast<int>(bag.size())));
        randomEffects_.push_back(bag[pos]);
        bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(pos));
    }
}

int ShowQueue::NextRandomEffect() {
    if (randomEffects_.empty()) RefillRandomEffects();
    const int effect = randomEffects_.front();
    randomEffects_.erase(randomEffects_.begin());
    if (randomEffects_.empty()) RefillRandomEffects();
    return effect;
}

}  // namespace mainwindow
