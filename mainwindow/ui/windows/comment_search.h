// comment_search.h — TFZarnellSearch, "Search All Photos' Comments": searches the text comments
// of every file of the main window's files list for a text (case-blind, the comment files' font
// lines left out), lists the files found with their folder, and shows a file in the main window
// when its row is clicked. The search rules are model/text_comments'.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"

class QTreeWidget;
class TButton;
class TEdit;
class TLabel;
class TMemo;

namespace mainwindow {

class TFZarnellSearch : public core::TSnapForm {
public:
    explicit TFZarnellSearch(TComponent* AOwner);
    ~TFZarnellSearch() override;

    // The files list to search: its folder (ending in "/"), its entries in list order, and the
    // main window's showing of a file (folder + name).
    void SetFileList(std::string folder, std::vector<std::string> entries,
                     std::function<void(const std::string& path)> showFile);
    // "&Search": the list filled again, then the report.
    void BFirstClick();
    // A click on a result row.
    void RowClicked(int row);
    int RowCount() const;
    std::string RowText(int row, int column) const;

    TLabel* LTitle = nullptr;
    TLabel* LSearch = nullptr;
    TEdit* ESearch = nullptr;
    TButton* BFirst = nullptr;
    QTreeWidget* ListView1 = nullptr;
    TMemo* Memo1 = nullptr;

private:
    std::string folder_;
    std::vector<std::string> entries_;
    std::function<void(const std::string&)> showFile_;
};

}  // namespace mainwindow
