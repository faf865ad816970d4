// report_dialogs.h — the small dialogs of the results pane: the file dialogs of Save List and Load
// List, and the find dialog that searches the report up or down.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/forms/forms.h"

class TButton;
class TEdit;
class TLabel;
class TRadioButton;

namespace duplicates {

// The report file to save to or load from, starting in `folder` with the name "SEARCH_DUP_1";
// empty when cancelled. Through the modal runner (kinds "SaveDialog" and "OpenDialog"; a
// scripted answer's first text is the file).
std::string AskReportFile(bool save, const std::string& folder);

// "Find": the text and the direction (down unless Up is chosen). Find Next runs the search and
// leaves the dialog open; Cancel closes it.
class TReportFindDialog : public TForm {
public:
    TReportFindDialog(TComponent* AOwner, std::function<bool(const std::string& text, bool down)> find);
    std::string ClassName() const override { return "TReportFindDialog"; }

    // Finds the text in the chosen direction (what Find Next does).
    void FindNext();

    TLabel* Label1 = nullptr;
    TEdit* EFind = nullptr;
    TRadioButton* RBUp = nullptr;
    TRadioButton* RBDown = nullptr;
    TButton* BFindNext = nullptr;
    TButton* BCancel = nullptr;

private:
    std::function<bool(const std::string& text, bool down)> find_;
};

}  // namespace duplicates
