// folder_preview_options.h — TFZarnellTVProperty2, "Folder Preview Properties": whether the
// folder popup is shown and how large its thumbnails are.
#pragma once

#include "core/ui/snap_form.h"

namespace controls {
class TxpButton;
class TxpRadioGroup;
}  // namespace controls

namespace filetools {

class TFZarnellTVProperty2 : public core::TSnapForm {
public:
    explicit TFZarnellTVProperty2(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellTVProperty2"; }

    controls::TxpRadioGroup* RGShow = nullptr;
    controls::TxpRadioGroup* RGThumbnail = nullptr;
    controls::TxpButton* BApply = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* BHelp = nullptr;
};

// The window over the two settings, modal: true on Apply, with both changed.
bool AskFolderPreviewSettings(bool& showPreview, int& thumbnailSize);

}  // namespace filetools
