// previews.cpp — opening previews (the calls other windows use, the common opener), the
// comparison's placement, the "Previews" menu's View entries and its commands over all previews.
#include "mainwindow/previews_ui/previews.h"

#include <algorithm>

#include "core/base/drive_guard.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "formats/gif/gif_reader.h"
#include "mainwindow/previews/preview_layout.h"
#include "mainwindow/previews_ui/gif_player.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {

// The commands of the "Previews" menu start at this index; View entries carry their window's tag.
constexpr int kFirstCommandIndex = 3;

// The extension is tested first, in any letter case, so a file under another extension is never
// opened here and counts as not animated, whatever it holds.
bool IsAnimatedGif(const std::string& file) {
    if (UpperCase(ExtractFileExt(file)) != ".GIF") return false;
    formats::TGifGraphics gif;
    try {
        gif.CheckGifFile(file);
    } catch (const std::exception&) {
        return false;  // a damaged file opens as a single-frame preview, which reports it
    }
    return gif.IsAnimated();
}

// Tag 0 tells the fixed items from the View entries, whose tags start at 1. A View entry therefore
// keeps its state here, while the separators among the fixed items are switched along with the
// commands.
void EnablePreviewCommands(TMenuItem* menu, bool enabled) {
    if (!menu) return;
    for (int i = kFirstCommandIndex; i < menu->Count(); ++i)
        if (menu->Items(i)->Tag() == 0) menu->Items(i)->SetEnabled(enabled);
}

// Gives null when the drive is empty, when the user picks the GIF player instead, or when the
// window's set-up fails, so callers must test the result before using it.
TFZarnellImage* OpenPreview(const std::string& file, const std::string& description, bool onTop) {
    if (core::IsDriveNotReady(file)) {
        core::ShowMultiAsk("Empty Drive...",
                           "You are trying to load \"" + file + "\" from a drive \"" +
                               ExtractFileDrive(file) + "\" that is empty.",
                           "", core::mtInformation, 1, "-&Ok");
        return nullptr;
    }
    TPicture picture;
    formats::TExifBlock exif;
    {
        // The inner block ends the hourglass before OpenPreviewWindow runs, because that call may
        // stop to ask the animated-GIF question.
        ScreenCursorScope cursor(crHourGlass);
        try {
            core::LoadPictureCached({.file = file, .noStore = true, .make24Bit = true, .wantExif = true},
                                    picture, exif);
        } catch (const std::exception&) {
            picture.Assign(nullptr);  // an unloadable picture gives an empty preview
        }
    }
    // The menu callback is optional. Without it the menu is null and the preview opens with a tag
    // but no View entry.
    TMenuItem* menu = PreviewHost().PreviewsMenu ? PreviewHost().PreviewsMenu() : nullptr;
    TFZarnellImage* window = OpenPreviewWindow(&picture, file, onTop, menu, &exif, description);
    // The block stays owned by this function and is released here whether or not a window came
    // back. The pointer handed over is to a local, so it must not be used after this point.
    formats::ExifBlockFree(exif);
    return window;
}

TRect WorkAreaOfMainWindow() {
    TForm* main = TApplication::Instance().MainForm();
    if (main) return TScreen::Instance().MonitorFromWindow(main).WorkareaRect;
    return TScreen::Instance().WorkAreaRect();
}

// A CursorPos callback set in the host takes precedence over the real mouse position.
TMonitor MonitorUnderCursor() {
    const TPoint at = PreviewHost().CursorPos ? PreviewHost().CursorPos() : TMouse::Instance().CursorPos();
    return TScreen::Instance().MonitorFromPoint(at);
}

TFZarnellImage* PreviewOfTag(int tag) {
    for (TFZarnellImage* w : OpenPreviewWindows())
        if (w->Tag() == tag) return w;
    return nullptr;
}

// Bounds are meant for a window in its normal state, so a maximized one is restored before they
// are set.
void PlaceWindow(TFZarnellImage* w, const TRect& r) {
    if (w->WindowState() == wsMaximized) w->SetWindowState(wsNormal);
    w->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    w->Show();
}

}  // namespace

// The initializer reads the old cursor before the body replaces it, so scopes can be nested and
// unwind in reverse order.
ScreenCursorScope::ScreenCursorScope(TCursor cursor) : saved_(TScreen::Instance().Cursor()) {
    TScreen::Instance().SetCursor(cursor);
}

// Runs on an exception as well, so a failed load cannot leave the hourglass behind.
ScreenCursorScope::~ScreenCursorScope() {
    TScreen::Instance().SetCursor(saved_);
}

void ShowImagePreview(const std::string& file, const std::string& description) {
    OpenPreview(file, description, false);
}

void ShowImagePreviewOnTop(const std::string& file, const std::string& description) {
    OpenPreview(file, description, true);
}

// The two windows are compared by their own tags, not by file name, so earlier previews of the
// same files are not picked up. If one of them fails to open, the other stays open without a
// comparison.
void ShowImagesCompared(const std::string& file1, const std::string& file2) {
    TFZarnellImage* first = OpenPreview(file1, "", false);
    TFZarnellImage* second = OpenPreview(file2, "", false);
    if (!first || !second) return;
    // Their first showing (which may take the remembered size) runs before they are placed.
    DeliverPostedMessages(first);
    DeliverPostedMessages(second);
    OpenPreviewComparison(0, static_cast<int>(first->Tag()), static_cast<int>(second->Tag()));
}

// A file without a match leaves its tag at 0, which OpenPreviewComparison takes as not open.
// Comparison windows are skipped because they are not previews of a file.
void ShowImageComparison(const std::string& file1, const std::string& file2) {
    int tag1 = 0, tag2 = 0;
    for (TFZarnellImage* w : OpenPreviewWindows()) {
        if (w->IsComparison()) continue;
        if (SameText(w->FileName, file1)) tag1 = static_cast<int>(w->Tag());
        if (SameText(w->FileName, file2)) tag2 = static_cast<int>(w->Tag());
    }
    OpenPreviewComparison(0, tag1, tag2);
}

TFZarnellImage* OpenPreviewWindow(TPicture* picture, const std::string& file, bool onTop,
                                  TMenuItem* previewsMenu, const formats::TExifBlock* exif,
                                  const std::string& description) {
    if (IsAnimatedGif(file)) {
        const int answer = core::ShowMultiAsk(
            "GIF Animation...",
            "You are about to preview an Animated GIF File.\r\rYou can open up a Normal preview window to "
            "view the "
            "first frame of the movie, or you can open up an Animated GIF window to play the movie for you.",
            "", core::mtConfirmation, 2, "Play GIF Movie Window", "Single Frame Preview Window");
        // Answers count from 1 in the order of the buttons. Anything but 1 goes on to the
        // single-frame preview below.
        if (answer == 1) {
            OpenGifPlayerFromPreview(file);
            return nullptr;
        }
    }
    int tag = 0;
    // The menu entry comes first because adding it hands out the window's tag. When SetUp fails
    // the entry is taken back but the number is not: if tag 4 fails, the next preview gets 5.
    AddPreviewMenuItem(file, previewsMenu, tag);
    auto* window = new TFZarnellImage(&TApplication::Instance());
    window->PreviewsMenu = previewsMenu;
    window->SetTag(tag);
    if (!window->SetUp(picture, file, description, exif)) {
        RemovePreviewMenuItem(previewsMenu, tag);
        window->Release();
        return nullptr;
    }
    if (onTop) window->SetFormStyle(fsStayOnTop);
    window->Show();
    return window;
}

// Mode 0 compares two previews; in any other mode tag2 is ignored and Second is stored as null.
// The sizes come from the main window's monitor, the position from the monitor under the cursor.
void OpenPreviewComparison(int mode, int tag1, int tag2) {
    const TRect work = WorkAreaOfMainWindow();
    const TMonitor monitor = MonitorUnderCursor();
    const ComparisonPlacement placed = PlaceComparison(
        mode, work.Width(), work.Height(), TPoint(monitor.WorkareaRect.Left, monitor.WorkareaRect.Top),
        monitor.WorkareaRect.Right);
    TFZarnellImage* first = tag1 > 0 ? PreviewOfTag(tag1) : nullptr;
    TFZarnellImage* second = mode == 0 && tag2 > 0 ? PreviewOfTag(tag2) : nullptr;
    // A preview that is not open is not placed; the one found is placed where it would have gone.
    if (first) PlaceWindow(first, placed.first);
    if (second) PlaceWindow(second, placed.second);
    // This return comes before the closing loop, so a request that cannot be met leaves an
    // existing comparison open.
    if (!first || (mode == 0 && !second)) return;
    // The loop runs over a copied list, so closing a window does not disturb it.
    for (TFZarnellImage* w : OpenPreviewWindows())
        if (w->IsComparison()) {
            w->ClosingItself = true;  // replaced, not shut down: no message
            w->Close();
        }
    PreviewState& state = Previews();
    state.First = first;
    state.Second = second;
    auto* comparison = new TFZarnellImage(&TApplication::Instance());
    // The comparison shares the first preview's menu but gets no View entry and no tag from the
    // counter.
    comparison->PreviewsMenu = first->PreviewsMenu;
    comparison->SetUpComparison(mode, first, second);
    comparison->SetCaption(comparison->FileName);
    const TRect& r = placed.comparison;
    comparison->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    comparison->Show();
}

// Further instances of a form can carry a suffix after the base name, so just the start of the
// name is compared; the cast then rejects a form of another class. Comparison windows are
// included, and callers that want previews alone must test IsComparison.
std::vector<TFZarnellImage*> OpenPreviewWindows() {
    std::vector<TFZarnellImage*> windows;
    TScreen& screen = TScreen::Instance();
    for (int i = 0; i < screen.FormCount(); ++i) {
        TForm* form = screen.Forms(i);
        if (UpperCase(form->Name()).rfind("FZARNELLIMAGE", 0) != 0) continue;
        if (auto* w = dynamic_cast<TFZarnellImage*>(form)) windows.push_back(w);
    }
    return windows;
}

// An open comparison window takes a cell of its own. The rectangles are matched to the windows by
// index, so there must be at least one per window; five windows give three columns and two rows.
void TilePreviewWindows() {
    std::vector<TFZarnellImage*> windows = OpenPreviewWindows();
    const TRect work = WorkAreaOfMainWindow();
    const TMonitor monitor = MonitorUnderCursor();
    const auto rects = TilePreviewRects(static_cast<int>(windows.size()),
                                        TPoint(monitor.WorkareaRect.Left, monitor.WorkareaRect.Top),
                                        work.Width(), work.Height());
    for (std::size_t i = 0; i < windows.size(); ++i) PlaceWindow(windows[i], rects[i]);
}

// Each window is raised in list order, so the last one listed ends up in front.
void ShowAllPreviewWindows() {
    for (TFZarnellImage* w : OpenPreviewWindows()) {
        if (w->WindowState() != wsNormal) w->SetWindowState(wsNormal);
        w->Show();
        w->BringToFront();
    }
}

void MinimizeAllPreviewWindows() {
    for (TFZarnellImage* w : OpenPreviewWindows()) {
        if (w->WindowState() == wsMaximized) w->SetWindowState(wsNormal);
        w->SetWindowState(wsMinimized);
    }
}

void CloseAllPreviewWindows() {
    for (TFZarnellImage* w : OpenPreviewWindows()) w->Close();
}

// A tag whose window is gone does nothing. A maximized window stays maximized here, unlike in
// ShowAllPreviewWindows.
void ShowPreviewWindow(int tag) {
    TFZarnellImage* w = PreviewOfTag(tag);
    if (!w) return;
    if (w->WindowState() == wsMinimized) w->SetWindowState(wsNormal);
    w->Show();
    w->BringToFront();
}

// Players come first, then previews without the comparison. The ids and close callbacks hold plain
// window pointers, so an entry may be used only while its window exists.
std::vector<core::PlayerWindowRef> ListPlayerWindows() {
    std::vector<core::PlayerWindowRef> windows;
    for (TFZarnellGif* player : OpenGifPlayers()) {
        core::PlayerWindowRef ref;
        ref.kind = core::PlayerWindowRef::Gif;
        ref.id = player;
        ref.file = player->FileName;
        ref.movedOrSized = player->Moved;
        ref.close = [player] { CloseGifPlayerWithoutNotify(player); };
        windows.push_back(std::move(ref));
    }
    for (TFZarnellImage* preview : OpenPreviewWindows()) {
        if (preview->IsComparison()) continue;
        core::PlayerWindowRef ref;
        ref.kind = core::PlayerWindowRef::Movie;
        ref.id = preview;
        ref.file = preview->FileName;
        ref.moviePlaying = preview->HasMovie;
        ref.close = [preview] { preview->Close(); };
        windows.push_back(std::move(ref));
    }
    return windows;
}

void AddPreviewMenuItem(const std::string& file, TMenuItem* menu, int& tag) {
    // The number is taken even without a menu, since the window needs its tag either way.
    tag = ++Previews().Counter;
    if (!menu) return;
    auto* item = new TMenuItem(menu->Owner());
    item->SetCaption(PreviewMenuCaption(file));
    item->SetTag(tag);
    // The handler outlives this call, so it captures a copy of the number and not the caller's
    // variable behind the reference.
    const int shown = tag;
    item->OnClick = [shown](TObject*) { ShowPreviewWindow(shown); };
    menu->Add(item);
    EnablePreviewCommands(menu, true);
}

// Runs backwards so that a deletion does not shift the items still to be visited. With entries 1
// and 2, removing 1 still meets 2 and leaves the commands on; removing 2 then finds no entry and
// turns them off.
void RemovePreviewMenuItem(TMenuItem* menu, int tag) {
    if (!menu || tag <= 0) return;
    bool anyLeft = false;
    for (int i = menu->Count() - 1; i >= kFirstCommandIndex; --i) {
        if (menu->Items(i)->Tag() == tag)
            menu->Delete(i);
        else if (menu->Items(i)->Tag() != 0)
            anyLeft = true;
    }
    if (!anyLeft) EnablePreviewCommands(menu, false);
}

// The tag does not change, and the click handler looks the window up by tag, so the entry goes on
// working after the rename.
void RenamePreviewMenuItem(TMenuItem* menu, int tag, const std::string& newFile) {
    if (!menu || tag <= 0) return;
    for (int i = kFirstCommandIndex; i < menu->Count(); ++i)
        if (menu->Items(i)->Tag() == tag) menu->Items(i)->SetCaption(PreviewMenuCaption(newFile));
}

}  // namespace mainwindow
