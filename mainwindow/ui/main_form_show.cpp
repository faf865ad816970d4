// main_form_show.cpp — showing a file in the picture area.
#include "mainwindow/ui/main_form.h"

#include "controls/xp/xp_status_bar.h"
#include "core/ui/check_list_box.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

void TFZarnell1::ShowFile(const std::string& path, int) {
    try {
        ImageSourceLoaded->Picture().LoadFromFile(path);
        Viewer.CurrentFile = path;
        Viewer.FittedFileName.clear();
        PrepareFittedPicture(ImageSourceLoaded, true);
        Viewer.StopRequested = false;
        RunTransitionEffect(ProgramOptions().Effect);
        PlayVoiceMemoOrMusic(path);
        const auto slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        Viewer.CurrentIndex = LBFileNames->Items().IndexOf(name);
        StatusBar1->Panels()[0]->SetText(name);
    } catch (const std::exception&) {
        // A picture that cannot be read leaves the view as it was.
    }
}

}  // namespace mainwindow
