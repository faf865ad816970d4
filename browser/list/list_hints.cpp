// list_hints.cpp — the file-property hint texts and the hint window.
#include "browser/list/list_hints.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

#include "core/base/drive_guard.h"
#include "core/files/file_kinds.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/color.h"

namespace browser {

namespace {

// Turns an item's record into the lines of a property hint and shows text in a small tool-tip
// window. GetFilePropertyTexts prepares the parts together with a text for measuring;
// FormatFilePropertyHint later joins the same parts in the same order, with the real name cut to
// fit. The window class is separate from the texts: it measures, elides and shows whatever string
// it is given. Two timers take the window down again, one after a fixed time and one as soon as a
// foreign modal window opens.
const std::string CR = kHintCR;

// The name tests come first and the disk is asked last. The drive check must stay before
// DirectoryExists: on a drive that is not ready the folder test is skipped and the answer falls
// through to "Photo File".
std::string KindText(const std::string& fileName) {
    if (core::IsSoundFileName(fileName)) return "Sound File";
    if (core::IsMovieFile(fileName)) return "Movie File";
    if (!core::IsDriveNotReady(fileName) && core::DirectoryExists(fileName)) return "Folder";
    return "Photo File";
}

std::string DateText(std::int32_t dosDate) {
    if (IsValidFileDate(dosDate)) {
        try {
            return DateTimeToStr(FileDateToDateTime(dosDate));
        } catch (const std::exception&) {
            // a date that cannot be converted shows the current time, as below
        }
    }
    return DateTimeToStr(Now());
}

}  // namespace

// 1536 formats as "1,536.00" and ends as "1,536"; 1.5 goes from "1.50" to "1.5". Zeros are cut
// only when the text has a point, so a whole number such as "1,000" keeps its own.
std::string HintSizeText(double value) {
    std::string s = FormatFloat("#,##0.00", value);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

// Both variants share the tail; the text for a plain file adds renaming as a further reason.
std::string NotAvailableText(bool shortcut) {
    const std::string tail = "   File was moved" + CR + "   File was deleted" + CR +
                             "   File was on CD that was removed" + CR + CR +
                             "   File was on a Network drive that was disconnected" + CR + CR +
                             "Click on refresh button to show files currently available.";
    if (shortcut)
        return "File not available." + CR + CR +
               "File was a SHORTCUT and the real file pointed to by the shortcut could not be found!" + CR +
               CR + "You probably did the following to the real file:" + CR + tail;
    return "File not available. Check the following reasons:" + CR + "   File was renamed" + CR + tail;
}

TclvPropertyTexts GetFilePropertyTexts(int Index, const TclvFileData& Record, const std::string& FileName,
                                       const std::string& DataBaseText) {
    TclvPropertyTexts t;
    t.DataBaseText = DataBaseText;
    t.Name = ExtractFileName(FileName);
    std::string resolution, note;
    // A width or height below 1 is taken as a picture that has not been scanned, and the note at
    // the end of the property lines says so.
    if (Record.Info.Width < 1 || Record.Info.Height < 1) {
        resolution = "Unknown - See note below...";
        note = "NOTE: Thumbnail not scanned yet.";
    } else {
        resolution = IntToStr(Record.Info.Width) + "x" + IntToStr(Record.Info.Height);
    }
    // The size is read as an unsigned 32-bit number, so a stored -2147483648 counts as
    // 2,147,483,648 bytes and not as a negative size.
    const double bytes = static_cast<double>(static_cast<std::uint32_t>(Record.Info.FileSize));
    t.Header =
        "File Properties: " + std::string(UpperCase(ExtractFileExt(FileName)) == ".LNK" ? "SHORTCUT" : "") +
        CR;
    // Index counts from 0, the number shown from 1.
    t.PropertyLines = "   File #: " + IntToStr(Index + 1) + CR + "   Type  : " + KindText(FileName) + CR +
                      "   Res   : " + resolution + CR + "   Date  : " + DateText(Record.Info.FileDate) + CR +
                      "   Size  : " + HintSizeText(bytes) + " bytes";
    // The larger units are added below the byte line and do not replace it: 1,572,864 bytes also
    // gives 1,536KB and 1.5MB.
    if (bytes >= 1024) t.PropertyLines += CR + "   Size  : " + HintSizeText(bytes / 1024) + "KB";
    if (bytes >= 1048576) t.PropertyLines += CR + "   Size  : " + HintSizeText(bytes / 1024 / 1024) + "MB";
    if (!note.empty()) t.PropertyLines += CR + CR + note;

    const formats::TExifSummary& e = Record.Exif;
    // The table points into Record, so it copies no texts and is valid just for this call. Its
    // order is the order of the lines.
    const std::pair<const char*, const std::string*> lines[] = {
        {"   Camera Maker: ", &e.Make},    {"   Camera Model: ", &e.Model},
        {"   Camera Date: ", &e.DateTime}, {"   Shutter Speed: ", &e.ExposureTime},
        {"   F-Stop: ", &e.FNumber},       {"   Zoom: ", &e.FocalLength},
        {"   ISO: ", &e.IsoSpeed},         {"   Exposure Bias+-: ", &e.ExposureBias},
        {"   Flash Usage: ", &e.Flash},
    };
    std::string exif;
    for (const auto& [label, value] : lines)
        if (!value->empty()) exif += CR + label + *value;
    // This text begins with its own line break and is joined with another, which leaves an empty
    // line above the title. Without camera texts the title is dropped too.
    if (!exif.empty()) t.ExifLines = CR + "   ------------   EXIF Camera Information   ------------" + exif;

    // A fixed run of X stands in for the name, so the hint's width does not depend on how long the
    // name is. Any line added to the final text has to be added here as well, or the window is
    // measured too small.
    t.Measure = t.Header + "   Name :" + "XXXXXXXXXXXXXXXXXXXXXXX" + CR + t.PropertyLines;
    if (!DataBaseText.empty()) t.Measure += CR + DataBaseText;
    if (!t.ExifLines.empty()) t.Measure += CR + t.ExifLines;
    t.Missing = Record.Info.FileDate == -1;
    t.ShortcutMissing = Record.ShortcutTargetMissing != 0;
    // The measured text must be the one FormatFilePropertyHint returns for a missing file.
    if (t.Missing) t.Measure = NotAvailableText(t.ShortcutMissing);
    return t;
}

std::string FormatFilePropertyHint(const TclvPropertyTexts& Texts,
                                   const std::function<std::string(const std::string&)>& fitNameLine) {
    if (Texts.Missing) return NotAvailableText(Texts.ShortcutMissing);
    const std::string nameLine = "   Name :" + Texts.Name;
    // The callback gets the label together with the name, so its width limit covers the whole
    // line.
    std::string text =
        Texts.Header + (fitNameLine ? fitNameLine(nameLine) : nameLine) + CR + Texts.PropertyLines;
    if (!Texts.DataBaseText.empty()) text += CR + Texts.DataBaseText;
    if (!Texts.ExifLines.empty()) text += CR + Texts.ExifLines;
    return text;
}

// ---- The hint window -------------------------------------------------------------------------

namespace {
// A modal window is open that does not hold `owner` (or, without an owner, any modal window).
bool BlockedByModalWindow(const QWidget* owner) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    if (!owner) return true;
    const QWidget* window = owner->window();
    return window != modal && !modal->isAncestorOf(window);
}
}  // namespace

TclvHintWindow::TclvHintWindow(QWidget* owner)
    : window_(std::make_unique<QLabel>(nullptr, Qt::ToolTip)), owner_(owner) {
    QPalette p = window_->palette();
    p.setColor(QPalette::Window, ToQColor(clInfoBk));
    p.setColor(QPalette::WindowText, ToQColor(clInfoText));
    window_->setPalette(p);
    window_->setAutoFillBackground(true);
    // Names and notes can contain characters such as "<" and "&", which must appear as typed and
    // not be read as markup.
    window_->setTextFormat(Qt::PlainText);
    window_->setMargin(2);
}

// Defined here because the header only declares QLabel and QTimer, and the unique pointers need
// the complete types to delete them.
TclvHintWindow::~TclvHintWindow() = default;

// The large height lets the text wrap to as many lines as it needs. With the margin of 2, a text
// 100 wide and 50 high gives a rectangle of 107 x 57 at the origin, which the caller has to move
// into place.
TRect TclvHintWindow::CalcHintRect(const std::string& text, int maxWidth) const {
    const QFontMetrics fm(window_->font());
    const QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft,
                                    QString::fromStdString(text));
    return Rect(0, 0, r.width() + 2 * window_->margin() + 3, r.height() + 2 * window_->margin() + 3);
}

std::string TclvHintWindow::Elided(const std::string& text, int width) const {
    const QFontMetrics fm(window_->font());
    return fm.elidedText(QString::fromStdString(text), Qt::ElideRight, std::max(0, width)).toStdString();
}

// When blocked it returns before touching text or timers. Showing again while visible replaces the
// text and starts the hide time afresh.
void TclvHintWindow::Show(const TRect& screenRect, const std::string& text) {
    if (BlockedByModalWindow(owner_)) return;
    if (!modalWatch_) {
        modalWatch_ = std::make_unique<QTimer>();
        modalWatch_->setInterval(100);
        // Polls every 100 ms, because a modal window may open after the hint is already up.
        QObject::connect(modalWatch_.get(), &QTimer::timeout, [this] {
            if (BlockedByModalWindow(owner_)) Hide();
        });
    }
    modalWatch_->start();
    text_ = text;
    window_->setText(QString::fromStdString(text));
    window_->setWordWrap(true);
    window_->setGeometry(ToQRect(screenRect));
    window_->show();
    if (!hideTimer_) {
        hideTimer_ = std::make_unique<QTimer>();
        hideTimer_->setSingleShot(true);
        QObject::connect(hideTimer_.get(), &QTimer::timeout, [this] { Hide(); });
    }
    hideTimer_->start(kHintHideMs);
}

// Can run from inside the hide timer's own timeout, so that timer is handed to deleteLater and not
// deleted on the spot. The modal watch is kept for the next showing.
void TclvHintWindow::Hide() {
    window_->hide();
    if (modalWatch_) modalWatch_->stop();
    // the timer is stopped and let go: the next showing makes a new one
    if (hideTimer_) hideTimer_.release()->deleteLater();
}

bool TclvHintWindow::Visible() const {
    return window_->isVisible();
}

bool TclvHintWindow::TimerRunning() const {
    return hideTimer_ && hideTimer_->isActive();
}

}  // namespace browser
