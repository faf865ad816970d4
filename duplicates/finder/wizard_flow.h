// wizard_flow.h — the page flow of the search wizard as a state machine: its pages, its three
// modes, what "&Next" and "&Prev" lead to from every page, the options that the page-1 choices and
// the exact path set, and the three ways the wizard ends (mrYes finished, mrNo "Advanced Users",
// mrCancel). The window shows the page this machine names; the two checks that can keep a page
// (the custom folder, the appearance options) are asked through TWizardChecks.
#pragma once

#include <functional>

#include "duplicates/finder/search_options.h"

namespace duplicates {

enum class TWizardMode { Normal, Novice, Exact };

// The pages as the wizard numbers them.
inline constexpr int kWizardWelcomePage = 1, kWizardIntroPage = 2, kWizardWherePage = 3,
                     kWizardExcludePage = 4, kWizardTaggedPage = 5, kWizardHowPage = 6,
                     kWizardClosenessPage = 7, kWizardSettingsPage = 8, kWizardReadyPage = 9,
                     kWizardExactTunePage = 20, kWizardExactCameraPage = 21;
// The title of a page ("" for a number that is no page).
const char* WizardPageTitle(int page);

enum class TWizardEnd { None, Finished, Advanced, Cancelled };

struct TWizardChecks {
    // With "Specific Folder" chosen: does the folder exist? (When not, the check shows the warning.)
    std::function<bool(const TSearchOptions& options)> CustomFolderValid;
    // WarnAboutAppearanceOptions without a file list.
    std::function<bool(TSearchOptions& options)> AppearanceOptionsAllowed;
};

class TWizardFlow {
public:
    int Page() const { return page_; }
    TWizardMode Mode() const { return mode_; }
    TWizardEnd End() const { return end_; }
    bool PrevEnabled() const { return page_ != kWizardWelcomePage; }

    // "&Next" and "&Prev" over the options (which the exact path changes on its way to page 20).
    void Next(TSearchOptions& options, const TWizardChecks& checks);
    void Prev(TSearchOptions& options, const TWizardChecks& checks);
    // The page-1 modes: novice (appearance, brightness, Close Match) and exact (My Documents,
    // exact copies); each then goes on as "&Next" does.
    void StartNovice(TSearchOptions& options, const TWizardChecks& checks);
    void StartExact(TSearchOptions& options, const TWizardChecks& checks);
    // "Advanced Users", "&Cancel" and Esc.
    void Advanced() { end_ = TWizardEnd::Advanced; }
    void Cancel() { end_ = TWizardEnd::Cancelled; }

private:
    static bool FolderValid(const TSearchOptions& options, const TWizardChecks& checks);
    int page_ = kWizardWelcomePage;
    TWizardMode mode_ = TWizardMode::Normal;
    TWizardEnd end_ = TWizardEnd::None;
};

}  // namespace duplicates
