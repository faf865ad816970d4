// browse_context.h — TPopupDataInfo, the browse context: which panel a browse command acts on
// (the main window's, or the thumbnail view and tree of another window such as the print layout,
// the photo quilt or the play-list creator). The folder loader reads it; each window fills one
// for its own panel. References point into the window that filled the context, which outlives it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TControl;
class TForm;
class TMenuItem;
class TStringList;

namespace browser {
class TCoolListView;
class TTreeViewFolders;
struct TclvFileData;
}  // namespace browser

namespace core {

struct TPopupDataInfo {
    browser::TCoolListView* ListView = nullptr;
    browser::TTreeViewFolders* FolderTree = nullptr;  // may be nullptr
    std::uint8_t FillTree = 0;                        // 1: the loader opens the folder in the tree
    std::string* FolderRef = nullptr;                 // the panel's current folder
    TStringList* NamesRef = nullptr;                  // the full-name list
    std::vector<std::int32_t>* OrderRef = nullptr;    // the display order
    std::vector<browser::TclvFileData>* DataRef = nullptr;
    std::uint8_t IsMainWindow = 0;  // 1 only for the main window
    TForm* Owner = nullptr;
    TControl* FoldersPanel = nullptr;
    TControl* FolderLabel = nullptr;
    TControl* SubFoldersLabel = nullptr;
    TControl* FilesLabel = nullptr;  // nullptr on the main window
    TControl* ParentButton = nullptr;
    TMenuItem* ParentMenuItem = nullptr;
    TControl* DeleteButton = nullptr;
    TMenuItem* DeleteMenuItem = nullptr;
    // A copy of the folder when the context was filled; with the flag set the loader removes one
    // trailing "/" from the copy.
    std::uint8_t TrimFolderText = 0;
    std::string FolderText;
    TControl* RenameButton = nullptr;
    TMenuItem* RenameMenuItem = nullptr;
    // Called with the context after a browse-menu load; empty on the main window.
    std::function<void(TPopupDataInfo& context)> OnLoaded;
};

}  // namespace core
