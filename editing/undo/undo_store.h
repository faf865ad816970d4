// undo_store.h — TUndoStore, the colour editor's applied states: up to 100 full-size pictures,
// each a bitmap file in the program's temporary folder kept open in its slot, with the position
// of the state shown, the number of valid states, and a running number for the file names. The
// oldest state goes first beyond 100; a save after an undo discards the states beyond it.
#pragma once

#include <array>
#include <memory>
#include <string>

class TBitmap;
class TFileStream;

namespace editing {

inline constexpr int kUndoSlots = 100;

class TUndoStore {
public:
    // `base` is the editor's undo base name; its states are base + "_" + number + ".bmp". An
    // empty base keeps nothing: every save fails.
    explicit TUndoStore(std::string base = {});
    ~TUndoStore();
    TUndoStore(const TUndoStore&) = delete;
    TUndoStore& operator=(const TUndoStore&) = delete;

    // Saving a state: the redo states are discarded, the oldest dropped when all 100 slots are
    // used, and `picture` written into a new file at the position. False when the file could
    // not be made or written (the temporary folder is full): the slot still counts.
    bool Save(TBitmap& picture);
    // Moves the position by `step` and reads that slot's picture into `picture`. False when it
    // cannot be read; `picture` is then as it was.
    bool Load(int step, TBitmap& picture);
    // Undo's first move: a state saved last is the one shown, so the position steps back to it.
    void BeginUndo();
    // Starting over: the revert file becomes slot 0's content, the later states are discarded,
    // position 1 and top 0, so the next undo loads the picture as it was loaded. False when the
    // revert file could not be copied.
    bool Revert(const std::string& revertFile);
    // The Undo and Redo buttons for the position and top; `redo` is kept as it is when the
    // position is at the start but states remain.
    void UpdateButtons(bool& undo, bool& redo) const;

    int Position() const { return position_; }
    int Top() const { return top_; }
    int Counter() const { return counter_; }
    bool JustSaved() const { return justSaved_; }
    void SetJustSaved(bool v) { justSaved_ = v; }
    // The file of a slot, "" when the slot holds none.
    std::string FileName(int slot) const;
    const std::string& Base() const { return base_; }

private:
    struct Slot {
        std::unique_ptr<TFileStream> stream;
        std::string name;
        bool complete = false;  // the whole picture was written
    };
    void Discard(Slot& slot);
    bool CreateSlot(Slot& slot);

    std::string base_;
    std::array<Slot, kUndoSlots> slots_;
    int position_ = 0;
    int top_ = 0;
    int counter_ = 0;
    bool justSaved_ = false;
};

}  // namespace editing
