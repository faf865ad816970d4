// menu_helpers.cpp — owner-drawn menu texts, menu copies and range deletion.
#include "core/desktop/menu_helpers.h"

#include <algorithm>

#include "core/base/windows_version.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/font.h"

namespace core {

namespace {

// Places and paints owner-drawn menu captions, copies menu items and trees, and deletes items by
// index. Drawing collects an item's facts, has colours and position worked out without touching
// the canvas, then fills and writes. The copying functions share one property copier and append to
// the menu that takes the new items. The range and clear functions end in one recursive delete,
// whose depth counter tells the top level, where the range applies, from the levels below it.
TColor Shifted(TColor rgb, int delta) {
    auto channel = [&](int shift) {
        // Channels are clamped one by one so that none spills into its neighbour: 240 + 80 gives
        // 255, and 40 - 80 gives 0.
        return std::clamp(static_cast<int>((rgb >> shift) & 0xFF) + delta, 0, 255);
    };
    return static_cast<TColor>(channel(0) | (channel(8) << 8) | (channel(16) << 16));
}

}  // namespace

MenuTextPlacement PlaceMenuItemText(const MenuItemFacts& item, const TRect& rect, int textWidth,
                                    int textHeight, bool selected, TColor brushColor,
                                    std::uint8_t versionClass) {
    MenuTextPlacement p;
    p.brushColor = brushColor;
    p.keepBrush = true;
    // The caller's brush survives for a selected, enabled item and for an unselected item without
    // a parent. A disabled item loses the highlight even while selected.
    if ((item.hasParent && !selected) || (selected && !item.enabled)) {
        // The desktop's style is always in use here: the themed classes take the bar colour.
        p.brushColor = versionClass >= 5 && versionClass <= 7 ? clMenuBar : clMenu;
        p.keepBrush = false;
    }
    p.format = item.rightToLeft ? (DT_RIGHT | DT_RTLREADING) : 0;
    p.bold = item.isDefault;
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    // Integer centring: a 14 pixel text in a 20 pixel row starts 3 pixels down. With an image the
    // text is not centred across but starts 8 pixels after the image column.
    p.top = rect.Top + (height - textHeight) / 2;
    p.left = item.hasImage ? rect.Left + item.imageListWidth + 8 : rect.Left + (width - textWidth) / 2;
    if (!item.enabled) {
        const TColor base = ColorToRGB(p.brushColor);
        p.embossed = true;
        p.lightColor = Shifted(base, 80);
        p.textColor = Shifted(base, -80);
        // Here the light colour serves both passes, so the darker shade is not used at all.
        if (selected && ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow)) p.textColor = p.lightColor;
    }
    return p;
}

void DrawMenuItemText(TMenuItem* item, TCanvas& canvas, const TRect& rect, bool selected, int imageListWidth,
                      bool rightToLeft) {
    if (!item) return;
    MenuItemFacts facts;
    facts.hasParent = item->Parent() != nullptr;
    facts.enabled = item->Enabled();
    facts.isDefault = item->Default();
    facts.hasImage = item->ImageIndex() != -1;
    facts.rightToLeft = rightToLeft;
    facts.imageListWidth = imageListWidth;
    // Bold has to be set before the caption is measured, because it changes the width that the
    // centring relies on.
    if (facts.isDefault) canvas.Font().SetStyle(canvas.Font().Style() | fsBold);
    const std::string caption = item->Caption();
    const TSize extent = canvas.TextExtent(caption);
    const MenuTextPlacement p = PlaceMenuItemText(facts, rect, extent.cx, extent.cy, selected,
                                                  canvas.Brush().Color(), GetWindowsVersionClass());
    canvas.Brush().SetColor(p.brushColor);
    canvas.FillRect(rect);
    canvas.Brush().SetStyle(bsSolid);
    const TColor fontColor = canvas.Font().Color();
    // With a clear brush the second text pass does not paint a background over the shifted first
    // pass.
    canvas.Brush().SetStyle(bsClear);
    TRect text(p.left, p.top, p.left + extent.cx, p.top + extent.cy);
    // An enabled item skips this block and is written once, in the font colour the canvas came
    // with.
    if (p.embossed) {
        TRect shifted(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
        canvas.Font().SetColor(p.lightColor);
        DrawText(canvas, caption, shifted, p.format | DT_NOCLIP);
        canvas.Font().SetColor(p.textColor);
    }
    DrawText(canvas, caption, text, p.format | DT_NOCLIP);
    canvas.Font().SetColor(fontColor);
}

void CopyMenuItemProps(const TMenuItem* source, TMenuItem* target) {
    if (!source || !target) return;
    target->SetCaption(source->Caption());
    target->SetChecked(source->Checked());
    target->SetDefault(source->Default());
    target->SetEnabled(source->Enabled());
    if (source->GroupIndex() > target->GroupIndex()) target->SetGroupIndex(source->GroupIndex());
    target->SetHint(source->Hint());
    target->SetImageIndex(source->ImageIndex());
    target->SetName(source->Name());
    target->SetRadioItem(source->RadioItem());
    target->SetShortCut(source->ShortCut());
    target->SetTag(source->Tag());
    target->SetVisible(source->Visible());
    target->OnClick = source->OnClick;
}

// A null source still yields a new item, left with its defaults, because CopyMenuItemProps returns
// at once.
void CloneMenuItem(const TMenuItem* source, TMenuItem*& copy) {
    copy = new TMenuItem(nullptr);  // owned by the menu it is added to
    CopyMenuItemProps(source, copy);
}

// The mode must match the real type of target, since the cast is unchecked; any value but 0 means
// a menu item. lastItem stays as it was when source has no sub-items.
void CopySubMenuItems(void* target, const TMenuItem* source, TMenuItem*& lastItem, std::uint8_t mode) {
    if (!target || !source) return;
    TMenuItem* parent =
        mode == 0 ? static_cast<TPopupMenu*>(target)->Items() : static_cast<TMenuItem*>(target);
    for (int i = 0; i < source->Count(); ++i) {
        TMenuItem* copy = nullptr;
        CloneMenuItem(source->Items(i), copy);
        parent->Add(copy);
        lastItem = copy;
    }
}

// Handles two levels itself and recurses for the items below them. Target must not be source
// itself: Count() is read again on each round and would keep growing with the copies.
void CopyMenuTree(const TMenuItem* source, TMenuItem* target) {
    if (!source || !target) return;
    CopyMenuItemProps(source, target);
    for (int i = 0; i < source->Count(); ++i) {
        const TMenuItem* sub = source->Items(i);
        TMenuItem* copy = nullptr;
        CloneMenuItem(sub, copy);
        target->Add(copy);
        for (int j = 0; j < sub->Count(); ++j) {
            TMenuItem* deeper = new TMenuItem(nullptr);
            copy->Add(deeper);
            CopyMenuTree(sub->Items(j), deeper);
        }
    }
}

void ClearSubMenuItems(TMenuItem* item, bool keepFirst) {
    if (!item) return;
    const int last = keepFirst ? 1 : 0;
    // Walking backwards keeps the indexes still to be visited unchanged after a deletion.
    for (int i = item->Count() - 1; i >= last; --i) {
        try {
            item->Delete(i);
        } catch (...) {
            // An item that cannot go is left; the walk goes on.
        }
    }
}

// On five items, the range 1 to 3 deletes 3, 2 and 1 and leaves the old 0 and 4. A depth other
// than 0 on entry would make the range be ignored; on normal return depth has its old value.
void DeleteMenuItemsInRange(TMenuItem* menu, int fromIndex, int toIndex, int& depth) {
    if (!menu) return;
    ++depth;
    for (int i = menu->Count() - 1; i >= 0; --i) {
        TMenuItem* item = menu->Items(i);
        const bool inRange =
            depth != 1 || fromIndex == -1 || (item->MenuIndex() >= fromIndex && item->MenuIndex() <= toIndex);
        if (!inRange) continue;
        // Sub-items go before their parent, all of them, because the range counts at depth 1
        // alone.
        if (item->Count() > 0) DeleteMenuItemsInRange(item, -1, -1, depth);
        menu->Delete(i);
    }
    --depth;
}

void DeleteMenuItemsInRange(TPopupMenu* menu, int fromIndex, int toIndex, int& depth) {
    if (menu) DeleteMenuItemsInRange(menu->Items(), fromIndex, toIndex, depth);
}

void ClearMenuItems(TMenuItem* menu) {
    int depth = 0;
    DeleteMenuItemsInRange(menu, -1, -1, depth);
}

void ClearMenuItems(TPopupMenu* menu) {
    int depth = 0;
    DeleteMenuItemsInRange(menu, -1, -1, depth);
}

void DeletePopupItemsInRange(TMenuItem* menu, int fromIndex, int toIndex) {
    int depth = 0;
    DeleteMenuItemsInRange(menu, fromIndex, toIndex, depth);
}

void DeletePopupItemsInRange(TPopupMenu* menu, int fromIndex, int toIndex) {
    int depth = 0;
    DeleteMenuItemsInRange(menu, fromIndex, toIndex, depth);
}

}  // namespace core
