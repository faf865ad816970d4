// std_controls_shared.h — what the standard controls' files share: text conversions, the
// accelerator letter, the whole-area check box and radio button, the measuring canvas and the
// sortable item list of the combo and list boxes. Private to platform/vcl/forms.
#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QString>
#include <string>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/graphics/bitmap.h"

namespace stdctrls_detail {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

// The letter after a single "&" (the accelerator), or 0.
inline QChar AccelChar(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return QChar(caption[i + 1]).toUpper();
    }
    return QChar();
}

// A click anywhere on a check box or radio button toggles it, not only on its box and
// text, as in the class library.
class WholeCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

class WholeRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

// A scratch canvas for measuring text outside a paint event.
inline TCanvas& MeasureCanvas() {
    static TBitmap* bitmap = new TBitmap(1, 1);  // lives as long as the program
    return bitmap->Canvas();
}

// Items that a box may keep sorted: Add on a sorted box puts the line after every line
// that does not sort after it, so equal lines keep the order they came in.
class BoxItems : public TStrings {
public:
    explicit BoxItems(const bool& sorted) : sorted_(sorted) {}
    int Add(const std::string& s) override {
        int at = Count();
        if (sorted_) {
            at = 0;
            while (at < Count() && CompareStrings(Get(at), s) <= 0) ++at;
        }
        Insert(at, s);
        return at;
    }
    using TStrings::CompareStrings;

private:
    const bool& sorted_;  // the owning box's flag
};

}  // namespace stdctrls_detail
