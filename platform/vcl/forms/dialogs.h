// dialogs.h — TOpenDialog (a file to open) and InputQuery (one line of text), run through the
// modal runner: kinds "OpenDialog" and "InputQuery"; a scripted answer's first text is the file
// name or the value.
#pragma once

#include <string>

#include "platform/vcl/forms/controls.h"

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
