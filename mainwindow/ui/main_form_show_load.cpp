// main_form_show_load.cpp — LoadImageIntoView: a file into the view's source picture through the
// decoded-picture cache, with its thumbnail refreshed, its remembered rotation, the background
// tinted by its dominant colour, the GIF check, its text comment and the placeholder pictures.
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <fstream>
#include <sstream>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/items/file_data.h"
#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/display_metrics.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/files/companions.h"
#include "core/files/file_kinds.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/shared_images.h"
#include "core/ui/window_controls.h"
#include "database/panel/sub_caption.h"
#include "formats/exif/exif_orientation.h"
#include "formats/gif/gif_reader.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_show_road.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

constexpr const char* kZoomModeHint =
    "NOTE: Since you are in Zoom mode, you will NOT see any transition effects like fade in/out etc... "
    "Transitions are only displayed if you are NOT in Zoom mode.\r\n\r\nYou can turn Zoom mode off in the "
    "Program Options window.\r\n\r\nThe action button of this hint opens the Program Options window.";

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// While a load runs: presses on the listed controls (and any wheel turn) are noted and held
// back; a noted press aborts an abortable load and is delivered after it.
class LoadInputWatch : public QObject {
public:
    LoadInputWatch(std::vector<QWidget*> targets, QWidget* cancel)
        : targets_(std::move(targets)), cancel_(cancel) {
        qApp->installEventFilter(this);
    }
    ~LoadInputWatch() override {
        qApp->removeEventFilter(this);
        for (auto& [target, event] : held_)
            if (target) QCoreApplication::postEvent(target, event.release());
    }
    bool Noted() const { return !held_.empty(); }
    bool CancelPressed() const { return cancelPressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (cancel_ && (widget == cancel_ || cancel_->isAncestorOf(widget))) {
                cancelPressed_ = true;
                return false;
            }
            if (press->button() == Qt::LeftButton && IsTarget(widget)) {
                held_.emplace_back(widget, std::unique_ptr<QEvent>(press->clone()));
                return true;
            }
        } else if (event->type() == QEvent::Wheel) {
            held_.emplace_back(widget, std::unique_ptr<QEvent>(event->clone()));
            return true;
        }
        return false;
    }

private:
    bool IsTarget(QWidget* widget) const {
        for (QWidget* t : targets_)
            if (t && (widget == t || t->isAncestorOf(widget))) return true;
        return false;
    }
    std::vector<QWidget*> targets_;
    QWidget* cancel_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
    bool cancelPressed_ = false;
};

// A picture of the view's placeholders: a dark panel with a framed symbol and a caption.
void DrawPlaceholder(TImage* image, const std::string& caption, TColor accent, int symbol) {
    constexpr int w = 480, h = 360;
    TBitmap bitmap(w, h, pf24bit);
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetColor(TColor(0x202020));
    c.FillRect(TRect(0, 0, w, h));
    c.Pen().SetColor(accent);
    c.Pen().SetWidth(6);
    c.Brush().SetColor(TColor(0x303030));
    c.RoundRect(150, 60, 330, 240, 24, 24);
    c.Brush().SetColor(accent);
    switch (symbol) {
        case 0:  // no files: an empty frame with a mountain
        {
            const TPoint hill[] = {{170, 220}, {220, 150}, {250, 190}, {280, 140}, {310, 220}};
            c.Polygon(hill, 5);
            c.Ellipse(180, 85, 215, 120);
            break;
        }
        case 1:  // not found: a question mark's dot and a cross
            c.Pen().SetWidth(14);
            c.MoveTo(190, 100);
            c.LineTo(290, 200);
            c.MoveTo(290, 100);
            c.LineTo(190, 200);
            break;
        case 2:  // bad file: a broken frame
            c.Pen().SetWidth(10);
            c.MoveTo(170, 150);
            c.LineTo(210, 120);
            c.LineTo(250, 180);
            c.LineTo(310, 130);
            break;
        default:  // movie: a film strip with a play triangle
        {
            for (int y = 75; y < 230; y += 30) c.FillRect(TRect(160, y, 172, y + 14));
            for (int y = 75; y < 230; y += 30) c.FillRect(TRect(308, y, 320, y + 14));
            const TPoint play[] = {{215, 110}, {275, 150}, {215, 190}};
            c.Polygon(play, 3);
            break;
        }
    }
    c.Brush().SetStyle(bsClear);
    c.Font().SetName("Liberation Sans");
    c.Font().SetSize(18);
    c.Font().SetColor(clWhite);
    c.TextOut((w - c.TextWidth(caption)) / 2, 270, caption);
    image->Picture().Assign(&bitmap);
}

// Writes the comment text back to the photo's comment file, keeping its font and size lines.
void SaveComment(const std::string& photo, const std::string& text) {
    std::string file = core::FindTextCommentFile(photo);
    if (file.empty()) file = photo + ".txt";
    std::string kept;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[COMMENTFONT=", 0) == 0 || line.rfind("[COMMENTSIZE=", 0) == 0) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            kept += line + "\r\n";
        }
    }
    WriteFileAtomically(file, kept + text);
}

}  // namespace

void TFZarnell1::BuildPlaceholderPictures() {
    const auto make = [this](TImage*& image, const char* name) {
        image = new TImage(this);
        image->SetName(name);
    };
    make(ImageNoFiles, "ImageNoFiles");
    make(ImageFNF, "ImageFNF");
    make(ImageBadFile, "ImageBadFile");
    make(ImageMovie, "LVMOVIE");
    DrawPlaceholder(ImageNoFiles, "No pictures to show", TColor(0x00A0A0), 0);
    DrawPlaceholder(ImageFNF, "File not found", TColor(0x3030D0), 1);
    DrawPlaceholder(ImageBadFile, "This file cannot be shown", TColor(0x2080E0), 2);
    DrawPlaceholder(ImageMovie, "Movie", TColor(0xD08030), 3);
}

browser::TCacheLoadOptions TFZarnell1::CurrentLoadOptions() const {
    const ViewLoadOptions o = BuildLoadOptions(LoadChoices);
    browser::TCacheLoadOptions options;
    browser::TCacheFile::DefaultOptions(options);
    options.PcdLevel = o.pcdLevel;
    options.RawMode = o.rawMode;
    options.ForceRawVariant = o.forceRawVariant;
    return options;
}

void TFZarnell1::CopyPictureToImage(TImage* source, TImage* target) {
    try {
        TGraphic* g = source->Picture().Graphic();
        const int w = g ? g->Width() : 1, h = g ? g->Height() : 1;
        TBitmap bitmap(std::max(1, w), std::max(1, h), pf24bit);
        bitmap.Canvas().Brush().SetColor(clBlack);
        bitmap.Canvas().FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
        if (g) bitmap.Canvas().Draw(0, 0, g);
        target->Picture().Assign(&bitmap);
    } catch (...) {
        // A placeholder that cannot be drawn leaves the picture as it is.
    }
    target->SetTag(1);
    ProgramOptions().SetZoomMode(false);
    ProgramOptions().SetEnlargeToFit(true);
}

bool TFZarnell1::GetThumbRotation(const std::string& fileName, browser::TclvFileData*& data,
                                  int& quarterTurns) {
    data = nullptr;
    quarterTurns = 0;
    const int listIndex = LBFileNames->Items().IndexOf(NameOf(fileName));
    if (listIndex < 0 || !CoolListView1) return false;
    const int index = ThumbIndexOf(fileName);
    int dataIndex = -1;
    std::string name;
    browser::TclvFileData* record = nullptr;
    if (index < 0 || !CoolListView1->GetItemFileData(index, record, dataIndex, name) || !record) return false;
    data = record;
    quarterTurns = NormaliseQuarterTurns(record->State.Rotation);
    return true;
}

int TFZarnell1::ThumbIndexOf(const std::string& fileName) {
    if (!CoolListView1) return -1;
    auto& items = CoolListView1->GetListData();
    for (int i = 0; i < items.Count(); ++i) {
        int dataIndex = -1;
        std::string name;
        items.ItemAt(i, dataIndex, name);
        if (name == fileName) return i;
    }
    return -1;
}

void TFZarnell1::ColourizeMarble(int r, int g, int b) {
    core::TFZarnellU4* images = core::FZarnellU4;
    if (!images || !images->ImageMarble || !images->MarbleColorized) return;
    images->ImageMarble->Picture().Assign(&images->MarbleColorized->Picture());
    if (!core::ConvertPictureTo24Bit(images->ImageMarble->Picture())) return;
    auto* bitmap = dynamic_cast<TBitmap*>(images->ImageMarble->Picture().Graphic());
    if (!bitmap) return;
    for (int y = 0; y < bitmap->Height(); ++y) {
        std::uint8_t* p = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, p += 3) {
            int red = p[2], green = p[1], blue = p[0];
            core::AddColorCast(red, green, blue, r, g, b, 100);
            p[2] = static_cast<std::uint8_t>(red);
            p[1] = static_cast<std::uint8_t>(green);
            p[0] = static_cast<std::uint8_t>(blue);
        }
    }
    if (ProgramOptions().Background == 1 && ImageViewTile) {
        ImageViewTile->Picture().Assign(&images->ImageMarble->Picture());
        if (PView) PView->Invalidate();
    }
}

void TFZarnell1::SBAbortRAWClick() {
    LoadCancelled = true;
    if (core::ImageCache) core::ImageCache->AbortRequested = true;
}

void TFZarnell1::PictureLoadProgress(int stage, const std::string& text, bool abortable, int percent) {
    if (stage == 2) TScreen::Instance().SetCursor(crDefault);
    if (ProgressThrottle.Accept(stage, NowMs())) {
        switch (stage) {
            case 0:
                GRaw->SetVisible(true);
                SBAbortRAW->SetVisible(true);
                break;
            case 1:
                GRaw->SetVisible(true);
                SBAbortRAW->SetVisible(true);
                GRaw->SetPosition(percent);
                StatusBar1->Panels()[2]->SetText(text);
                break;
            default:
                GRaw->SetVisible(false);
                SBAbortRAW->SetVisible(false);
                break;
        }
    }
    if (stage == 1 && abortable && inputWatch_) {
        QCoreApplication::processEvents();
        auto* watch = static_cast<LoadInputWatch*>(inputWatch_.get());
        if (watch->Noted() || watch->CancelPressed()) SBAbortRAWClick();
    }
}

bool TFZarnell1::CommentOverflows() {
    QPlainTextEdit* edit =
        SubCaptionMemo1 && SubCaptionMemo1->Memo ? SubCaptionMemo1->Memo->QtEdit() : nullptr;
    if (!edit) return false;
    // One line down and back up: the text overflows when the first visible line moves.
    QScrollBar* bar = edit->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + 1);
    const bool moved = bar->value() != before;
    bar->setValue(before);
    edit->moveCursor(QTextCursor::Start);
    return moved || bar->maximum() > 0;
}

void TFZarnell1::FitCommentPanel() {
    if (!ProgramOptions().AutoSizeComments || !SubCaptionMemo1) return;
    const int oldHeight = PComment->Height();
    const bool oldVisible = PComment->Visible();
    const bool hasText = !SubCaptionMemo1->stText().empty();
    if (hasText) {
        PComment->SetVisible(false);
        PComment->SetHeight(75);
        if (!ProgramOptions().CommentsAtBottom) ProgramOptions().SetCommentsAtBottom(true);
        const CommentFit fit = ChooseCommentFit(Startup.SizeClass, [this](int fontStep, int height) {
            SubCaptionMemo1->SetTextSize(fontStep);
            PComment->SetHeight(height);
            return CommentOverflows();
        });
        SubCaptionMemo1->SetTextSize(fit.fontStep);
        PComment->SetHeight(fit.height);
        PComment->SetVisible(true);
    } else if (ProgramOptions().CommentsAtBottom) {
        ProgramOptions().SetCommentsAtBottom(false);
    }
    if (oldHeight != PComment->Height() || oldVisible != PComment->Visible()) LBFileNames->Invalidate();
}

void TFZarnell1::LoadImageIntoView(TImage* image, const std::string& path, bool& cacheFlag, int mode,
                                   std::string& commentFont, int& commentSize, TStrings& commentLines) {
    // 1. What the placeholder pictures may change is noted first.
    const PlaceholderZoomMemory::Values noted{ProgramOptions().ZoomMode, ProgramOptions().EnlargeToFit};
    image->SetTag(0);
    std::string resolved = path;
    core::ResolveIfShortcut(resolved, 0);
    const std::string name = NameOf(resolved);
    const int listIndex = path.empty() ? -1 : LBFileNames->Items().IndexOf(NameOf(path));
    if (Viewer.PlayOrder.empty()) {
        Viewer.CurrentIndex = listIndex;
    } else {
        const auto it = std::find(Viewer.PlayOrder.begin(), Viewer.PlayOrder.end(), listIndex);
        Viewer.CurrentIndex =
            it == Viewer.PlayOrder.end() ? -1 : static_cast<int>(it - Viewer.PlayOrder.begin());
    }
    Loading = true;
    LoadCancelled = false;
    const bool isMovie = !path.empty() && core::IsMovieFile(resolved);
    const bool exists = !path.empty() && QFileInfo::exists(QString::fromStdString(resolved));

    // 2. The movie panel for a movie, the picture view for anything else.
    try {
        if (isMovie && exists) {
            ShowMovieInView(resolved);
        } else {
            HideMoviePanel();
            if (ProgramOptions().ZoomMode && !zoomHintShown_) {
                zoomHintShown_ = true;
                controls::ShowNoviceHint(1, 0, 19, nullptr, this, kZoomModeHint);
            }
        }
    } catch (...) {
    }

    // 3. Unsaved comment changes.
    if (SubCaptionMemo1 && SubCaptionMemo1->Modified() && !Viewer.CurrentFile.empty()) {
        const int answer = core::ShowMultiAsk(
            "Text comments changed...", "Do you wish to save your text comment changes?",
            "Text Comments have changed.\r\n\r\nIf you don't save them, then you will lose your changes.",
            core::mtWarning, 2, "+&Yes", "-&No");
        if (answer == 1) {
            try {
                SaveComment(Viewer.CurrentFile, SubCaptionMemo1->stText());
            } catch (const std::exception&) {
                core::ShowMultiAsk("Text comments changed...", "The text comment could not be saved.", "",
                                   core::mtError, 1, "-&Ok");
            }
        }
        SubCaptionMemo1->SetModified(false);
    }

    // 4. The file becomes the current one.
    if (PBase && PBase->Visible()) image->Picture().Assign(static_cast<TGraphic*>(nullptr));
    commentLines.Clear();
    const TCursor savedCursor = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crHourGlass);
    Viewer.CurrentFile = resolved;
    Viewer.OriginalPath = path;
    Viewer.WasShortcut = Upper(resolved) != Upper(path);

    // 5. Its entry is selected.
    if (listIndex >= 0) {
        const int thumb = mode != 1 ? ThumbIndexOf(resolved) : -1;
        if (thumb >= 0) {
            CoolListView1->SelectIndexOnly(thumb);
            CoolListView1->RevealItem(thumb, false, false, false);
        }
        if (mode != 0) LBFileNames->SetItemIndex(listIndex);
    }
    StatusBar1->Panels()[0]->SetText(name);

    LastWasRaw = LastWasPcd = false;
    if (path.empty()) {
        CopyPictureToImage(ImageNoFiles, image);  // 6.
    } else if (!exists) {
        CopyPictureToImage(ImageFNF, image);
    } else if (!isMovie) {
        // 7. The picture itself.
        try {
            auto watch = std::make_unique<LoadInputWatch>(
                std::vector<QWidget*>{SPButtonBar, TVFolders, LBFileNames, CoolListView1}, SBAbortRAW);
            inputWatch_ = std::shared_ptr<QObject>(std::move(watch));
            struct WatchEnd {
                TFZarnell1& f;
                ~WatchEnd() { f.inputWatch_.reset(); }
            } watchEnd{*this};
            QCoreApplication::processEvents();
            if (Shows().DropStaleRequests()) {
                showRoad_->staleSkipped = true;
            } else {
                // Loaded straight into the target: a 24-megapixel picture is copied as little
                // as possible.
                TPicture& picture = image->Picture();
                picture.OnProgress = [this](TGraphic*, TProgressStage stage, std::uint8_t percent, bool,
                                            const TRect&, const std::string& msg) {
                    PictureLoadProgress(static_cast<int>(stage), msg, true, percent);
                };
                struct ProgressEnd {
                    TPicture& p;
                    ~ProgressEnd() { p.OnProgress = nullptr; }
                } progressEnd{picture};
                browser::TCacheLoadOptions options = CurrentLoadOptions();
                std::array<std::int32_t, 2> native{};
                bool aborted = false;
                exifBlock_ = std::make_shared<formats::TExifBlock>();
                if (core::ImageCache) {
                    core::ImageCache->AbortRequested = false;
                    core::ImageCache->GetPicture(0, 0, native, false, options, resolved, picture, aborted,
                                                 true, *exifBlock_, true, true, false);
                    cacheFlag = true;
                } else {
                    picture.LoadFromFile(resolved);
                }
                if (aborted || LoadCancelled) {
                    // A cancelled load ends silently; the view keeps what it showed.
                    picture.Assign(&Image1->Picture());
                } else {
                    LastWasRaw = options.WasRaw != 0;
                    LastWasPcd = options.WasPcd != 0;
                    TGraphic* g = picture.Graphic();
                    if (!g || g->Width() == 0 || g->Height() == 0) throw std::runtime_error("empty picture");
                    int nw = native[0] > 0 ? native[0] : g->Width(),
                        nh = native[1] > 0 ? native[1] : g->Height();
                    if ((g->Width() > g->Height()) != (nw > nh) && nw != nh) std::swap(nw, nh);
                    StoreViewThumbnail(resolved, picture, nw, nh);
                    ApplyRememberedRotation(image, resolved);
                    core::ConvertPictureTo24Bit(picture);
                    if (auto* bitmap = dynamic_cast<TBitmap*>(picture.Graphic())) {
                        const RgbColour tint = FindDominantColour(bitmap->Bits(), bitmap->Width(),
                                                                  bitmap->Height(), bitmap->BytesPerLine());
                        ColourizeMarble(tint.r, tint.g, tint.b);
                    }
                    CheckGif(resolved, image, listIndex);
                }
            }
        } catch (...) {
            CopyPictureToImage(ImageBadFile, image);
        }
        // 8. The text comment.
        try {
            core::LoadTextComment(resolved, commentLines, commentFont, commentSize);
        } catch (...) {
        }
    }

    // 9. The comment panel.
    if (SubCaptionMemo1) {
        SubCaptionMemo1->SetstText(TrimTrailingLineBreaks(commentLines.Text()));
        SubCaptionMemo1->SetModified(false);
    }
    FitCommentPanel();
    TScreen::Instance().SetCursor(savedCursor);

    // 11. Done; RAW and PCD pictures explain their loading qualities once.
    Loading = false;
    if (LastWasRaw || LastWasPcd) ShowLoadingQualityHint(LastWasPcd);

    // 12. A real picture gives back the zoom values a placeholder put aside.
    if (image->Tag() == 0) {
        if (TGraphic* g = image->Picture().Graphic(); g && dynamic_cast<TBitmap*>(g) == nullptr)
            core::ConvertPictureTo24Bit(image->Picture());
    }
    const auto restore = ZoomMemory.AfterLoad(image->Tag() == 1, noted,
                                              {ProgramOptions().ZoomMode, ProgramOptions().EnlargeToFit});
    if (restore.zoom) ProgramOptions().SetZoomMode(*restore.zoom);
    if (restore.enlarge) ProgramOptions().SetEnlargeToFit(*restore.enlarge);
    LBFileNames->Invalidate();
}

void TFZarnell1::StoreViewThumbnail(const std::string& file, TPicture& picture, int nativeWidth,
                                    int nativeHeight) {
    auto& hooks = core::PictureDisplayHooks;
    if (!hooks.StoreThumbnail) return;
    core::TPictureImageInfo info;
    info.Header.Width = nativeWidth;
    info.Header.Height = nativeHeight;
    std::int64_t size = 0;
    std::int32_t date = -1;
    int attr = -1;
    core::GetFileSizeDateAttr(file, size, date, attr, 0);
    info.Header.Size = static_cast<std::int32_t>(std::min<std::int64_t>(size, 0x7FFFFFFF));
    info.Header.Date = date;
    if (exifBlock_ && hooks.ReadExifSummary && !exifBlock_->Data.empty())
        hooks.ReadExifSummary(exifBlock_->Data.data(), static_cast<std::int32_t>(exifBlock_->Data.size()),
                              info.Exif);
    try {
        hooks.StoreThumbnail(file, picture, info);
    } catch (...) {
    }
}

void TFZarnell1::ApplyRememberedRotation(TImage* image, const std::string& file) {
    browser::TclvFileData* data = nullptr;
    int turns = 0;
    if (!ProgramOptions().RotationMemory || !GetThumbRotation(file, data, turns) || turns == 0) return;
    core::ConvertPictureTo24Bit(image->Picture());
    auto* bitmap = dynamic_cast<TBitmap*>(image->Picture().Graphic());
    if (!bitmap) return;
    TBitmap turned;
    turned.Assign(bitmap);
    for (int i = 0; i < std::abs(turns); ++i) {
        bool ok = false;
        formats::RotateBitmapQuarter(turns > 0, ok, turned);
        if (!ok) {
            core::ShowImageTooLargeError();
            return;  // the picture stays unturned
        }
    }
    image->Picture().Assign(&turned);
}

void TFZarnell1::CheckGif(const std::string& file, TImage* image, int listIndex) {
    if (Upper(file).size() < 4 || Upper(file).substr(file.size() - 4) != ".GIF") return;
    formats::TGifGraphics gif;
    gif.CheckGifFile(file);
    GifWidth = gif.ScreenWidth() ? gif.ScreenWidth() : image->Picture().Width();
    GifHeight = gif.ScreenHeight() ? gif.ScreenHeight() : image->Picture().Height();
    if (gif.IsAnimated()) PostMessage(this, msg::OpenGifPlayer, 0, listIndex);
}

void TFZarnell1::ShowLoadingQualityHint(bool pcd) {
    std::string text =
        std::string("You are about to view a ") +
        (pcd ? "Kodak Photo CD (*.PCD) image." : "RAW image from a digital camera.") +
        "\r\n\r\nThese images have 3 quality/sizes that you can choose from. In order to change the "
        "default viewing quality/size of the " +
        (pcd ? "PCD " : "RAW ") + "files, just click on the VIEW menu, or RIGHT-CLICK and select the " +
        (pcd ? "PCD Images Loading Quality, then pick the " : "RAW Images Loading Quality, then pick the ") +
        "size you want to use.";
    if (!pcd)
        text +=
            "\r\n\r\nTIP: You can also adjust (fine-tune) the coloring of the RAW images being loaded by "
            "using "
            "the same context menu and select \"RAW Image Color Adjustments\".";
    controls::ShowNoviceHint(1, 0, 20, nullptr, this, text);
}

TRect TFZarnell1::AnimatedGifPlacement(int panelWidth, int panelHeight) const {
    const TControl* anchor = SPButtonBar;
    if (!anchor || anchor->Height() <= 16) anchor = Splitter3;
    const int frame = std::max(0, frameGeometry().height() - geometry().height());
    const int h = ClientHeight() - anchor->Top() + anchor->Height();
    int left = Left() + (Splitter1->Left() - panelWidth) / 2;
    int top = Top() + (MainMenu1 && MainMenu1->MenuBar() ? MainMenu1->MenuBar()->height() : 0) +
              anchor->Top() + frame + (h - (frame + panelHeight)) / 2;
    const TRect work = TScreen::Instance().WorkAreaRect();
    left = std::max(left, work.Left);
    if (top + frame + panelHeight > work.Bottom) top = work.Bottom - frame - panelHeight;
    top = std::max(top, work.Top);
    return TRect(left, top, left + panelWidth, top + frame + panelHeight);
}

}  // namespace mainwindow
