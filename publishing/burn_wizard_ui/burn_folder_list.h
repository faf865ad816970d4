// burn_folder_list.h — the burn wizard's folder list: one line a folder with a check box, its
// size and its name, read-only.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/forms/controls.h"

class QTreeWidget;

namespace publishing {

class TBurnFolderList : public TWinControl {
public:
    explicit TBurnFolderList(TComponent* AOwner);

    void Clear();
    void AddItem(const std::string& sizeCaption, const std::string& name, bool checked);
    int Count() const;
    bool Checked(int index) const;
    // Fires OnTickChanged like a click does.
    void SetChecked(int index, bool checked);
    std::string SizeCaption(int index) const;
    void SetSizeCaption(int index, const std::string& caption);
    std::string Name(int index) const;

    // A tick changed, by the user or by the program.
    std::function<void(int index)> OnTickChanged;
    QTreeWidget* Tree() const { return tree_; }

private:
    QTreeWidget* tree_;
    bool filling_ = false;
};

}  // namespace publishing
