// dialogs.h — TOpenDialog (a file to open) and InputQuery (one line of text), run through the
// modal runner: kinds "OpenDialog" and "InputQuery"; a scripted answer's first text is the file
// name or the value.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/forms/controls.h"

class QFileDialog;
class QWidget;

// Runs a Qt file dialog through the modal runner as `kind`: the real one opens in `start` (a
// folder, or a file to preselect) with Qt's `filter` ("Pictures (*.jpg);;All files (*)"), and
// `setup` sets its modes before it is shown. A scripted answer's first text is the file. The
// chosen file, or empty when the user cancelled.
std::string RunFileDialog(const std::string& kind, QWidget* parent, const std::string& title,
                          const std::string& start, const std::string& filter,
                          const std::function<void(QFileDialog&)>& setup = {});

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);

    std::string Title;
    // The folder the dialog starts in; after a choice, the chosen file's folder (ending with "/").
    std::string InitialDir;
    // Description and patterns pairs, "Pictures|*.jpg;*.png|All files|*.*".
    std::string Filter;
    // The chosen file after Execute answered true.
    std::string FileName;

    bool Execute();

    // The filter in Qt's form: "Pictures (*.jpg *.png);;All files (*)".
    static std::string QtFilter(const std::string& filter);
};

// The input box: true when confirmed, with `value` (which also gives the starting text) changed.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
