// help_key_file.h — for tests of windows with a Help button: a help file with one tip per given
// key, in place while the object lives, and the key of the tip the Help Tips window shows.
#pragma once

#include <QApplication>

#include <string>
#include <vector>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "tests/harness/fixtures.h"

namespace help_testing {

// Points the Help Tips window at the help file `path`, with novice hints kept quiet.
inline void UseHelpFile(const std::string& path) {
    controls::HelpTipsPath = path;
    controls::OnNoviceHintQuery = [](bool& allowed, int) { allowed = false; };
}

// Closes the Help Tips window and undoes UseHelpFile.
inline void CloseHelpTips() {
    delete controls::HelpTipsWindow();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controls::HelpTipsPath.clear();
    controls::OnNoviceHintQuery = nullptr;
    controls::ShutdownNoviceHints();
}

class HelpKeyFile {
public:
    explicit HelpKeyFile(std::vector<std::string> keys) : keys_(std::move(keys)) {
        std::string rtf =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\pard\\fs20 TipCategoriesStart\\par\n"
            "Windows\\par\n";
        for (const auto& k : keys_) rtf += "+" + k + "\\par\n";
        rtf += "TipCategoriesEnd\\par\n";
        for (const auto& k : keys_)
            rtf += "Tip # " + k + "\\par\n(Windows) " + k + "\\par\nAbout " + k + ".\\par\n";
        rtf += "}\n";
        UseHelpFile(dir_.Write("Tolvaro.rtf", rtf));
    }
    ~HelpKeyFile() { CloseHelpTips(); }
    HelpKeyFile(const HelpKeyFile&) = delete;
    HelpKeyFile& operator=(const HelpKeyFile&) = delete;

    // The key of the tip on show; "" while no Help Tips window is open.
    std::string ShownKey() const {
        const controls::TFZarnellTips* w = controls::HelpTipsWindow();
        if (!w) return {};
        const int tip = w->CurrentTip();
        return tip >= 1 && tip <= static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(tip - 1)]
                                                                 : "tip " + std::to_string(tip);
    }

private:
    testing_support::TempDir dir_;
    std::vector<std::string> keys_;
};

}  // namespace help_testing
