// main_form_commands.cpp — the main menu, the pop-ups and the tool bar built from the command
// table; every item runs its command through the dispatch, and what has no handler yet is
// disabled with a hint that says so. Also the command messages of the help tips and the work
// a top-level menu does when it opens.
#include <QMenu>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/menu_helpers.h"
#include "core/ui/question_dialog.h"
#include "core/ui/shared_images.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tool_bar.h"

namespace mainwindow {

namespace {

// The command an entry runs, its forward followed.
Command EntryCommand(const MenuEntry& e) {
    if (e.clicks.empty()) return e.command;
    return ResolveClicks(e.clicks).value_or(Command::None);
}

}  // namespace

void TFZarnell1::RegisterAllCommands() {
    // A command reached without a handler (a drop-down button's own click, a key, a message)
    // says so in the status bar instead of doing nothing.
    Commands.OnMissing = [this](Command command) {
        StatusBar1->Panels().Items(0)->SetText(
            NotBuiltHint(StripHotkey(std::string(CommandCaption(command)))));
    };
    // One table per concern file; each concern adds its call here.
    RegisterViewCommands();         // main_form_commands_view.cpp
    RegisterSlideShowCommands();    // main_form_slideshow.cpp
    RegisterFolderCommands();       // main_form_folders_refresh.cpp
    RegisterSelectionCommands();    // main_form_selection.cpp
    RegisterPlayListCommands();     // main_form_playlists.cpp
    RegisterFileCommands();         // main_form_fileops.cpp
    RegisterSaveCommands();         // main_form_save.cpp
    RegisterAssocCommands();        // main_form_associations.cpp
    RegisterTreeCommands();         // main_form_tree_events.cpp
    RegisterBarCommands();          // main_form_bars.cpp
    RegisterCommentCommands();      // main_form_comments.cpp
    RegisterFavoriteCommands();     // main_form_favourites.cpp
    RegisterEditingToolCommands();  // main_form_edit_tools.cpp, main_form_raw_adjust.cpp
    RegisterToneAndExifCommands();  // main_form_tone_exif.cpp
    RegisterSnapshotCommands();     // main_form_snapshot.cpp
    RegisterViewOptionCommands();   // main_form_view_options.cpp
    // The resize and 3D / shear windows: main_form_geometry_edits.cpp.
    RegisterGeometryEditCommands();
    RegisterToolWindowCommands();  // main_form_tool_windows.cpp
    RegisterEditorCommands();      // main_form_editors.cpp
    RegisterDatabaseCommands();    // main_form_database.cpp
    RegisterPublishingCommands();  // main_form_publishing.cpp
    RegisterToolCommands();        // main_form_tools.cpp
    RegisterBatchCommands();       // main_form_batch.cpp
    RegisterPreviewCommands();     // main_form_previews.cpp
    RegisterDuplicatesCommands();  // main_form_duplicates.cpp
    RegisterCdBurnCommands();      // main_form_cdburn.cpp
    RefreshCommandStates();
}

bool TFZarnell1::RunCommand(Command command) {
    return Commands.Run(command);
}

TMenuItem* TFZarnell1::MenuItem(const std::string& name) const {
    const auto it = menuItems_.find(name);
    return it == menuItems_.end() ? nullptr : it->second;
}

TPopupMenu* TFZarnell1::Popup(const std::string& name) const {
    const auto it = popups_.find(name);
    return it == popups_.end() ? nullptr : it->second;
}

TToolButton* TFZarnell1::ToolButton(const std::string& name) const {
    const auto it = toolButtons_.find(name);
    return it == toolButtons_.end() ? nullptr : it->second;
}

void TFZarnell1::BuildCommandMenus() {
    // The items of one menu tree, under `root`, from its entries.
    const auto build = [this](TMenuItem* root, std::span<const MenuEntry> entries, bool topLevelMenus) {
        std::vector<TMenuItem*> parents{root};
        for (const MenuEntry& e : entries) {
            parents.resize(static_cast<std::size_t>(e.depth) + 1);
            auto* item = new TMenuItem(this);
            if (!e.name.empty()) item->SetName(std::string(e.name));
            item->SetCaption(std::string(e.caption));
            if (!e.hint.empty()) item->SetHint(std::string(e.hint));
            item->SetImageIndex(e.image);
            item->SetTag(e.tag);
            parents.back()->Add(item);
            parents.push_back(item);
            if (!e.name.empty()) menuItems_[std::string(e.name)] = item;
            if (topLevelMenus && e.depth == 0) {
                const std::string name(e.name);
                QObject::connect(item->SubMenu(), &QMenu::aboutToShow, this,
                                 [this, name] { TopMenuOpened(name); });
            }
            if (e.command == Command::None) continue;
            const std::string clicks(e.clicks);
            const Command command = e.command;
            item->OnClick = [this, clicks, command](TObject*) {
                if (TMenuItem* target = clicks.empty() ? nullptr : MenuItem(clicks))
                    target->Click();
                else
                    RunCommand(command);
            };
        }
    };
    // Every menu shows its items' pictures from the shared glyph set.
    TImageList* glyphs = core::FZarnellU4 ? core::FZarnellU4->ImageList1 : nullptr;
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    MainMenu1->SetImages(glyphs);
    build(MainMenu1->Items(), MainMenuEntries(), true);
    for (std::string_view name : PopupNames()) {
        auto* popup = new TPopupMenu(this);
        popup->SetName(std::string(name));
        popup->SetImages(glyphs);
        popups_[std::string(name)] = popup;
        build(popup->Items(), PopupDesign(name), false);
    }
    PopupMenuImageContext = Popup("PopupMenuImageContext");
    PopupMenuBrowse = Popup("PopupMenuBrowse");
    PopupMenuRefresh = Popup("PopupMenuRefresh");
    // The window's own context menu is the picture menu.
    SetPopupMenu(PopupMenuImageContext);

    // The items other parts of the window use by name.
    MFile = MenuItem("File1");
    MBrowse = MenuItem("Browse1");
    MView = MenuItem("MView1");
    MSlideShow = MenuItem("MZarnell1");
    MTools = MenuItem("Options1");
    MOptions = MenuItem("ProgramOptions1");
    MHelp = MenuItem("Help1");
    Exit1 = MenuItem("Exit1");
    ViewHideCommentsAtBottom1 = MenuItem("ViewHideCommentsAtBottom1");
    ViewHideThumbnailsAtTop1 = MenuItem("ViewHideThumbnailsAtTop1");
    ViewHideFilesListAtRight1 = MenuItem("ViewHideFilesListAtRight1");
    NSizeable = MenuItem("NSizeable");
    MSizableMovable = NSizeable;
    N5ActualScreenSize1 = MenuItem("N5ActualScreenSize1");
    MManyRowsOfThumbnails1 = MenuItem("MManyRowsOfThumbnails1");
    MManyRowsOfThumbnails1->SetShortCut(ShortCut('R', ssCtrl));
    ViewToggleZoomModeorFitToScreenMode1 = MenuItem("ViewToggleZoomModeorFitToScreenMode1");
    MNetworkFolders = MenuItem("MNetworkFolders");
    MGetNetworkFolders = MenuItem("MGetNetworkFolders");
    MShowNetworkFolders = MenuItem("MShowNetworkFolders");
    MShowNetworkFolders->SetEnabled(false);
    for (int size = 1; size <= kThumbnailSizes; ++size) {
        TMenuItem* item = MenuItem("MTHSize" + std::to_string(size));
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
    }
    for (const char* name : {"LandscapeShape1", "PortraitShape1", "SquareShaped1"}) {
        MenuItem(name)->SetRadioItem(true);
        MenuItem(name)->SetGroupIndex(2);
    }
    MenuItem("LandscapeShape1")->SetChecked(true);
    MenuItem("MTHSize3")->SetChecked(true);
    for (const auto& m : CommandMessages()) {
        const int number = m.number;
        SetMessageHandler(static_cast<UINT>(number), [this, number](TMessage&) { WMCommandMessage(number); });
    }
    // Browse1 is a sub-menu from the start (it is copied again whenever File opens).
    RebuildBrowseSubMenu();
    BuildToolBar();
    BuildZoomBar();
    InstallKeys();
    RegisterAllCommands();
}

void TFZarnell1::RefreshCommandStates() {
    const auto refresh = [this](std::span<const MenuEntry> entries) {
        for (const MenuEntry& e : entries) {
            const Command command = EntryCommand(e);
            TMenuItem* item = e.name.empty() ? nullptr : MenuItem(std::string(e.name));
            if (!item || command == Command::None) continue;
            const bool built = Commands.Has(command);
            item->SetEnabled(built);
            // The item's own hint (its placeholders already replaced) with or without the mark.
            item->SetHint(built ? WithoutNotBuiltMark(item->Hint()) : NotBuiltHint(item->Hint()));
        }
    };
    refresh(MainMenuEntries());
    for (std::string_view name : PopupNames()) refresh(PopupDesign(name));
    if (MShowNetworkFolders) MShowNetworkFolders->SetEnabled(false);
    for (auto& b : ButtonBarModel.buttons) {
        const auto entry = std::find_if(ToolButtonEntries().begin(), ToolButtonEntries().end(),
                                        [&](const ToolButtonEntry& t) { return t.caption == b.caption; });
        if (entry == ToolButtonEntries().end() || entry->divider) continue;
        b.enabled = b.dropdownMenu || Commands.Has(entry->command);
        b.hint = b.enabled ? std::string(entry->caption) : NotBuiltHint(entry->caption);
    }
    RebuildToolBar();
}

// ---- The tool bar ----

void TFZarnell1::BuildToolBar() {
    ToolBar1 = NewControl<TToolBar>(this, PSButtonBar, "ToolBar1", 0, 0, PSButtonBar->Width(), 22);
    ToolBar1->SetAlign(alTop);
    // The bar's light colour hides the style's disabled text: disabled buttons are grey.
    ToolBar1->setStyleSheet("QToolButton:disabled { color: #8a8a8a; }");
    // The pictures come from the bar's derived lists, which follow the bar's size.
    if (core::FZarnellU4) {
        ToolBar1->SetImages(core::FZarnellU4->ImageListNormal);
        ToolBar1->SetHotImages(core::FZarnellU4->ImageListHot);
    }
    for (const ToolButtonEntry& t : ToolButtonEntries()) {
        core::BarButton b;
        b.name = std::string(t.name);
        b.caption = std::string(t.caption);
        b.hint = std::string(t.caption);
        b.imageIndex = t.image;
        b.tag = t.tag;
        b.visible = t.tag == 0 && !t.startsInvisible;
        if (t.divider) {
            b.style = core::BarButtonStyle::Divider;
            b.width = 8;
        }
        if (!t.dropdown.empty()) b.dropdownMenu = Popup(std::string(t.dropdown));
        if (t.command != Command::None) {
            const std::string clicks(t.clicks);
            const Command command = t.command;
            b.onClick = [this, clicks, command](TObject*) {
                if (TMenuItem* target = clicks.empty() ? nullptr : MenuItem(clicks))
                    target->Click();
                else
                    RunCommand(command);
            };
        }
        ButtonBarModel.buttons.push_back(std::move(b));
    }
    core::LoadButtonBar(ButtonBarModel, false, false, {});
}

void TFZarnell1::ArrangeToolBarRows(bool twoRows) {
    core::LayoutButtonBar(ButtonBarModel, twoRows);
    RebuildToolBar();
}

void TFZarnell1::RebuildToolBar() {
    if (!ToolBar1) return;
    // The copied pop-ups are rebuilt with the bar: rotate, tone and the bar's own menu.
    TMenuItem* last = nullptr;
    for (auto [popup, source] :
         {std::pair{"PopupMenuRotate", "MRotates"}, std::pair{"PopupMenuButtonBar", "MButtonBar"}}) {
        core::ClearSubMenuItems(Popup(popup)->Items(), false);
        core::CopySubMenuItems(Popup(popup), MenuItem(source), last, 0);
    }
    TPopupMenu* tone = Popup("PopupMenuTone");
    core::ClearSubMenuItems(tone->Items(), false);
    for (const char* name : {"MGray", "MSepia", "MNeg"}) {
        TMenuItem* copy = nullptr;
        core::CloneMenuItem(MenuItem(name), copy);
        tone->Items()->Add(copy);
    }
    ToolBar1->SetPopupMenu(Popup("PopupMenuButtonBar"));
    PButtonBar->SetPopupMenu(Popup("PopupMenuButtonBar"));
    ToolBar1->ClearButtons();
    toolButtons_.clear();
    ToolBar1->SetShowCaptions(ButtonBarModel.showCaptions);
    ToolBar1->SetButtonHeight(ButtonBarModel.buttonHeight);
    for (const core::BarButton& b : ButtonBarModel.buttons) {
        if (!b.visible) continue;
        auto* button = new TToolButton(this);
        button->SetCaption(b.caption);
        button->SetHint(b.hint);
        button->SetShowHint(b.showHint);
        button->SetImageIndex(b.imageIndex);
        button->SetEnabled(b.enabled);
        button->SetWrap(b.wrap);
        button->SetTag(b.tag);
        button->OnClick = b.onClick;
        const bool divider = b.style == core::BarButtonStyle::Divider;
        auto* menu = static_cast<TPopupMenu*>(b.dropdownMenu);
        button->SetStyle(divider ? tbsDivider : menu && b.onClick ? tbsDropDown : tbsButton);
        button->SetDropdownMenu(menu);
        ToolBar1->AddButton(button);
        // Copies made from the layout answer to the designed button's name.
        const auto entry =
            std::find_if(ToolButtonEntries().begin(), ToolButtonEntries().end(),
                         [&](const ToolButtonEntry& t) { return !divider && t.caption == b.caption; });
        if (entry != ToolButtonEntries().end()) toolButtons_.emplace(std::string(entry->name), button);
    }
    // Right clicks on the scanner and database buttons open their copied menus.
    for (auto [button, popup] :
         {std::pair{"TBScanner", "PopupMenuScanner"}, std::pair{"TBDataBase", "PopupMenuDataBase"}})
        if (TToolButton* b = ToolButton(button)) b->SetPopupMenu(Popup(popup));
    // A new number of rows after a resize reaches the bar panel once that layout pass is over.
    ToolBar1->OnRowsChanged = [this](int rows) {
        QMetaObject::invokeMethod(
            this, [this, rows] { FitButtonBarRows(rows); }, Qt::QueuedConnection);
    };
    FitButtonBarRows(ToolBar1->Arrange());
}

void TFZarnell1::FitButtonBarRows(int rows) {
    const int height = std::max(ButtonBarModel.scrollerHeight, rows * ButtonBarModel.buttonHeight + 4);
    // A collapsed bar keeps its expanded height for later.
    if (ButtonBarCollapsed())
        PButtonBar->SetTag(height);
    else
        PButtonBar->SetHeight(height);
}

// ---- Menus opening and command messages ----

void TFZarnell1::TopMenuOpened(const std::string& name) {
    // Every top-level menu stops the slide show first.
    PauseShow();
    PlayProgramSound("Sound1");
    if (name == "File1") {
        RebuildBrowseSubMenu();
    } else if (name == "MView1") {
        RebuildSortMenus();
        RebuildFolderSortMenus();
        for (const auto& [target, source] :
             {std::pair{"MRAWImagesLoadingQuality1", "MRawImagesLoadingQuality2"},
              std::pair{"MPCDImagesLoadingQuality1", "MPCDImagesLoadingQuality2"}}) {
            TMenuItem* to = MenuItem(target);
            core::ClearSubMenuItems(to, false);
            TMenuItem* last = nullptr;
            core::CopySubMenuItems(to, MenuItem(source), last, 1);
        }
    } else if (name == "MFavorites") {
        MFavoritesClick(MenuItem(name));
    } else if (name == "MZarnell1") {
        TMenuItem* item = MenuItem("MStartFullScreenZarnell");
        const bool full = InFullScreen && InFullScreen();
        item->SetCaption(full ? "&Stop FULL Screen Slide Show" : "&Start FULL Screen Slide Show");
        item->SetImageIndex(full ? 61 : 60);
    }
}

void TFZarnell1::RebuildBrowseSubMenu() {
    MFavoritesClick(MenuItem("MFavoritesBrowse"));
    core::ClearSubMenuItems(MBrowse, false);
    const TMenuItem* source = PopupMenuBrowse->Items();
    for (int i = 0; i < source->Count(); ++i) {
        auto* copy = new TMenuItem(nullptr);
        MBrowse->Add(copy);
        core::CopyMenuTree(source->Items(i), copy);
    }
}

void TFZarnell1::WMCommandMessage(int number) {
    const CommandMessage* m = FindCommandMessage(number);
    if (!m) return;
    if (TMenuItem* target = m->clicks.empty() ? nullptr : MenuItem(std::string(m->clicks))) {
        if (target->Enabled()) target->Click();
        return;
    }
    RunCommand(m->command);
}

bool TFZarnell1::RunHintCallback(const std::string& name) {
    for (const HintCallback& h : HintCallbacks()) {
        if (h.name != name) continue;
        if (TMenuItem* target = h.clicks.empty() ? nullptr : MenuItem(std::string(h.clicks)))
            target->Click();
        else
            RunCommand(h.command);
        return true;
    }
    return false;
}

void TFZarnell1::WMCommonTools() {
    // An open palette comes back to the front: unchecked and checked again.
    if (CBPFeatures->Checked()) CBPFeatures->SetChecked(false);
    CBPFeatures->SetChecked(true);
}

void TFZarnell1::WMFolderPreview() {
    Settings.FolderPreviewShow = true;
    core::AskMessageDlg(
        "The Folder Preview Pop-Up is now activated.\r\rYou can change the Folder Preview settings from the "
        "main "
        "menu's \"VIEW\" menu, select \"Configure Pop-Ups Like (Tool-Tips, Novice Hints, File Properties & "
        "Slide Show Controls (VCR Buttons)\" menu option.",
        core::mtInformation, core::mbOK);
}

}  // namespace mainwindow
