// program_edits.cpp — drops, the program dialog and program icons for the editor windows.
#include "filetools/editors_ui/program_edits.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QObject>
#include <QUrl>

#include "core/base/shell_links.h"
#include "core/base/windows_version.h"
#include "formats/raster/raster_rows.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// Takes drops of local files on one line edit.
class DropFilter : public QObject {
public:
    // The line edit becomes the filter's parent, so Qt deletes the filter together with it and
    // nobody else has to own it.
    DropFilter(TEdit* edit, std::function<void(const std::string&)> taken)
        : QObject(edit->QtEdit()), edit_(edit), taken_(std::move(taken)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Drag moves need the same answer as the enter event, or the drop could be refused on the
        // way. Both event classes derive from QDropEvent, which makes the cast valid. Drags
        // without URLs go on to the line edit's own handling.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData() && e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::Drop) return false;
        auto* e = static_cast<QDropEvent*>(event);
        std::vector<std::string> files;
        if (e->mimeData())
            for (const QUrl& url : e->mimeData()->urls())
                if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
        e->acceptProposedAction();
        const std::string program = DroppedProgram(files);
        if (!program.empty()) {
            // The text is set before the callback runs, because the windows' callbacks read the
            // path back from the edit to draw its icon.
            edit_->SetText(program);
            if (taken_) taken_(program);
        }
        return true;
    }

private:
    TEdit* edit_;
    std::function<void(const std::string&)> taken_;
};

}  // namespace

// The last existing file wins: for a missing file, then B, then C, the result is C. It is empty
// when none exists.
std::string DroppedProgram(const std::vector<std::string>& files) {
    std::string chosen;
    for (std::string file : files) {
        if (!os::FileExists(file)) continue;
        // Each file is a copy, since both calls rewrite it in place. The shortcut comes first, so
        // that variables in its target are expanded too.
        core::ResolveIfShortcut(file, 3);
        core::ExpandEnvVars(file);
        chosen = file;
    }
    return chosen;
}

void AcceptProgramDrops(TEdit* edit, std::function<void(const std::string&)> taken) {
    QLineEdit* line = edit->QtEdit();
    line->setAcceptDrops(true);
    line->installEventFilter(new DropFilter(edit, std::move(taken)));
}

// The dialog opens in the current program's folder with that file preselected. Callers take an
// empty result as no choice.
std::string BrowseForProgram(const std::string& current) {
    return RunFileDialog("OpenDialog", nullptr, "Open", os::ParentOf(current),
                         "Program Files(*.exe);;All files (*)", [&](QFileDialog& dialog) {
                             dialog.setFileMode(QFileDialog::ExistingFile);
                             if (!current.empty()) dialog.selectFile(QString::fromStdString(current));
                         });
}

// A blank path clears the picture, so a row whose program was removed doesn't keep showing the old
// icon.
void ShowProgramIcon(TImage* image, const std::string& program) {
    if (!image) return;
    if (program.find_first_not_of(' ') == std::string::npos) {
        image->Picture().Assign(nullptr);
        image->Invalidate();
        return;
    }
    TBitmap icon;
    TColor key = ColorToRGB(clBtnFace);
    formats::GetFileIconBitmap(program, icon, nullptr, true, key, false);
    image->Picture().Assign(&icon);
    image->Invalidate();
}

}  // namespace filetools
