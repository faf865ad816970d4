// quilt_window.cpp — the quilt window's life: creation, the first show with its intro hint, the
// source picture, the window messages, Escape, Help, the files dropped on its panels, the
// result panel's minimum width, and the main window's entry.
#include "publishing/quilt_ui/quilt_window.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <exception>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/splitter.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/base/size_fitting.h"
#include "core/desktop/display_metrics.h"
#include "core/files/folder_commands.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/quilt/quilt_pictures.h"

namespace publishing {

// Runs the quilt window from its creation to the saved file name handed back to the caller.
// RunQuiltWindow creates it, gives it a picture through SetSourcePicture and shows it modally;
// dropped files reach the same method by way of FilesDropped. Work that has to wait until an event
// is finished is posted as a window message and handled by the handlers set in the constructor.
// busy_ blocks Escape and drops, and resultShown_ holds back the result layout until
// ShowResultPanel has run.
QuiltWindowServices QuiltWindowHooks;

namespace {

constexpr const char* kIntroHint =
    "You have selected the Photo QUILT Feature.\r\rThis feature takes the current image and allows you to "
    "create a new quilted image. This quilted image is composed of a bunch of tiny thumbnails. These "
    "thumbnails "
    "come from a specified folder.\r\rOnce the quilted image is made, when viewed from a distance it looks "
    "like "
    "the original image. But when you look up-close, you see all the thumbnails that make it up. It's a cool "
    "effect.";
constexpr const char* kDropHint =
    "You can DRAG & DROP an image from the thumbnails onto the Source Image panel. You can also drag from "
    "your "
    "desktop, or any folder on your system. This makes for an easy way to change the source image being "
    "used.";

// The browser's width beside the result: its two rows of buttons.
constexpr int kQuiltBrowserWidth = 230;

std::unique_ptr<TBitmap> OnePixel() {
    return std::make_unique<TBitmap>(1, 1, pf24bit);
}

// ExeFolder + "Textures", else the program data's (the installed share/k7tolvaro/Textures).
std::string TextureFolderOfProgram() {
    const std::string beside = core::ExeFolder + "Textures/";
    return QDir(QString::fromStdString(beside)).exists() ? beside : QuiltTextureFolder();
}

}  // namespace

// Clamping comes before the lookup, so a position outside the range takes the code at the nearer
// end: anything below the minimum gives 14. The table has ten entries, so the maximum may lie at
// most nine above the minimum.
int QuiltZoomCode(int position) {
    static constexpr int kCodes[] = {14, 6, 2, 0, 15, 16, 18, 20, 23, 26};
    position = std::clamp(position, kQuiltZoomMinimum, kQuiltZoomMaximum);
    return kCodes[position - kQuiltZoomMinimum];
}

TFZarnellQuilt::TFZarnellQuilt(TComponent* AOwner) : TSnapForm(AOwner) {
    source_ = OnePixel();
    output_ = std::make_unique<TBitmap>();
    output_->SetPixelFormat(pf24bit);
    library_ = std::make_unique<TQuiltLibrary>();
    // Raised while the controls are built and get their first values, so code reached from those
    // changes can tell set-up from the user's own actions. It is a counter, so such sections can
    // nest.
    ++settingUp_;
    BuildControls();
    WireEvents();
    browser::TCoolListView::SetclvProgramName("K7 - Tolvaro");
    CBColors->SetItemIndex(kQuiltFolderOfImages);
    CBFrame->SetItemIndex(kQuiltNoFrame);
    // The view borrows this bitmap and the window keeps ownership, which is why the destructor has
    // to detach it.
    ZoomImage1->SetBitmap(output_.get());
    CTBUnique->SetEnabled(false);
    textureFolder_ = TextureFolderOfProgram();
    --settingUp_;
    // Taken once the controls exist. FirstShown allows half this width as the minimum, and
    // ShowResultPanel raises it to the full width.
    creationWidth_ = Width();

    for (TWinControl* panel : {static_cast<TWinControl*>(PLeft), static_cast<TWinControl*>(PResult)}) {
        panel->setAcceptDrops(true);
        panel->installEventFilter(this);
    }
    // The preview is watched for the pointer entering it, which brings up the drop hint.
    ImagePreview->installEventFilter(this);

    // While a quilt is made: the arrow over what can be used (the Abort button), the hourglass
    // over the disabled panels.
    TimerAbort->OnTimer = [](TObject*) {
        // No override cursor means no quilt is being made. Over no widget of the program, widgetAt
        // gives null and the hourglass is chosen.
        if (!QApplication::overrideCursor()) return;
        const QWidget* at = QApplication::widgetAt(QCursor::pos());
        QApplication::changeOverrideCursor(at && at->isEnabled() ? Qt::ArrowCursor : Qt::WaitCursor);
    };
    SetMessageHandler(WM_QUILT_SHOWN, [this](TMessage&) { FirstShown(); });
    // One pixel wider and back again ends at the old width, but the two changes make the window
    // lay itself out anew.
    SetMessageHandler(WM_QUILT_RELAYOUT, [this](TMessage&) {
        SetWidth(Width() + 1);
        SetWidth(Width() - 1);
    });
    SetMessageHandler(WM_QUILT_DROP_HINT,
                      [this](TMessage&) { controls::ShowNoviceHint(1, 0, 54, {}, ImagePreview, kDropHint); });
    SetMessageHandler(WM_QUILT_RESELECT, [this](TMessage&) { SetQuiltFolder(quiltFolder_); });
    OnKeyPress = [this](TObject*, char& key) {
        // While a quilt is being made the key is left alone and the window stays open. Otherwise
        // the key is set to 0, which marks it as used.
        if (key != 27 || busy_) return;
        key = 0;
        SetModalResult(mrCancel);
        Close();
    };
}

// The view must let go of output_ before the members are destroyed, or it would be left pointing
// at a freed bitmap.
TFZarnellQuilt::~TFZarnellQuilt() {
    if (ZoomImage1) ZoomImage1->SetBitmap(nullptr);
}

void TFZarnellQuilt::showEvent(QShowEvent* e) {
    TSnapForm::showEvent(e);
    // A window can get several show events, but the run folder, the thumbnail sizes and the first
    // listing are wanted once.
    if (shownOnce_) return;
    shownOnce_ = true;
    ProgramQuiltTempArea().PrepareQuiltRunFolder(core::GetTempFolder(), [](const TQuiltAsk& ask) {
        return core::ShowMultiAsk({.caption = ask.caption,
                                   .shortText = ask.shortText,
                                   .longText = ask.longText,
                                   .type = core::mtWarning,
                                   .buttons = ask.buttons});
    });
    int w = 0, h = 0;
    CoolListView1->SetThumbnailSize(kQuiltThumbnailSide, kQuiltThumbnailSide, w, h);
    CoolListView2->SetThumbnailSize(kQuiltThumbnailSide, kQuiltThumbnailSide, w, h);
    // SetSourcePicture has already fitted the preview before the first show; fitting again here
    // uses the size the preview has now.
    FitSourcePreview();
    ListQuiltFolder();
    // Posted rather than called, so FirstShown and its hint wait until this show event is
    // finished.
    PostMessage(this, WM_QUILT_SHOWN);
}

// Until there is a result, the browser fills the space to the right of the source panel. A limit
// of 0 in the constraints means no limit.
void TFZarnellQuilt::FirstShown() {
    PResult->SetVisible(false);
    SplitterResult->SetVisible(false);
    PMiddle->SetAlign(alClient);
    SetConstraints({.MinWidth = creationWidth_ / 2, .MinHeight = 0, .MaxWidth = 0, .MaxHeight = 0});
    controls::ShowNoviceHint(1, 0, 53, {}, this, kIntroHint);
    DefaultClick();
}

// A given picture is copied, while a null one means that fileName is loaded. The name must be that
// of a still picture on both routes. When a given picture fails, the old source stays; when a file
// fails, the source falls back to one pixel.
bool TFZarnellQuilt::SetSourcePicture(TPicture* picture, const std::string& fileName,
                                      const std::string& folder) {
    if (!core::IsStillPictureFile(fileName)) {
        QApplication::beep();
        return false;
    }
    if (picture) {
        try {
            // The conversion changes the picture it is given, so it works on a copy and the
            // caller's picture stays as it was.
            TPicture copy;
            copy.Assign(picture);
            if (!core::ConvertPictureTo24Bit(copy)) throw std::runtime_error("not 24-bit");
            auto* bitmap = dynamic_cast<TBitmap*>(copy.Graphic());
            if (!bitmap) throw std::runtime_error("no bitmap");
            // The bitmap belongs to the local picture and goes with it, so the window takes its
            // own copy. source_ is replaced last, so an exception in an earlier step leaves it
            // whole.
            auto taken = std::make_unique<TBitmap>();
            taken->Assign(bitmap);
            taken->SetPixelFormat(pf24bit);
            source_ = std::move(taken);
        } catch (const std::exception&) {
            core::ShowImageTooLargeError();
            return false;
        }
        // Only this route takes over the folder; loading from a file leaves quiltFolder_
        // unchanged.
        quiltFolder_ = folder;
    } else {
        try {
            TPicture loaded;
            loaded.LoadFromFile(fileName);
            if (!core::ConvertPictureTo24Bit(loaded))
                throw std::runtime_error("The picture could not be read.");
            auto* bitmap = dynamic_cast<TBitmap*>(loaded.Graphic());
            if (!bitmap) throw std::runtime_error("The picture could not be read.");
            auto taken = std::make_unique<TBitmap>();
            taken->Assign(bitmap);
            taken->SetPixelFormat(pf24bit);
            source_ = std::move(taken);
        } catch (const std::exception& e) {
            ShowMessage(e.what(), core::mtError);
            source_ = OnePixel();
            FitSourcePreview();
            return false;
        }
    }
    // The failures return before this point, so sourceFile_ names the last picture that was
    // accepted.
    sourceChanged_ = true;
    sourceFile_ = fileName;
    FitSourcePreview();
    SizeChanged(TQuiltSizeChange::Height);
    return true;
}

// Scales the source to the preview's box without distorting it: 4000 x 3000 in a box of 200 x 200
// becomes 200 x 150. If the scaled copy cannot be made, the source is given up as well and both
// become one pixel.
void TFZarnellQuilt::FitSourcePreview() {
    std::uint32_t w = 1, h = 1;
    core::FitSizeKeepAspect(std::uint32_t(source_->Width()), std::uint32_t(source_->Height()),
                            std::uint32_t(ImagePreview->Width()), std::uint32_t(ImagePreview->Height()), w,
                            h);
    auto fitted = QuiltResample(*source_, int(w), int(h));
    if (!fitted) {
        core::ShowImageTooLargeError();
        source_ = OnePixel();
        fitted = OnePixel();
    }
    ImagePreview->Picture().Assign(fitted.get());
}

void TFZarnellQuilt::ShowMessage(const std::string& text, std::uint8_t type) {
    core::AskMessageDlg(text, type, core::mbOK);
}

void TFZarnellQuilt::FilesDropped(const std::vector<std::string>& files) {
    if (files.empty()) return;
    if (busy_) {
        core::ShowDropNotAllowed();
        return;
    }
    // Only the first of several dropped files is used. A shortcut is resolved in place, so the
    // still-picture test sees the target's name and not the shortcut's.
    std::string file = files.front();
    core::ResolveIfShortcut(file, 2);
    SetSourcePicture(nullptr, file, quiltFolder_);
}

bool TFZarnellQuilt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ImagePreview && event->type() == QEvent::Enter) {
        PostMessage(this, WM_QUILT_DROP_HINT);
        // Returning false lets the preview handle the event too.
        return false;
    }
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Qt delivers a drop
        // only where the drag was accepted.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Only local files are collected. A drop of web addresses alone leaves the list empty, and
        // FilesDropped then does nothing.
        std::vector<std::string> files;
        if (drop->mimeData())
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
        // Accepted before FilesDropped, which can open a message box and hold up the return.
        drop->acceptProposedAction();
        FilesDropped(files);
        return true;
    }
    return TSnapForm::eventFilter(watched, event);
}

// Only the first call changes the layout, so a width the user gives the browser later is kept.
void TFZarnellQuilt::ShowResultPanel() {
    if (resultShown_) return;
    resultShown_ = true;
    // The browser moves to the right edge; the splitter beside it sizes it against the result.
    PMiddle->SetAlign(alRight);
    PMiddle->SetWidth(kQuiltBrowserWidth);
    SetConstraints({.MinWidth = creationWidth_, .MinHeight = 0, .MaxWidth = 0, .MaxHeight = 0});
    // Placed just left of the browser before it is aligned, so that it docks between the browser
    // and the result and not at the window's edge.
    SplitterResult->SetLeft(PMiddle->Left() - SplitterResult->Width());
    SplitterResult->SetAlign(alRight);
    SplitterResult->SetVisible(true);
    PResult->SetAlign(alClient);
    PResult->SetVisible(true);
    if (!quiltFolder_.empty()) TVFolders->SetFolder(quiltFolder_);
    KeepResultWidth();
}

// Narrows the browser when the result would get too little. With room for 500, a browser of 230
// and a minimum of 300, the result would have 270, so the browser shrinks to 200. With less room
// than the minimum, it goes down to 0.
void TFZarnellQuilt::KeepResultWidth() {
    if (!resultShown_) return;
    const int room = ClientWidth() - PLeft->Width() - SplitterResult->Width();
    if (room - PMiddle->Width() < kQuiltResultMinimumWidth)
        PMiddle->SetWidth(std::max(0, room - kQuiltResultMinimumWidth));
}

void TFZarnellQuilt::resizeEvent(QResizeEvent* e) {
    TSnapForm::resizeEvent(e);
    KeepResultWidth();
    // A resize can arrive before the label has been created, hence the test.
    if (LFolder) UpdateFolderLabels();
    if (resultShown_) ZoomChanged();  // re-centred in the box
}

bool RunQuiltWindow(TForm*, TPicture& picture, const std::string& path, const std::string& folder,
                    std::string& savedFile) {
    static TFZarnellQuilt* window = nullptr;
    // Cleared first, so each early return hands back an empty name and not one from an earlier
    // run.
    savedFile.clear();
    if (!core::CreateToolWindowOnce("TFZarnellQuilt", window)) return false;
    // Ownership is taken only after a successful creation, so a refused call deletes nothing. From
    // here on each return destroys the window.
    std::unique_ptr<TFZarnellQuilt> owned(window);
    if (!window->SetSourcePicture(&picture, path, folder)) return false;
    window->ShowModal();
    // The name is copied out while the window still exists. The true that follows says that the
    // window was shown, not that a file was saved.
    savedFile = window->GetSavedFileName();
    return true;
}

}  // namespace publishing
