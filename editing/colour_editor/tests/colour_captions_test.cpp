// colour_captions_test.cpp — what the colour editor and its two region tool windows say: the
// captions, hints and list items of their controls, from tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/xp/cool_track_bar.h"
#include "editing/colour_editor/tests/editor_fixture.h"
#include "editing/colour_ui/region_copy_window.h"
#include "editing/colour_ui/region_panel.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// A control's caption and hint; nullptr leaves that text unchecked.
struct Said {
    // Looked up with FindComponent, and also shown in the failure message. Renaming a component
    // therefore breaks its row here even when its texts are unchanged.
    const char* name;
    // Compared in full, markers included: a single ampersand marks the access key and a doubled
    // one shows as one ampersand, so "Histogram && Gamma Curve" has to keep both. The space at the
    // end of "Accept " counts too.
    const char* caption;
    // Also compared in full, with \r as the line break inside a hint. Hints fixed only at their
    // opening are kept out of this table and tested separately.
    const char* hint;
};

// A list's items, in order.
struct Listed {
    // Has to name a combo box; a component of another class fails the lookup just as a missing one
    // does.
    const char* name;
    // The order matters because code chooses entries by index. In a channel list, for example,
    // index 1 is Red and index 5 is Magenta.
    std::vector<std::string> items;
};

// Gives nullptr both for an unknown name and for a component that is not a control, so callers
// test the result before using it.
TControl* Named(TComponent& owner, const char* name) {
    return dynamic_cast<TControl*>(owner.FindComponent(name));
}

// A wrong text is reported and the loop goes on, but a missing control ends this function at once,
// leaving the rest of the table unchecked. The calling test still continues with its next
// statement.
void ExpectSaid(TComponent& owner, const std::vector<Said>& table) {
    for (const Said& s : table) {
        // The rows share the same check lines, so without the trace a failure would not say which
        // control it concerns.
        SCOPED_TRACE(s.name);
        TControl* c = Named(owner, s.name);
        ASSERT_NE(c, nullptr);
        // Sliders such as CTBZoom1 have a nullptr caption in the tables, so for them only the hint
        // is compared. Building the comparison from nullptr would not be valid.
        if (s.caption) {
            EXPECT_EQ(c->Caption(), s.caption);
        }
        if (s.hint) {
            EXPECT_EQ(c->Hint(), s.hint);
        }
    }
}

// Works like ExpectSaid, but for lists: a missing or wrongly typed combo box stops the remaining
// rows, while a wrong list is reported and the next one is still checked.
void ExpectListed(TComponent& owner, const std::vector<Listed>& table) {
    for (const Listed& l : table) {
        SCOPED_TRACE(l.name);
        auto* combo = dynamic_cast<TComboBox*>(owner.FindComponent(l.name));
        ASSERT_NE(combo, nullptr);
        // The entries are gathered first so that one comparison covers their number, order and
        // text. An extra entry at the end fails as surely as a misspelt one.
        std::vector<std::string> items;
        for (int i = 0; i < combo->Items().Count(); ++i) items.push_back(combo->Items()[i]);
        EXPECT_EQ(items, l.items);
    }
}

// Builds the seven entries of a channel list from its prefix: Channels("Gamma") gives "Gamma All",
// "Gamma Red" and so on to "Gamma Cyan".
std::vector<std::string> Channels(const std::string& step) {
    std::vector<std::string> items;
    // This is the index order of the lists, with All at 0, so a channel added or moved in the
    // editor has to be changed at the same place here.
    for (const char* c : {"All", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"})
        items.push_back(step + " " + c);
    return items;
}

// One text serves every preset shape. It describes both the yellow and the green state, so the
// expected hint does not depend on which state a shape is in.
const char* const kPresetHint =
    " Click to toggle between:\r  * default setting \r  * Last adjusted setting\r\r YELLOW = Adjusted "
    "Setting \r"
    " GREEN = Default Setting ";

// Adds nothing to the fixture; the separate type gives these tests their own suite name.
struct Captions : testing::EditorFixture {};

// No picture is loaded, so the texts are those the editor opens with. Labels that follow a setting
// are expected at their starting value, such as "Zoom 100%".
TEST_F(Captions, TheEditorsControls) {
    EXPECT_EQ(form->Caption(), "Color Adjustments");
    ExpectSaid(
        *form,
        {
            {"CBFull", "Full Sized Preview (Slower)",
             "View the image in it's actual size with a ZOOM slider"},
            {"CTBZoom1", nullptr, "Select the level of Zoom"},
            {"LZoom", "Zoom 100%", nullptr},
            {"LXY", "Coordinates", nullptr},
            {"LRGB", "RGB Values", nullptr},
            {"LHistogram", "Histogram && Gamma Curve", nullptr},
            {"CTBGamma", nullptr, "Standard = 1.0,  What GAMMA is applied."},
            {"CTBBright", nullptr, "Standard = 0.0,  How much brightness/darkness is applied."},
            {"CTBContrast", nullptr, "Standard = 1.0,  How much contrast is applied."},
            {"CTBCShadow", nullptr, "Standard = 0.0,  How much shadow is applied."},
            {"CTBCMidTone", nullptr, "Standard = 0.0,  How much midtone is applied."},
            {"CTBCHighLight", nullptr, "Standard = 0.0,  How much highlight is applied."},
            {"CTBSaturation", nullptr, "Standard = 1.0,  How much color saturation should be applied."},
            {"CTBHue", nullptr, "Standard = 0,  What hue do you want the image to have."},
            {"CTBFilter", nullptr, "Standard = 0,  What color tint do you want the image to have or REMOVE."},
            {"CTBMLRed", nullptr, "More or Less RED in the image WHILE MAINTAINING BRIGHTNESS"},
            {"CTBMLGreen", nullptr, "More or Less GREEN in the image WHILE MAINTAINING BRIGHTNESS"},
            {"CTBMLBlue", nullptr, "More or Less BLUE in the image WHILE MAINTAINING BRIGHTNESS"},
            {"CBMLStrength", "RGB (By strength)", nullptr},
            {"BColBalance", "Color Balance", nullptr},
            {"PFilter", nullptr,
             "Click to Color Balance an image. For example: To fix an indoor photo that is too yellow "
             "looking."},
            {"BShadows", "Shadows", nullptr},
            {"BHighLights", "HighLights", nullptr},
            {"CBInvert", "Negative Image", nullptr},
            {"CBGray", "Gray Scale Image", nullptr},
            {"CBSepia", "Sepia Effect", nullptr},
            {"CBColorRange", "Color Range", nullptr},
            {"SBColorRangeXOR", nullptr,
             "REVERSES FUNCTIONALITY:\r\rBUTTON DOWN: The entire image is adjusted, EXCEPT for the selected "
             "Color "
             "Range.\r\rBUTTON UP: Only the ares of the image that have the selected Color Range are "
             "adjusted."},
            {"BAuto", "Auto Adjust Contrast/Brightness", "Auto Contrast/Brightness Levels"},
            {"BColorBalance", "Auto Adjust Color Balance",
             "Auto Color Balance (Example: Removes yellowish color from indoor photos)"},
            {"CBAuto", "Auto Adjust", nullptr},
            {"CBAutoTint", "Auto Color Balance", nullptr},
            {"PDeteriorate", nullptr,
             "Color to show areas of UNDER/OVER exposure, and areas of deterioration"},
            {"BDefault", "Default Settings",
             "Reset all color adjusting controls to default values\r\r YELLOW = Some controls were Adjusted "
             "\r"
             " GREEN = All controls are Default values"},
            {"BPrevious", "Previous Settings", "Use the last ACCEPTED SETTINGS"},
            {"POrder1", nullptr, "Click to change the ORDER in which the adjustments get processed"},
            {"POrder2", nullptr, "Click to change the ORDER in which the adjustments get processed"},
            {"CBOriginal", "Show Starting Image", nullptr},
            {"BWhite", "&Stop selecting Color From Image", "Done selecting the Color from the image"},
            {"PWhite", nullptr, "Selected color"},
            {"CBWhite", "No Image Processing", nullptr},
            {"BApply", "Apply", "Apply current adjustments and continue to make more"},
            {"BUndo", "Undo", "Undo last adjustments"},
            {"BRedo", "Redo", "Redo last adjustments"},
            {"BRevert", "Revert", "Undo ALL changes"},
            {"BAccept", "Accept ", "Accept changes and RETURN to main program window"},
            {"BCancel", "Cancel", "Quit without keeping the changes"},
            {"SBHelpCrop", "Help", "Help tips"},
        });
    // Hints of which only the opening is fixed.
    for (const auto& [name, start] : std::vector<std::pair<const char*, std::string>>{
             {"CBWhite", "Show image WITHOUT color adjustments. This is GREAT when picking a color."},
             {"PColorRange", "CLICK to choose a Color Range color."}}) {
        SCOPED_TRACE(name);
        // The lookup has to succeed before the next line follows the pointer. That line adds the
        // whole hint to the message, because a failed prefix check alone would show just a
        // position.
        ASSERT_NE(Named(*form, name), nullptr);
        EXPECT_EQ(Named(*form, name)->Hint().rfind(start, 0), 0u) << Named(*form, name)->Hint();
    }
    // The shapes are numbered from 1, so the loop runs from Shape1 up to and including
    // kPresetCount.
    for (int s = 1; s <= kPresetCount; ++s) {
        // Kept in a string of its own because the lookups below use its c_str, which is valid only
        // as long as the string lives.
        const std::string name = "Shape" + std::to_string(s);
        SCOPED_TRACE(name);
        ASSERT_NE(Named(*form, name.c_str()), nullptr);
        EXPECT_EQ(Named(*form, name.c_str())->Hint(), kPresetHint);
    }
}

TEST_F(Captions, TheEditorsLists) {
    // The option tests select a region mode with SetItemIndex(rkFullImage) and
    // SetItemIndex(rkAdjust), so the CBRegionType entries have to stay in the order of those
    // constants. Swapping two captions would make the list say one thing and do another.
    ExpectListed(
        *form, {
                   {"CBRGBColorSwap",
                    {"No Shuffle", "RGB = BRG", "RGB = GBR", "RGB = BGR", "RGB = RBG", "RGB = GRB"}},
                   {"CBGamma", Channels("Gamma")},
                   {"CBBrightness", Channels("Brightness")},
                   {"CBContrast", Channels("Contrast")},
                   {"CBRegionType",
                    {"Full Image Adjusting", "Draw Region For Adjusting", "Draw Region For Copying/Pasting"}},
                   {"CBDeteriorate", {"NONE", "Near Over Exposure", "Near Over Exposure & Deterioration"}},
               });
    // Each list opens on its first item, and a channel list's button shows its channel's colour.
    for (const char* name : {"CBRGBColorSwap", "CBGamma", "CBBrightness", "CBContrast", "CBRegionType"})
        EXPECT_EQ(dynamic_cast<TComboBox*>(form->FindComponent(name))->ItemIndex(), 0) << name;
    // Index 0 is the "All" entry, which has no colour of its own and shows as grey.
    EXPECT_EQ(form->CBGamma->ButtonColor(), RGB(192, 192, 192));
    form->CBBrightness->SetItemIndex(5);
    // The change handler is called directly after the index is set, and gets the list it should
    // act on. Index 5 is Magenta, hence equal red and blue parts of 128 and no green.
    form->ChannelChange(form->CBBrightness);
    EXPECT_EQ(form->CBBrightness->ButtonColor(), RGB(128, 0, 128));
}

TEST_F(Captions, TheRegionPanel) {
    // The panel is built without an owner and without an editor, so it lives on the stack and goes
    // away at the end of the test. AfterConstruction is called before its first text is read.
    TFZarnellRegion panel(nullptr);
    panel.AfterConstruction();
    EXPECT_EQ(panel.Caption(), "Region Drawing Settings");
    // These are the texts with drawing switched off. The draw button is the one whose caption and
    // hint change later in the test, so this table has to be checked before SetDrawDown.
    ExpectSaid(panel, {
                          {"Label1", "Drawing Settings", nullptr},
                          {"SBDraw", "&Draw Region", "Click to Draw a new region"},
                          {"Label3", "Select Drawing Mode", nullptr},
                          {"CBDrawMode", nullptr, "Region drawing mode"},
                          {"Label8", "Edge Blending amount", nullptr},
                          {"CTBFeather", nullptr, "Move slider right for more EDGE BLENDING"},
                          {"Label2", "Edge Blending Direction", nullptr},
                          {"CBRegionBlend", nullptr, "Select how you want the blend to work"},
                          {"CBReverseRegion", "Reverse Region", "Invert the selected region INSIDE OUT"},
                          {"CBFlash", "FLASH Region Outline", "Show drawn region as FLASHING"},
                          {"CBFloodFill", "Flood Fill Region", "Fill region with specified color"},
                          {"PRegionFill", nullptr, "Flood fill color (Click to change the color)"},
                          {"SBRegionFill", nullptr, "Select color for the Flood Fill"},
                          {"SBUp", nullptr, "Move drawn REGION UP ONE UNIT"},
                          {"SBDown", nullptr, "Move drawn REGION DOWN ONE UNIT"},
                          {"SBLeft", nullptr, "Move drawn REGION LEFT ONE UNIT"},
                          {"SBRight", nullptr, "Move drawn REGION RIGHT ONE UNIT"},
                          {"SBUL", nullptr, "Move drawn REGION to the UPPER LEFT corner of your image"},
                          {"SBHelp", "Help", "Help tips"},
                          {"LFinishColorPicker", "Click STOP selecting color", nullptr},
                      });
    // The first entry of each list is the plain choice: a new region, and blending on every edge.
    // The four one-sided blends follow clockwise from the top.
    ExpectListed(panel,
                 {
                     {"CBDrawMode",
                      {"Draw New Region - Default", "Add To Current Region", "Subtract From Current Region"}},
                     {"CBRegionBlend",
                      {"Blend All Edges", "Blend From Top", "Blend From Right", "Blend From Bottom",
                       "Blend From Left"}},
                 });
    // Pressing the button in from code has to change both texts: the caption "&Draw Region"
    // becomes "Drawing", without an access key, and the hint now tells how to stop.
    panel.SetDrawDown(true);
    EXPECT_EQ(panel.SBDraw->Caption(), "Drawing");
    EXPECT_EQ(panel.SBDraw->Hint(), "Click to STOP Drawing mode");
}

TEST_F(Captions, TheCopyWindow) {
    // Built on its own like the region panel, so its texts are checked with no region drawn and no
    // picture to copy from.
    TFZarnellRegionCopy window(nullptr);
    window.AfterConstruction();
    EXPECT_EQ(window.Caption(), "Copy / Paste / Clone Region Settings");
    // The size label is expected at its starting value of 100 %. Controls with no caption worth
    // fixing, such as the sliders and the gauge, are checked by hint alone, and for the labels it
    // is the other way round.
    ExpectSaid(
        window,
        {
            {"Label1", "Copy, Paste Settings", nullptr},
            {"Label2", "Main Image", nullptr},
            {"CTBTransMain", nullptr,
             "Move right to see more of the BACKGROUND in the cloned area (Stronger)"},
            {"Label3", "Overlay Region", nullptr},
            {"CTBTransCopy", nullptr, "Move right to see more of the CLONED region (Stronger)"},
            {"BLink", nullptr,
             "You can LINK the 2 sliders, or you can UN-LINK the sliders so they can move separately from "
             "each "
             "other"},
            {"LCopySize", "Size 100%", nullptr},
            {"CTBCopySize", nullptr, "Control the SIZE of the cloned area"},
            {"CBResize", nullptr,
             "Select enlargement method to use when region needs to be enlarged (greater than 100%)"},
            {"Gauge1", nullptr, "Progress for each image being processed"},
            {"CBTransUse", "Transparent", "Ignore BACKGROUND color from color adjustments"},
            {"PBackground", nullptr, "Click to select a new TRANSPARENT background color"},
            {"CBTransSolid", "Fade out",
             "Fade transparent colors that are CLOSE to matching transparent color, INSTEAD of treating them "
             "as "
             "transparent."},
            {"CTBTransToleranceColor", nullptr,
             "Controls background color tolerance. If more tolerant, more colors close to the TRANSPARENT "
             "color "
             "WILL BE CONSIDERED TRANSPARENT"},
            {"CTBTransToleranceShade", nullptr,
             "Controls background color tolerance. If more tolerant, more shades of color close to the "
             "TRANSPARENT color WILL BE CONSIDERED TRANSPARENT"},
            {"SBRefresh", nullptr, "Recapture the cloned region area"},
            {"SBCopy", nullptr, "COPY the Clone area to the ClipBoard"},
            {"SBPaste", nullptr, "PASTE the last copied Clone area from the ClipBoard"},
            {"SBMirror", nullptr, "Mirror the Clone area"},
            {"SBFlip", nullptr, "Flip the Clone Area"},
            {"SBSharp", nullptr, "SHARPEN or SMOOTH the drawn region"},
            {"BLoadImage", nullptr, "Load Image to be used as the overlay instead of the drawn region."},
            {"SBHelp", "Help", nullptr},
            {"LFinishColorPicker", "Click STOP selecting color", nullptr},
        });
    // The eight enlargement methods are compared with their remarks in brackets, so rewording a
    // remark has to be repeated here.
    ExpectListed(window,
                 {
                     {"CBResize",
                      {"GENERIC (Fast - Pixelated)", "Reed (Best Overall)", "B-Spline (Total Smoothing)",
                       "Triangle (Good for line angles)", "LancZos - Advanced", "Mitchell - Advanced",
                       "Bell - Advanced", "Hermite - Advanced"}},
                 });
}

}  // namespace
}  // namespace editing

namespace editing {
namespace {

// Uses the region fixture instead of the plain editor one, because the pictures need a region
// drawn; Open, Kind and Square come from there.
struct CaptionsShown : testing::RegionFixture {
    // Handling one message can queue others, a repaint after a layout change for example, so a
    // single pass may leave the window half drawn. This is a fixed number of passes, not a wait
    // for some condition.
    void Settle() {
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    }
};

// Not a test: the editor in its small layout and, zoomed to 50 %, copying a region, saved as
// pictures for a look at its captions (run with --gtest_also_run_disabled_tests; files go to
// $K7_SHOT_DIR, default /tmp).
TEST_F(CaptionsShown, DISABLED_LookAtTheCaptions) {
    // Here the real adjustments run, since the saved pictures are meant to be looked at. The pass
    // is set before Open so that it is already in place when the picture is loaded.
    form->RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };
    Open(420, 300);
    Settle();
    const char* dir = std::getenv("K7_SHOT_DIR");
    // getenv returns nullptr when the variable is not set, so it is tested before a string is made
    // from it. The slash is added here, and the folder has to exist already, because save does not
    // create it.
    const std::string base = std::string(dir ? dir : "/tmp") + "/";
    // The file type follows from the .png ending. save returns false when the file cannot be
    // written, which fails the test instead of passing silently without a picture.
    EXPECT_TRUE(form->grab().save(QString::fromStdString(base + "colour_captions_small.png")));
    // The mode is chosen before the square is drawn, so that the outline is taken as a region to
    // copy and not as one for adjusting.
    Kind(rkCopy);
    Square(40, 40, 160, 140);
    // Position 0 is 50 %. Zooming comes after the drawing, so the square's coordinates refer to
    // the zoom the editor opened with.
    form->CTBZoom1->SetctbPosition(0);
    // Many more passes than Settle makes, to let the work set off by the new region and the zoom
    // change finish before the window is captured.
    for (int i = 0; i < 30; ++i) Application->ProcessMessages();
    EXPECT_TRUE(form->grab().save(QString::fromStdString(base + "colour_captions_copy_50.png")));
}

}  // namespace
}  // namespace editing
