// wizard_flow.cpp — the wizard's pages, modes and steps.
#include "duplicates/finder/wizard_flow.h"

namespace duplicates {

// Moves the wizard from page to page and writes the options that its modes imply. Next and Prev
// each hold two tables, one for the exact path (1, 3, 20, 21, 9) and one shared by normal and
// novice mode (1 to 9, where 7 and 8 are visited for an appearance search only). StartNovice and
// StartExact set the mode and options first and then take an ordinary Next step. The caller owns
// the options and passes them to each call, while the flow itself keeps just page, mode and end;
// once an end is set, Next and Prev do nothing.
const char* WizardPageTitle(int page) {
    switch (page) {
        case kWizardWelcomePage:
            return "Welcome to the Wizard:";
        case kWizardIntroPage:
            return "Duplicate Images Wizard";
        case kWizardWherePage:
            return "WHERE TO SEARCH:";
        case kWizardExcludePage:
            return "EXCLUDE FOLDERS:";
        case kWizardTaggedPage:
            return "CHECK TAGGED ONLY:";
        case kWizardHowPage:
            return "HOW TO SEARCH:";
        case kWizardClosenessPage:
            return "HOW CLOSE TO MATCH:";
        case kWizardSettingsPage:
            return "DUPLICATES SETTINGS:";
        case kWizardReadyPage:
            return "READY TO SEARCH:";
        case kWizardExactTunePage:
            return "Exact Match - Fine Tune";
        case kWizardExactCameraPage:
            return "Exact Match - Digital Cameras";
        default:
            return "";
    }
}

// Asks the callback for a specific folder only; any other scope passes. An empty callback also
// passes, since calling an empty std::function would throw.
bool TWizardFlow::FolderValid(const TSearchOptions& options, const TWizardChecks& checks) {
    if (options.Where != TSearchScope::SpecificFolder || !checks.CustomFolderValid) return true;
    return checks.CustomFolderValid(options);
}

namespace {

// The callback gets the options by reference and may change them even when it refuses, so a second
// try can succeed on the same page.
bool AppearanceAllowed(TSearchOptions& options, const TWizardChecks& checks) {
    return !checks.AppearanceOptionsAllowed || checks.AppearanceOptionsAllowed(options);
}

}  // namespace

void TWizardFlow::Next(TSearchOptions& options, const TWizardChecks& checks) {
    // After Finished, Advanced or Cancelled the page stays as it was, so a late button press
    // cannot restart the flow.
    if (end_ != TWizardEnd::None) return;
    if (mode_ == TWizardMode::Exact) {
        switch (page_) {
            case kWizardWelcomePage:
                page_ = kWizardWherePage;
                break;
            case kWizardWherePage:
                // Returning before the assignments below leaves the appearance options untouched
                // when the folder is refused.
                if (!FolderValid(options, checks)) return;
                // Exact copies are found by their bytes: the appearance options stay out of it.
                options.CompareTagged = false;
                options.MatchBright = false;
                options.WrongTint = false;
                options.CloseSize = false;
                options.OnlyRotated = false;
                options.Closeness = kExactMatch;
                page_ = kWizardExactTunePage;
                break;
            case kWizardExactTunePage:
                page_ = kWizardExactCameraPage;
                break;
            case kWizardExactCameraPage:
                page_ = kWizardReadyPage;
                break;
            case kWizardReadyPage:
                end_ = TWizardEnd::Finished;
                break;
            default:
                break;
        }
        // Without this return the normal table would act on the new page as well: a step from 1 to
        // 3 would run on to 4.
        return;
    }
    switch (page_) {
        case kWizardWelcomePage:
            page_ = kWizardIntroPage;
            break;
        case kWizardIntroPage:
            page_ = kWizardWherePage;
            break;
        case kWizardWherePage:
            if (FolderValid(options, checks)) page_ = kWizardExcludePage;
            break;
        case kWizardExcludePage:
            page_ = kWizardTaggedPage;
            break;
        case kWizardTaggedPage:
            page_ = kWizardHowPage;
            break;
        case kWizardHowPage:
            // The branch reads How at the moment of the step, so a method changed on page 6 takes
            // effect at once: 7 for appearance, 9 for the others.
            page_ = options.How == TSearchHow::Appearance ? kWizardClosenessPage : kWizardReadyPage;
            break;
        case kWizardClosenessPage:
            if (AppearanceAllowed(options, checks)) page_ = kWizardSettingsPage;
            break;
        case kWizardSettingsPage:
            page_ = kWizardReadyPage;
            break;
        case kWizardReadyPage:
            end_ = TWizardEnd::Finished;
            break;
        default:
            break;
    }
}

// The options are not const here because the appearance check on page 7 may change them on the way
// back too.
void TWizardFlow::Prev(TSearchOptions& options, const TWizardChecks& checks) {
    if (end_ != TWizardEnd::None) return;
    if (mode_ == TWizardMode::Exact) {
        switch (page_) {
            case kWizardWherePage:
                page_ = kWizardWelcomePage;
                break;
            case kWizardExactTunePage:
                // Going back does not restore the options that Next cleared on leaving page 3.
                page_ = kWizardWherePage;
                break;
            case kWizardExactCameraPage:
                page_ = kWizardExactTunePage;
                break;
            case kWizardReadyPage:
                page_ = kWizardExactCameraPage;
                break;
            default:
                break;
        }
        return;
    }
    switch (page_) {
        case kWizardIntroPage:
            page_ = kWizardWelcomePage;
            break;
        case kWizardWherePage:
            // Normal and novice mode check the folder in both directions; the exact table above
            // lets Prev leave page 3 unchecked.
            if (FolderValid(options, checks)) page_ = kWizardIntroPage;
            break;
        case kWizardExcludePage:
            page_ = kWizardWherePage;
            break;
        case kWizardTaggedPage:
            page_ = kWizardExcludePage;
            break;
        case kWizardHowPage:
            page_ = kWizardTaggedPage;
            break;
        case kWizardClosenessPage:
            if (AppearanceAllowed(options, checks)) page_ = kWizardHowPage;
            break;
        case kWizardSettingsPage:
            page_ = kWizardClosenessPage;
            break;
        case kWizardReadyPage:
            // Mirrors the branch on page 6, so the way back skips 7 and 8 just when the way
            // forward does; both must test the same condition.
            page_ = options.How == TSearchHow::Appearance ? kWizardSettingsPage : kWizardHowPage;
            break;
        default:
            break;
    }
}

// Novice mode has no table of its own: it takes the normal one, and How set to Appearance brings
// in pages 7 and 8. The final Next acts on the current page, so the call belongs on page 1.
void TWizardFlow::StartNovice(TSearchOptions& options, const TWizardChecks& checks) {
    mode_ = TWizardMode::Novice;
    options.How = TSearchHow::Appearance;
    options.MatchBright = true;
    options.Closeness = kCloseMatch;
    Next(options, checks);
}

// The mode must be set before Next, or the step from page 1 would lead to 2 instead of 3. My
// Documents is a starting value that page 3 may still change.
void TWizardFlow::StartExact(TSearchOptions& options, const TWizardChecks& checks) {
    mode_ = TWizardMode::Exact;
    options.Where = TSearchScope::MyDocuments;
    options.How = TSearchHow::ExactCopies;
    Next(options, checks);
}

}  // namespace duplicates
