// font_dialog.cpp — TFontDialog over QFontDialog, through the modal runner.
#include "platform/vcl/forms/font_dialog.h"

#include <QFontDatabase>
#include <QFontDialog>

#include <algorithm>

#include "platform/vcl/forms/modal_runner.h"

// Lets the user pick a font on a private copy, chosen, so a cancel or a failed check leaves font_
// untouched. The Qt dialog and a scripted answer both end in a result code and a changed copy.
// Execute then puts both through the same option checks before storing the copy.
TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TFontDialog::FontExists(const std::string& name, TFontDialogOptions options) {
    const QString family = QString::fromStdString(name);
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) return false;
    if (options & (fdTrueTypeOnly | fdScalableOnly)) return QFontDatabase::isScalable(family);
    return true;
}

bool TFontDialog::Execute() {
    TFont chosen;
    chosen.Assign(font_);
    const int result = RunModalWindow(
        "FontDialog",
        [&]() {
            QFontDialog dialog(font_.ToQFont());
            QFontDialog::FontDialogOptions qtOptions;
            if (options_ & (fdTrueTypeOnly | fdScalableOnly)) qtOptions |= QFontDialog::ScalableFonts;
            dialog.setOptions(qtOptions);
            if (dialog.exec() != QDialog::Accepted) return 2;
            chosen.FromQFont(dialog.selectedFont());
            return 1;
        },
        [&](const TModalAnswer& answer) {
            if (answer.ModalResult == 1 && !answer.Texts.empty()) chosen.SetName(answer.Texts.front());
            return answer.ModalResult;
        });
    if (result != 1) return false;
    if ((options_ & fdForceFontExist) && !FontExists(chosen.Name(), options_)) return false;
    // With limits 8 and 20, a chosen 24 becomes 20. A maximum of 0 or less switches the limit off,
    // and std::clamp needs minSize_ no greater than maxSize_.
    if ((options_ & fdLimitSize) && maxSize_ > 0)
        chosen.SetSize(std::clamp(chosen.Size(), minSize_, maxSize_));
    font_.Assign(chosen);
    return true;
}
