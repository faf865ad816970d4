// keys.cpp — virtual-key codes from and to Qt keys, shift states and menu shortcuts.
#include "platform/vcl/forms/keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

// One row of a key table, read in both directions: VirtualKeyFromQt searches by qt,
// QtKeyFromVirtualKey by vk. Several Qt keys may share a virtual-key code, and the search stops at
// the first match, so the order of the rows decides the way back: VK_TAB gives Key_Tab, not
// Key_Backtab.
struct KeyPair {
    int qt;
    Word vk;
};

// Keys whose code is not a letter, digit or function key. The first entry for a
// virtual-key code is the one QtKeyFromVirtualKey gives back.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE},
    {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
    {Qt::Key_VolumeUp, VK_VOLUME_UP},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK},
    {Qt::Key_MediaStop, VK_MEDIA_STOP},
    {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE},
    // Symbol keys, unshifted then shifted (US layout).
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    // Shifted digits.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Number-pad keys that are not digits.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

// The text of a key whose name cannot be worked out from its code.
struct KeyName {
    Word vk;
    const char* name;
};
// These names serve both directions, since TextToShortCut compares against what KeyText returns.
// Changing one changes the shortcut texts that are understood as well as those shown.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
    // The high byte belongs to the modifier bits, so a code that reaches into it gives no
    // shortcut. Ctrl with 'S' is 0x53 | 0x4000 = 0x4053.
    if (key & 0xFF00) return 0;
    TShortCut s = key;
    if (shift & ssShift) s |= scShift;
    if (shift & ssCtrl) s |= scCtrl;
    if (shift & ssAlt) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
    // The low byte is the key. The shift state is rebuilt from the three modifier bits, so it
    // never holds mouse buttons.
    key = shortCut & 0xFF;
    shift = 0;
    if (shortCut & scShift) shift |= ssShift;
    if (shortCut & scCtrl) shift |= ssCtrl;
    if (shortCut & scAlt) shift |= ssAlt;
}

namespace {

// The one source of key names. An empty result means the key has no name: ShortCutToText then
// returns an empty text and TextToShortCut passes the code over.
std::string KeyText(Word vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
    // VK_F1 is 0x70, so 0x74 gives 0x74 - 0x70 + 1 = 5, "F5".
    if (vk >= VK_F1 && vk <= VK_F24) return "F" + std::to_string(vk - VK_F1 + 1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return "Num " + std::to_string(vk - VK_NUMPAD0);
    for (const auto& k : kKeyNames)
        if (k.vk == vk) return k.name;
    switch (vk) {
        // The symbol keys go by their unshifted character, so the plus of the main keys reads
        // "Shift+=", apart from "Num +" on the number pad.
        case VK_OEM_1:
            return ";";
        case VK_OEM_PLUS:
            return "=";
        case VK_OEM_COMMA:
            return ",";
        case VK_OEM_MINUS:
            return "-";
        case VK_OEM_PERIOD:
            return ".";
        case VK_OEM_2:
            return "/";
        case VK_OEM_3:
            return "`";
        case VK_OEM_4:
            return "[";
        case VK_OEM_5:
            return "\\";
        case VK_OEM_6:
            return "]";
        case VK_OEM_7:
            return "'";
        case VK_ADD:
            return "Num +";
        case VK_SUBTRACT:
            return "Num -";
        case VK_MULTIPLY:
            return "Num *";
        case VK_DIVIDE:
            return "Num /";
        default:
            return {};
    }
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
    const std::string key = KeyText(shortCut & 0xFF);
    // A modifier without a nameable key gives no text at all, rather than a dangling "Ctrl+".
    if (key.empty()) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + key;
}

// Strips modifier prefixes in whatever order and case they come, then looks for the key name. For
// "ctrl+shift+s" the first pass takes "ctrl+", the second "shift+", the third finds nothing, and
// "s" matches 0x53, which gives 0x6053.
TShortCut TextToShortCut(const std::string& text) {
    TShortCut mods = 0;
    std::string rest = text;
    for (;;) {
        bool found = false;
        for (auto [prefix, bit] :
             {std::pair{"Shift+", scShift}, std::pair{"Ctrl+", scCtrl}, std::pair{"Alt+", scAlt}}) {
            const std::string p = prefix;
            // The text must be longer than the prefix, so something is left to name a key.
            if (rest.size() > p.size() && EqualNoCase(rest.substr(0, p.size()), p)) {
                mods |= bit;
                rest = rest.substr(p.size());
                found = true;
            }
        }
        if (!found) break;
    }
    // Trying each code through KeyText keeps reading and writing in step without a second table.
    // Code 0 is left out because 0 stands for no shortcut.
    for (int vk = 1; vk < 256; ++vk) {
        const std::string name = KeyText(Word(vk));
        if (!name.empty() && EqualNoCase(name, rest)) return TShortCut(mods | vk);
    }
    return 0;
}

Word VirtualKeyFromQt(int qtKey, bool keypad) {
    // The number pad is looked at first because Qt uses the same key codes for both places: Key_5
    // is VK_NUMPAD5 with keypad set and '5' without, and Key_Asterisk is VK_MULTIPLY or '8'. Pad
    // keys not listed in kKeypad, such as Home, fall through to the common mapping.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return Word(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        for (const auto& k : kKeypad)
            if (k.qt == qtKey) return k.vk;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return Word('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return Word('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return Word(VK_F1 + (qtKey - Qt::Key_F1));
    for (const auto& k : kKeys)
        if (k.qt == qtKey) return k.vk;
    return 0;
}

int QtKeyFromVirtualKey(Word key) {
    if (key >= 'A' && key <= 'Z') return Qt::Key_A + (key - 'A');
    if (key >= '0' && key <= '9') return Qt::Key_0 + (key - '0');
    if (key >= VK_F1 && key <= VK_F24) return Qt::Key_F1 + (key - VK_F1);
    // Number pad digits come back as the plain digit keys, so the pad is lost on the way to Qt.
    // The same holds for the operators: VK_ADD gives Key_Plus.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return Qt::Key_0 + (key - VK_NUMPAD0);
    for (const auto& k : kKeypad)
        if (k.vk == key && key != VK_RETURN) return k.qt;
    for (const auto& k : kKeys)
        if (k.vk == key) return k.qt;
    return 0;
}

// Modifiers and buttons are merged into one set. ssDouble is not set here, as neither argument
// tells of a double click.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// Mouse button bits in the state are dropped; they have no keyboard modifier.
Qt::KeyboardModifiers QtModifiersFromShiftState(TShiftState shift) {
    Qt::KeyboardModifiers m;
    if (shift & ssShift) m |= Qt::ShiftModifier;
    if (shift & ssCtrl) m |= Qt::ControlModifier;
    if (shift & ssAlt) m |= Qt::AltModifier;
    return m;
}

int QtKeyCombinationFromShortCut(TShortCut shortCut) {
    const int key = QtKeyFromVirtualKey(shortCut & 0xFF);
    // Without a key the result is 0 even when modifier bits are set, so a bare modifier never
    // becomes a combination.
    if (!key) return 0;
    int combo = key;
    // Qt's modifier bits lie above its key codes, so or-ing them in leaves the key intact.
    if (shortCut & scShift) combo |= Qt::SHIFT;
    if (shortCut & scCtrl) combo |= Qt::CTRL;
    if (shortCut & scAlt) combo |= Qt::ALT;
    return combo;
}
