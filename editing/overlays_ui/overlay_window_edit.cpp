// overlay_window_edit.cpp — the overlay editor's list of overlays, its controls and records, the
// two views with their boxes, the editing handlers and the rendering road.
#include <algorithm>
#include <cmath>
#include <exception>

#include "controls/crop/image_crop.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_status_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/files/folder_commands.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "database/engine/notes_database.h"
#include "editing/overlays/overlay_editor_rules.h"
#include "editing/overlays/overlay_styles.h"
#include "editing/overlays_ui/overlay_window.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/color_dialog.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/font_dialog.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Keeps the overlay records, the controls and the two picture views in step, and draws the result.
// StoreControls copies the controls into the record at current_ and LoadControls does the reverse,
// so edits must be stored before another overlay is loaded. RenderOverlays stores first, draws
// set_ from the caller's picture into result_ and reloads both views. Boxes are held in picture
// pixels, whichever view they were changed in. Two counters, busy_ and mirroring_, mark changes
// made by code so that the event handlers leave them alone; they are counters because such
// sections nest.
const char* const kNoLogoText = "Click the BROWSE button";

// Answers 0 for a missing or empty picture, so the callers can pass base_ without testing it.
int PictureWidth(const TPicture* p) {
    return p && p->Graphic() ? p->Graphic()->Width() : 0;
}
int PictureHeight(const TPicture* p) {
    return p && p->Graphic() ? p->Graphic()->Height() : 0;
}

}  // namespace

// A logo at its own size, 24-bit, through the decoded-picture cache when the program runs one.
bool LoadOverlayLogo(const std::string& file, TBitmap& logo) {
    TPicture picture;
    try {
        // Without the hook there is no cache to ask, and the file is read directly.
        if (core::PictureDisplayHooks.GetPicture) {
            // The cached loader needs somewhere to put this data; it is not used afterwards.
            formats::TExifBlock exif;
            core::LoadPictureCached({.file = file, .make24Bit = true}, picture, exif);
        } else {
            picture.LoadFromFile(file);
        }
    } catch (const std::exception&) {
        return false;  // a damaged or unreadable file: no logo
    }
    const TGraphic* g = picture.Graphic();
    // A load can end without an exception and still leave nothing to draw, which counts as no logo
    // too.
    if (!g || g->Empty()) return false;
    return core::PictureToBitmap24(picture, logo, false);
}

const TBitmap& TFZarnellText::Result() const {
    return result_->Bitmap();
}

TColor TFZarnellText::PanelColour(TPanel* p) const {
    return p->Color();
}

// The number identifies the hint: the resize handler uses 92 to ask whether that hint was shown
// and to clear its flag.
void TFZarnellText::ShowHint(int number, const std::string& text, TControl* owner) {
    controls::ShowNoviceHint(0, 0, number, {}, owner, text);
}

bool TFZarnellText::ReadNotes(TNotesFields& fields) {
    // Opened at the first macro that needs the notes, so an overlay without them costs nothing. It
    // stays open for later renders until the window closes.
    if (!notesOpen_) {
        database::OpenNotesDatabase(notesUse_);
        notesOpen_ = true;
    }
    database::TNotesRecord record;
    std::string folder, error;
    database::MakeNotesKey(folder, record, fileName_);
    // Starts at a value that counts as failure, so a read that leaves it untouched is not taken
    // for success.
    std::uint16_t result = 1;
    database::ReadNotesRecord(database::SharedNotesDatabase(), record, folder, error, result);
    // Results 0 and 5 both go on to hand over the record's fields; any other result reports that
    // there are none.
    if (result != 0 && result != 5) return false;
    fields = {record.Category(), record.Keywords(), record.Notes()};
    return true;
}

// The callbacks capture this window, so the returned object must not outlive it. RenderOverlays
// asks for a new one on each draw.
TOverlayRenderServices TFZarnellText::Services() {
    TOverlayRenderServices s;
    // A stored logo name is resolved with the picture's folder and the program data folder, not
    // used as it stands.
    s.ResolveLogo = [this](const std::string& stored) {
        return ResolveLogoFile(stored, startFolder_, os::ProgramDataFolder());
    };
    s.LoadLogo = LoadOverlayLogo;
    s.Macros.TextComment = [this] {
        // Only the lines are returned; the comment's own font and size are read because the call
        // delivers them, then dropped.
        TStringList lines;
        std::string font;
        int size = 0;
        core::LoadTextComment(fileName_, lines, font, size);
        return lines.ToVector();
    };
    s.Macros.NotesRecord = [this](TNotesFields& f) { return ReadNotes(f); };
    s.OnOverflow = [this] {
        ShowHint(
            90,
            "A RED BAR along the edge of a text box means that the text does NOT FIT inside the box.\r\r"
            "Make the box larger or the font smaller, or choose what is checked with the text overflow "
            "pull-down: \"Ignore text overflow\", \"Check that text fits inisde box\" or \"Check that text "
            "fits inside box (ignoring descenders)\".",
            CBTextOverflow);
    };
    s.ShowImageTooLargeError = [] { core::ShowImageTooLargeError(); };
    // Uses the second status panel; the first shows the colour under the mouse.
    s.Status = [this](const std::string& text) { StatusBar1->Panels()[1]->SetText(text); };
    return s;
}

// ---- records and controls ----

void TFZarnellText::StoreControls() {
    // Makes the call harmless when no overlay is current, as when AddOverlayClick runs on an empty
    // list.
    if (current_ < 0 || current_ >= Count()) return;
    // Font name, size, style and character set are not copied below because no control holds them:
    // FontClick writes them to the record. The box is likewise kept up to date by SetCurrentBox
    // and BoxChanged.
    TAdjustText& o = Rec();
    o.UseLogo = CBLogo->Checked();
    // The prompt text stands for "no file" on screen and must not end up in the record as a file
    // name.
    o.LogoFile = ELogo->Text() == kNoLogoText ? "" : ELogo->Text();
    o.LogoBackColor = PanelColour(PImageColor);
    o.LogoUseTrans = CBUseTrans->Checked();
    // For a text overlay the record keeps its old logo size, since the members then hold just the
    // 10 x 10 placeholder.
    if (o.UseLogo) {
        o.LogoWidth = logoWidth_;
        o.LogoHeight = logoHeight_;
    }
    o.SText = MText->Caption();
    // An empty field or text such as "12a" gives 0 instead of an error, so a half-typed margin can
    // be rendered.
    o.ML = StrToIntDef(EML->Text(), 0);
    o.MR = StrToIntDef(EMR->Text(), 0);
    o.FontColor = PanelColour(PColorFore);
    o.FontColorBack = PanelColour(PColorBack);
    o.Smoothing = CBFontSmooth->Checked();
    o.Outline = CBOutlineText->Checked();
    o.OutlineColor = PanelColour(POutlineColor);
    o.TransparentBack = CBTransparent->Checked();
    o.TransparentTolerance = CTBTolerance->ctbPosition();
    // A list with nothing selected reports -1; the record takes 0 instead, here and for the lists
    // below.
    o.FeatherIndex = std::max(0, CBFeather->ItemIndex());
    o.FeatherAmount = CTBFeather->ctbPosition();
    o.OpaqueV = CTBOpaque->ctbPosition();
    o.OpaqueV2 = CTBOpaque2->ctbPosition();
    o.LocationIndex = std::max(0, CBLocation->ItemIndex());
    // Outside batch mode the box is hidden and the user cannot see its state, so the record keeps
    // the value it has.
    if (CBRelative->Visible()) o.Relative = CBRelative->Checked();
    o.JustifyIndex = std::max(0, CBJustify->ItemIndex());
    o.DirectionIndex = std::max(0, CBDirection->ItemIndex());
    o.ShadowEffects = CBShadow->Checked();
    o.ShadowDepth = SEShadowDepth->Value();
    o.ShadowColor = PanelColour(PShadowColor);
    o.ShadowDirectionIndex = std::max(0, CBShadowStyle->ItemIndex());
}

void TFZarnellText::LoadControls(int index) {
    if (index < 0 || index >= Count()) return;
    // Without this, setting the controls one by one would start renders, and each render would
    // store half-loaded controls back into the record.
    ++busy_;
    // Set before the tab index, so that a change event from the tab control finds this overlay
    // already current.
    current_ = index;
    TabText1->SetTabIndex(index);
    const TAdjustText& o = Rec();
    CBLogo->SetChecked(o.UseLogo);
    ELogo->SetText(o.LogoFile.empty() ? kNoLogoText : o.LogoFile);
    PImageColor->SetColor(o.LogoBackColor);
    CBUseTrans->SetChecked(o.LogoUseTrans);
    logoWidth_ = o.UseLogo ? o.LogoWidth : 10;
    logoHeight_ = o.UseLogo ? o.LogoHeight : 10;
    // Line breaks at the end are cut for the memo: "Hello\r\n\r\n" shows as "Hello", while breaks
    // inside the text stay. The next StoreControls puts the shortened text into the record.
    std::string text = o.SText;
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    MText->SetCaption(text);
    EML->SetText(std::to_string(o.ML));
    EMR->SetText(std::to_string(o.MR));
    PColorFore->SetColor(o.FontColor);
    PColorBack->SetColor(o.FontColorBack);
    CBFontSmooth->SetChecked(o.Smoothing);
    CBOutlineText->SetChecked(o.Outline);
    POutlineColor->SetColor(o.OutlineColor);
    CBTransparent->SetChecked(o.TransparentBack);
    CTBTolerance->SetctbPosition(o.TransparentTolerance);
    // The clamp keeps an index outside the list, for instance from a loaded set, from selecting
    // nothing. The same is done for the other lists.
    CBFeather->SetItemIndex(std::clamp(o.FeatherIndex, 0, kFeatherItemCount - 1));
    CTBFeather->SetctbPosition(o.FeatherAmount);
    CTBFeather->SetEnabled(CBFeather->ItemIndex() != 0);
    // The slider positions and the link state are worked out from the record together. While
    // linked, the overlay slider is disabled and the main one leads.
    const TStrengthSliders strengths = StrengthSlidersOf(o);
    CTBOpaque->SetctbPosition(strengths.main);
    CTBOpaque2->SetctbPosition(strengths.overlay);
    linked_ = strengths.linked;
    CTBOpaque2->SetEnabled(!linked_);
    BLink->SetCaption(linked_ ? "Linked" : "Unlinked");
    CBLocation->SetItemIndex(std::clamp(o.LocationIndex, 0, 4));
    CBRelative->SetChecked(o.Relative);
    CBJustify->SetItemIndex(std::clamp(o.JustifyIndex, 0, 2));
    CBDirection->SetItemIndex(std::clamp(o.DirectionIndex, 0, 2));
    CBShadow->SetChecked(o.ShadowEffects);
    SEShadowDepth->SetValue(o.ShadowDepth);
    PShadowColor->SetColor(o.ShadowColor);
    CBShadowStyle->SetItemIndex(std::clamp(o.ShadowDirectionIndex, 0, 3));
    PImage->SetVisible(o.UseLogo);
    PText->SetVisible(!o.UseLogo);
    CBTextOverflow->SetVisible(!o.UseLogo);
    // Writes the box back to the record it came from, which changes nothing there, and moves the
    // box in both views.
    SetCurrentBox(o.TextRect);
    // Must follow the check boxes above, because it decides from their present state what is
    // enabled.
    UpdateEnabledStates();
    RefreshLogoPreview();
    UpdateLogoLabels();
    --busy_;
}

void TFZarnellText::RefreshTabs() {
    TStrings& tabs = TabText1->Tabs();
    tabs.Clear();
    // Captions count from 1 while the records count from 0, so a full rebuild is what renumbers
    // the tabs after a deletion.
    for (int i = 0; i < Count(); ++i) tabs.Add(OverlayTabCaption(i + 1, set_.Overlays[std::size_t(i)]));
}

// Fills the set and the tabs but selects and draws nothing; StartEditing does that later, provided
// UseLoadedOverlays was called. loaded_ changes the message shown when the last overlay cannot be
// deleted.
void TFZarnellText::LoadOverlays(const TAAdjustText& set, int firstIndex) {
    CopyOverlaySet(set, set_);
    CBTextOverflow->SetItemIndex(std::clamp(set.OverflowMode, 0, 2));
    // The flag is raised here and not lowered again, so one distorted overlay is enough to report
    // it.
    if (RescaleOverlaySet(set_, firstIndex, PictureWidth(base_), PictureHeight(base_)))
        response_.ImageDistorted = true;
    RefreshTabs();
    current_ = -1;
    loaded_ = true;
}

// For use while the window is open: unlike LoadOverlays it shows the first overlay and draws at
// once. It leaves the overflow list as it is.
void TFZarnellText::LoadSetIntoTabs(const TAAdjustText& set, int firstRescaled) {
    CopyOverlaySet(set, set_);
    if (RescaleOverlaySet(set_, firstRescaled, PictureWidth(base_), PictureHeight(base_)))
        response_.ImageDistorted = true;
    // The editor needs at least one overlay, so an empty set is replaced by one with default
    // values, based on this picture's size.
    if (set_.Overlays.empty()) {
        TAdjustText fresh;
        NewOverlayDefaults(fresh, batch_, PictureWidth(base_), PictureHeight(base_));
        set_.Overlays.push_back(fresh);
        set_.BaseWidth = PictureWidth(base_);
        set_.BaseHeight = PictureHeight(base_);
    }
    RefreshTabs();
    // The old index may lie beyond the new set; nothing is current until LoadControls picks the
    // first.
    current_ = -1;
    LoadControls(0);
    RenderOverlays(true, false);
}

// ---- the overlay list ----

void TFZarnellText::AddOverlayClick() {
    // Brings the current record up to date first, because the new overlay is made from it.
    StoreControls();
    const int n = Count() + 1;
    // Held as a separate object, since the push_back below may move the records and leave any
    // reference from Rec() dangling.
    const TAdjustText added =
        AddedOverlay(current_ >= 0 ? &Rec() : nullptr, n, PictureWidth(base_), PictureHeight(base_), batch_);
    set_.Overlays.push_back(added);
    TabText1->Tabs().Add(added.UseLogo ? std::to_string(n) + ". Image" : FreshTextTabCaption(n));
    // n is the count after adding: with two overlays present, n is 3 and the new one has index 2.
    LoadControls(n - 1);
    RenderOverlays(false, false);
    // Selecting the whole text lets the first typed character replace it. Focus is left alone
    // until the window is being shown.
    if (!added.UseLogo && showing_ && MText->CanFocus()) {
        MText->SetFocus();
        MText->SelectAll();
    }
}

void TFZarnellText::DeleteOverlayClick() {
    const std::string cancelHint =
        "If you want to cancel all text additions, just click the \"Cancel\" button.";
    // Keeps the list from becoming empty; the message differs because the "No Text/Image" box is
    // the other way out in those cases.
    if (Count() <= 1) {
        const std::string first =
            batch_ || loaded_ ? "If you don't want any text boxes added to your image, then click the \"No "
                                "Text/Image Overlay Boxes\" checkbox."
                              : "You can NOT delete the only remaining Text Tab.";
        core::AskMessageDlg(first + "\r\r" + cancelHint, core::mtInformation, core::mbOK);
        return;
    }
    StoreControls();
    const int at = current_;
    set_.Overlays.erase(set_.Overlays.begin() + at);
    RefreshTabs();  // numbered 1..n again
    // The records behind the deleted one have moved down, so the old index would now name a
    // different overlay.
    current_ = -1;
    // Selects the overlay that moved into the gap, or the last one: deleting index 2 of three
    // gives min(2, 1) = 1.
    LoadControls(std::min(at, Count() - 1));
    // The deleted box's area comes back from the picture with the others drawn over it again.
    RenderOverlays(true, false);
}

// Does not store the controls, so the caller must have done it: the tab's OnChanging and
// SelectOverlayAt both do so before coming here.
void TFZarnellText::SelectOverlay(int index) {
    if (index < 0 || index >= Count() || index == current_) return;
    LoadControls(index);
    RenderOverlays(false, false);
    ScrollBoxIntoView();
}

void TFZarnellText::SelectOverlayAt(int x, int y) {
    if (current_ >= 0) {
        const TRect& r = Rec().TextRect;
        // A click inside the current box, edges included, keeps it selected even where another box
        // overlaps it, so it can still be dragged.
        if (x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom) return;
    }
    const int hit = OverlayAt(set_, x, y);
    if (hit < 0 || hit == current_) return;
    CBAspect->SetChecked(false);
    // Must come before the selection changes, or the edits of the overlay being left would be
    // overwritten.
    StoreControls();
    SelectOverlay(hit);
}

void TFZarnellText::ScrollBoxIntoView() {
    if (current_ < 0) return;
    const TPoint scroll{ScrollBoxTiled2->HorzScrollPosition(), ScrollBoxTiled2->VertScrollPosition()};
    // The qualifier is needed because the member of the same name hides the free function. That
    // function returns a position only when scrolling is required; otherwise the view stays put.
    if (const auto to = editing::ScrollBoxIntoView(Rec().TextRect, scroll, ScrollBoxTiled2->ClientWidth(),
                                                   ScrollBoxTiled2->ClientHeight())) {
        ScrollBoxTiled2->SetHorzScrollPosition(to->X);
        ScrollBoxTiled2->SetVertScrollPosition(to->Y);
    }
}

// ---- the views ----

void TFZarnellText::SetCurrentBox(const TRect& box) {
    if (current_ >= 0) Rec().TextRect = box;
    // Moving the boxes can raise the views' own events; the counter stops BoxChanged from treating
    // them as a drag and rendering.
    ++mirroring_;
    ImageCrop1->SetCropRect(box);
    ImageCrop2->SetCropRect(box);
    --mirroring_;
}

TRect TFZarnellText::CurrentBox() const {
    return current_ >= 0 ? set_.Overlays[std::size_t(current_)].TextRect : TRect();
}

void TFZarnellText::MirrorBox(controls::TImageCrop* from) {
    controls::TImageCrop* other = from == ImageCrop1 ? ImageCrop2 : ImageCrop1;
    ++mirroring_;
    other->SetCropRect(from->GetCropRect());
    --mirroring_;
}

// Handles a finished move or resize by the user. The new box goes to the record before the render,
// which sees that it differs from drawnBox_ and then redraws everything.
void TFZarnellText::BoxChanged(controls::TImageCrop* from) {
    if (busy_ > 0 || mirroring_ > 0 || current_ < 0) return;
    Rec().TextRect = from->GetCropRect();
    MirrorBox(from);
    UpdateLogoLabels();
    RenderOverlays(false, false);
}

void TFZarnellText::WireCropEvents(controls::TImageCrop* crop, bool large) {
    auto changed = [this, crop](TObject*) { BoxChanged(crop); };
    crop->OnImageMoveDone = crop->OnImageResizeDone = changed;
    for (TNotifyEvent& e : crop->OnCornerUp) e = changed;
    // Copies the box to the other view without touching the record or drawing; both wait for the
    // move or resize to be done.
    crop->OnImageDimensions = [this, crop](TObject*) {
        if (busy_ == 0 && mirroring_ == 0) MirrorBox(crop);
    };
    // Turns view coordinates into picture pixels by removing the view's offset and dividing by its
    // scale: at scale 0.25, a point 50 past the offset is picture pixel 200.
    auto toPicture = [crop](int x, int y) {
        return TPoint{static_cast<int>((x - controls::kCropOffsetX) / crop->ScaleX()),
                      static_cast<int>((y - controls::kCropOffsetY) / crop->ScaleY())};
    };
    crop->OnCropMouseDown = [this, toPicture](TObject*, TMouseButton, TShiftState, int x, int y) {
        const TPoint p = toPicture(x, y);
        SelectOverlayAt(p.X, p.Y);
    };
    crop->OnCropMouseMove = [this, toPicture, large](TObject*, TShiftState shift, int x, int y) {
        const TPoint p = toPicture(x, y);
        // The bounds test comes before the pixel is read, since the mouse can be over the view but
        // outside the picture.
        if (large && p.X >= 0 && p.Y >= 0 && p.X < Result().Width() && p.Y < Result().Height()) {
            const TColor c = Result().PixelColor(p.X, p.Y);
            // A TColor holds red in the lowest byte, then green, then blue, so 0x0000FF shows as
            // RGB:(255,0,0).
            StatusBar1->Panels()[0]->SetText("RGB:(" + std::to_string(c & 255) + "," +
                                             std::to_string((c >> 8) & 255) + "," +
                                             std::to_string((c >> 16) & 255) + ")");
        }
        // With a button held the user is already dragging, so the hint about clicking and dragging
        // is not offered.
        if ((shift & (ssLeft | ssRight)) != 0) return;
        const int hit = OverlayAt(set_, p.X, p.Y);
        if (hit >= 0 && hit != current_)
            ShowHint(large ? 31 : 30,
                     "NOTE: You can CLICK on any of the text boxes in the preview window to select the text "
                     "box.\r\rYou can also DRAG a selected box to move it, or drag its edges to resize it.",
                     large ? static_cast<TControl*>(ScrollBoxTiled2) : PPreviewSmall);
    };
    crop->OnCropCanDrag = [this](TObject*, TShiftState, int, int, bool& canDrag) {
        const int location = CBLocation->ItemIndex();
        // Location 0 means no alignment, and image overlays ignore it, so the drag is left as the
        // control decided.
        if (location <= 0 || CBLogo->Checked()) return;
        canDrag = false;
        ShowHint(91, AlignmentDragRefusal(location), ScrollBoxTiled2);
    };
    crop->OnCropCanResize = [this](TObject*, TShiftState, int, int, controls::TICOverEdge edge,
                                   bool& canDrag) {
        const int location = CBLocation->ItemIndex();
        // An aligned text box may still be resized by the one edge that AlignmentResizeEdge names
        // for its location.
        if (location <= 0 || CBLogo->Checked() || edge == AlignmentResizeEdge(location)) return;
        canDrag = false;
        // The hint's text depends on the alignment. A repeat for the same one stays silent; for a
        // different one the shown flag is cleared so that the new text can appear.
        if (refusedAlignment_ == location && controls::NoviceHintShown(92)) return;
        controls::ClearNoviceHintFlags(92);
        refusedAlignment_ = location;
        ShowHint(92, AlignmentEdgeRefusal(location), ScrollBoxTiled2);
    };
}

void TFZarnellText::ReloadViews() {
    // Remembered because the full-size view is loaded with the scroll box at 0, 0; restoring them
    // afterwards keeps the user's place after each redraw.
    const int h = ScrollBoxTiled2->HorzScrollPosition(), v = ScrollBoxTiled2->VertScrollPosition();
    ++mirroring_;
    ImageCrop1->LoadPicture(*result_, false);
    ScrollBoxTiled2->SetHorzScrollPosition(0);
    ScrollBoxTiled2->SetVertScrollPosition(0);
    ImageCrop2->LoadPicture(*result_, false);
    --mirroring_;
    // The record, not the view, is the authority for the box, so it is set again after the
    // pictures were replaced.
    SetCurrentBox(CurrentBox());
    ScrollBoxTiled2->SetHorzScrollPosition(h);
    ScrollBoxTiled2->SetVertScrollPosition(v);
    ImageCrop2->Repaint();
}

// ---- rendering ----

void TFZarnellText::RenderOverlays(bool all, bool keepView) {
    if (busy_ > 0 || current_ < 0 || !base_ || !base_->Graphic()) return;
    // Text or margins waiting for the timer are picked up by StoreControls below, so a later tick
    // would only repeat this render.
    Timer1->SetEnabled(false);
    const TCursor cursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // The memo's caret and selection are put back at the end, so that a redraw in the middle of
    // typing does not move them.
    const int selStart = MText->SelStart(), selLength = MText->SelLength();
    StoreControls();
    if (base_->Bitmap().PixelFormat() != pf24bit) core::ConvertPictureTo24Bit(*base_);
    // The partial redraw restores only the box as it is now: the area of a box that moved would
    // keep the old drawing.
    if (drawnIndex_ == current_ && !(drawnBox_ == Rec().TextRect)) all = true;
    // A result of another size cannot be patched box by box and has to be built again from the
    // whole picture.
    if (Result().Width() != base_->Bitmap().Width() || Result().Height() != base_->Bitmap().Height())
        all = true;
    try {
        RenderOverlaySet(base_->Bitmap(), result_->Bitmap(), set_, current_, all, Services(), flags_);
    } catch (const std::exception&) {
        // A bitmap operation that failed ends this render; the picture keeps what was drawn.
        core::ShowImageTooLargeError();
    }
    drawnIndex_ = current_;
    drawnBox_ = Rec().TextRect;
    response_.Overflowed = flags_.Overflowed;
    response_.BoxOutside = flags_.BoxOutside;
    // Posted, so that the tab repaint happens after this render and repeated renders can share
    // one.
    PostMessage(this, WM_OVERLAY_TABS);
    // With keepView set, result_ is updated but the two views go on showing what they had.
    if (!keepView) ReloadViews();
    MText->SetSelStart(selStart);
    MText->SetSelLength(selLength);
    if (showing_ && !Rec().UseLogo && MText->CanFocus()) MText->SetFocus();
    Screen->SetCursor(cursor);
}

// ---- editing handlers ----

void TFZarnellText::MemoChanged() {
    if (busy_ > 0 || current_ < 0) return;
    // The record and the tab caption follow each keystroke, while the slower drawing waits for the
    // timer, which is restarted here.
    Rec().SText = MText->Caption();
    TabText1->Tabs().Put(current_, OverlayTabCaption(current_ + 1, Rec()));
    TabText1->Repaint();
    Timer1->SetEnabled(false);
    Timer1->SetEnabled(true);
}

void TFZarnellText::ChooseColour(TPanel* panel) {
    TColorDialog dialog(this);
    dialog.SetColor(PanelColour(panel));
    if (!dialog.Execute()) return;
    panel->SetColor(dialog.Color());
    if (panel == PImageColor) {
        // Keeps the unchecked box from starting a render of its own; the one below covers both
        // changes.
        ++busy_;
        CBTransparent->SetChecked(false);
        --busy_;
    }
    RenderOverlays(false, false);
}

void TFZarnellText::FontClick() {
    if (current_ < 0) return;
    TAdjustText& o = Rec();
    TFontDialog dialog(this);
    dialog.Font().SetName(o.FontName);
    dialog.Font().SetSize(o.FontSize);
    dialog.Font().SetStyle(o.FontStyle);
    dialog.Font().SetCharset(o.FontCharSet);
    dialog.Font().SetColor(PanelColour(PColorFore));
    if (!dialog.Execute()) return;
    // These go straight into the record, as no control carries them. The colour goes to the panel
    // instead, because StoreControls will overwrite the record's font colour from there.
    o.FontName = dialog.Font().Name();
    o.FontSize = dialog.Font().Size();
    o.FontStyle = dialog.Font().Style();
    o.FontCharSet = dialog.Font().Charset();
    PColorFore->SetColor(dialog.Font().Color());
    RenderOverlays(false, false);
}

void TFZarnellText::UpdateEnabledStates() {
    const bool image = CBLogo->Checked(), trans = CBUseTrans->Checked(), shadow = CBShadow->Checked();
    SEShadowDepth->SetEnabled(shadow);
    PShadowColor->SetEnabled(shadow);
    CBShadowStyle->SetEnabled(shadow);
    CBUseTrans->SetEnabled(image);
    PImageColor->SetEnabled(image && trans);
    CTBTolerance->SetEnabled(image && trans);
    LTolerance->SetEnabled(image && trans);
    // Text overlays can always have a transparent background; an image overlay needs its
    // transparency features switched on first.
    CBTransparent->SetEnabled(!image || trans);
}

}  // namespace editing
