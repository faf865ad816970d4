// main_form_show_controls.cpp — what the VCR button bar asks of the main window beyond the
// run control of the slide show (main_form_slideshow.cpp): the tools menu at the cursor.
#include <QCursor>

#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

void TFZarnell1::PopupToolsMenu() {
    TPopupMenu* menu = PopupMenu() ? PopupMenu() : PopupMenuBrowse;
    if (!menu) return;
    const QPoint at = QCursor::pos();
    menu->Popup(at.x(), at.y());
}

}  // namespace mainwindow
