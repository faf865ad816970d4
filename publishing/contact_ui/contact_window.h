// contact_window.h — TFZarnellContact, the "Contact Sheets" window: a companion of the main
// window that stays open beside it. It holds the contact-sheet options, recounts the pages
// whenever the main file list or its tags change, previews the starting page, lets the user
// reorder the pictures by dragging them inside the preview, drag them out to other programs or
// open one in a preview window, and prints or saves the sheets.
//
// There is at most one such window (FZarnellContact). Requests that arrive while a run (count,
// preview, print or save) is busy wait for Timer1 instead of re-entering the run.
#pragma once

#include <QMimeData>

#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/font.h"
#include "publishing/contact/contact_window_rules.h"
#include "publishing/contact_output/contact_sheets.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TSpeedButton;
class TSpinEdit;
class TTimer;

namespace controls {
class TxpRadioGroup;
class TxpStatusBar;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}  // namespace core

namespace publishing {

// What the window asks of the main window; an empty slot keeps its stated default.
struct ContactWindowServices {
    // The main window's folder and file list with its check marks (default: an empty list).
    std::function<ContactSheetList()> MainFileList;
    // Completes a drag of files out of the program; `files` may be changed, continueDrop
    // cleared (default: the files go as they are).
    std::function<void(std::vector<std::string>& files, bool& continueDrop)> DropFilesOutside;
    // Opens a picture (its path, the path to show) in a preview window that stays on top
    // (default: nothing opens).
    std::function<void(const std::string& path, const std::string& displayPath)> ShowImagePreviewOnTop;
};
extern ContactWindowServices ContactWindowHooks;

// The window's own messages.
inline constexpr unsigned WM_CONTACT_SHOWN = 0x400 + 1;
inline constexpr unsigned WM_CONTACT_REFRESH = 0x400 + 2;
inline constexpr unsigned WM_CONTACT_RECOUNT = 0x400 + 3;
inline constexpr unsigned WM_CONTACT_ON_TOP = 0x400 + 4;
inline constexpr unsigned WM_CONTACT_TAGS = 0x400 + 5;  // wParam non-zero: reset the order
inline constexpr unsigned WM_CONTACT_DRAG = 0x400 + 6;

// The data of a cell dragged out of the preview: a mark the preview knows its own drags by, and
// the file list, made when a drop target asks for it (the file with its voice memo and text
// comment, as the main window completes the drag).
class ContactDragData : public QMimeData {
public:
    static constexpr const char* kCellFormat = "application/x-k7-contact-cell";
    explicit ContactDragData(std::string file);
    QStringList formats() const override;
    // The files a drop outside the program gets (made once).
    const std::vector<std::string>& DroppedFiles() const;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::string file_;
    mutable bool made_ = false;
    mutable std::vector<std::string> files_;
};

// The preview picture: forwards the drags over it to the window.
class TFZarnellContact;
class TContactPreviewImage : public TImage {
public:
    TContactPreviewImage(TComponent* owner, TFZarnellContact& window);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TFZarnellContact& window_;
};

class TFZarnellContact : public core::TSnapForm {
public:
    explicit TFZarnellContact(TComponent* AOwner);
    ~TFZarnellContact() override;
    std::string ClassName() const override { return "TFZarnellContact"; }

    // ---- From the main window
    // The order back to the main list's, then the auto-preview step (or later, while busy).
    void Refresh();
    void TagsChanged(bool resetOrder);

    // ---- The steps
    void AutoPreviewStep();
    void RecountStep();
    // RecountContactSheets: true when it changed the rows value.
    bool Recount(bool keepPreview, bool force = false);
    void ResetPreview(bool allPositions = false);
    void PreviewClick();
    void PrintClick();
    void SaveClick();
    void OrderClick();
    void OptionChanged();
    void Timer1Tick();
    void SizeMoveEnded();

    // ---- The preview and its cells
    bool CellAt(int x, int y, ContactHit& hit) const;
    void PreviewMouseDown(int x, int y);
    void PreviewMouseMove(TShiftState shift, int x, int y);
    void PreviewMouseUp();
    void PreviewDoubleClick();
    // WM_USER+6: starts the drag of the pressed cell once the mouse went far enough.
    void CheckDragStart();
    // The drag over the preview: the cell under the point highlighted (none over the pressed
    // cell or outside every cell); the drop moves the pressed entry there.
    void DragOverAt(int x, int y);
    void DragLeft();
    bool DropAt(int x, int y);
    bool OwnDragActive() const { return pressed_.OrderPosition >= 0; }
    int HighlightedCell() const { return highlighted_; }

    // ---- State
    const std::vector<int>& Order() const { return order_; }
    const ContactLayout& Layout() const { return layout_; }
    const std::vector<TRect>& CellRects() const { return cellRects_; }
    const ContactPreviewFrame& Frame() const { return frame_; }
    ContactRequests& Requests() { return requests_; }
    std::string CompanyInfo;
    bool ReportThumbnailErrors = true;
    int PreviewsMade = 0;  // runs of the preview, for the window's tests
    int RecountsMade = 0;
    ContactSheetOptions Options() const;

    // ---- Seams: empty ones use the program's own.
    // The thumbnails of the runs.
    std::function<bool(const std::string& file, int w, int h, bool smartRotate, TPicture& out)>
        RenderThumbnail;
    // Runs a drag of the cell's data (tests record it); empty runs a real drag.
    std::function<void(ContactDragData& data)> DragRunner;
    // The file chosen for saving; false when cancelled.
    std::function<bool(std::string& file)> ChooseSaveFile;

    // ---- Controls
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TPanel* POptions = nullptr;
    TSpinEdit* SERows = nullptr;
    controls::TxpRadioGroup* RGAspect = nullptr;
    TCheckBox* CBSelected = nullptr;
    TCheckBox* CBBorders = nullptr;
    TCheckBox* CBNotes = nullptr;
    TPanel* PNotes = nullptr;
    TComboBox* CBComments = nullptr;
    TComboBox* CBCommentsSize = nullptr;
    TPanel* PFontColor = nullptr;
    TButton* BFont = nullptr;
    TLabel* LPFont = nullptr;
    TPanel* PBoxColor = nullptr;
    TButton* BBackground = nullptr;
    TSpinEdit* SEStart = nullptr;
    TButton* BPreview = nullptr;
    TCheckBox* CBSmartRotate = nullptr;
    TCheckBox* CBAuto = nullptr;
    TButton* BOrder = nullptr;
    TCheckBox* CBSave = nullptr;
    TPanel* PSave = nullptr;
    controls::TxpRadioGroup* RGSave = nullptr;
    TButton* BSave = nullptr;
    TPanel* PPrint = nullptr;
    TButton* BSetup = nullptr;
    TButton* BPrint = nullptr;
    TCheckBox* CBLandscape = nullptr;
    TLabel* LResize = nullptr;
    TComboBox* CBResize = nullptr;
    TLabel* LZoom = nullptr;
    core::SmoothProgressBar* Gauge1 = nullptr;
    TLabel* LPrinter = nullptr;
    TLabel* LNumPages = nullptr;
    TLabel* LNumFiles = nullptr;
    TLabel* LSelected = nullptr;
    TLabel* LPerPage = nullptr;
    TSpeedButton* SBHelpCrop = nullptr;
    TPanel* PContact = nullptr;
    TContactPreviewImage* ImageContact = nullptr;
    TTimer* Timer1 = nullptr;
    TTimer* TimerSizeMove = nullptr;
    TFont NotesFont;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildControls();
    void BuildNotesGroup(int top);
    void BuildOutputPanels(int top);
    void WireEvents();
    void FormCreate();
    void FormShow();
    void FormKeyDown(Word& key, TShiftState shift);
    void TagsMessage(TMessage& m);
    // The main list as the runs take it, with the window's order (reset when the list changed).
    ContactSheetList CurrentList();
    ContactSheetPorts RunPorts();
    void ShowStatus(const std::string& text);
    void UpdatePrinterInfo();
    void UpdateNotesFontLabel();
    void SetBothWindowsEnabled(bool enabled);
    void DrawPreviewCell(TPicture& picture, const TRect& rect);
    void RestoreHighlight();
    TBitmap& PreviewBitmap();

    bool created_ = false;
    int recounting_ = 0;  // the window sets its spin edits itself
    ContactRequests requests_;
    ContactLayout layout_;
    bool haveLayout_ = false;
    ContactPreviewFrame frame_;
    std::vector<TRect> cellRects_;
    std::vector<int> order_;
    std::vector<std::string> orderNames_;  // the list the order was made for
    std::vector<bool> tagged_;             // its tags at the last run
    int previewCells_ = 0;
    // Drag state.
    bool dragging_ = false;
    TPoint pressPoint_{-1, -1};
    ContactHit pressed_;
    TPoint movePoint_{-1, -1};
    TShiftState moveShift_ = 0;
    int highlighted_ = -1;
    TBitmap highlightSaved_;
    TRect highlightRect_;
};

// The open window, or nullptr.
extern TFZarnellContact* FZarnellContact;

// The entry points of the main window.
void ShowContactSheetWindow();
void RefreshContactSheetWindow();
bool IsContactSheetWindowShown();
void SetContactSheetVisible(bool visible);
// Tags of the main list changed: posts WM_USER+5 to the window when "Only Use Tagged Files:" is
// checked there.
void ContactSheetTagsChanged(std::uintptr_t wParam);

// The enlargement methods of the print and save runs: the combo's items and their filters.
const std::vector<std::pair<const char*, int>>& ContactEnlargementMethods();

}  // namespace publishing
