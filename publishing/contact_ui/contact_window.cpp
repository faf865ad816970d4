// contact_window.cpp — the contact-sheet window as a whole: the main window's entry points,
// creation and showing, its messages and timers, the options, and the steps that recount,
// preview, print and save.
#include "publishing/contact_ui/contact_window.h"

#include <QResizeEvent>

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/color_dialog.h"
#include "platform/vcl/forms/font_dialog.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/printer/printer_output.h"

namespace publishing {

// Turns a change in the main file list, its tags, the window's options or its size into fresh page
// counts and, when wanted, a new preview. Refresh, RecountStep and OptionChanged lead to
// AutoPreviewStep, which either runs the whole PreviewClick or only Recount. Both take a snapshot
// of the controls through Options and of the files through CurrentList, then hand them to a
// TContactSheets that lives for one run. Requests met by a running job stay in requests_ until
// Timer1 collects them. Two flags stop the window from answering itself: created_ during
// construction and recounting_ while code writes to its own controls.
ContactWindowServices ContactWindowHooks;
TFZarnellContact* FZarnellContact = nullptr;

namespace {
// Shown until the user types the company line before a print or save.
constexpr const char* kCompanySample = "Enter your company info here... (Brontel Photo Studio  555-0123)";
}  // namespace

// ---- Entry points ----

void ShowContactSheetWindow() {
    // One window serves all callers, and a null pointer is how the entry points know that none
    // exists. Refresh comes after Show, so a window that was already open also drops its custom
    // order and takes the current list.
    if (!FZarnellContact) {
        FZarnellContact = new TFZarnellContact(nullptr);  // freed by its close (caFree)
        FZarnellContact->SetFormReference(&FZarnellContact);
    }
    FZarnellContact->Show();
    FZarnellContact->BringToFront();
    FZarnellContact->Refresh();
}

void RefreshContactSheetWindow() {
    if (IsContactSheetWindowShown()) FZarnellContact->Refresh();
}

bool IsContactSheetWindowShown() {
    return FZarnellContact && FZarnellContact->Visible();
}

void SetContactSheetVisible(bool visible) {
    if (FZarnellContact) FZarnellContact->SetVisible(visible);
}

void ContactSheetTagsChanged(std::uintptr_t wParam) {
    // Tags affect the sheets only while the tagged-only box is checked. Posting instead of calling
    // lets a burst of tag changes pile up in the queue, where TagsMessage answers them with one
    // recount.
    if (FZarnellContact && FZarnellContact->CBSelected->Checked())
        PostMessage(FZarnellContact, WM_CONTACT_TAGS, wParam);
}

// ---- Creation ----

TFZarnellContact::TFZarnellContact(TComponent* AOwner) : TSnapForm(AOwner) {
    BuildControls();
    FormCreate();
}

TFZarnellContact::~TFZarnellContact() {
    Application->CancelHint();
}

// Order matters here: the defaults go in while no handlers are attached, the events are wired
// next, and created_ is set last. Until then OptionChanged, AutoPreviewStep and resizeEvent return
// early, so no run can start on a half-built window.
void TFZarnellContact::FormCreate() {
    CompanyInfo = kCompanySample;
    ReportThumbnailErrors = true;
    NotesFont.SetName("Arial");
    NotesFont.SetSize(10);
    NotesFont.SetColor(clBlack);
    UpdateNotesFontLabel();
    for (TComboBox* combo : {CBComments, CBCommentsSize, CBResize}) core::FitComboDropDownWidth(combo);
    const bool printer = !NoPrinterAvailable();
    BSetup->SetEnabled(printer);
    BPrint->SetEnabled(printer);
    core::EnableChildControls(PNotes, 0, false);
    WireEvents();
    if (!printer)
        controls::ShowNoviceHint(1, 0, 4, nullptr, this,
                                 "You need a printer installed to use the Contact Sheets!");
    created_ = true;
}

void TFZarnellContact::WireEvents() {
    OnShow = [this](TObject*) { FormShow(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    // Closing is refused while a run is busy. OnClose asks for caFree, and destroying the window
    // then would pull the controls and lists from under the run that is still using them.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !requests_.Busy(); };
    OnClose = [this](TObject*, TCloseAction& action) {
        action = caFree;
        order_.clear();
        cellRects_.clear();
    };
    SetMessageHandler(WM_CONTACT_SHOWN, [](TMessage&) {});
    SetMessageHandler(WM_CONTACT_REFRESH, [this](TMessage&) { Refresh(); });
    SetMessageHandler(WM_CONTACT_RECOUNT, [this](TMessage&) { RecountStep(); });
    SetMessageHandler(WM_CONTACT_ON_TOP, [this](TMessage&) { SetFormStyle(fsStayOnTop); });
    SetMessageHandler(WM_CONTACT_TAGS, [this](TMessage& m) { TagsMessage(m); });
    SetMessageHandler(WM_CONTACT_DRAG, [this](TMessage&) { CheckDragStart(); });
    Timer1->OnTimer = [this](TObject*) { Timer1Tick(); };
    TimerSizeMove->OnTimer = [this](TObject*) { SizeMoveEnded(); };

    for (TCheckBox* box : {CBSelected, CBBorders, CBSmartRotate})
        box->OnClick = [this](TObject*) { OptionChanged(); };
    CBNotes->OnClick = [this](TObject*) {
        core::EnableChildControls(PNotes, 0, CBNotes->Checked());
        OptionChanged();
    };
    // Only switching the box on does anything: it makes a preview at once instead of waiting for
    // the next change.
    CBAuto->OnClick = [this](TObject*) {
        if (CBAuto->Checked()) AutoPreviewStep();
    };
    CBSave->OnClick = [this](TObject*) {
        PSave->SetVisible(CBSave->Checked());
        PPrint->SetVisible(!CBSave->Checked());
        OptionChanged();
    };
    CBLandscape->OnClick = [this](TObject*) {
        // UpdatePrinterInfo sets this box from the printer's own orientation with recounting_
        // raised. Without this return, that would be written back to the printer and start another
        // recount.
        if (recounting_ > 0) return;
        try {
            Printer().SetOrientation(CBLandscape->Checked() ? poLandscape : poPortrait);
        } catch (const std::exception&) {
            // A printer that refuses the orientation keeps its own.
        }
        // This runs after a refusal too; the recount that follows reads the orientation back, so
        // the box returns to what the printer really uses.
        OptionChanged();
    };
    for (TComboBox* combo : {CBComments, CBCommentsSize})
        combo->OnChange = [this](TObject*) { OptionChanged(); };
    RGAspect->OnClick = [this](TObject*) { OptionChanged(); };
    RGSave->OnClick = [this](TObject*) { OptionChanged(); };
    for (TSpinEdit* spin : {SERows, SEStart})
        spin->OnChange = [this](TObject*) {
            // Recount adjusts the limits and values of both spin edits itself; reacting to those
            // changes would start a recount from inside a recount.
            if (recounting_ == 0) OptionChanged();
        };
    BFont->OnClick = [this](TObject*) {
        TFontDialog dialog(this);
        // The dialog works on a copy of the font, so cancelling leaves NotesFont untouched.
        dialog.Font().Assign(NotesFont);
        if (!dialog.Execute()) return;
        NotesFont.Assign(dialog.Font());
        PFontColor->SetColor(NotesFont.Color());
        UpdateNotesFontLabel();
        OptionChanged();
    };
    BBackground->OnClick = [this](TObject*) {
        TColorDialog dialog(this);
        dialog.SetColor(PBoxColor->Color());
        if (!dialog.Execute()) return;
        PBoxColor->SetColor(dialog.Color());
        OptionChanged();
    };
    BSetup->OnClick = [this](TObject*) {
        try {
            Printer().ExecuteSetupDialog();
        } catch (const std::exception&) {
            // The setup dialog's failures leave the printer as it was.
        }
        OptionChanged();
    };
    BPreview->OnClick = [this](TObject*) { PreviewClick(); };
    BOrder->OnClick = [this](TObject*) { OrderClick(); };
    BPrint->OnClick = [this](TObject*) { PrintClick(); };
    BSave->OnClick = [this](TObject*) { SaveClick(); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Contacts"); };

    ImageContact->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        PreviewMouseDown(x, y);
    };
    ImageContact->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        PreviewMouseMove(shift, x, y);
    };
    ImageContact->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { PreviewMouseUp(); };
    ImageContact->OnDblClick = [this](TObject*) { PreviewDoubleClick(); };
}

void TFZarnellContact::FormShow() {
    recounting_ = 0;
    PostMessage(this, WM_CONTACT_SHOWN, 2);
    core::SetAppWindowStyle(this);
}

// Setting key to 0 marks the key as handled, so the focused control does not act on it as well.
// This relies on the key preview switched on in BuildControls.
void TFZarnellContact::FormKeyDown(Word& key, TShiftState shift) {
    if (key == VK_ESCAPE) {
        key = 0;
        Close();
    } else if ((key == 'D' || key == 'd') && (shift & ssCtrl)) {
        key = 0;
        ShowPrintDebugOptions();
    }
}

void TFZarnellContact::UpdateNotesFontLabel() {
    LPFont->SetCaption(std::to_string(NotesFont.Size()));
}

void TFZarnellContact::resizeEvent(QResizeEvent* e) {
    TSnapForm::resizeEvent(e);
    // Setting the client size in BuildControls can already cause a resize, at a point where
    // TimerSizeMove is still null.
    if (!created_) return;
    // Inside a run of resizes only the preview is marked due; it is made once they end.
    TimerSizeMove->SetEnabled(false);
    // Switching the timer off and on restarts its 200 ms interval, so SizeMoveEnded runs only once
    // the resizing has paused that long.
    TimerSizeMove->SetEnabled(true);
}

void TFZarnellContact::SizeMoveEnded() {
    TimerSizeMove->SetEnabled(false);
    if (Visible()) OptionChanged();
}

// ---- Messages and deferred requests ----

void TFZarnellContact::Refresh() {
    const ContactSheetList list =
        ContactWindowHooks.MainFileList ? ContactWindowHooks.MainFileList() : ContactSheetList{};
    order_ = DefaultContactOrder(static_cast<int>(list.Names.size()));
    // Recording the names together with the order keeps CurrentList from taking the same list for
    // a changed one.
    orderNames_ = list.Names;
    if (requests_.RefreshNow()) {
        AutoPreviewStep();
    } else {
        Timer1->SetEnabled(true);
    }
}

// The reset order is sized from the names last recorded; if the main list has changed since,
// CurrentList notices during the recount and builds the order anew.
void TFZarnellContact::TagsChanged(bool resetOrder) {
    if (resetOrder) {
        order_ = DefaultContactOrder(static_cast<int>(orderNames_.size()));
    }
    RecountStep();
}

void TFZarnellContact::TagsMessage(TMessage& m) {
    // The tag changes queued behind this one are served by this recount.
    RemovePostedMessages(this, WM_CONTACT_TAGS);
    TagsChanged(m.WParam != 0);
}

void TFZarnellContact::Timer1Tick() {
    if (requests_.Busy()) return;  // still running: try again on the next tick
    // The timer stops before the due work is taken, because the steps below may switch it on again
    // for requests of their own.
    Timer1->SetEnabled(false);
    const ContactRequests::Due due = requests_.TakeDue();
    if (due.Recount) RecountStep();
    if (due.Refresh) AutoPreviewStep();
}

void TFZarnellContact::AutoPreviewStep() {
    if (!created_) return;
    if (CBAuto->Checked()) {
        PreviewClick();
    } else if (Recount(false)) {
        Recount(false);
    }
}

// With the tagged-only box checked, a tag change alters which pictures are on the sheets, so the
// preview may have to follow. Otherwise only the figures are renewed and the present preview
// stays.
void TFZarnellContact::RecountStep() {
    if (!requests_.RecountNow()) {
        Timer1->SetEnabled(true);
        return;
    }
    if (CBSelected->Checked())
        AutoPreviewStep();
    else
        Recount(true);
}

void TFZarnellContact::OptionChanged() {
    if (created_ && recounting_ == 0) AutoPreviewStep();
}

// ---- Options and runs ----

ContactSheetOptions TFZarnellContact::Options() const {
    ContactSheetOptions o;
    o.Layout.Rows = SERows->Value();
    // A radio group with nothing selected reports -1; clamping turns that into 0 and keeps the
    // cast within the three shapes.
    o.Layout.Shape = static_cast<ContactShape>(std::clamp(RGAspect->ItemIndex(), 0, 2));
    o.Layout.HeaderAndNames = CBBorders->Checked();
    o.Layout.Notes = CBNotes->Checked();
    o.Layout.NotesInches = ContactNotesInches(CBCommentsSize->ItemIndex());
    o.Layout.SmartRotate = CBSmartRotate->Checked();
    o.TaggedOnly = CBSelected->Checked();
    o.NotesSource = static_cast<ContactNotesSource>(std::clamp(CBComments->ItemIndex(), 0, 4));
    o.NotesFontName = NotesFont.Name();
    // A VCL font sized in points has a negative height: 10 points at 96 pixels per inch gives -13,
    // passed on as 13. The 96 below goes with this height and must change with it.
    o.NotesFontHeight = std::abs(NotesFont.Height());
    o.NotesFontPixelsPerInch = 96;
    o.NotesFontColor = NotesFont.Color();
    o.NotesBoxColor = PBoxColor->Color();
    const auto& methods = ContactEnlargementMethods();
    const int method = CBResize->ItemIndex();
    // The filter is found by the combo's position in the method list, so both must keep the same
    // order. With no selection, index -1, the value 7 is used.
    o.Filter = method >= 0 && method < static_cast<int>(methods.size()) ? methods[method].second : 7;
    o.CompanyInfo = CompanyInfo;
    o.SaveToDisk = CBSave->Checked();
    // The rows follow the items of RGSave: its default index 1 gives 1500 by 1125.
    static const int sizes[][2] = {{2048, 1536}, {1500, 1125}, {1024, 768}};
    const int size = std::clamp(RGSave->ItemIndex(), 0, 2);
    o.SaveWidth = sizes[size][0];
    o.SaveHeight = sizes[size][1];
    return o;
}

// Only the names are compared, so changed tags keep the user's order while an added, removed,
// renamed or moved file resets it. Tagged is brought to one entry per name, with missing ones
// counted as untagged.
ContactSheetList TFZarnellContact::CurrentList() {
    ContactSheetList list =
        ContactWindowHooks.MainFileList ? ContactWindowHooks.MainFileList() : ContactSheetList{};
    // A list that changed under the window takes the list's own order again.
    if (list.Names != orderNames_) {
        order_ = DefaultContactOrder(static_cast<int>(list.Names.size()));
        orderNames_ = list.Names;
    }
    list.Order = order_;
    list.Tagged.resize(list.Names.size(), false);
    tagged_ = list.Tagged;
    return list;
}

// The callbacks capture this window, so the ports must not outlive it; here they go to a
// TContactSheets that is local to the run.
ContactSheetPorts TFZarnellContact::RunPorts() {
    ContactSheetPorts ports;
    ports.ShowStatus = [this](const std::string& text) { ShowStatus(text); };
    ports.RenderThumbnail = RenderThumbnail;
    ports.ShowBandProgress = [this](bool inMemory, int percent) {
        LZoom->SetCaption(inMemory ? "RAM" : "Disk");
        Gauge1->SetPosition(percent);
    };
    ports.PreviewCell = [this](TPicture& picture, const TRect& rect) { DrawPreviewCell(picture, rect); };
    return ports;
}

void TFZarnellContact::ShowStatus(const std::string& text) {
    StatusBar1->Panels().Items(0)->SetText(text);
}

void TFZarnellContact::UpdatePrinterInfo() {
    ++recounting_;
    if (CBSave->Checked()) {
        LPrinter->SetCaption("Saving to series of image files");
    } else {
        try {
            // Throwing here sends a missing printer down the same path as a printer that fails to
            // give its name or orientation.
            if (NoPrinterAvailable()) throw EPrinter("No printer");
            LPrinter->SetCaption("Using printer: " + Printer().PrinterName());
            CBLandscape->SetChecked(Printer().Orientation() == poLandscape);
        } catch (const std::exception&) {
            LPrinter->SetCaption("Using printer: NO PRINTER");
            CBLandscape->SetChecked(false);
        }
    }
    --recounting_;
}

// Counts all pages without drawing, then fits the controls to the result. Suppose 12 rows are set
// and the count allows at most 8: the maximum and the value both become 8, and the result is true,
// telling the caller to count again.
bool TFZarnellContact::Recount(bool keepPreview, bool force) {
    ++RecountsMade;
    requests_.BeginRun();
    ContactLayout counted;
    {
        // The inner block destroys the sheets object before EndRun declares the run over; only the
        // counted layout is kept.
        TContactSheets sheets(Options(), CurrentList(), RunPorts());
        counted = sheets.Render(ContactRenderMode::Count, 1, 999999);
    }
    requests_.EndRun();
    UpdatePrinterInfo();
    const ContactSheetList list = CurrentList();
    const int checked = static_cast<int>(std::count(list.Tagged.begin(), list.Tagged.end(), true));
    LNumPages->SetCaption("Pages: " + std::to_string(counted.Pages));
    LNumFiles->SetCaption("Files: " + std::to_string(counted.FilesUsed));
    LSelected->SetCaption("Checked Files: " + std::to_string(checked));
    LPerPage->SetCaption("Photos on page: " + std::to_string(ContactCellsPerPage(counted)));
    ++recounting_;
    // An empty list counts 0 pages, but the maximum stays at 1 so that the spin edit keeps a valid
    // range.
    SEStart->SetMaxValue(std::max(counted.Pages, 1));
    SEStart->SetValue(ClampContactStartPage(SEStart->Value(), counted.Pages));
    // Read before the maximum is lowered, so a value that the spin edit cuts down by itself still
    // counts as a change.
    const int rowsBefore = SERows->Value();
    SERows->SetMaxValue(std::min(counted.MaxRows, 20));
    if (SERows->Value() > SERows->MaxValue()) SERows->SetValue(SERows->MaxValue());
    const bool rowsChanged = SERows->Value() != rowsBefore;
    --recounting_;
    // The preview is reset only when the layout differs, none is known yet, or the caller forces
    // it. With keepPreview an existing layout_ stays as it is, since it describes the preview on
    // screen.
    if (!keepPreview && (force || !haveLayout_ || ContactLayoutChanged(layout_, counted))) {
        layout_ = counted;
        haveLayout_ = true;
        ResetPreview();
    } else if (!haveLayout_) {
        layout_ = counted;
        haveLayout_ = true;
    }
    return rowsChanged;
}

void TFZarnellContact::PreviewClick() {
    if (requests_.Busy()) {
        requests_.RefreshNow();
        Timer1->SetEnabled(true);
        return;
    }
    if (Recount(false)) Recount(false);
    // Done even when the layout is unchanged, a case in which Recount leaves the preview alone. It
    // also comes before the run, which takes its size from frame_.
    ResetPreview();
    ImageContact->Repaint();
    ++PreviewsMade;
    // Read only after the recounts, which may have lowered the starting page to fit the page
    // count.
    const int start = SEStart->Value();
    requests_.BeginRun();
    previewCells_ = 0;
    try {
        TContactSheets sheets(Options(), CurrentList(), RunPorts());
        sheets.ReportThumbnailErrors = ReportThumbnailErrors;
        sheets.SetPreviewSize(frame_.Rect.Width(), frame_.Rect.Height());
        sheets.Render(ContactRenderMode::Preview, start, start);
        // The flag is copied back so that a change made during this run also holds for later
        // previews.
        ReportThumbnailErrors = sheets.ReportThumbnailErrors;
    } catch (const std::exception&) {
        // Boundary: a preview that fails shows what it drew so far, with the thumbnail error.
        core::ShowThumbnailError();
    }
    requests_.EndRun();
    ImageContact->Invalidate();
    // Requests that came in while the preview was being drawn have only been noted; the timer now
    // picks them up.
    if (requests_.AnyDue()) Timer1->SetEnabled(true);
}

}  // namespace publishing
