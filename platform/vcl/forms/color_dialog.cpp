// color_dialog.cpp — TColorDialog over QColorDialog, through the modal runner.
#include "platform/vcl/forms/color_dialog.h"

#include <QApplication>
#include <QColorDialog>

#include <charconv>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"

// Lets the user pick a colour, starting from color_, through RunModalWindow: one callback opens
// Qt's dialog, the other turns the text of a scripted answer into a colour. Both leave their
// result in chosen, and color_ changes only after mrOk with a valid one.
TColorDialog::TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}

TColor TColorDialog::ParseColorText(std::string_view text) {
    const bool hex = !text.empty() && text.front() == '$';
    const char* first = text.data() + (hex ? 1 : 0);
    const char* last = text.data() + text.size();
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be digits in range: "$0000FF" gives 255, while "$", "12x" and "$1000000"
    // give -1, which Execute treats as no choice.
    if (first == last || ec != std::errc() || end != last || value > 0xFFFFFFu) return -1;
    return static_cast<TColor>(value);
}

bool TColorDialog::Execute() {
    TColor chosen = -1;
    const int result = RunModalWindow(
        "ColorDialog",
        [&] {
            const QColor c = QColorDialog::getColor(ToQColor(color_), QApplication::activeWindow());
            if (!c.isValid()) return static_cast<int>(mrCancel);
            chosen = FromQColor(c);
            return static_cast<int>(mrOk);
        },
        [&](const TModalAnswer& a) {
            if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = ParseColorText(a.Texts[0]);
            return a.ModalResult;
        });
    if (result != mrOk || chosen < 0) return false;
    color_ = chosen;
    return true;
}
