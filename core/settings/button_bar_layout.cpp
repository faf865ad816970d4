// button_bar_layout.cpp — the button bar's stored layout and options, and its rebuilding.
#include "core/settings/button_bar_layout.h"

#include <algorithm>

#include "core/base/text_helpers.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/registry.h"

namespace core {

namespace {

// Keeps the button bar's layout and options in the registry and rebuilds the bar from them.
// Designed buttons stay in the model as hidden templates; each layout item becomes a newly made
// button that copies its template, and a rebuild first discards the made ones. Items are inserted
// at the front, so both the saved and the default layout are walked from last to first. Saving the
// items deletes the key that also holds the options, so options that should survive must be saved
// afterwards.
bool SameText(const std::string& a, const std::string& b) {
    return os::AsciiUpper(a) == os::AsciiUpper(b);
}

// Limits template lookups to designed buttons, so that a copy already on the bar is never copied
// again.
bool IsDesigned(const BarButton& b) {
    return b.tag == kFallbackButtonTag || b.tag == kDesignedButtonTag;
}

}  // namespace

void SaveButtonBarOptions(const ButtonBarOptions& options) {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKey(kButtonBarKey, true)) return;
        reg.WriteBool("Show2Rows", options.show2Rows);
        reg.WriteBool("ShowLarge", options.showLarge);
        reg.WriteBool("ShowCaptions", options.showCaptions);
        reg.WriteBool("AutoHide", options.autoHide);
        reg.CloseKey();
    } catch (...) {
        // The layout is a preference: when the store cannot be written, the old layout stays and the bar
        // works as shown.
    }
}

ButtonBarOptions LoadButtonBarOptions(const ButtonBarOptions& current) {
    ButtonBarOptions read = current;
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKey(kButtonBarKey, true)) return read;
        read.show2Rows = reg.ReadBool("Show2Rows");
        read.showLarge = reg.ReadBool("ShowLarge");
        read.showCaptions = reg.ReadBool("ShowCaptions");
        read.autoHide = reg.ReadBool("AutoHide");
    } catch (...) {
        // The value that failed and those after it keep the caller's values.
    }
    return read;
}

bool SaveButtonBarItems(const std::vector<std::string>& captions) {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        // Deleting first keeps numbered values of a longer, older layout from staying behind the
        // new ones.
        reg.DeleteKey(kButtonBarKey);
        if (!reg.OpenKey(kButtonBarKey, true)) return false;
        reg.WriteInteger("MaxCount", static_cast<std::int32_t>(captions.size()));
        // Value names count from 1: three captions give MaxCount 3 and the values "1", "2" and
        // "3", as LoadButtonBar reads them.
        for (std::size_t i = 0; i < captions.size(); ++i) reg.WriteString(std::to_string(i + 1), captions[i]);
        reg.CloseKey();
        return true;
    } catch (...) {
        // A store that cannot be written is reported as false; the caller keeps the bar as it is.
        return false;
    }
}

const std::vector<std::string>& DefaultButtonBarNames() {
    static const std::vector<std::string> names = {
        "TBPlay", "TBPause",      "TBBack",  "TBForward", "|",      "TBSort",   "TBZarnell",
        "|",      "TBProperties", "TBPrint", "|",         "TBZoom", "TBPuzzle", "TBOptions"};
    return names;
}

bool AddButtonBarItem(ButtonBar& bar, const std::string& item) {
    BarButton b;
    b.tag = kMadeButtonTag;
    if (item == kVerticalDivider) {
        b.style = BarButtonStyle::Divider;
        b.autoSize = false;
        b.width = 16;
        b.hint = "Vertical divider bar";
        b.showHint = true;
    } else if (item == kBlankSpace) {
        b.autoSize = true;
        b.width = 12;
        b.hint = "Space between buttons";
        b.showHint = false;
        b.enabled = false;
        b.down = true;
    } else {
        // The template is found by caption, because that is what the saved layout stores. Its
        // hidden state is not copied: the new button keeps the default visible = true, although
        // ClearButtonBar has hidden the template.
        const auto it = std::find_if(bar.buttons.begin(), bar.buttons.end(), [&](const BarButton& d) {
            return IsDesigned(d) && SameText(d.caption, item);
        });
        if (it == bar.buttons.end()) return false;
        b.enabled = it->enabled;
        b.caption = it->caption;
        b.hint = it->hint;
        b.showHint = true;
        b.imageIndex = it->imageIndex;
        b.dropdownMenu = it->dropdownMenu;
        b.onClick = it->onClick;
        b.width = it->width;
        b.autoSize = true;
    }
    // Inserting invalidates the iterator into the vector, so everything needed from the template
    // has to be copied before this.
    bar.buttons.insert(bar.buttons.begin(), std::move(b));
    return true;
}

void ClearButtonBar(ButtonBar& bar) {
    // Runs from the end so that an erase shifts only buttons already handled. The test comes
    // before the decrement, which lets the unsigned index stop at 0.
    for (auto i = bar.buttons.size(); i-- > 0;) {
        if (bar.buttons[i].tag == kMadeButtonTag)
            bar.buttons.erase(bar.buttons.begin() + static_cast<std::ptrdiff_t>(i));
        else
            bar.buttons[i].visible = false;
    }
}

void AddDefaultButtonBar(ButtonBar& bar) {
    const auto& names = DefaultButtonBarNames();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        std::string text;
        if (*it == "|") {
            text = kVerticalDivider;
        } else if (*it == " ") {
            text = kBlankSpace;
        } else {
            // The defaults are component names while AddButtonBarItem looks for captions, so each
            // name is translated here. A name without a designed button is skipped and the rest
            // still goes on.
            const auto d = std::find_if(bar.buttons.begin(), bar.buttons.end(), [&](const BarButton& b) {
                return IsDesigned(b) && SameText(b.name, *it);
            });
            if (d == bar.buttons.end()) continue;
            text = d->caption;
        }
        AddButtonBarItem(bar, text);
    }
}

int LoadButtonBar(ButtonBar& bar, bool restoreDefaults, bool twoRows, const TBarMouseMoveEvent& onMouseMove) {
    ClearButtonBar(bar);
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (reg.OpenKey(kButtonBarKey, true)) {
            const int n = reg.ReadInteger("MaxCount");
            // Counting down restores the order: 3, 2, 1, each put in front, shows as 1, 2, 3. If a
            // read throws, the higher-numbered items already added stay on the bar.
            for (int k = n; k >= 1; --k) AddButtonBarItem(bar, reg.ReadString(std::to_string(k)));
        }
    } catch (...) {
        // A value that cannot be read ends the reading.
    }
    int visible = 0;
    for (auto& b : bar.buttons) {
        b.onMouseMove = onMouseMove;
        if (b.visible) ++visible;
    }
    if (restoreDefaults) {
        ClearButtonBar(bar);
        AddDefaultButtonBar(bar);
        // The default buttons were made after the loop above, so they still lack the handler.
        for (auto& b : bar.buttons) b.onMouseMove = onMouseMove;
    } else if (visible == 0) {
        // Nothing from the saved layout is showing, as with an empty key, so the designed buttons
        // of the fallback layout are shown themselves instead of copies.
        for (auto& b : bar.buttons)
            if (b.tag == kFallbackButtonTag) {
                b.visible = true;
                ++visible;
            }
        std::erase_if(bar.buttons, [](const BarButton& b) { return b.tag == kMadeButtonTag; });
    }
    // The widgets re-measure their buttons when the main window mirrors the model.
    if (bar.inPageScroller) LayoutButtonBar(bar, twoRows);
    return visible;
}

void LayoutButtonBar(ButtonBar& bar, bool twoRows) {
    int total = 0;
    for (auto& b : bar.buttons) {
        // Clears breaks from an earlier layout, which would otherwise add further rows.
        b.wrap = false;
        if (b.visible) total += b.width;
    }
    if (twoRows) {
        bar.scrollerHeight = bar.buttonHeight * 2 + 4;
        int sum = 0;
        for (auto& b : bar.buttons) {
            if (!b.visible) continue;
            sum += b.width;
            // The first row ends at the first button that brings the sum to half the total. With
            // four buttons of 23 the total is 92, and the second reaches 46. A divider never takes
            // the break: for widths 23, 23, 16 (divider), 23, 23 half is 54, the divider reaches
            // 62 but is passed over, and the fourth item gets it.
            if (sum >= total / 2 && b.style != BarButtonStyle::Divider) {
                b.wrap = true;
                break;
            }
        }
    } else {
        bar.scrollerHeight = bar.buttonHeight + 4;
    }
    bar.scrollPosition = 0;
}

// Hidden buttons are searched too, so a caption can lead to a template that isn't showing; a made
// copy lies further in front and is found first. The pointer goes into the vector and is invalid
// once buttons are added or removed.
BarButton* FindBarButtonByCaption(ButtonBar& bar, const std::string& caption) {
    for (auto& b : bar.buttons)
        if (SameText(b.caption, caption)) return &b;
    return nullptr;
}

}  // namespace core
