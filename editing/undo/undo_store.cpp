// undo_store.cpp — the colour editor's undo store over its temporary files.
#include "editing/undo/undo_store.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"

namespace editing {

TUndoStore::TUndoStore(std::string base) : base_(std::move(base)) {}

TUndoStore::~TUndoStore() {
    for (Slot& s : slots_) Discard(s);
}

void TUndoStore::Discard(Slot& slot) {
    if (!slot.stream && slot.name.empty()) return;
    slot.stream.reset();
    if (!slot.name.empty()) ::unlink(slot.name.c_str());
    slot.name.clear();
    slot.complete = false;
}

bool TUndoStore::CreateSlot(Slot& slot) {
    slot.name = base_ + "_" + std::to_string(counter_) + ".bmp";
    ++counter_;
    try {
        slot.stream = std::make_unique<TFileStream>(slot.name, fmCreate);
        return true;
    } catch (...) {  // the file cannot be made: the slot keeps its name and counts, but reads fail
        slot.stream.reset();
        return false;
    }
}

bool TUndoStore::Save(TBitmap& picture) {
    // The redo states beyond the position go.
    for (int i = std::max(position_, 0); i <= std::min(top_, kUndoSlots - 1); ++i) Discard(slots_[i]);
    if (position_ >= kUndoSlots) {
        Discard(slots_[0]);
        std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
        --position_;
    }
    Slot& slot = slots_[position_];
    bool ok = !base_.empty() && CreateSlot(slot);
    if (ok) {
        try {
            slot.stream->SetPosition(0);
            picture.SaveToStream(*slot.stream);
            slot.complete = true;
        } catch (...) {  // a full temporary folder: the caller tells the user
            ok = false;
        }
    }
    ++position_;
    top_ = position_;
    justSaved_ = true;
    return ok;
}

bool TUndoStore::Load(int step, TBitmap& picture) {
    position_ += step;
    if (position_ < 0 || position_ >= kUndoSlots || !slots_[position_].stream || !slots_[position_].complete)
        return false;
    try {
        TBitmap read;
        TFileStream& stream = *slots_[position_].stream;
        stream.SetPosition(0);
        read.LoadFromStream(stream);
        if (read.Width() == 0 || read.Height() == 0) return false;
        read.SetPixelFormat(pf24bit);
        picture.Assign(&read);
        return true;
    } catch (...) {  // a damaged or short state: the caller tells the user, the picture stays
        return false;
    }
}

void TUndoStore::BeginUndo() {
    if (justSaved_) --position_;
    justSaved_ = false;
}

bool TUndoStore::Revert(const std::string& revertFile) {
    justSaved_ = false;
    for (int i = 1; i < kUndoSlots; ++i) Discard(slots_[i]);
    position_ = 1;
    top_ = 0;
    Slot& first = slots_[0];
    first.complete = false;
    if (!first.stream) {
        Discard(first);
        if (base_.empty() || !CreateSlot(first)) return false;
    }
    try {
        TFileStream source(revertFile, fmOpenRead | fmShareDenyNone);
        first.stream->SetSize(0);
        first.stream->SetPosition(0);
        first.stream->CopyFrom(source, 0);
        first.complete = true;
        return true;
    } catch (...) {  // no revert file, or a full folder: the next undo reports it
        return false;
    }
}

void TUndoStore::UpdateButtons(bool& undo, bool& redo) const {
    if (position_ <= 0) {
        undo = false;
        if (top_ == 0) redo = false;
    } else {
        undo = true;
        redo = position_ < top_ - 1;
    }
}

std::string TUndoStore::FileName(int slot) const {
    if (slot < 0 || slot >= kUndoSlots) return {};
    return slots_[slot].name;
}

}  // namespace editing
