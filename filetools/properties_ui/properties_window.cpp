// properties_window.cpp — the image properties window and the about box.
#include "filetools/properties_ui/properties_window.h"

#include "controls/xp/xp_button.h"
#include "core/base/text_helpers.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "filetools/properties/properties_texts.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/processes.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

#ifndef TOLVARO_WEB_ADDRESS
// Lays out the image properties window and the about box in code and fills them from files on
// disk. For properties, RunFileProperties makes the window, ShowFileProperties settles which file
// is meant, and Describe fills the controls before the modal run. For the about box, RunAboutBox
// calls FillFrom with the program's own path and then shows it. Both constructors leave the value
// fields empty or with a starting text, so a window has to be filled before it is shown. The
// address defined here is the default when the build supplies none.
#define TOLVARO_WEB_ADDRESS ""
#endif

namespace filetools {

namespace {

// The default width of 90 suits the captions in the left column: starting at x 10 they end at 100,
// before the values at 110. Value labels pass a wider width of their own.
TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& text,
                  int x, int y, int w = 90) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, 18);
    l->SetCaption(text);
    return l;
}

// Key preview lets the form see Escape before the focused edit or memo does. The handler keeps a
// plain pointer to the form, which is valid because the form itself owns the handler.
void CloseOnEscape(TForm* form) {
    form->SetKeyPreview(true);
    form->OnKeyDown = [form](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        key = 0;
        form->SetModalResult(mrCancel);
    };
}

}  // namespace

TFSlideProperties::TFSlideProperties(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FSlideProperties");
    SetCaption("Image Properties");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(440);
    SetClientHeight(400);
    LName = MakeLabel(this, this, "LNameCaption", "File Name:", 10, 14);
    EName = NewControl<TEdit>(this, this, "EName", 110, 10, 320, 24);
    LPath = MakeLabel(this, this, "LPathCaption", "File Path:", 10, 44);
    EPath = NewControl<TEdit>(this, this, "EPath", 110, 40, 320, 24);
    // Read-only and not disabled, so the name and path can still be selected and copied.
    for (TEdit* e : {EName, EPath}) e->SetReadOnly(true);
    LWidthCaption = MakeLabel(this, this, "LWidthCaption", "Image Width:", 10, 74);
    LWidth = MakeLabel(this, this, "LWidth", "", 110, 74, 320);
    LHeightCaption = MakeLabel(this, this, "LHeightCaption", "Image Height:", 10, 96);
    LHeight = MakeLabel(this, this, "LHeight", "", 110, 96, 320);
    LSizeCaption = MakeLabel(this, this, "LSizeCaption", "File Size:", 10, 118);
    LSize = MakeLabel(this, this, "LSize", "", 110, 118, 320);
    LDateCaption = MakeLabel(this, this, "LDateCaption", "File Date:", 10, 140);
    LDate = MakeLabel(this, this, "LDate", "", 110, 140, 320);
    LAttribCaption = MakeLabel(this, this, "LAttribCaption", "Attributes:", 10, 162);
    LAttrib = MakeLabel(this, this, "LAttrib", "", 110, 162, 320);
    LExif = MakeLabel(this, this, "LExif", "Extra Digital Camera EXIF Information:", 10, 190, 420);
    Memo1 = NewControl<TMemo>(this, this, "Memo1", 10, 210, 420, 144);
    Memo1->SetReadOnly(true);
    BClose = NewControl<controls::TxpButton>(this, this, "BClose", 350, 364, 80, 28);
    BClose->SetCaption("&Close");
    BClose->SetDefault(true);
    BClose->SetCancel(true);
    // Close ends with mrOk and Escape with mrCancel, but the callers ignore the result because
    // nothing here can be edited.
    BClose->SetModalResult(mrOk);
    CloseOnEscape(this);
}

// Every value is written again on each call, so a window used twice keeps nothing from the earlier
// file. Name, folder, size, date and attributes come from the path; the picture's size and the
// camera text are taken as given.
void TFSlideProperties::Describe(const std::string& file, int width, int height,
                                 const std::string& exifText) {
    const bool still = core::IsStillPictureFile(file);
    // The captions are hidden together with their values, so no lone "Image Width:" remains for a
    // movie or a shortcut. The numbers are still set below but not seen.
    for (TLabel* l : {LWidthCaption, LWidth, LHeightCaption, LHeight}) l->SetVisible(still);
    LWidth->SetCaption(std::to_string(width));
    LHeight->SetCaption(std::to_string(height));
    EName->SetText(os::NameOf(file));
    EPath->SetText(os::WithSlash(os::ParentOf(file)));
    // A negative size is shown as 0. The explicit template type is needed so that both arguments
    // of max have the same type.
    LSize->SetCaption(FileSizeText(std::max<std::int64_t>(0, os::FileSizeOf(file))));
    LDate->SetCaption(core::FileModifiedDateText(file) + "   " + core::FileModifiedTimeText(file));
    LAttrib->SetCaption(AttributesText(os::FileGetAttr(file)));
    Memo1->Lines().SetText(exifText);
}

void ShowFileProperties(TFSlideProperties& window, const std::string& realFile, const std::string& listedFile,
                        int width, int height, const std::string& exifText) {
    // The real file is the default, and only the second button of the question below replaces it
    // with the shortcut.
    std::string described = realFile;
    // The extension is compared in upper case, so ".lnk" counts too. Since && stops at the first
    // false part, other files never bring up the question. Any result but 2 keeps the real file.
    // The width, height and camera text passed in are not changed by the choice.
    if (os::AsciiUpper(os::ExtensionOf(listedFile)) == ".LNK" &&
        core::ShowMultiAsk(
            "File properties...", "Selected file is a SHORTCUT file.",
            "You can choose to see properties for the SHORTCUT file, or you can see properties for the "
            "real source file.",
            core::mtConfirmation, 2,
            "Real properties|Show properties for the real file that the shortcut points to",
            "Shortcut properties|Show properties for the shortcut file itself") == 2)
        described = listedFile;
    // Filling comes first, because ShowModal returns only after the window has been closed.
    window.Describe(described, width, height, exifText);
    window.ShowModal();
}

// Takes height before width, while ShowFileProperties takes width before height. Both are int, so
// the compiler would not notice a swap; the call below puts them in the right order. An empty
// listed name means that the file was not reached through another entry, and the real file is used
// for both.
void RunFileProperties(TForm* owner, const std::string& realFile, const std::string& listedFile,
                       const std::string& exifText, int height, int width) {
    TFSlideProperties window(owner);
    ShowFileProperties(window, realFile, listedFile.empty() ? realFile : listedFile, width, height, exifText);
}

// The address is copied into a member, so it can be changed for one window without another build.
TFZarnellAbout::TFZarnellAbout(TComponent* AOwner) : TSnapForm(AOwner), WebAddress(TOLVARO_WEB_ADDRESS) {
    SetName("FZarnellAbout");
    SetCaption("About");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(210);
    // A starting text only; FillFrom replaces it, adding the version when there is one.
    LProgramAndVersion = MakeLabel(this, this, "LProgramAndVersion", "K7 - Tolvaro", 16, 14, 390);
    LProgramAndVersion->Font().SetStyle(fsBold);
    LProgramAndVersion->Font().SetSize(12);
    LVersionCaption = MakeLabel(this, this, "LVersionCaption", "Version:", 16, 44, 70);
    LDate = MakeLabel(this, this, "LDate", "", 90, 44, 310);
    LLocationCaption = MakeLabel(this, this, "LLocationCaption", "Location:", 16, 74, 70);
    ELocation = NewControl<TEdit>(this, this, "ELocation", 90, 70, 314, 24);
    ELocation->SetReadOnly(true);
    LSystems = MakeLabel(this, this, "LSystems", "Windows 95/98/NT/2000/XP/VISTA", 16, 106, 390);
    BVisit = NewControl<controls::TxpButton>(this, this, "BVisit", 16, 168, 220, 28);
    BVisit->SetCaption("&Visit Tolvaro Internet Page");
    BVisit->SetHint(
        "Make sure you have an Internet connection. Then click this button to visit the program's web site.");
    BVisit->SetShowHint(true);
    BVisit->OnClick = [this](TObject*) { VisitClick(); };
    BClose = NewControl<controls::TxpButton>(this, this, "BClose", 316, 168, 88, 28);
    BClose->SetCaption("&Close");
    BClose->SetDefault(true);
    BClose->SetCancel(true);
    BClose->SetModalResult(mrOk);
    CloseOnEscape(this);
}

void TFZarnellAbout::FillFrom(const std::string& programFile) {
    const std::int32_t age = os::FileAge(programFile);
    // An age of -1 means that no date could be read. The label then stays blank, as the marker
    // would otherwise be converted as if it were a date.
    LDate->SetCaption(age == -1 ? std::string{} : "Compiled: " + DateTimeToStr(FileDateToDateTime(age)));
    ELocation->SetText(os::WithSlash(os::ParentOf(programFile)));
    int major = 0, minor = 0, release = 0, build = 0;
    // The build number has to be received but is not shown. When the call returns false the
    // numbers are ignored and the program name appears alone.
    const bool versioned = core::GetFileVersionNumbers(programFile, major, minor, release, build);
    LProgramAndVersion->SetCaption(ProgramAndVersionText(versioned, major, minor, release));
}

void TFZarnellAbout::VisitClick() {
    // An empty address is tested first, so OpenUrl is not called for it. The message then tests
    // the address again to tell "none is set" from "could not be opened".
    if (WebAddress.empty() || !os::OpenUrl(WebAddress))
        core::AskMessageDlg(WebAddress.empty() ? "No web address is set for K7 - Tolvaro in this build."
                                               : "The web page " + WebAddress + " could not be opened.",
                            core::mtInformation, core::mbOK);
}

void RunAboutBox() {
    // Has no owner and lives on the stack, so it is destroyed when this function returns.
    TFZarnellAbout about(nullptr);
    about.FillFrom(TApplication::Instance().ExeName());
    about.ShowModal();
}

}  // namespace filetools
