// gallery_advanced_editor.h — the advanced mode of the gallery wizard: the instructions layer and
// the editor, in which every page setting of a gallery is a control with a live mock-up of the
// first index page, template mode can be switched on, and commands make the pages, view them in
// the default or an alternate browser and open pages or templates in an HTML editor. The editor
// works on one web folder at a time and keeps its settings in that folder's "WebInfo.INI".
//
// The layers live in the wizard's window; the wizard hands them its folders, its settings record
// and its page generator through TGalleryEditorHost.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/graphics/bitmap.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_settings.h"
#include "publishing/gallery_editor/gallery_programs.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TForm;
class TImage;
class TLabel;
class TMainMenu;
class TMemo;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpinEdit;

namespace controls {
class TxpGroupBox;
class TxpRadioGroup;
}  // namespace controls

namespace publishing {

// The programs the editor starts; tests put recorders here.
struct GalleryEditorServices {
    // Starts a program with its argument list (os::StartProgram by default); false when it
    // could not be started.
    std::function<bool(const TProgramLaunch& launch)> StartProgram;
    // The desktop's default application for plain text (from mimeapps.list by default); empty
    // when there is none.
    std::function<std::string()> TextEditor;
};
extern GalleryEditorServices GalleryEditorHooks;

// "Tolvaro.ini", whose [WebFolders] section holds the alternate programs and the last folder.
std::string GalleryProgramSettingsPath();

// What the editor needs of the window it lives in.
class TGalleryEditorHost {
public:
    virtual ~TGalleryEditorHost() = default;
    virtual TForm& EditorForm() = 0;
    virtual std::string EditorWebFolder() const = 0;
    virtual void EditorSetWebFolder(const std::string& folder) = 0;
    // The folder the first web-folder choice takes without a dialog.
    virtual std::string EditorSourceFolder() const = 0;
    // The ask-for-folder flag: false while the next choice takes the source folder.
    virtual bool& EditorAskForFolder() = 0;
    virtual TGallerySettings& EditorSettings() = 0;
    virtual TGalleryPageGenerator& EditorGenerator() = 0;
    virtual bool& EditorSaved() = 0;
    virtual bool& EditorPagesMade() = 0;
    // The record from / into the web folder's "WebInfo.INI" (the host's load and save).
    virtual void EditorLoadSettings() = 0;
    virtual void EditorSaveSettings() = 0;
};

class TGalleryAdvancedEditor {
public:
    explicit TGalleryAdvancedEditor(TGalleryEditorHost& host);
    ~TGalleryAdvancedEditor();

    // ---- Layers
    // The instructions layer in front (the wizard's "&Advanced").
    void ShowInstructions();
    bool InstructionsShown() const;
    // True once the editor layer was reached; the window then stays in it.
    bool Reached() const { return reached_; }
    // "&Next" of the instructions: the web-folder choice until the folder is writable, then the
    // editor (or, without a folder, the warning and the window closed).
    void InstructionsNextClick();

    // ---- Web folder
    // One web-folder choice: the source folder the first time, else the picture dialog. False
    // when the dialog was cancelled.
    bool ChooseWebFolder();
    // "&Work With A Different Web Folder".
    void WorkWithDifferentFolderClick();
    // The save question: 1 "+&Save/Exit" (saved and confirmed), 2 "&NO SAVE/Exit",
    // 3 "-&Don't Exit".
    int AskSave();
    // The window's close question: false keeps it open.
    bool CloseQuery();

    // ---- Settings and controls
    void SettingsToControls();
    void ControlsToSettings();
    void MarkSaved();
    void MarkUnsaved();
    void MarkPagesMade();
    // Recolours the title and description boxes, draws the mock-up into the small preview and
    // marks the settings unsaved; nothing while settings are being loaded.
    void RefreshPreview();
    const TBitmap& PreviewPage() const { return page_; }
    void UpdateTotals();

    // ---- Commands
    void ColourPanelClick(TPanel* panel);
    void ShowCommentsClick();
    void UseImageClick(TCheckBox* box);
    // Browse for the background (0), the main picture (1) or the advertisement (2).
    void BrowsePictureClick(int which);
    void UseTemplateClick();
    void MakePagesClick(bool firstPageOnly);
    void StopClick();
    void CleanUpClick();
    void SaveInfoClick();
    void MakeTemplatesClick();
    void ViewDefaultClick();
    void ViewAlternateClick();
    void EditFirstPageClick();
    void WebEditorClick(int editor);
    // "&Assign ALTERNATE Web Browsers / Editors" with a focus request, then the items rebuilt.
    void AssignAlternateClick(int tag);
    void RebuildAlternateItems();

    // ---- Controls
    // Instructions layer.
    TPanel* PInstructions = nullptr;
    TLabel* LInstructions = nullptr;
    TMemo* MInstructions = nullptr;
    TButton* BInstrNext = nullptr;
    TButton* BInstrCancel = nullptr;
    // Editor layer.
    TPanel* PEditor = nullptr;
    controls::TxpGroupBox* GBThumbs = nullptr;
    TSpinEdit* SEThumbHeight = nullptr;
    TSpinEdit* SEThumbWidth = nullptr;
    TSpinEdit* SEThumbsPerPage = nullptr;
    controls::TxpGroupBox* GBTitle = nullptr;
    TEdit* ETitleName = nullptr;
    TPanel* PTitleColour = nullptr;
    TComboBox* CBTitleSize = nullptr;
    std::array<TCheckBox*, 3> CBTitleStyle{};  // Bold, Italic, Underline
    controls::TxpGroupBox* GBPage = nullptr;
    TPanel* PBackColour = nullptr;
    TImage* IBackground = nullptr;
    TButton* BBrowseBackground = nullptr;
    TCheckBox* CBUseBackground = nullptr;
    TImage* IMain = nullptr;
    TButton* BBrowseMain = nullptr;
    TCheckBox* CBUseMain = nullptr;
    controls::TxpGroupBox* GBPageNumbers = nullptr;
    TPanel* PNumbersColour = nullptr;
    TComboBox* CBNumbersSize = nullptr;
    std::array<TCheckBox*, 3> CBNumbersStyle{};
    controls::TxpGroupBox* GBDescription = nullptr;
    TPanel* PDescColour = nullptr;
    TComboBox* CBDescSize = nullptr;
    std::array<TCheckBox*, 3> CBDescStyle{};
    TMemo* MDescription = nullptr;
    controls::TxpGroupBox* GBLinks = nullptr;
    TPanel* PVisitedColour = nullptr;
    TPanel* PLinksColour = nullptr;
    controls::TxpRadioGroup* RGHomePage = nullptr;
    controls::TxpGroupBox* GBStyle = nullptr;
    controls::TxpRadioGroup* RGPageStyle = nullptr;
    TCheckBox* CBEachImage = nullptr;
    TCheckBox* CBShowComments = nullptr;
    TCheckBox* CBFrames = nullptr;
    TComboBox* CBCommentSource = nullptr;
    controls::TxpGroupBox* GBAd = nullptr;
    TCheckBox* CBInsertAd = nullptr;
    TButton* BBrowseAd = nullptr;
    TEdit* EAdURL = nullptr;
    controls::TxpGroupBox* GBInfo = nullptr;
    TLabel* LPictureCount = nullptr;
    TLabel* LPageCount = nullptr;
    controls::TxpGroupBox* GBPreview = nullptr;
    TImage* IPreview = nullptr;
    TButton* BUpdatePreview = nullptr;
    TMemo* MTemplate = nullptr;
    // Button bar; the drop-down arrows open the menus below.
    TButton* BMakePages = nullptr;
    TButton* BViewPages = nullptr;
    TButton* BEditPage = nullptr;
    TButton* BMakeTemplates = nullptr;
    TButton* BStop = nullptr;
    TCheckBox* CBUseTemplate = nullptr;
    TButton* BHelp = nullptr;
    TPopupMenu* PMMake = nullptr;
    TPopupMenu* PMView = nullptr;
    TPopupMenu* PMEdit = nullptr;
    TMenuItem* MIAltBrowser = nullptr;
    std::array<TMenuItem*, 3> MIAltEditors{};
    // The window's menus.
    TMainMenu* MainMenu = nullptr;
    TMenuItem* MIFile = nullptr;
    TMenuItem* MIOptions = nullptr;
    TMenuItem* MIWorkDifferent = nullptr;
    TMenuItem* MIAssign = nullptr;

private:
    void BuildInstructions();
    void BuildEditor();
    void BuildButtonBar();
    void BuildMenus();
    void WireEvents();
    void EnterEditor();
    bool WorkFolderUntilWritable(bool keepOldOnCancel);
    std::string PagesFolder() const;
    void LoadPictures();
    void ShowPicture(TImage* image, const TBitmap& bitmap);
    // The template the user picks ("+&Main Template", "&Image Template"); empty when cancelled.
    std::string AskTemplateFile();
    std::string FirstPagePath() const;
    void EditWithVerb(const std::string& path);
    void Start(const TProgramLaunch& launch);
    void RefreshEditButton();
    void Changed();  // a page setting changed: unsaved unless loading

    TGalleryEditorHost& host_;
    TBitmap page_;
    TBitmap background_, main_;
    int loading_ = 0;
    bool reached_ = false;
    bool commentsNoteShown_ = false;
};

}  // namespace publishing
