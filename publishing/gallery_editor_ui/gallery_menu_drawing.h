// gallery_menu_drawing.h — a form's menu bar whose item captions are drawn by the program's
// owner-drawn menu routine (DrawMenuItemText), so a disabled menu shows embossed as in the
// program's other owner-drawn menus.
#pragma once

class TMainMenu;

namespace publishing {

void OwnerDrawMenuBar(TMainMenu& menu);

}  // namespace publishing
