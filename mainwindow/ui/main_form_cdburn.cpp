// main_form_cdburn.cpp — "Burn CD-ROM" (menu, tool button "Burn CD", the help tips' WM_CDBURN and
// the gallery wizard's "&CD Burn"): the burn wizard over the current folder and the tagged files,
// then the burner window with the job's files and, when the viewer goes along, the program's own
// files, the disc's thumbnail cache and "Autorun.INF" ("CD-ROM Burning Tips" is with the tool
// commands, main_form_tools.cpp).
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/base/program_globals.h"
#include "core/base/start_values.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/cd_burn_disc.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/os/special_folders.h"

namespace mainwindow {

namespace {

// Raises a counter for as long as it lives.
class CountedScope {
public:
    explicit CountedScope(int& counter) : counter_(counter) { ++counter_; }
    ~CountedScope() { --counter_; }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;

private:
    int& counter_;
};

}  // namespace

void TFZarnell1::RegisterCdBurnCommands() {
    if (PublishingHooks.RunCdBurnWizard && PublishingHooks.ShowCdBurning)
        Commands.Register(Command::BurnCd, [this] { MCDBurnClick(); });
}

void TFZarnell1::MCDBurnClick() {
    PauseShow();
    if (CdBurnGuard > 0) {
        core::AskMessageDlg("You can only have ONE \"Burn CD-ROM\" Wizard open at a time.", core::mtWarning,
                            core::mbOK);
        return;
    }
    const auto& hooks = PublishingHooks;
    if (!hooks.RunCdBurnWizard || !hooks.ShowCdBurning) return;
    CountedScope guard(CdBurnGuard);
    const std::string temp = core::GetTempFolder();
    std::vector<std::string> tagged;
    for (int i = 0; i < LBFileNames->Items().Count(); ++i)
        if (LBFileNames->Checked(i)) tagged.push_back(LBFileNames->Items()[i]);
    TCdBurnJob job;
    if (hooks.RunCdBurnWizard(Startup.CurrentFolder, MusicFileName, tagged, job)) {
        CountedScope burning(CdBurning);
        TCdProgramFiles where;
        const std::string programFolder = os::ProgramFolder();
        where.programFiles = CdProgramFiles(programFolder, core::HelpFilePath);
        where.tempFolder = temp;
        where.musicName = MusicFileName;
        const std::string autorun =
            job.includeViewer ? WriteAutorunFiles(job, temp, kCdProgramName) : std::string();
        hooks.ShowCdBurning(CdDiscFiles(job, where, autorun), job.volumeName, job.allFiles, job.totalKB);
    }
    // The cache was made for this disc only.
    browser::DeleteThumbnailCacheFiles(temp);
}

}  // namespace mainwindow
