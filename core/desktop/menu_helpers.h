// menu_helpers.h — building menus at run time: the text of an owner-drawn menu item, copies of
// menu items and whole menu trees (the same commands appear in the menu bar, the pop-up menus
// and the tool-bar drop-downs), and deleting ranges of menu items.
//
// The menu items here carry no Break, HelpContext, OnDrawItem or OnMeasureItem; copies carry
// every property an item has.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

class TCanvas;
class TMenuItem;
class TPopupMenu;

namespace core {

// Where and how an owner-drawn item's caption goes (the drawing's pure part).
struct MenuTextPlacement {
    TColor brushColor = 0;  // the fill; unchanged (the highlight) for a selected, enabled item
    bool keepBrush = false;
    bool bold = false;    // the default item
    unsigned format = 0;  // DT_RIGHT | DT_RTLREADING in a right-to-left menu
    int left = 0;         // the text's top-left corner
    int top = 0;
    bool embossed = false;  // disabled: first pass one pixel right and down in `lightColor`
    TColor lightColor = 0;
    TColor textColor = 0;  // the colour of the main pass (disabled items only)
};
struct MenuItemFacts {
    bool hasParent = true;
    bool enabled = true;
    bool isDefault = false;
    bool hasImage = false;
    bool rightToLeft = false;
    int imageListWidth = 0;  // of the parent menu's image list
};
MenuTextPlacement PlaceMenuItemText(const MenuItemFacts& item, const TRect& rect, int textWidth,
                                    int textHeight, bool selected, TColor brushColor,
                                    std::uint8_t versionClass);

// Draws the item's caption for an owner-drawn menu (called from its draw handler).
void DrawMenuItemText(TMenuItem* item, TCanvas& canvas, const TRect& rect, bool selected,
                      int imageListWidth = 0, bool rightToLeft = false);

// Copies the properties (group index only upwards) and the click handler.
void CopyMenuItemProps(const TMenuItem* source, TMenuItem* target);
// A new owner-less item with Source's properties (no sub-items).
void CloneMenuItem(const TMenuItem* source, TMenuItem*& copy);
// Appends a copy of every direct sub-item of Source to Target (mode 0: Target is a pop-up menu,
// mode 1: a menu item); lastItem receives each new item in turn.
void CopySubMenuItems(void* target, const TMenuItem* source, TMenuItem*& lastItem, std::uint8_t mode);
// Source's properties to Target, then copies of the whole tree below Source appended to it.
void CopyMenuTree(const TMenuItem* source, TMenuItem* target);
// Deletes and frees the sub-items from the last to the first, with keepFirst all but the first.
void ClearSubMenuItems(TMenuItem* item, bool keepFirst);
// Deletes and frees, from the last to the first, the top-level items whose index lies in
// fromIndex..toIndex (fromIndex -1: all), each with everything below it. The caller sets depth
// to 0.
void DeleteMenuItemsInRange(TMenuItem* menu, int fromIndex, int toIndex, int& depth);
void DeleteMenuItemsInRange(TPopupMenu* menu, int fromIndex, int toIndex, int& depth);
void ClearMenuItems(TMenuItem* menu);
void ClearMenuItems(TPopupMenu* menu);
void DeletePopupItemsInRange(TMenuItem* menu, int fromIndex, int toIndex);
void DeletePopupItemsInRange(TPopupMenu* menu, int fromIndex, int toIndex);

}  // namespace core
