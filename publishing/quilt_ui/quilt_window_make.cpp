// quilt_window_make.cpp — "&Make Quilted Photo": the checks before a quilt, the tile library, the
// cells and the assembly through publishing/quilt, the small preview, the first show of the
// result panel and Auto Zoom; "&Abort Processing" while it runs; and Save with "_Quilt".
#include <QApplication>
#include <QCursor>

#include <exception>

#include "browser/list/cool_list_view.h"
#include "controls/view/zoom_image.h"
#include "core/desktop/display_metrics.h"
#include "core/files/file_tool_slots.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/quilt_ui/quilt_window.h"

namespace publishing {

// One button serves for both starting and stopping. MakeClick handles both clicks and tells them
// apart by busy_, so only the caption, hint and bold style change here, never the handler.
void TFZarnellQuilt::ShowBusyState(bool busy) {
    BMake->SetCaption(busy ? "&Abort Processing" : "&Make Quilted Photo");
    BMake->SetHint(busy ? "Stop the quilting process now" : "Make the photo Quilted image now");
    BMake->Font().SetStyle(busy ? fsBold : 0);
}

// The children of PLeft are switched one by one because disabling the panel itself would take
// BMake along with it. The other two panels hold no such exception and are switched whole.
void TFZarnellQuilt::SetPanelsEnabled(bool enabled) {
    // The make button stays usable: it is the Abort button meanwhile.
    for (int i = 0; i < PLeft->ControlCount(); ++i)
        if (TControl* c = PLeft->Controls(i); c != BMake) c->SetEnabled(enabled);
    PMiddle->SetEnabled(enabled);
    PResult->SetEnabled(enabled);
    // The loop has just enabled every control of PLeft, also those that the colour source or
    // texture mode rules out. This call has to come last to disable those again.
    if (enabled) ApplyControlStates();
}

// Runs nested inside itself on an abort: the hooks of RunQuilt pump messages, so a second click
// arrives while the first call is still on the stack. The inner call just raises the flag and
// returns; the outer run notices it through the abortRequested hooks and does the cleaning up.
void TFZarnellQuilt::MakeClick() {
    if (busy_) {
        abortRequested_ = true;
        return;
    }
    busy_ = true;
    abortRequested_ = false;
    ShowBusyState(true);
    SetPanelsEnabled(false);
    TimerAbort->SetEnabled(true);
    RunQuilt();
    TimerAbort->SetEnabled(false);
    SetPanelsEnabled(true);
    ShowBusyState(false);
    // Forgets the folder of the last build, even when the abort came only during assembly, so the
    // next run does not match its tiles against an interrupted one. This waits until RunQuilt has
    // returned and no longer uses the library.
    if (abortRequested_) library_->ClearLastBuildFolder();
    busy_ = false;
}

// Returns true once a quilt has been drawn, which includes one aborted part way through the
// assembly. Refused checks, a library that could not be built and exceptions thrown before the end
// of the drawing give false.
bool TFZarnellQuilt::RunQuilt() {
    if (SERows->Value() < rowsMinimum_) {
        core::AskMessageDlg(QuiltRowsMinimumText(rowsMinimum_), core::mtInformation, core::mbOK);
        // The value is corrected but the run still stops, so the user sees the new count before
        // trying again. With a minimum of 10, an entry of 4 becomes 10 and nothing is drawn.
        SERows->SetValue(rowsMinimum_);
        return false;
    }
    // Brings patch_ and actual_ in line with the controls before the size check and the scaling
    // read them. It also marks the source as changed, so the scaled copy is made for this size.
    SizeChanged(TQuiltSizeChange::Height);
    if (QuiltOutputTooSmall(actual_)) {
        core::AskMessageDlg(QuiltTooSmallText(actual_), core::mtWarning, core::mbOK);
        return false;
    }
    BDefault->SetVisible(false);
    bool drawn = false;
    try {
        if (sourceChanged_ || !sourceAtOutput_) sourceAtOutput_ = QuiltSourceAtOutputSize(*source_, actual_);
        if (BuildLibrary()) {
            // Read only after BuildLibrary, which may have switched on the enhancement cheats in
            // the controls.
            const TQuiltOptions options = Options();
            // Emptied first, so that if preparing the cells throws, no earlier quilt is left to be
            // saved as this one.
            output_->SetSize(0, 0);
            const TQuiltCells cells = PrepareQuiltCells(*sourceAtOutput_, *library_, options, patch_);
            TQuiltAssemblyRequest request;
            // The request borrows bare pointers, and the hooks capture row by reference. All of
            // them must stay alive until AssembleQuilt returns.
            request.sourceAtOutputSize = sourceAtOutput_.get();
            request.cells = &cells;
            request.library = library_.get();
            request.options = options;
            request.patch = patch_;
            request.output = output_.get();
            int row = 0;
            request.hooks.gauge = [this](bool visible, int percent) {
                Gauge1->SetVisible(visible);
                Gauge1->SetPosition(percent);
            };
            // Pumping messages here is what lets a click on Abort get through during assembly. The
            // row passed on is a count of these calls, starting at 0.
            request.hooks.processMessages = [this, &row] {
                Application->ProcessMessages();
                if (OnAssemblyRow) OnAssemblyRow(row);
                ++row;
            };
            request.hooks.abortRequested = [this] { return abortRequested_; };
            request.hooks.showImageError = [] { core::ShowImageTooLargeError(); };
            // Qt keeps override cursors on a stack, so each call with true needs a matching call
            // with false.
            request.hooks.busyCursor = [](bool busy) {
                if (busy)
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                else
                    QApplication::restoreOverrideCursor();
            };
            lastAssembly_ = AssembleQuilt(request);
            MakeSmallPreview();
            // Comes before the zoom step below, which fits the quilt to the client size that
            // ScrollBox1 has by then.
            ShowResultPanel();
            UpdateFolderLabels();
            drawn = true;
        }
    } catch (const std::exception&) {
        core::ShowImageTooLargeError();
    }
    // An aborted quilt is still shown with the rows it got, but at the current zoom: Auto Zoom is
    // left for finished ones.
    if (drawn && !abortRequested_) {
        ZoomImage1->SetBitmap(output_.get());
        if (CBAutoZoom->Checked())
            AutoZoom();
        else
            ZoomChanged();
    } else if (drawn) {
        ZoomImage1->SetBitmap(output_.get());
        ZoomChanged();
    }
    if (drawn) sourceChanged_ = false;
    // Reached on every path that hid the button, exceptions derived from std::exception included;
    // the two early refusals return before hiding it.
    BDefault->SetVisible(true);
    return drawn;
}

// Collects the tile files, builds library_ from them and checks the count. A false result makes
// RunQuilt skip the assembly and leaves the previous output_ untouched.
bool TFZarnellQuilt::BuildLibrary() {
    TQuiltOptions options = Options();
    const bool texturize = options.texturize;
    TQuiltTileFileChoice choice;
    choice.texturize = texturize;
    choice.textureFolder = textureFolder_;
    for (int i = 0; i < CoolListView1->GetListData().Count(); ++i) {
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string file;
        if (CoolListView1->GetItemFileData(i, record, dataIndex, file) && record && !record->Info.IsFolder)
            choice.quiltFolderItems.push_back(file);
    }
    choice.textureItems = TextureFiles();
    choice.selectedTexture = SelectedTexture();
    TQuiltTileFileHooks fileHooks;
    fileHooks.ask = [](const TQuiltAsk& ask) {
        core::ShowMultiAsk({.caption = ask.caption,
                            .shortText = ask.shortText,
                            .longText = ask.longText,
                            .type = core::mtWarning,
                            .buttons = ask.buttons});
    };
    fileHooks.message = [](const std::string& text, TQuiltMessage kind) {
        core::AskMessageDlg(text, kind == TQuiltMessage::Error ? core::mtError : core::mtInformation,
                            core::mbOK);
    };
    fileHooks.selectTexture = [this](int index) { SelectTexture(index); };
    std::vector<std::string> files;
    const bool haveFiles = CollectTileFiles(choice, files, fileHooks);
    // Missing files stop the run here only in texture mode. Otherwise the build goes ahead, and
    // for a folder of images the tile count afterwards decides.
    if (texturize && !haveFiles) return false;
    if (texturize) SizeChanged(TQuiltSizeChange::Height);  // the texture's own aspect

    TQuiltBuildRequest request;
    request.colourSource = options.colourSource;
    request.texturize = texturize;
    request.quiltFolder = texturize ? textureFolder_ : quiltFolder_;
    // Taken after the SizeChanged call above, which may have given patch_ another shape.
    request.patchWidth = patch_.width;
    request.patchHeight = patch_.height;
    request.shape = options.shape;
    TQuiltBuildHooks hooks;
    hooks.message = [](const std::string& text, TQuiltMessage kind) {
        core::AskMessageDlg(text, kind == TQuiltMessage::Error ? core::mtError : core::mtInformation,
                            core::mbOK);
    };
    hooks.showImageError = [] { core::ShowImageTooLargeError(); };
    hooks.processMessages = [] { Application->ProcessMessages(); };
    hooks.abortRequested = [this] { return abortRequested_; };
    hooks.showStatus = [this](TBitmap& picture) { ImageStatus->Picture().Assign(&picture); };
    hooks.gauge = [this](bool visible, int percent) {
        Gauge1->SetVisible(visible);
        Gauge1->SetPosition(percent);
    };
    hooks.refresh = [this](unsigned what) {
        if (what & kQuiltRepaintStatus) ImageStatus->Repaint();
        if (what & kQuiltUpdateWindow) Update();
    };
    hooks.busyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    library_->BuildTileLibrary(request, files, hooks);
    if (abortRequested_) return false;

    // No tiles at all is refused, a single one is offered with the enhancement cheats, and two or
    // more pass without a question.
    if (options.colourSource == kQuiltFolderOfImages && !texturize && library_->TileCount() < 2) {
        if (library_->TileCount() == 0) {
            core::AskMessageDlg(kQuiltNoImagesText, core::mtWarning, core::mbOK);
            return false;
        }
        const TQuiltAskTexts ask = QuiltLowImageCountAsk(library_->TileCount());
        const int answer = core::ShowMultiAsk({.caption = ask.caption,
                                               .shortText = ask.shortText,
                                               .longText = ask.longText,
                                               .type = core::mtInformation,
                                               .buttons = ask.buttons});
        // Answer 1 accepts the cheats; anything else cancels the quilt. On acceptance the options
        // go back into the controls, since RunQuilt reads them from there again.
        if (answer != 1) return false;
        ApplyQuiltEnhancementCheats(options);
        ApplyOptions(options);
    }
    return true;
}

// Draws onto a box the size of the image control, filled with the button face colour so that the
// margins blend into the window. With an empty output_ just that plain box is shown.
void TFZarnellQuilt::MakeSmallPreview() {
    TBitmap box(ImageDestShrunk->Width(), ImageDestShrunk->Height(), pf24bit);
    box.Canvas().Brush().SetColor(clBtnFace);
    box.Canvas().FillRect(TRect(0, 0, box.Width(), box.Height()));
    if (output_->Width() > 0 && output_->Height() > 0) {
        const TQuiltPreview preview = QuiltSmallPreview(*output_, box.Width(), box.Height());
        if (preview.picture) box.Canvas().Draw(preview.left, preview.top, preview.picture.get());
    }
    ImageDestShrunk->Picture().Assign(&box);
}

// Does nothing during a run, when output_ may be half drawn, or when there is no quilt. savedFile_
// changes only after a successful save, so a cancelled one keeps the earlier name.
void TFZarnellQuilt::SaveClick() {
    if (busy_ || output_->Width() == 0 || output_->Height() == 0) return;
    TPicture picture;
    picture.Assign(output_.get());
    std::string saved;
    if (core::SaveImageExecute(this, picture, 0, formats::TExifBlock{}, saved, "_Quilt", sourceFile_))
        savedFile_ = saved;
}

}  // namespace publishing
