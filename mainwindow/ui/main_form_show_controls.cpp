// main_form_show_controls.cpp — the run controls of the slide show that the VCR button bar calls.
#include "mainwindow/ui/main_form.h"

namespace mainwindow {

// The show road (timer, transitions, music) is not part of the window yet: the bar stays hidden
// and its calls change nothing.
void TFZarnell1::PlayShow() {}
void TFZarnell1::PauseShow() {}
void TFZarnell1::BackOnePhoto() {}
void TFZarnell1::ForwardOnePhoto() {}
void TFZarnell1::PopupToolsMenu() {}
void TFZarnell1::EnablePlayControls(bool) {}
void TFZarnell1::FocusFileList() {}

}  // namespace mainwindow
