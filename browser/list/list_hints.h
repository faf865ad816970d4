// list_hints.h — the file-property hint of a thumbnail list: the texts made of an item's record
// (resolution, date, sizes, kind, camera data, the notes-database text, the not-available texts
// of a missing file) and the small hint window that shows them for 6,000 ms.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browser/items/file_data.h"
#include "platform/vcl/graphics/geometry.h"

class QLabel;
class QTimer;
class QWidget;

namespace browser {

// The line break of the hint texts.
inline constexpr const char* kHintCR = "\n";
inline constexpr int kHintMeasureWidth = 320;  // the widest a property hint is measured
inline constexpr int kHintHideMs = 6000;

struct TclvPropertyTexts {
    std::string Header;         // "File Properties: " (+ "SHORTCUT") + CR
    std::string Name;           // the file name without folder
    std::string PropertyLines;  // number, kind, resolution, date and size lines (and the note)
    std::string ExifLines;      // CR + the EXIF title + a line per camera text; empty without any
    std::string DataBaseText;
    std::string Measure;   // the text the hint window is measured with
    bool Missing = false;  // the file is missing: only the not-available text is shown
    bool ShortcutMissing = false;
};

// The texts of display index Index (its record and full name).
TclvPropertyTexts GetFilePropertyTexts(int Index, const TclvFileData& Record, const std::string& FileName,
                                       const std::string& DataBaseText);
// The final hint text; `fitNameLine` cuts the name line to the hint's width (with an ellipsis).
std::string FormatFilePropertyHint(const TclvPropertyTexts& Texts,
                                   const std::function<std::string(const std::string&)>& fitNameLine = {});
// What the hint of a missing file says (a shortcut whose target is missing has its own text).
std::string NotAvailableText(bool shortcut);
// A size with thousands separators and at most two decimals, trailing zeros dropped.
std::string HintSizeText(double value);

// The property hint window: a tool-tip window in the info colours, hidden after 6,000 ms.
class TclvHintWindow {
public:
    // `owner` is the widget whose pop-up this is: the pop-up neither shows nor stays while a
    // modal window that does not hold the owner is open.
    explicit TclvHintWindow(QWidget* owner = nullptr);
    ~TclvHintWindow();
    // The rectangle the text needs at most `maxWidth` pixels wide (widened by 3).
    TRect CalcHintRect(const std::string& text, int maxWidth) const;
    // The text cut with an ellipsis at the end to `width` pixels.
    std::string Elided(const std::string& text, int width) const;
    void Show(const TRect& screenRect, const std::string& text);
    void Hide();
    bool Visible() const;
    const std::string& Text() const { return text_; }
    bool TimerRunning() const;

private:
    std::unique_ptr<QLabel> window_;
    std::unique_ptr<QTimer> hideTimer_;   // made when the hint is first shown
    std::unique_ptr<QTimer> modalWatch_;  // while shown: hides it under a modal window
    QWidget* owner_ = nullptr;
    std::string text_;
};

}  // namespace browser
