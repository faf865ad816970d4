// comment_search.cpp — the comment search window's controls and handlers.
#include "mainwindow/ui/windows/comment_search.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "mainwindow/model/text_comments.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

// Builds the search window by hand and runs a search from text box to result list to main window.
// SetFileList must come first: it stores the folder, the entries and the callback that the other
// handlers read. BFirstClick then fills ListView1 with one row per match, the name in column 0 and
// the folder in column 1. RowClicked joins these two texts back into a path and hands it to the
// callback, so the rows themselves carry the result and no separate list of matches is kept.
TFZarnellSearch::TFZarnellSearch(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellSearch");
    SetCaption("Search All Photos' Comments");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(414);
    SetClientHeight(447);
    // With key preview the form's OnKeyDown sees keys before the focused control does, so Escape
    // closes the window even while the text box has the focus.
    SetKeyPreview(true);
    LTitle = NewControl<TLabel>(this, this, "LTitle", 8, 8, 398, 20);
    LTitle->SetCaption("Search All Photos' Comments");
    LTitle->Font().SetStyle(fsBold);
    LTitle->Font().SetSize(11);
    LSearch = NewControl<TLabel>(this, this, "LSearch", 8, 40, 80, 16);
    LSearch->SetCaption("Search Text:");
    ESearch = NewControl<TEdit>(this, this, "ESearch", 88, 36, 220, 22);
    BFirst = NewControl<TButton>(this, this, "BFirst", 316, 34, 90, 26);
    BFirst->SetCaption("&Search");
    BFirst->SetDefault(true);
    BFirst->SetHint("Search all files' comments to see which ones match the search text string you entered.");
    BFirst->SetShowHint(true);
    BFirst->OnClick = [this](TObject*) { BFirstClick(); };

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setGeometry(8, 68, 398, 250);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({"FileName", "Folder Location"});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // RowClicked builds the path from the texts of the row, so an edited cell would change which
    // file is opened.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->resizeSection(0, 180);
    QObject::connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        RowClicked(ListView1->indexOfTopLevelItem(item));
    });

    Memo1 = NewControl<TMemo>(this, this, "Memo1", 8, 326, 398, 113);
    Memo1->SetReadOnly(true);
    Memo1->SetColor(clNavy);
    Memo1->Font().SetColor(clWhite);
    Memo1->SetCaption(
        "Each file can have a text comment beside it.|Type a piece of text above and click \"Search\" to "
        "find every file in the files list whose comment contains it (capital and small letters count as the "
        "same).|Click a file in the list to bring that photo up to view.");
    // Has to come after SetCaption, as it works on the bars in the text the memo already holds.
    core::MemoBarsToLineBreaks(Memo1);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Zeroing the key marks it as handled, so no other control acts on the same Escape.
            key = 0;
            Close();
        }
    };
}

TFZarnellSearch::~TFZarnellSearch() = default;

// Takes the three values by value and moves them in, so the window keeps its own copy of the list.
// Rows already shown stay as they are until the next search.
void TFZarnellSearch::SetFileList(std::string folder, std::vector<std::string> entries,
                                  std::function<void(const std::string& path)> showFile) {
    folder_ = std::move(folder);
    entries_ = std::move(entries);
    showFile_ = std::move(showFile);
}

void TFZarnellSearch::BFirstClick() {
    // Cleared before searching, so a search without a match leaves an empty list rather than the
    // old rows.
    ListView1->clear();
    const std::vector<std::string> found =
        SearchComments(folder_, entries_, ESearch->Caption(), ReadTextComment);
    for (const std::string& name : found)
        ListView1->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(name), QString::fromStdString(folder_)}));
    if (!found.empty())
        core::AskMessageDlg(
            "There has been " + std::to_string(found.size()) +
                " files found that match your search text.\r\rPlease click on a file below in the "
                "list to bring that file up to view.",
            core::mtInformation, core::mbOK);
    else
        core::AskMessageDlg(
            "Your search text resulted in NO files found.\r\rThis means that NONE of the comments in the "
            "files "
            "currently shown in the files list have the text you were searching for.\r\rPlease re-enter the "
            "text "
            "string or exit.",
            core::mtInformation, core::mbOK);
}

void TFZarnellSearch::RowClicked(int row) {
    // Without a callback, or with a row outside the list, a click does nothing.
    if (row < 0 || row >= RowCount() || !showFile_) return;
    // Column 1 is the folder as it was when the search ran, so an old row still opens its own file
    // after SetFileList has changed folder_. The texts are joined without a separator: "/p/" and
    // "a.jpg" give "/p/a.jpg", which is why the folder must end in a slash.
    showFile_(RowText(row, 1) + RowText(row, 0));
}

int TFZarnellSearch::RowCount() const {
    return ListView1->topLevelItemCount();
}

std::string TFZarnellSearch::RowText(int row, int column) const {
    // Qt returns a null item for a row out of range; the caller then gets an empty string.
    const QTreeWidgetItem* item = ListView1->topLevelItem(row);
    return item ? item->text(column).toStdString() : std::string();
}

}  // namespace mainwindow
