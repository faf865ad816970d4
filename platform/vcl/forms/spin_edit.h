// spin_edit.h — TSpinEdit: a whole-number edit with up and down arrows, kept within
// MinValue..MaxValue (both 0 means no limits), over a QSpinBox.
#pragma once

#include "platform/vcl/forms/controls.h"

class QSpinBox;

class TSpinEdit : public TWinControl {
public:
    explicit TSpinEdit(TComponent* AOwner);

    int Value() const;
    // Kept within the limits; a change fires OnChange.
    void SetValue(int v);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int Increment() const;
    void SetIncrement(int v);
    bool ReadOnly() const;
    // Read-only also stops the arrows, keys and wheel.
    void SetReadOnly(bool v);
    // A number that is not typed into: arrows, Up/Down keys and the wheel still change it.
    bool TypingAllowed() const;
    void SetTypingAllowed(bool v);
    // The text as shown or typed ("0001" while the user types it).
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;

    // Fired whenever the value changes, by the user or by the program.
    TNotifyEvent OnChange;
    // Fired for every edit the user types, also one that leaves the value as it was ("1" -> "01").
    TNotifyEvent OnTextEdited;

    QSpinBox* QtSpin() const { return spin_; }

private:
    void ApplyRange();
    QSpinBox* spin_;
    int min_ = 0, max_ = 0;
};
