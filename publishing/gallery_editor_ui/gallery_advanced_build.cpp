// gallery_advanced_build.cpp — the controls of the gallery wizard's advanced mode: the
// instructions layer, the editor's groups, the button bar with its drop-down menus and the
// window's two menus.
#include <QMenuBar>

#include "controls/xp/xp_group_box.h"
#include "core/ui/window_helpers.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery_editor_ui/gallery_advanced_editor.h"
#include "publishing/gallery_editor_ui/gallery_menu_drawing.h"

namespace publishing {

namespace {

// Creates the controls of the advanced mode at fixed pixel positions. Small helpers make one kind
// of control each and give it its common look, and the Build methods call them and keep the
// pointers later code needs in members. BuildInstructions and BuildEditor each fill a panel of the
// same size at the same place, so only one can be seen at a time, and both leave theirs hidden and
// disabled. BuildEditor calls BuildButtonBar, which needs PEditor to exist, while BuildMenus works
// on the form alone. The form owns what is created, and the arrow buttons are the only controls
// given a click handler here.
constexpr int kLayerWidth = 920;
// The editor's columns run from 8 to 320, 328 to 616 and 624 to 912, which leaves 8 pixels between
// them and at both sides of the 920. The button bar takes 600 to 626, so 12 pixels remain below
// it. A wider group or a lower bar needs these two sizes changed as well.
constexpr int kLayerHeight = 638;

// Automatic sizing is turned off before the caption is set and the bounds are given again, so the
// label keeps width w whatever its text. The centred line under the preview and the counts, which
// change later, depend on that fixed width.
TLabel* Label(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
              const char* caption) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, 16);
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(caption);
    return l;
}

// An empty hint leaves hints off for the button. The test reads the first character, so hint must
// not be null.
TButton* Button(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                const char* caption, const char* hint = "") {
    auto* b = NewControl<TButton>(owner, parent, name, x, y, w, 26);
    b->SetCaption(caption);
    if (*hint) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                 const char* caption) {
    auto* c = NewControl<TCheckBox>(owner, parent, name, x, y, w, 20);
    c->SetCaption(caption);
    return c;
}

// The rectangle holds edges, not a size: TRect(328, 4, 616, 182) makes a group 288 wide and 178
// high. Positions of the controls inside count from the group's own corner.
controls::TxpGroupBox* Group(TComponent* owner, TWinControl* parent, const char* name, TRect r,
                             const char* caption) {
    auto* g = NewControl<controls::TxpGroupBox>(owner, parent, name, r.Left, r.Top, r.Width(), r.Height());
    g->SetCaption(caption);
    return g;
}

// The panel is the colour sample itself: its background shows the chosen colour, so the caption is
// kept off it.
TPanel* ColourPanel(TComponent* owner, TWinControl* parent, const char* name, int x, int y) {
    auto* p = NewControl<TPanel>(owner, parent, name, x, y, 40, 20);
    p->SetBevelOuter(bvLowered);
    p->SetShowCaption(false);
    p->SetHint("Click To Select Color");
    p->SetShowHint(true);
    return p;
}

// The order of the items is the meaning of the stored size: index 0, "Very Small", stands for 8
// points and index 6, "Largest", for 36, as SizeChoiceToPoints maps them. Inserting or moving an
// item would change the size of saved galleries. The drop-down list style keeps the user from
// typing anything else.
TComboBox* SizeChoice(TComponent* owner, TWinControl* parent, const char* name, int x, int y) {
    auto* c = NewControl<TComboBox>(owner, parent, name, x, y, 110, 22);
    c->SetStyle(csDropDownList);
    for (const char* item : {"Very Small", "Small", "Normal", "Large", "Larger", "Very Large", "Largest"})
        c->Items().Add(item);
    c->SetHint("Click To Select Size");
    c->SetShowHint(true);
    return c;
}

// Both limits are values the user can still choose.
TSpinEdit* Spin(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int lo, int hi) {
    auto* s = NewControl<TSpinEdit>(owner, parent, name, x, y, 64, 22);
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    return s;
}

// The colour, size and style row of a text block.
void FontRow(TComponent* owner, TWinControl* parent, const char* colourCaption, TPanel*& colour,
             TComboBox*& size, std::array<TCheckBox*, 3>& style, int top, const std::string& prefix) {
    // The prefix keeps the component names apart, since one form owns all three rows: "Title"
    // gives TitleColour, TitleSize and TitleBold, "Desc" gives DescColour. The row needs 48 pixels
    // from top, 20 for the colour and 20 for the check boxes that start 28 lower. The style array
    // is always Bold, Italic, Underline, in that order.
    Label(owner, parent, (prefix + "LColour").c_str(), 8, top + 2, 110, colourCaption);
    colour = ColourPanel(owner, parent, (prefix + "Colour").c_str(), 118, top);
    Label(owner, parent, (prefix + "LSize").c_str(), 166, top + 2, 30, "Size:");
    size = SizeChoice(owner, parent, (prefix + "Size").c_str(), 198, top);
    const char* captions[] = {"Bold", "Italic", "Underline"};
    for (int i = 0; i < 3; ++i)
        style[static_cast<std::size_t>(i)] =
            Check(owner, parent, (prefix + captions[i]).c_str(), 8 + i * 84, top + 28, 84, captions[i]);
}

// The three settings together fit a picture into the 64 by 48 box without distorting it. A picture
// of 400 by 100 is shown as 64 by 16, centred from top to bottom.
TImage* PictureBox(TComponent* owner, TWinControl* parent, const char* name, int x, int y) {
    auto* i = NewControl<TImage>(owner, parent, name, x, y, 64, 48);
    i->SetStretch(true);
    i->SetProportional(true);
    i->SetCenter(true);
    return i;
}

// The parent is either a menu's root, as returned by Items(), or another item, which then becomes
// a submenu. Items appear in the order they are added, so the order of the calls is the order on
// screen.
TMenuItem* Item(TComponent* owner, TMenuItem* parent, const char* name, const char* caption,
                const char* hint = "") {
    auto* item = new TMenuItem(owner);  // owned by the form
    item->SetName(name);
    item->SetCaption(caption);
    item->SetHint(hint);
    parent->Add(item);
    return item;
}

// A single "|" ends a line and "||" also leaves an empty one, so the text itself cannot contain a
// bar. The file and folder names are written out here and have to be kept in step with the code
// that creates those files.
constexpr const char* kInstructionsText =
    "Welcome to the Web Wizard!||"
    "The Web Wizard builds a web site on your hard drive from the pictures of one folder. That "
    "folder is called your \"Web Folder\".||"
    "1. Click \"Next\" and pick the Web Folder: click any picture in it, then OPEN.|"
    "2. Choose the colours, sizes, titles, description, thumbnails and pictures of the pages; the "
    "preview shows how the first page will look.|"
    "3. Click \"Make Web Page(s)\". The thumbnails are written to the sub-folder WEBTHUMBS and the "
    "HTML files to the sub-folder WEBPAGES of the Web Folder.|"
    "4. View the pages in your browser, or open them in your HTML editor.||"
    "The settings are kept in WEBINFO.INI (in WEBPAGES), so the next time you pick the same Web "
    "Folder they come back. The pictures you choose for the background and the main picture are "
    "kept there as WP_BGIMAGE and WP_MAINIMAGE.||"
    "Your original pictures are never altered.";

constexpr const char* kTemplateText =
    "TEMPLATE MODE:||"
    "The pages are made from your own HTML template files, so the colours and sizes of this window "
    "are ignored.||"
    "\"Make Template Files\" writes WP_TEMPLATE.HTML (and WP_TEMPLATEIMAGE.HTML for the image "
    "pages) into the WEBPAGES folder, made from the current settings; edit them in your HTML "
    "editor.||"
    "Keep the tags for the page numbers and the thumbnails in the template, or the pages cannot "
    "show them.";

// The memo's design text with each "|" a line break.
void BarsToLines(TMemo* memo, const char* text) {
    // The text has to be in the memo first, because the conversion works on the memo's contents.
    memo->SetText(text);
    core::MemoBarsToLineBreaks(memo);
}

}  // namespace

// Builds the layer with the welcome text and its two buttons. The memo spans 10 to 910, and Cancel
// ends at 910 too (824 plus 86), so both share the same right margin.
void TGalleryAdvancedEditor::BuildInstructions() {
    TForm& form = host_.EditorForm();
    PInstructions = NewControl<TPanel>(&form, &form, "PInstructions", 0, 0, kLayerWidth, kLayerHeight);
    PInstructions->SetBevelOuter(bvNone);
    PInstructions->SetShowCaption(false);
    LInstructions = Label(&form, PInstructions, "LInstructions", 10, 8, 600, "Web Wizard Instructions");
    LInstructions->Font().SetStyle(fsBold);
    LInstructions->Font().SetSize(11);
    // Label gives a height of 16, too low for the 11 point bold heading, so the bounds are set
    // again once the font is known.
    LInstructions->SetBounds(10, 6, 600, 22);
    MInstructions = NewControl<TMemo>(&form, PInstructions, "MInstructions", 10, 32, kLayerWidth - 20, 548);
    MInstructions->SetReadOnly(true);
    MInstructions->SetWordWrap(true);
    MInstructions->SetColor(clBlue);
    MInstructions->Font().SetColor(clWhite);
    MInstructions->Font().SetStyle(fsBold);
    MInstructions->Font().SetSize(11);
    BarsToLines(MInstructions, kInstructionsText);
    BInstrNext = Button(&form, PInstructions, "BInstrNext", kLayerWidth - 188, 596, 86, "&Next",
                        "Select your Web Folder and continue");
    BInstrCancel = Button(&form, PInstructions, "BInstrCancel", kLayerWidth - 96, 596, 86, "&Cancel");
    // The panel must be both shown and enabled before its buttons can be used.
    PInstructions->SetVisible(false);
    PInstructions->SetEnabled(false);
}

// Builds the layer with the settings, column by column. Controls are parented to their group, so
// hiding or disabling a group, as UseTemplateClick does, takes its contents along.
void TGalleryAdvancedEditor::BuildEditor() {
    TForm& form = host_.EditorForm();
    TForm* f = &form;
    PEditor = NewControl<TPanel>(f, f, "PEditor", 0, 0, kLayerWidth, kLayerHeight);
    PEditor->SetBevelOuter(bvNone);
    PEditor->SetShowCaption(false);

    // First column: the text blocks and the links.
    GBTitle = Group(f, PEditor, "GBTitle", TRect(8, 4, 320, 108), "Title");
    Label(f, GBTitle, "LTitleName", 8, 22, 76, "Title name:");
    ETitleName = NewControl<TEdit>(f, GBTitle, "ETitleName", 86, 18, 216, 22);
    FontRow(f, GBTitle, "Title Color:", PTitleColour, CBTitleSize, CBTitleStyle, 46, "Title");
    GBPageNumbers = Group(f, PEditor, "GBPageNumbers", TRect(8, 112, 320, 194), "Page numbers");
    FontRow(f, GBPageNumbers, "Text Color:", PNumbersColour, CBNumbersSize, CBNumbersStyle, 20, "Numbers");
    GBDescription = Group(f, PEditor, "GBDescription", TRect(8, 198, 320, 508), "Description");
    FontRow(f, GBDescription, "Desc. Color:", PDescColour, CBDescSize, CBDescStyle, 20, "Desc");
    // Ends at 300 inside a group 310 high, just below the row of style boxes, which ends at 68.
    MDescription = NewControl<TMemo>(f, GBDescription, "MDescription", 8, 72, 296, 228);
    MDescription->SetWordWrap(true);
    GBLinks = Group(f, PEditor, "GBLinks", TRect(8, 512, 320, 588), "Links");
    Label(f, GBLinks, "LVisited", 8, 22, 140, "Visited Links Color:");
    PVisitedColour = ColourPanel(f, GBLinks, "PVisitedColour", 150, 20);
    Label(f, GBLinks, "LLinks", 8, 48, 140, "Links Color:");
    PLinksColour = ColourPanel(f, GBLinks, "PLinksColour", 150, 46);

    // Second column: the page, the thumbnails, the home page, the style and the advertisement.
    GBPage = Group(f, PEditor, "GBPage", TRect(328, 4, 616, 182), "Page properties");
    Label(f, GBPage, "LBackColour", 8, 22, 120, "Background Color:");
    PBackColour = ColourPanel(f, GBPage, "PBackColour", 130, 20);
    Label(f, GBPage, "LBackImage", 8, 46, 200, "Background Image:");
    IBackground = PictureBox(f, GBPage, "IBackground", 8, 64);
    BBrowseBackground = Button(f, GBPage, "BBrowseBackground", 80, 70, 76, "Browse",
                               "Select a picture that is tiled behind the pages");
    CBUseBackground = Check(f, GBPage, "CBUseBackground", 166, 73, 110, "Use Image");
    Label(f, GBPage, "LMainImage", 8, 110, 200, "Optional Main Image:");
    IMain = PictureBox(f, GBPage, "IMain", 8, 128);
    BBrowseMain = Button(f, GBPage, "BBrowseMain", 80, 134, 76, "Browse",
                         "Select a picture shown near the top of the index pages");
    CBUseMain = Check(f, GBPage, "CBUseMain", 166, 137, 110, "Use Image");
    // Template mode's memo takes the place of the description and the links.
    MTemplate = NewControl<TMemo>(f, PEditor, "MTemplate", 8, 198, 312, 390);
    MTemplate->SetReadOnly(true);
    MTemplate->SetWordWrap(true);
    MTemplate->SetColor(clInfoBk);
    BarsToLines(MTemplate, kTemplateText);
    // The memo runs from 198 to 588, exactly the space of the Description group (198 to 508) and
    // the Links group (512 to 588). It therefore stays hidden until UseTemplateClick has hidden
    // those two.
    MTemplate->SetVisible(false);

    GBThumbs = Group(f, PEditor, "GBThumbs", TRect(328, 186, 616, 282), "Thumbnails");
    Label(f, GBThumbs, "LThumbHeight", 8, 22, 200, "Maximum Height of images:");
    SEThumbHeight = Spin(f, GBThumbs, "SEThumbHeight", 212, 18, 32, 300);
    Label(f, GBThumbs, "LThumbWidth", 8, 46, 200, "Maximum Width of images:");
    SEThumbWidth = Spin(f, GBThumbs, "SEThumbWidth", 212, 42, 32, 300);
    Label(f, GBThumbs, "LThumbsPerPage", 8, 70, 200, "Maximum Images Per Page:");
    // The lower limit of 1 rules out a page without room for any picture.
    SEThumbsPerPage = Spin(f, GBThumbs, "SEThumbsPerPage", 212, 66, 1, 99);

    // Index 0 is Default.htm and index 1 Index.html. Code that reads or sets the choice by index
    // relies on this order.
    RGHomePage = NewControl<controls::TxpRadioGroup>(f, PEditor, "RGHomePage", 328, 286, 288, 46);
    RGHomePage->SetCaption("Home Page HTML Name");
    RGHomePage->SetColumns(2);
    RGHomePage->Items().Add("Default.htm");
    RGHomePage->Items().Add("Index.html");

    GBStyle = Group(f, PEditor, "GBStyle", TRect(328, 336, 616, 506), "Web Page Style");
    RGPageStyle = NewControl<controls::TxpRadioGroup>(f, GBStyle, "RGPageStyle", 8, 16, 272, 44);
    RGPageStyle->SetCaption("Page Style");
    RGPageStyle->SetColumns(2);
    RGPageStyle->Items().Add("Prev/Next Links");
    RGPageStyle->Items().Add("All Pages Links");
    CBEachImage = Check(f, GBStyle, "CBEachImage", 8, 64, 272, "Each image is a page");
    CBFrames = Check(f, GBStyle, "CBFrames", 8, 86, 272, "Split Window (Frames)");
    CBFrames->SetChecked(true);
    CBShowComments = Check(f, GBStyle, "CBShowComments", 8, 108, 272, "Show Photo Comments");
    CBCommentSource = NewControl<TComboBox>(f, GBStyle, "CBCommentSource", 8, 134, 272, 22);
    // The choices are known by their position in the list, so a new one belongs at the end.
    CBCommentSource->SetStyle(csDropDownList);
    for (const char* item : {"Don't Show Descriptions", "Text Comments", "Database Category",
                             "Database Keywords", "Database Notes", "DB Category, Keywords, Notes"})
        CBCommentSource->Items().Add(item);
    CBCommentSource->SetHint("Select what is shown below each thumbnail and on each image page");
    CBCommentSource->SetShowHint(true);

    GBAd = Group(f, PEditor, "GBAd", TRect(328, 510, 616, 588), "Ad Options");
    CBInsertAd = Check(f, GBAd, "CBInsertAd", 8, 20, 130, "Insert AD at top");
    BBrowseAd = Button(f, GBAd, "BBrowseAd", 146, 17, 134, "Browse for AD", "Select the advertisement GIF");
    // Starts disabled to agree with CBInsertAd, which starts unchecked.
    BBrowseAd->SetEnabled(false);
    Label(f, GBAd, "LAdURL", 8, 50, 120, "AD's Web site URL");
    EAdURL = NewControl<TEdit>(f, GBAd, "EAdURL", 126, 46, 154, 22);

    // Third column: the preview and the folder's counts.
    GBPreview = Group(f, PEditor, "GBPreview", TRect(624, 4, 912, 330), "Preview");
    // The picture is 160 wide in a group of 288, so 64 pixels on each side centre it. The Update
    // button, 120 wide at 84, is centred the same way.
    IPreview = NewControl<TImage>(f, GBPreview, "IPreview", 64, 20, 160, 240);
    auto* click = Label(f, GBPreview, "LClickImage", 8, 264, 272, "Click Image For Large Preview");
    click->SetAlignment(taCenter);
    BUpdatePreview = Button(f, GBPreview, "BUpdatePreview", 84, 288, 120, "&Update Preview",
                            "Draw the preview again from the settings");
    GBInfo = Group(f, PEditor, "GBInfo", TRect(624, 334, 912, 404), "Web Folder Info");
    Label(f, GBInfo, "LPictures", 8, 22, 150, "Pictures In Web Site:");
    // The counts are kept in members because they change with the folder; the labels that name
    // them are not.
    LPictureCount = Label(f, GBInfo, "LPictureCount", 160, 22, 110, "0");
    Label(f, GBInfo, "LPages", 8, 44, 150, "Pages in Web Site:");
    LPageCount = Label(f, GBInfo, "LPageCount", 160, 44, 110, "0");
    BuildButtonBar();
    PEditor->SetVisible(false);
    PEditor->SetEnabled(false);
}

// Places the row of buttons 12 pixels below the groups, which end at 588. Each main button carries
// out the usual action, and the arrow beside it offers the variants.
void TGalleryAdvancedEditor::BuildButtonBar() {
    TForm* f = &host_.EditorForm();
    const int y = 600;
    // A button with its drop-down arrow beside it.
    const auto dropDown = [&](const char* name, int x, int w, const char* caption, const char* hint,
                              TPopupMenu*& menu) {
        TButton* b = Button(f, PEditor, name, x, y, w, caption, hint);
        menu = new TPopupMenu(f);  // owned by the form
        // Adding 1 to the name skips its leading "B", so BMakePages gets the menu PMMakePages and
        // the arrow BMakePagesArrow.
        menu->SetName(std::string("PM") + (name + 1));
        TButton* arrow = Button(f, PEditor, (std::string(name) + "Arrow").c_str(), x + w, y, 18, "\u25BE");
        // The handler outlives this call, while the parameter menu does not. It therefore captures
        // a copy of the pointer, not the reference.
        TPopupMenu* shown = menu;
        arrow->OnClick = [arrow, shown](TObject*) {
            // The bottom left corner of the arrow in screen coordinates, so the menu opens right
            // under it.
            const QPoint at = arrow->mapToGlobal(QPoint(0, arrow->height()));
            shown->Popup(at.x(), at.y());
        };
        return b;
    };
    BMakePages =
        dropDown("BMakePages", 8, 110, "&Make Page(s)", "Make the Web Page(s) of the Web Folder", PMMake);
    // PMMake was filled in by dropDown through its reference parameter, so the items can only be
    // added after that call.
    Item(f, PMMake->Items(), "MIFirstOnly", "First Page Only (Quicker)");
    Item(f, PMMake->Items(), "MIMakeAll", "Make All Page(s)");
    BViewPages = dropDown("BViewPages", 144, 110, "&View Page(s)",
                          "View the Web Page(s) in your default browser", PMView);
    Item(f, PMView->Items(), "MIViewDefault", "View In Default Browser");
    // This caption and those of the three editors below are placeholders: RebuildAlternateItems
    // replaces them from the settings.
    MIAltBrowser = Item(f, PMView->Items(), "MIAltBrowser", "View In ALTERNATE Browser");
    BEditPage = dropDown("BEditPage", 280, 110, "&Edit 1st Page",
                         "Edit the 1st Page, if more than one, in your default Web Page HTML Editor", PMEdit);
    // The array counts from 0 and the editors from 1, so MIAltEditors[0] is MIWebEditor1.
    for (int k = 0; k < 3; ++k)
        MIAltEditors[static_cast<std::size_t>(k)] =
            Item(f, PMEdit->Items(), ("MIWebEditor" + std::to_string(k + 1)).c_str(),
                 ("Use Web Editor #" + std::to_string(k + 1)).c_str());
    BMakeTemplates = Button(f, PEditor, "BMakeTemplates", 416, y, 140, "Make &Template Files",
                            "Write WP_TEMPLATE.HTML and WP_TEMPLATEIMAGE.HTML from the current settings");
    // Shown by UseTemplateClick, in template mode only.
    BMakeTemplates->SetVisible(false);
    BStop = Button(f, PEditor, "BStop", 562, y, 110, "&Stop Creating",
                   "Stop Making Web Pages, the pages that are finished will be fine. The rest are skipped!");
    BStop->SetVisible(false);
    CBUseTemplate = Check(f, PEditor, "CBUseTemplate", 680, y + 3, 140, "Use Template HTML");
    CBUseTemplate->SetHint("Make the pages from your own HTML template files");
    CBUseTemplate->SetShowHint(true);
    BHelp = Button(f, PEditor, "BHelp", 842, y, 70, "Help");
}

// Builds the menu bar with File and Options. Only the items that other code has to reach directly
// are kept in members; the others can be found by name.
void TGalleryAdvancedEditor::BuildMenus() {
    TForm& form = host_.EditorForm();
    MainMenu = new TMainMenu(&form);  // owned by the form
    MainMenu->SetName("MainMenu1");
    MIFile = Item(&form, MainMenu->Items(), "MIFile", "&File");
    MIWorkDifferent = Item(&form, MIFile, "MIWorkDifferent", "&Work With A Different Web Folder");
    Item(&form, MIFile, "MISaveInfo", "&Save Web Folder Page Info");
    Item(&form, MIFile, "MICleanUp", "&Clean Up Web Folder",
         "KEEP ORIGINAL IMAGES and REMOVE files created by Web Wizard");
    Item(&form, MIFile, "MIMakeNow", "&Make The Web Page(s) Now");
    Item(&form, MIFile, "MIPreviewPages", "&Preview Web Page(s)");
    Item(&form, MIFile, "MIEditFirst", "E&dit 1st Web Page");
    Item(&form, MIFile, "MIExit", "&Exit");
    MIOptions = Item(&form, MainMenu->Items(), "MIOptions", "&Options");
    MIAssign = Item(&form, MIOptions, "MIAssign", "&Assign ALTERNATE Web Browsers / Editors");
    // Both menus start disabled, like the two layers, and have to be enabled when the editor comes
    // up.
    MIFile->SetEnabled(false);
    MIOptions->SetEnabled(false);
    form.SetMenu(MainMenu);
    // Comes last, when the menu is complete and attached to the form.
    OwnerDrawMenuBar(*MainMenu);
}

}  // namespace publishing
