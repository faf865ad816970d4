// drop_panel.cpp — the slot control: its looks, the drop and shove, the drag between slots,
// the selection and the slot's preview picture.
#include "publishing/print_slots_ui/drop_panel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "controls/hints/novice_hints.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"

namespace publishing {

// ---- The page's defaults ----

TDropPanel* TPrintSlotPage::Slot(int number) const {
    // Slot numbers start at 1, so slot n sits at index n - 1. A number out of range gives null,
    // which SetPhoto and RemoveSlotPhoto test for.
    if (number < 1 || number > SlotCount()) return nullptr;
    return SlotTable[number - 1];
}

// The dialog's answer becomes the new ThumbnailErrorAllowed: once it is false, later failures stay
// silent unless the caller passes always, and that call stores its answer too.
void TPrintSlotPage::ThumbnailError(bool always) {
    if (always || ThumbnailErrorAllowed) ThumbnailErrorAllowed = core::ShowThumbnailError();
}

// SetPhoto shoves when the answer is 1 and treats any other answer as a plain drop.
int TPrintSlotPage::AskShove() {
    return core::ShowMultiAsk(kDropShoveCaption, std::string(kDropShoveText) + "\r\r" + kDropShoveQuestion,
                              "", core::mtConfirmation, 2, kShoveButton, kDropButton);
}

bool TPrintSlotPage::RenderThumbnail(const std::string& file, int width, int height, TPicture& picture,
                                     int& photoWidth, int& photoHeight) {
    core::TThumbnailCellRequest request;
    request.FileName = file;
    request.Width = width;
    request.Height = height;
    request.Background = clWhite;
    core::TPictureImageInfo info;
    core::TThumbnailCellResult result;
    const bool ok = core::RenderFileThumbnail(request, info, picture, result);
    // The photo's size is handed out even when rendering failed, so callers get whatever the
    // header holds by then.
    photoWidth = info.Header.Width;
    photoHeight = info.Header.Height;
    return ok && !result.Failed;
}

bool TPrintSlotPage::LoadPhoto(const std::string& file, TPicture& picture) {
    // Emptied first, so a picture left from an earlier load cannot pass the size test below as a
    // success.
    picture.SetGraphic(nullptr);
    core::LoadPictureCached({.file = file, .make24Bit = true}, picture, ExifBlock);
    return picture.Width() > 0 && picture.Height() > 0;
}

// Refreshes every slot, not just the new one: SelectSlot has already changed SelectedSlot, so the
// slot selected before loses its frame in the same pass.
void TPrintSlotPage::LoadSlotIntoCropPanel(TDropPanel&) {
    for (TDropPanel* s : SlotTable) s->RefreshLook();
}

bool TPrintSlotPage::RunFileDrag(TDropPanel& slot, const std::string& file) {
    return core::ExecuteFileDrag([&] {
        auto* drag = new QDrag(&slot);  // a Qt child of the slot, freed below
        auto* data = new QMimeData;     // owned by the drag
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        drag->setMimeData(data);
        // Blocks until the drag ends, so a drop on another slot is handled inside this call. Only
        // copying is offered, so the receiver is not invited to move the photo file.
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        drag->deleteLater();
    });
}

void TPrintSlotPage::ShowEmptySlotHint(TDropPanel& slot) {
    controls::ShowNoviceHintAtControl(0, {}, kEmptySlotHintNumber, nullptr, &slot, kEmptySlotNoviceHint);
}

void TPrintSlotPage::ProcessMessages() {
    Application->ProcessMessages();
}

void TPrintSlotPage::Beep() {
    QApplication::beep();
}

void TPrintSlotPage::ShowStatus(const std::string&) {}
void TPrintSlotPage::SetWindowEnabled(bool) {}

// ---- The slot ----

TDropPanel::TDropPanel(TComponent* owner, TPrintSlotPage& page) : TPanel(owner), Page(page) {
    SetCursor(crNo);
    SetColor(clWhite);
    SetVisible(false);
    SetHint("Drag/Drop a file for photo #");
    SetShowHint(true);
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    setAcceptDrops(true);
    ImageMain = new TImage(this);  // a child of the slot
    ImageMain->SetParent(this);
    ImageMain->SetAlign(alClient);
    ImageMain->SetVisible(false);
    ImageMain->SetStretch(false);
    ImageMain->SetAutoSize(false);
    ImageMain->OnClick = [this](TObject*) { SelectSlot(); };
    // The image fills the slot, so mouse events can reach either control; both feed the same drag
    // state.
    for (TControl* c : {static_cast<TControl*>(this), static_cast<TControl*>(ImageMain)}) {
        c->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { MouseDown(b, x, y); };
        c->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { MouseMove(s, x, y); };
        c->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { MouseUp(); };
    }
    Info.AspectLocked = true;
}

TDropPanel::~TDropPanel() = default;

void TDropPanel::PrepareBlank(int width, int height) {
    // At least 1 x 1, so a slot without a picture yet still gets a bitmap.
    TBitmap blank(std::max(width, 1), std::max(height, 1), pf24bit);
    for (int y = 0; y < blank.Height(); ++y) {
        for (int x = 0; x < blank.Width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == blank.Width() - 1 || y == blank.Height() - 1;
            blank.SetPixelColor(x, y, edge ? clBlack : clBlue);
        }
    }
    ImageMain->Picture().SetGraphic(&blank);
}

// An empty FileName is what marks a slot as empty; Info, ImageSourceSmall and the photo size keep
// their old values. The blank takes over the size of the picture it replaces, because SetPhoto
// reads the size of the next thumbnail from there.
void TDropPanel::MakeEmpty() {
    FileName.clear();
    PrepareBlank(ImageMain->Picture().Width(), ImageMain->Picture().Height());
    SetCursor(crNo);
    SetHint(EmptySlotHint(SlotNumber));
    SetPopupMenu(nullptr);
}

bool TDropPanel::FitsPerfectly() const {
    return SlotFitsPerfectly(Info, SpotRect, ImageWidth, ImageHeight);
}

// Colours every second pixel, shifted by one from row to row, so the photo stays visible between
// them.
void DrawChecker(TBitmap& bitmap, TColor colour) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = (y % 2 == 0) ? 1 : 0; x < bitmap.Width(); x += 2) bitmap.SetPixelColor(x, y, colour);
}

// Draws three nested rings, one pixel each, from the edge inwards; the middle one carries the fit
// colour.
void DrawFitFrame(TBitmap& bitmap, bool fits) {
    const TColor colours[] = {clBlack, fits ? clLime : clRed, clBlack};
    for (int i = 0; i < 3; ++i) {
        const int right = bitmap.Width() - 1 - i, bottom = bitmap.Height() - 1 - i;
        // Stops once the rings would cross: at a width of 4, i = 2 gives right = 1, so two rings
        // are drawn.
        if (right < i || bottom < i) break;
        for (int x = i; x <= right; ++x) {
            bitmap.SetPixelColor(x, i, colours[i]);
            bitmap.SetPixelColor(x, bottom, colours[i]);
        }
        for (int y = i; y <= bottom; ++y) {
            bitmap.SetPixelColor(i, y, colours[i]);
            bitmap.SetPixelColor(right, y, colours[i]);
        }
    }
}

void DrawSelectionFrame(TBitmap& bitmap) {
    const TColor colours[] = {clWhite, clBlue, clBlue, clWhite};
    for (int n = 0; n < 4; ++n) {
        // Starts at 3 because DrawFitFrame covers rings 0 to 2. In a bitmap 100 wide the rings
        // take columns 3 to 6 and 96 down to 93.
        const int i = 3 + n;
        const int right = bitmap.Width() - 1 - i, bottom = bitmap.Height() - 1 - i;
        if (right < i || bottom < i) break;
        for (int x = i; x <= right; ++x) {
            bitmap.SetPixelColor(x, i, colours[n]);
            bitmap.SetPixelColor(x, bottom, colours[n]);
        }
        for (int y = i; y <= bottom; ++y) {
            bitmap.SetPixelColor(i, y, colours[n]);
            bitmap.SetPixelColor(right, y, colours[n]);
        }
    }
}

// Starts each time from the unmarked thumbnail in ImageSourceSmall, so markings from an earlier
// look never pile up. The checker goes first and the frames over it, and the fit is judged anew
// from Info on every redraw.
void TDropPanel::ShowLook(const TColor* checker, bool selected) {
    TBitmap look;
    look.Assign(&ImageSourceSmall.Bitmap());
    look.SetPixelFormat(pf24bit);
    // Without a thumbnail the image keeps what it shows.
    if (look.Empty()) return;
    if (checker) DrawChecker(look, *checker);
    if (selected) DrawSelectionFrame(look);
    DrawFitFrame(look, FitsPerfectly());
    ImageMain->Picture().SetGraphic(&look);
    ImageMain->update();
}

void TDropPanel::ShowNormal() {
    ShowLook(nullptr);
}
void TDropPanel::ShowHovered() {
    const TColor yellow = clYellow;
    ShowLook(&yellow);
}
void TDropPanel::ShowSelected() {
    // The photo stays visible: the slot is marked by its frame alone.
    ShowLook(nullptr, true);
}

// Selection wins over the normal look. An empty slot that is not selected is left alone, so its
// blank stays.
void TDropPanel::RefreshLook() {
    if (Page.SelectedSlot == SlotNumber) {
        ShowSelected();
    } else if (!FileName.empty()) {
        ShowNormal();
    }
}

// Takes over the photo SetPhoto has just put into `from`, so that slot's thumbnail, photo size and
// AspectFlipped must be set before the call. The file is rendered again only when the two slots'
// pictures differ in orientation; a square counts as not landscape.
void TDropPanel::FillAsPropagated(TDropPanel& from, const std::string& fileName) {
    const TPicture& own = ImageMain->Picture();
    const bool ownLandscape = own.Width() > own.Height();
    const bool fromLandscape = from.ImageMain->Picture().Width() > from.ImageMain->Picture().Height();
    int photoW = from.ImageWidth, photoH = from.ImageHeight;
    if (ownLandscape != fromLandscape) {
        TPicture turned;
        // The sides are swapped: next to a source of 80 x 60 this slot gets 60 x 80.
        if (!Page.RenderThumbnail(fileName, std::max(from.ImageMain->Picture().Height(), 1),
                                  std::max(from.ImageMain->Picture().Width(), 1), turned, photoW, photoH))
            Page.ThumbnailError();
        ImageMain->Picture().Assign(&turned);
    } else {
        ImageMain->Picture().Assign(&from.ImageMain->Picture());
    }
    ImageSourceSmall.Assign(&ImageMain->Picture());
    SetCursor(crSizeAll);
    FileName = fileName;
    SetHint(FilledSlotHint(fileName));
    SetPopupMenu(Page.SlotMenu);
    ImageWidth = photoW;
    ImageHeight = photoH;
    InitPanelInfo(Info, photoW, photoH, from.Info.AspectFlipped);
    // InitPanelInfo sets the display rectangle to the whole photo; -1 marks it as not set, as
    // ResetPhotoSettings does for the slot dropped on.
    Info.DisplayCropRect.Top = -1;
}

// Runs in a fixed order: shove the other photos away, find the empty slots to fill, render this
// slot's thumbnail, then pass it on to those slots. It does not select the slot; callers do that
// afterwards.
void TDropPanel::SetPhoto(bool askShove, const std::string& fileName) {
    const int n = Page.SlotCount();
    // Read before the shove, because CopySlot calls SetPhoto on other slots and that clears the
    // flag.
    const bool fromSlot = Page.DraggingFromSlot;
    if (DropAsksShove({.askShove = askShove,
                       .slotFilled = !FileName.empty(),
                       .fromSlot = fromSlot,
                       .isLastSlot = SlotNumber == n}) &&
        Page.AskShove() == 1) {
        // DragSourceSlot may still hold an earlier drag's slot, so it counts only while fromSlot
        // is true; 0 stands for a photo from outside.
        for (const SlotCopy& c : ShoveCopies(fromSlot ? Page.DragSourceSlot : 0, SlotNumber, n)) {
            TDropPanel* from = Page.Slot(c.From);
            TDropPanel* to = Page.Slot(c.To);
            if (from && to) CopySlot(*from, *to);
        }
    }
    Page.DraggingFromSlot = false;
    std::vector<bool> filled;
    // Taken after the shove, so a slot it emptied or filled is seen as it is now.
    for (TDropPanel* s : Page.SlotTable) filled.push_back(!s->FileName.empty());
    const std::vector<int> targets = PropagationTargets(filled, SlotNumber, Page.Propagate);

    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crAppStart);
    try {
        SetHint(FilledSlotHint(fileName));
        SetCursor(crSizeAll);
        FileName = fileName;
        SetPopupMenu(Page.SlotMenu);
        TPicture thumbnail;
        int photoW = 0, photoH = 0;
        // The size comes from the picture now in the slot, so it must be read before that picture
        // is replaced.
        const int w = std::max(ImageMain->Picture().Width(), 1),
                  h = std::max(ImageMain->Picture().Height(), 1);
        // A failed thumbnail is reported but does not stop the drop; the slot keeps the file name.
        if (!Page.RenderThumbnail(fileName, w, h, thumbnail, photoW, photoH)) Page.ThumbnailError();
        ImageMain->Picture().Assign(&thumbnail);
        ImageSourceSmall.Assign(&thumbnail);
        ImageWidth = photoW;
        ImageHeight = photoH;
        Info.AspectFlipped = OrientationDiffers(false, photoW, photoH, Page.PhotoWidth, Page.PhotoHeight);
        ResetPhotoSettings(Info);
        for (int t : targets) {
            if (TDropPanel* other = Page.Slot(t)) {
                other->FillAsPropagated(*this, fileName);
                other->RefreshLook();
                Page.ProcessMessages();
            }
        }
        // Comes after the loop because FillAsPropagated copies this slot's picture as the other
        // slot's source thumbnail; frames drawn earlier would be copied with it.
        RefreshLook();
    } catch (const std::exception&) {
        // Boundary: a photo that fails while it is rendered leaves the slot as far as it got.
    }
    Screen->SetCursor(saved);
}

// Moves one photo with its settings during a shove. The source is left as it is; the next copy or
// the final drop overwrites it.
void CopySlot(TDropPanel& from, TDropPanel& to) {
    if (from.FileName.empty()) {
        // An empty slot passes on its emptiness, never the old thumbnail of the slot it reaches.
        to.MakeEmpty();
    } else {
        // False keeps a copy from asking about a shove of its own.
        to.SetPhoto(false, from.FileName);
    }
    // Must follow SetPhoto, which resets the target's Info to defaults.
    to.Info = from.Info;
    to.ImageWidth = from.FileName.empty() ? to.ImageWidth : from.ImageWidth;
    to.ImageHeight = from.FileName.empty() ? to.ImageHeight : from.ImageHeight;
    if (!from.FileName.empty()) to.SelectSlot();
}

// An unknown slot number is ignored. Afterwards the first slot that still holds a photo is
// selected, or none, with SelectedSlot at -1.
void RemoveSlotPhoto(TPrintSlotPage& page, int slotNumber) {
    TDropPanel* slot = page.Slot(slotNumber);
    if (!slot) return;
    // Cleared before the search, so the emptied slot does not stay selected when no filled one is
    // left.
    page.SelectedSlot = -1;
    slot->MakeEmpty();
    for (TDropPanel* s : page.SlotTable) {
        if (!s->FileName.empty()) {
            s->SelectSlot();
            break;
        }
    }
}

void TDropPanel::SelectSlot() {
    if (FileName.empty()) {
        Page.ShowEmptySlotHint(*this);
        return;
    }
    SetColor(clBlack);
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crAppStart);
    // Set before the page is told, since RefreshLook compares against it to decide which slot gets
    // the selection frame.
    Page.SelectedSlot = SlotNumber;
    Page.LoadSlotIntoCropPanel(*this);
    Screen->SetCursor(saved);
}

void TDropPanel::DropFiles(const std::vector<std::string>& names) {
    if (const auto chosen = ChooseDroppedPhoto(names)) {
        SetPhoto(true, *chosen);
        SelectSlot();
    } else {
        // Reached when no name exists as a file, or when the last one that does is not a still
        // picture.
        Page.Beep();
    }
}

// ---- Mouse, drops and hovering ----

void TDropPanel::MouseDown(TMouseButton, int x, int y) {
    // An empty slot records no start point, so no drag can begin from it.
    if (FileName.empty()) return;
    DragStartX = x;
    DragStartY = y;
}

void TDropPanel::MouseUp() {
    // With both at -1 SlotDragStarts refuses, so a later move needs a new press first.
    DragStartX = DragStartY = -1;
}

void TDropPanel::MouseMove(TShiftState shift, int x, int y) {
    if (!(shift & (ssLeft | ssRight)) || FileName.empty()) return;
    if (!SlotDragStarts(DragStartX, DragStartY, x, y)) return;
    // Cursor clipping to the template is left to the window system, which keeps the pointer
    // over the program while a drag runs.
    AcceptsShellDrops = false;
    // A drop onto another slot arrives while the drag runs, so the page knows where the photo
    // comes from before the drag starts.
    Page.DraggingFromSlot = true;
    Page.DragSourceSlot = SlotNumber;
    // Returns when the drag is over. The receiving slot's SetPhoto runs meanwhile and reads
    // DraggingFromSlot and DragSourceSlot, so both are set above and the flag is cleared only
    // below.
    const bool ran = Page.RunFileDrag(*this, FileName);
    if (ran) {
        // If the drag did not run, the start point stays and the next move tries again.
        DragStartX = DragStartY = -1;
    }
    // A drag that ended outside a slot leaves no slot behind as its source.
    Page.DraggingFromSlot = false;
    AcceptsShellDrops = true;
}

// AcceptsShellDrops is off in the slot being dragged from, so a photo cannot be dropped onto its
// own slot.
void TDropPanel::dragEnterEvent(QDragEnterEvent* e) {
    if (AcceptsShellDrops && e->mimeData()->hasUrls()) {
        e->acceptProposedAction();
    } else {
        e->ignore();
    }
}

void TDropPanel::dropEvent(QDropEvent* e) {
    std::vector<std::string> names;
    // Web addresses are passed over; if no local file remains, DropFiles gets an empty list and
    // beeps.
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    e->acceptProposedAction();
    DropFiles(names);
}

void TDropPanel::enterEvent(QEnterEvent* e) {
    if (!FileName.empty()) ShowHovered();
    TPanel::enterEvent(e);
}

void TDropPanel::leaveEvent(QEvent* e) {
    // RefreshLook rather than ShowNormal, so a selected slot gets its selection frame back.
    if (!FileName.empty()) RefreshLook();
    TPanel::leaveEvent(e);
}

// ---- The preview and the kept settings ----

bool LoadSlotPhoto(TDropPanel& slot, TPicture& picture, bool flipped, bool mirrored) {
    bool loaded = false;
    try {
        // An exception counts the same as a failed load, so both take the one error path below.
        loaded = slot.Page.LoadPhoto(slot.FileName, picture);
    } catch (const std::exception&) {
        loaded = false;
    }
    // The caller still gets a valid picture of 2 x 2, while the slot loses its photo and another
    // filled slot may become selected. That empties slot.FileName, so it must not be used after
    // false.
    if (!loaded) {
        core::ShowImageTooLargeError();
        TBitmap tiny(2, 2, pf24bit);
        picture.SetGraphic(&tiny);
        RemoveSlotPhoto(slot.Page, slot.SlotNumber);
        return false;
    }
    // A failed mirror or flip is reported even when thumbnail errors are silenced, yet the photo
    // still counts as loaded.
    if ((mirrored && !core::MirrorPicture(picture)) || (flipped && !core::FlipPicture(picture)))
        slot.Page.ThumbnailError(true);
    return true;
}

void LoadSlotPictureWithEdits(TDropPanel& slot, TPicture& picture, const SlotEditRecords& records,
                              bool flipped, bool mirrored) {
    // Edits run on the mirrored and flipped photo. They are skipped after a failed load, when the
    // picture is a placeholder and the slot is empty.
    if (LoadSlotPhoto(slot, picture, flipped, mirrored))
        ApplySlotEdits(records, picture, {ExtractFilePath(slot.FileName), slot.FileName, {}});
}

// Empty slots are left out, so the gaps close on restoring: photos from slots 1 and 3 come back in
// 1 and 2.
std::vector<KeptSlot> SaveSlotSettings(const TPrintSlotPage& page) {
    std::vector<KeptSlot> kept;
    for (const TDropPanel* s : page.SlotTable)
        if (!s->FileName.empty()) kept.push_back({s->FileName, s->Info});
    return kept;
}

// Photos beyond the new template's slot count are dropped. No null test is needed in the loop,
// because n never exceeds SlotCount().
void RestoreSlotSettings(TPrintSlotPage& page, const std::vector<KeptSlot>& kept) {
    const int n = RestoredSlotCount(kept.size(), page.SlotCount());
    if (n == 0) return;
    page.ShowStatus("Please wait while adjusting the photos...");
    // ProcessMessages in the loop would otherwise let the user's clicks act on half-restored
    // slots.
    page.SetWindowEnabled(false);
    for (int j = 1; j <= n; ++j) {
        TDropPanel* slot = page.Slot(j);
        slot->SetPhoto(false, kept[j - 1].FileName);
        // Assigned after SetPhoto, which resets Info, and before SelectSlot, so the page loads the
        // slot with its kept crop and edits.
        slot->Info = kept[j - 1].Info;
        slot->SelectSlot();
        page.ProcessMessages();
    }
    page.SetWindowEnabled(true);
    // The loop leaves the last restored slot selected; this returns to the first. The test matters
    // because SelectSlot on an empty slot shows a hint instead.
    if (!page.Slot(1)->FileName.empty()) page.Slot(1)->SelectSlot();
    page.ShowStatus("");
}

}  // namespace publishing
