// folder_popup.cpp — "Folder Properties": the popup, its messages, timers and close rules.
#include "filetools/folder_props_ui/folder_popup.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QFontMetrics>

#include <algorithm>

#include "browser/cache/decoded_picture_cache.h"
#include "controls/xp/xp_button.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "core/desktop/network_folders.h"
#include "core/pictures/picture_display.h"
#include "core/settings/settings_store.h"
#include "core/ui/window_helpers.h"
#include "filetools/folder_props/folder_places.h"
#include "filetools/folder_props_ui/folder_preview_options.h"
#include "platform/os/mounts.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace filetools {

namespace {

constexpr const char* kThumbHint = "CLICK on thumbnail to see a larger version for a few seconds";
constexpr int kThumbTop = 152;

// The form is passed both as owner, which frees the label, and as parent, which shows it, so the
// constructor keeps plain pointers.
TLabel* MakeLabel(TFZarnellTVProperty* form, const char* name, const char* caption, int x, int y, int w) {
    auto* l = NewControl<TLabel>(form, form, name, x, y, w, 16);
    l->SetCaption(caption);
    return l;
}

// The timer starts switched off, so creating the form sets nothing running; OnShow, StartScan or a
// click switches on the one it needs.
TTimer* MakeTimer(TFZarnellTVProperty* form, unsigned interval) {
    auto* t = new TTimer(form);  // owned by the form
    t->SetEnabled(false);
    t->SetInterval(interval);
    return t;
}

// Stands in when no CountServerShares slot is filled. The callback clears its flag as soon as
// stopped() answers true, which lets a cancelled scan leave the enumeration early. Server names
// are compared without regard to case, and a server absent from the mount table counts as 0
// shares.
int CountSharesFromMounts(const std::string& server, const std::function<bool()>& stopped) {
    std::vector<core::NetworkServer> servers;
    std::vector<std::string> captions;
    bool goOn = true;
    core::EnumNetworkFolders(
        os::ReadMountTable(), servers, captions, [&](const std::string&, bool& c) { c = !stopped(); }, goOn);
    for (const auto& s : servers)
        if (CompareText(s.name, server) == 0) return static_cast<int>(s.shares.size());
    return 0;
}

// The decorative frame of the thumbnail picture, drawn on a white background that the reset
// turns into the popup's colour.
void DrawThumbnailFrame(TBitmap& b) {
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect(0, 0, 160, 160));
    c.Brush().SetColor(TColor(0x00606060));
    // The second rectangle lies 3 pixels inside the first (4 to 7 on the left, 153 to 156 on the
    // right), so what remains of the darker one forms the border. The order of the two fills
    // matters.
    c.FillRect(TRect(4, 21, 156, 156));
    c.Brush().SetColor(TColor(0x00B0B0B0));
    c.FillRect(TRect(7, 24, 153, 153));
}

}  // namespace

// A function-local static is built on first use, so start-up code can fill the slots without
// depending on the order in which globals are initialised.
FolderPropertiesHooks& FolderPropertiesSlots() {
    static FolderPropertiesHooks hooks;
    return hooks;
}

TFZarnellTVProperty::TFZarnellTVProperty(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellTVProperty");
    SetCaption("Folder Properties");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    // Showing the popup must not take the keyboard focus from the window with the folder tree.
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetClientWidth(180);
    SetClientHeight(353);
    SetColor(clInfoBk);

    Shape1 = NewControl<TPaintBox>(this, this, "Shape1", 0, 0, 180, 353);
    Shape1->SetAlign(alClient);
    Shape1->OnPaint = [this](TObject*) {
        TCanvas& c = Shape1->Canvas();
        c.Brush().SetColor(TColor(0x00404040));
        // The size is read at paint time because LayoutButtons changes the client height. The four
        // strips form a border 2 pixels wide.
        const int w = Shape1->Width(), h = Shape1->Height();
        for (const TRect& r :
             {TRect(0, 0, w, 2), TRect(0, h - 2, w, h), TRect(0, 0, 2, h), TRect(w - 2, 0, w, h)})
            c.FillRect(r);
    };
    Label1 = MakeLabel(this, "Label1", "", 8, 6, 164);
    Label1->Font().SetStyle(TFontStyles(fsBold));
    Label2 = MakeLabel(this, "Label2", "Folder Preview", 8, 26, 164);
    Label2->Font().SetStyle(TFontStyles(fsBold | fsUnderline));
    LSubFolders = MakeLabel(this, "LSubFolders", "SubFolders:", 8, 48, 164);
    LFolders = MakeLabel(this, "LFolders", "0", 70, 48, 104);
    Label4 = MakeLabel(this, "Label4", "All Files:", 8, 66, 66);
    LFiles = MakeLabel(this, "LFiles", "0", 70, 66, 104);
    Label5 = MakeLabel(this, "Label5", "Images:", 8, 84, 66);
    LImages = MakeLabel(this, "LImages", "0", 70, 84, 104);
    Label6 = MakeLabel(this, "Label6", "Movies:", 8, 102, 66);
    LMovies = MakeLabel(this, "LMovies", "0", 70, 102, 104);
    LThumbnails = MakeLabel(this, "LThumbnails", "Thumbnails", 8, 128, 164);
    LThumbnails->Font().SetStyle(TFontStyles(fsBold));
    IThumbnails = NewControl<TImage>(this, this, "IThumbnails", 10, kThumbTop, 160, 160);
    IThumbnails->SetCursor(crHandPoint);
    IThumbnails->SetHint(kThumbHint);
    IThumbnails->SetShowHint(true);
    // clickable_ is false during the busy display, so clicks on the thumbnails are ignored until
    // EndBusy.
    IThumbnails->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft && clickable_) ThumbnailClick({x, y});
    };
    BSettings = NewControl<controls::TxpButton>(this, this, "BSettings", 10, kThumbTop + 166, 160, 28);
    BSettings->SetCaption("Folder Preview Settings");
    BSettings->SetHint("Change how the preview operates and how large the thumbnails should be");
    BSettings->OnClick = [this](TObject*) { SettingsClick(); };
    // Shares its rectangle with BSettings. RefreshThumbnails and LayoutButtons show at most one of
    // the two: this one while a thumbnail is enlarged, the other in the normal view.
    BPreview = NewControl<controls::TxpButton>(this, this, "BPreview", 10, kThumbTop + 166, 160, 28);
    BPreview->SetCaption("Full Image Preview");
    BPreview->SetHint("Open separate larger preview window");
    BPreview->SetVisible(false);
    BPreview->OnClick = [this](TObject*) { PreviewClick(); };
    for (auto* b : {BSettings, BPreview}) b->SetShowHint(true);

    Timer7Sec = MakeTimer(this, 7000);
    TimerLarger = MakeTimer(this, 3000);
    TimerClose = MakeTimer(this, CloseDelay);
    // The busy display waits a third of a second. A scan that finishes sooner has cleared Reading
    // by then, and StartBusy returns without changing anything, so quick folders do not flicker.
    TimerReadDir = MakeTimer(this, 333);
    Timer7Sec->OnTimer = [this](TObject*) { TryClose(); };
    TimerClose->OnTimer = [this](TObject*) {
        TimerClose->SetEnabled(false);
        TryClose();
    };
    // Ends the enlarged view after 3 seconds. The timer would repeat, so it switches itself off
    // first, and a large draw still waiting is dropped before the normal view queues its own.
    TimerLarger->OnTimer = [this](TObject*) {
        TimerLarger->SetEnabled(false);
        DropQueuedDraws();
        RefreshThumbnails(-1);
    };
    TimerReadDir->OnTimer = [this](TObject*) {
        TimerReadDir->SetEnabled(false);
        StartBusy();
    };

    MouseInside = [this] { return frameGeometry().contains(QCursor::pos()); };
    SetMessageHandler(kFolderScanDone, [this](TMessage&) { ScanMessage(true); });
    SetMessageHandler(kFolderScanPartial, [this](TMessage&) { ScanMessage(false); });
    SetMessageHandler(kFolderDrawThumbnail, [this](TMessage&) { DrawThumbnail(); });
    // OnShow posts this message, so the handler runs from the queue once OnShow has returned. A
    // popup that stays open gets a tool window border and no automatic close.
    SetMessageHandler(WM_USER, [this](TMessage&) {
        if (!StayOpen) return;
        SetBorderStyle(bsToolWindow);
        Timer7Sec->SetEnabled(false);
    });

    // Keys and the wheel go to the owner window.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject* s, Word& key, TShiftState shift) {
        if (OwnerKeyDown) OwnerKeyDown(s, key, shift);
        PassKeyToOwner();
    };
    OnKeyUp = [this](TObject* s, Word& key, TShiftState shift) {
        if (OwnerKeyUp) OwnerKeyUp(s, key, shift);
        PassKeyToOwner();
    };
    OnKeyPress = [this](TObject* s, char& key) {
        if (OwnerKeyPress) OwnerKeyPress(s, key);
    };
    OnMouseWheel = [this](TObject*, TShiftState, int, TPoint, bool& handled) {
        handled = true;
        PassKeyToOwner();
    };

    OnShow = [this](TObject*) {
        if (!StayOpen) Timer7Sec->SetEnabled(true);
        LayoutButtons();
        PostMessage(this, WM_USER);
    };
    // Leaving canClose untouched lets the close go on. With the pointer inside and no ForceClose
    // the close is refused, and switching Timer7Sec off and on again starts a full 7 seconds; with
    // StayOpen it remains off.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ForceClose || !MouseInside || !MouseInside()) return;
        canClose = false;
        Timer7Sec->SetEnabled(false);
        Timer7Sec->SetEnabled(!StayOpen);
    };
    // Timers and queued draws go first, then the worker, whose destructor waits for the thread.
    // The global reference is emptied before caFree takes effect, so the next ShowFolderProperties
    // creates a new popup instead of reaching for this one.
    OnClose = [this](TObject*, TCloseAction& action) {
        for (TTimer* t : {Timer7Sec, TimerLarger, TimerClose, TimerReadDir}) t->SetEnabled(false);
        DropQueuedDraws();
        worker_.reset();
        found_ = {};
        if (FolderPopupReference() == this) FolderPopupReference() = nullptr;
        action = caFree;
    };
    ResetThumbnailPicture();
}

// Covers a popup destroyed without passing through OnClose, for instance together with its owner.
// The worker must end first because its callback captures this object and posts to it; after that,
// removing the messages leaves none addressed to a dead form.
TFZarnellTVProperty::~TFZarnellTVProperty() {
    worker_.reset();
    RemoveAllPostedMessages(this);
    if (FolderPopupReference() == this) FolderPopupReference() = nullptr;
}

// Without settings the result is 0, small thumbnails. Stored values outside the range are pulled
// in, so 7 counts as 3 (none) and -1 as 0.
int TFZarnellTVProperty::ThumbSize() const {
    return Settings ? std::clamp(Settings->FolderPreviewThumbnails, 0, 3) : 0;
}

// An owner that cannot take the focus at the moment is left alone, since SetFocus on such a window
// is an error in VCL terms.
void TFZarnellTVProperty::PassKeyToOwner() {
    if (OwnerForm && OwnerForm->CanFocus()) OwnerForm->SetFocus();
}

// With PlaceAnew false the popup keeps its present position; ShowFolderProperties uses this for a
// stay-open popup that is already on screen.
void TFZarnellTVProperty::PlacePopup(TControl* anchor, int bottomLine) {
    if (!PlaceAnew || !anchor) return;
    const TPoint p = PlaceFolderPopup(anchor->ClientToScreen({0, 0}), Width(), Height(), bottomLine);
    SetBounds(p.X, p.Y, Width(), Height());
}

// Puts the shared button row under the thumbnails, or at the "Thumbnails" heading when none are
// shown, and fits the height to it. With thumbnails the row starts at 152 + 160 + 6 = 318 and the
// client height is 318 + 28 + 6 = 352. Without them it is 128 + 28 + 6 = 162, or 134 if there is
// no button either.
void TFZarnellTVProperty::LayoutButtons() {
    const bool noThumbs = ThumbSize() == ftsNone;
    const int top = noThumbs ? LThumbnails->Top() : IThumbnails->Top() + IThumbnails->Height() + 6;
    BSettings->SetTop(top);
    BPreview->SetTop(top);
    const bool settings = ShowSettingsButton && !BPreview->Visible();
    BSettings->SetVisible(settings);
    const bool button = settings || BPreview->Visible();
    SetClientHeight(button ? top + BSettings->Height() + 6 : top + 6);
}

void TFZarnellTVProperty::StartScan(const std::string& path, const std::string& caption) {
    // For the borderless form of 180 pixels this gives 180 - 8 - 16 = 156 pixels for the folder
    // name.
    const int maxWidth = Width() - Label1->Left() - 16;
    const QFontMetrics metrics(Label1->Font().ToQFont());
    std::string shown;
    core::ShortenTextToWidth(caption, maxWidth, metrics, shown);
    Label1->SetCaption(shown);
    ResetThumbnailPicture();
    // The old worker must be gone before its messages are removed, otherwise it could post once
    // more in between. A leftover kFolderScanDone would clear Reading while the new folder is
    // still being read.
    worker_.reset();
    RemovePostedMessages(this, kFolderScanDone);
    RemovePostedMessages(this, kFolderScanPartial);
    // Off and on again restarts the full 333 ms, even if the timer was still running for the
    // previous folder.
    TimerReadDir->SetEnabled(false);
    TimerReadDir->SetEnabled(true);
    Reading = true;
    found_ = {};
    places_ = {-1, -1, -1, -1};
    ShowCounts();
    TFolderScanHooks hooks;
    hooks.countServerShares = FolderPropertiesSlots().CountServerShares;
    if (!hooks.countServerShares) hooks.countServerShares = CountSharesFromMounts;
    // The callback does nothing but post a message. Labels and pictures are therefore touched in
    // the popup's message handlers and not from the worker's thread.
    worker_ = std::make_unique<TThreadFolder>(
        path, [this](unsigned message) { PostMessage(this, message); }, std::move(hooks));
}

// Serves both the partial and the final message. Reading is cleared before the refresh because
// DrawThumbnail uses it to decide whether the last draw may end the busy display. After OnClose
// there is no worker, and a late message is ignored.
void TFZarnellTVProperty::ScanMessage(bool done) {
    if (!worker_) return;
    if (done) Reading = false;
    found_ = worker_->TakeResult();
    RefreshThumbnails(-1);
}

void TFZarnellTVProperty::ShowCounts() {
    const TFolderCounts& c = found_.counts;
    LFolders->SetCaption(std::to_string(c.folders));
    LFiles->SetCaption(FolderCountText(c.files, c.totalSize));
    LImages->SetCaption(FolderCountText(c.pictures, c.pictureSize));
    LMovies->SetCaption(FolderCountText(c.movies, c.movieSize));
}

// Rebuilds the empty picture that DrawThumbnail later paints into. The yellow field is filled
// after the white has been replaced, so the replacement cannot affect it; it lies 3 pixels inside
// the inner grey rectangle.
void TFZarnellTVProperty::ResetThumbnailPicture() {
    TBitmap frame(160, 160, pf24bit);
    DrawThumbnailFrame(frame);
    core::ReplaceTransparentColor(frame, ColorToRGB(clInfoBk), 30);
    frame.Canvas().Brush().SetColor(clYellow);
    frame.Canvas().FillRect(TRect(10, 27, 150, 150));
    IThumbnails->Picture().Assign(&frame);
    IThumbnails->Invalidate();
}

void TFZarnellTVProperty::RefreshThumbnails(int which) {
    ShowCounts();
    const int size = ThumbSize();
    places_ = AssignThumbnailPlaces(size, static_cast<int>(found_.files.size()));
    // An empty list queues no draw, so the busy display has to end here rather than after a last
    // thumbnail.
    if (found_.files.empty()) EndBusy();
    const bool enlarged = which >= 1 && which <= 4;
    // The views count from 1 and places_ from 0: view 3 reads places_[2]. If that place holds no
    // picture, the present view is left as it is.
    if (enlarged && places_[static_cast<std::size_t>(which - 1)] < 0) return;

    BPreview->SetVisible(enlarged);
    BSettings->SetVisible(!enlarged && ShowSettingsButton);
    ResetThumbnailPicture();
    const bool shown = size != ftsNone;
    LThumbnails->SetVisible(shown);
    IThumbnails->SetVisible(shown);
    // Enlarging is offered for the small and medium sizes. The hint and the hand cursor follow
    // this, and the cursor also stays plain while the popup is busy.
    const bool clicks = size == ftsSmall || size == ftsMedium;
    IThumbnails->SetHint(clicks && !enlarged ? kThumbHint : "");
    IThumbnails->SetCursor(clicks && !busy_ ? crHandPoint : crDefault);
    LayoutButtons();

    if (enlarged) {
        const int index = places_[static_cast<std::size_t>(which - 1)];
        // Remembered for PreviewClick, whose button is visible in the enlarged view.
        enlargedFile_ = found_.files[static_cast<std::size_t>(index)];
        QueueDraw({index, kLargePlace, 2});
        return;
    }
    for (int n = 0; n < 4; ++n) {
        // A negative place or index means that this size has no such place or that the folder has
        // too few pictures; neither gets a draw.
        const int place = ThumbnailPlaceNumber(size, n);
        const int index = places_[static_cast<std::size_t>(n)];
        if (place >= 0 && index >= 0) QueueDraw({index, place, ThumbnailBoxOfPlace(place)});
    }
}

// Posts one message per request, so there are as many messages as requests. Drawing one picture
// per message lets the message loop handle other events between two thumbnails.
void TFZarnellTVProperty::QueueDraw(const DrawRequest& request) {
    draws_.push_back(request);
    PostMessage(this, kFolderDrawThumbnail);
}

// Messages and requests are removed together. A message left behind would later take a request
// from a newer view.
void TFZarnellTVProperty::DropQueuedDraws() {
    RemovePostedMessages(this, kFolderDrawThumbnail);
    draws_.clear();
}

// Draws one thumbnail per message, taking the oldest request. While DrawsSuspended is set, the
// request is taken off and discarded.
void TFZarnellTVProperty::DrawThumbnail() {
    if (draws_.empty()) return;
    const DrawRequest rq = draws_.front();
    draws_.pop_front();
    if (DrawsSuspended) return;
    if (core::IsInputQueued()) {
        // Input first: this request and the queued ones go to the back of the queue, in order.
        draws_.push_front(rq);
        RemovePostedMessages(this, kFolderDrawThumbnail);
        // Example: with three requests queued, taking the first leaves two messages. The request
        // returns to the front, the two messages are removed and three are posted, so the numbers
        // match again.
        for (std::size_t i = 0; i < draws_.size(); ++i) PostMessage(this, kFolderDrawThumbnail);
        return;
    }
    // The index was chosen when the draw was queued, and found_ may have been replaced since, for
    // example by a newer scan result or an emptied list.
    if (rq.fileIndex < 0 || rq.fileIndex >= static_cast<int>(found_.files.size())) return;
    // Paints what has changed so far before a load that may take a while.
    Repaint();
    std::string file = found_.files[static_cast<std::size_t>(rq.fileIndex)];
    core::ResolveIfShortcut(file, 1);
    const TSize box = ThumbnailBoxSize(rq.box);
    core::TThumbnailCellRequest request;
    request.FileName = file;
    request.Width = box.cx;
    request.Height = box.cy;
    request.Background = clYellow;
    core::TPictureImageInfo info;
    core::TThumbnailCellResult result;
    TPicture cell;
    // LoadProgress runs during the rendering below and can ask for it to be given up;
    // result.Aborted then reports it.
    cell.OnProgress = [this](TGraphic*, TProgressStage stage, std::uint8_t, bool, const TRect&,
                             const std::string&) { LoadProgress(stage); };
    core::RenderFileThumbnail(request, info, cell, result);
    // An aborted load closes the popup. ForceClose makes OnCloseQuery accept at once. The return
    // must follow directly, because OnClose has emptied found_ and asked for the form to be freed.
    if (result.Aborted) {
        DropQueuedDraws();
        DrawsSuspended = true;
        ForceClose = true;
        Close();
        return;
    }
    // A width of 0 means there is no picture to show, and the place keeps its background.
    if (cell.Width() > 0) {
        // A cell bigger than asked for (a cached rendering of another size) is fitted into its place.
        const TRect at = ThumbnailCellRect({cell.Width(), cell.Height()}, ThumbnailPlaceRect(rq.place), box);
        TCanvas& canvas = IThumbnails->Picture().Bitmap().Canvas();
        if (at.Width() == cell.Width() && at.Height() == cell.Height())
            canvas.Draw(at.Left, at.Top, cell.Graphic());
        else
            canvas.StretchDraw(at, cell.Graphic());
        IThumbnails->Invalidate();
    }
    Repaint();
    // A partial list leaves Reading true, so its last thumbnail does not end the busy display;
    // that waits for the final message.
    if (draws_.empty() && !Reading) EndBusy();
}

// Checks for waiting input at most once per 100 ms. The first running call just notes the time:
// with calls at 1000, 1060 and 1100 ms, the second is skipped and the third checks. The load is
// given up if input waits while the pointer is outside the popup.
void TFZarnellTVProperty::LoadProgress(TProgressStage stage) {
    if (stage != psRunning) return;
    const auto now = static_cast<std::int64_t>(GetTickCount64());
    if (lastProgressMs_ < 0) {
        lastProgressMs_ = now;
        return;
    }
    if (now - lastProgressMs_ < 100) return;
    lastProgressMs_ = now;
    if (core::IsUserInputPending() && !(MouseInside && MouseInside()) && core::ImageCache)
        core::ImageCache->AbortRequested = true;
}

// A running TimerLarger means a thumbnail is enlarged, and a click anywhere on the picture then
// returns to the normal view. Otherwise the place hit, counted from 0, becomes view 1 to 4, and
// the 3 seconds start once its draw has been queued.
void TFZarnellTVProperty::ThumbnailClick(TPoint p) {
    if (TimerLarger->Enabled()) {
        TimerLarger->SetEnabled(false);
        DropQueuedDraws();
        RefreshThumbnails(-1);
        return;
    }
    const int hit = HitThumbnailPlace(ThumbSize(), places_, p);
    if (hit < 0) return;
    DropQueuedDraws();
    RefreshThumbnails(hit + 1);
    TimerLarger->SetEnabled(false);
    TimerLarger->SetEnabled(true);
}

// The busy text runs across the space of the folder count, so the count labels are hidden.
// Timer7Sec is stopped so that it does not close the popup during a long read; EndBusy starts it
// again.
void TFZarnellTVProperty::StartBusy() {
    if (!Reading) return;
    busy_ = true;
    for (TLabel* l : {LFolders, LFiles, LImages, LMovies}) l->SetVisible(false);
    LSubFolders->SetCaption("Busy reading folder...");
    LSubFolders->Font().SetStyle(TFontStyles(fsBold));
    SetCursor(crHourGlass);
    IThumbnails->SetCursor(crDefault);
    IThumbnails->SetHint("");
    clickable_ = false;
    Timer7Sec->SetEnabled(false);
}

// Does nothing unless the busy display is on, so callers need not check. The click hint is
// withheld while TimerLarger runs, because the view is then enlarged.
void TFZarnellTVProperty::EndBusy() {
    if (!busy_) return;
    busy_ = false;
    LSubFolders->SetCaption("SubFolders:");
    LSubFolders->Font().SetStyle(TFontStyles());
    for (TLabel* l : {LFolders, LFiles, LImages, LMovies}) l->SetVisible(true);
    SetCursor(crDefault);
    const bool clicks = ThumbSize() == ftsSmall || ThumbSize() == ftsMedium;
    IThumbnails->SetCursor(clicks ? crHandPoint : crDefault);
    IThumbnails->SetHint(clicks && !TimerLarger->Enabled() ? kThumbHint : "");
    clickable_ = true;
    if (!StayOpen) Timer7Sec->SetEnabled(true);
}

// The timer is switched off before Close, since a refusal in OnCloseQuery starts it again inside
// that call. Switching it off afterwards would undo the restart.
void TFZarnellTVProperty::TryClose() {
    Timer7Sec->SetEnabled(false);
    Close();
    // A refused close restarted Timer7Sec.
}

// The close timer pauses while the dialog is open and then returns to its former state. The dialog
// works on local copies, so a cancelled one leaves the settings untouched. ThumbSize reads the
// settings on each call, so a new size applies from the next refresh.
void TFZarnellTVProperty::SettingsClick() {
    const bool running = Timer7Sec->Enabled();
    Timer7Sec->SetEnabled(false);
    if (Settings) {
        bool show = Settings->FolderPreviewShow;
        int size = Settings->FolderPreviewThumbnails;
        if (AskFolderPreviewSettings(show, size)) {
            Settings->FolderPreviewShow = show;
            Settings->FolderPreviewThumbnails = size;
        }
    }
    Timer7Sec->SetEnabled(running);
}

// enlargedFile_ is empty until a thumbnail has been enlarged for the first time. The resolved path
// serves as both file and caption.
void TFZarnellTVProperty::PreviewClick() {
    if (enlargedFile_.empty()) return;
    std::string file = enlargedFile_;
    core::ResolveIfShortcut(file, 1);
    if (const auto& show = FolderPropertiesSlots().ShowImagePreview) show(file, file);
}

}  // namespace filetools
