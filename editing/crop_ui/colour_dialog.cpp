// colour_dialog.cpp — the colour dialog through the modal runner.
#include "editing/crop_ui/colour_dialog.h"

#include <QApplication>
#include <QColorDialog>

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"

namespace editing {

namespace {
TColor ParseColour(const std::string& text) {
    if (text.empty()) return -1;
    const bool hex = text[0] == '$';
    const char* first = text.data() + (hex ? 1 : 0);
    const char* last = text.data() + text.size();
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (ec != std::errc() || end != last || first == last || value > 0xFFFFFFu) return -1;
    return static_cast<TColor>(value);
}
}  // namespace

TColor ChooseEditingColour(TColor initial) {
    TColor chosen = -1;
    RunModalWindow(
        "ColorDialog",
        [&] {
            const QColor c =
                QColorDialog::getColor(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)),
                                       QApplication::activeWindow());
            if (!c.isValid()) return static_cast<int>(mrCancel);
            chosen = RGB(c.red(), c.green(), c.blue());
            return static_cast<int>(mrOk);
        },
        [&](const TModalAnswer& a) {
            if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = ParseColour(a.Texts[0]);
            return a.ModalResult;
        });
    return chosen;
}

}  // namespace editing
