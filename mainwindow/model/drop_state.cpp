// drop_state.cpp — the drop-acceptance stack and the folding of tree selections.
#include "mainwindow/model/drop_state.h"

namespace mainwindow {

std::uint8_t DropStateStack::Push() {
    if (destroyed_) return acceptance_;
    saved_.push_back(acceptance_);
    return acceptance_;
}

std::uint8_t DropStateStack::Pop() {
    if (destroyed_) return acceptance_;
    std::uint8_t top = 0;
    if (!saved_.empty()) {
        top = saved_.back();
        saved_.pop_back();
    }
    SetDropAcceptance(top);
    return top;
}

void DropStateStack::SetDropAcceptance(std::uint8_t state) {
    if (destroyed_) return;
    acceptance_ = state;
    if (ApplyToWindowAndTree) ApplyToWindowAndTree(state);
}

void DropStateStack::SetWindowDropAcceptance(std::uint8_t state) {
    if (destroyed_) return;
    acceptance_ = state;
    if (ApplyToWindow) ApplyToWindow(state);
}

void TreeSelectionLoads::Selected(bool hasNode, const std::string& path, const std::function<void()>& load) {
    if (BlockCounter >= 1) return;
    ++depth_;
    if (depth_ >= 2 && hasNode) {
        pending_.push_back(path);
        --depth_;
        return;
    }
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    for (;;) {
        if (load) load();
        if (pending_.empty()) return;
        // The tree's selection is by now the latest one: one more load serves them all.
        pending_.clear();
    }
}

}  // namespace mainwindow
