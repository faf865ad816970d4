// drop_state.h — whether the main window takes files dropped on it, and the stack of saved
// answers that every drag and every long load pushes and pops: while one runs, drops on the
// window and on the folder tree are refused. Once the window is destroyed nothing changes any
// more (a late pop from a handler that outlived it must not touch the gone window).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mainwindow {

class DropStateStack {
public:
    // Applies a state to the window and the tree (or to the window alone).
    std::function<void(std::uint8_t state)> ApplyToWindowAndTree;
    std::function<void(std::uint8_t state)> ApplyToWindow;

    // Pushes the present acceptance; answers it.
    std::uint8_t Push();
    // Takes the top value (0, refuse, when the stack is empty) and applies it; answers it.
    std::uint8_t Pop();
    // Stores the state and applies it to the window and the tree, or to the window alone.
    void SetDropAcceptance(std::uint8_t state);
    void SetWindowDropAcceptance(std::uint8_t state);
    void MarkDestroyed() { destroyed_ = true; }

    std::uint8_t Acceptance() const { return acceptance_; }
    std::size_t Depth() const { return saved_.size(); }
    bool Destroyed() const { return destroyed_; }

private:
    std::uint8_t acceptance_ = 1;
    std::vector<std::uint8_t> saved_;  // the top is the back
    bool destroyed_ = false;
};

// Folder-tree selections that arrive while a selection's load runs are folded into one more load.
class TreeSelectionLoads {
public:
    // A load is skipped while this is 1 or more (the window's re-layout raises it).
    int BlockCounter = 0;
    // A selection of the tree (hasNode false for the reload message): the first one loads, and loads
    // again once for all the selections that arrived meanwhile; a nested one only notes its path.
    void Selected(bool hasNode, const std::string& path, const std::function<void()>& load);
    int Depth() const { return depth_; }
    const std::vector<std::string>& Pending() const { return pending_; }

private:
    int depth_ = 0;
    std::vector<std::string> pending_;
};

}  // namespace mainwindow
