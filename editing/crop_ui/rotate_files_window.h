// rotate_files_window.h — TFZarnellRotateFiles, "Image Rotation Options": collects how the
// checked files are to be turned, flipped or mirrored and how they are written back; the main
// window's file command carries the choice out.
#pragma once

#include <optional>

#include "core/ui/snap_form.h"
#include "editing/crop/rotate_rules.h"

class TButton;
class TLabel;
class TMemo;

namespace controls {
class TxpRadioGroup;
}

namespace editing {

class TFZarnellRotateFiles : public core::TSnapForm {
public:
    explicit TFZarnellRotateFiles(TComponent* AOwner);
    ~TFZarnellRotateFiles() override;

    // "&Rotate Now": maps the three groups into the result and closes with 1, or refuses a
    // choice of NONE and NONE with the message (the dialog stays open).
    void RotateNow();
    const TRotateFilesChoice& Choice() const { return choice_; }

    TLabel* LHeading = nullptr;
    controls::TxpRadioGroup* RGDirection = nullptr;
    controls::TxpRadioGroup* RGOther = nullptr;
    controls::TxpRadioGroup* RGSave = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* BRotate = nullptr;
    TButton* BCancel = nullptr;

private:
    TRotateFilesChoice choice_;
};

// Shows the dialog modally: the choice after "&Rotate Now", nothing after "&Cancel".
std::optional<TRotateFilesChoice> AskRotateFilesOptions();

}  // namespace editing
