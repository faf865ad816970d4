// quilt_sizes.cpp — the quilt's options and size rules: the patch size, the 6,000 limit, the aspect
// rule, the actual output size, and the texts Make shows.
#include <algorithm>
#include <cmath>

#include "publishing/quilt/quilt_assembly.h"

namespace publishing {

namespace {

// Round to the nearest integer, halves to even.
int RoundEven(double v) {
    // The halves-to-even result relies on the default floating-point rounding mode: 2.5 gives 2,
    // 3.5 gives 4.
    return int(std::nearbyint(v));
}

}  // namespace

// Switching on overwrites the frame, solid colours and row count; switching off resets the rows
// and their minimum only, so earlier choices do not come back.
void SetQuiltTextureMode(TQuiltOptions& options, bool on) {
    options.texturize = on;
    if (on) {
        options.frame = kQuiltNoFrame;
        options.solidColours = false;
        options.rows = kQuiltTextureRowsMaximum;
        options.rowsMinimum = kQuiltTextureRowsMinimum;
    } else {
        options.rows = 40;
        options.rowsMinimum = kQuiltRowsMinimum;
    }
}

// Copies the four slider maxima held in the options, so those must be set beforehand.
void ApplyQuiltEnhancementCheats(TQuiltOptions& options) {
    options.addColours = true;
    options.addBrightness = true;
    options.colourStrength = options.colourStrengthMaximum;
    options.colourAccuracy = options.colourAccuracyMaximum;
    options.brightnessStrength = options.brightnessStrengthMaximum;
    options.brightnessAccuracy = options.brightnessAccuracyMaximum;
}

// The order of the tests is the precedence: black and white beats the texture, and the texture's
// own colour value beats the colour slider, which counts only while addColours is on.
int QuiltColourPercent(const TQuiltOptions& options) {
    if (options.blackAndWhite) return 100;
    if (options.texturize) return options.textureColour;
    if (options.addColours) return QuiltSliderPercent(options.colourStrength, options.colourStrengthMaximum);
    return 0;
}

TQuiltMatchSettings QuiltMatchSettingsOf(const TQuiltOptions& options) {
    TQuiltMatchSettings s;
    s.colourPercent = QuiltColourPercent(options);
    // Unlike the colour percentage, this does not look at texturize or blackAndWhite;
    // addBrightness alone decides.
    s.brightnessPercent = options.addBrightness ? QuiltBrightnessPercent(options.brightnessStrength,
                                                                         options.brightnessStrengthMaximum)
                                                : 0;
    s.greyComparison = options.blackAndWhite;
    s.texturize = options.texturize;
    s.letters = !options.texturize && options.colourSource == kQuiltTypewriterLetters;
    // Variety, mirrors, panning and dither belong to the folder of images (the window disables
    // them otherwise).
    const bool photos = !options.texturize && options.colourSource == kQuiltFolderOfImages;
    // && binds tighter than ?:, so this reads (photos && mirror) ? 2 : 1.
    s.mirrorPasses = photos && options.mirror ? 2 : 1;
    s.variants = QuiltSearchedVariants(photos && options.panning, options.panPosition);
    s.variety = photos && options.variety;
    // Clamped even when variety is off, so the level is 1 to 4 in every case.
    s.varietyLevel = std::clamp(options.varietyLevel, 1, 4);
    s.dither = !options.texturize && options.dither;
    return s;
}

TQuiltPatchSize QuiltPatchSize(int rows, int shape, int desiredHeight, bool texture, int textureWidth,
                               int textureHeight, bool letters) {
    // Keeps the division below from dividing by zero.
    if (rows <= 0) rows = 1;
    TQuiltPatchSize patch;
    // The division drops the remainder: 1000 over 30 rows gives patches 33 high, and
    // QuiltActualSize later shrinks the output to 30 * 33 = 990.
    patch.height = desiredHeight / rows;
    switch (shape) {
        case kQuiltShapeLandscape:
            patch.width = RoundEven(patch.height * kQuiltPatchAspect);
            break;
        case kQuiltShapePortrait:
            patch.width = RoundEven(patch.height / kQuiltPatchAspect);
            break;
        default:
            patch.width = patch.height;
            break;
    }
    // A texture's own proportions, or the square for letters, replace the width chosen by shape.
    // The product is formed in 64 bits so that it cannot overflow before the division; a 300 x 200
    // texture at patch height 25 gives 7500 / 200 = 37.
    if (texture && textureWidth > 0 && textureHeight > 0)
        patch.width = int(std::int64_t(textureWidth) * patch.height / textureHeight);
    else if (letters)
        patch.width = patch.height;
    // Comes last because a height smaller than the row count divides to 0, and the width derived
    // from it may be 0 too. Height 10 over 40 rows ends as a 1 x 1 patch.
    patch.width = std::max(patch.width, 1);
    patch.height = std::max(patch.height, 1);
    return patch;
}

TQuiltPatchSize QuiltPatchSize(const TQuiltOptions& options, int textureWidth, int textureHeight) {
    return QuiltPatchSize(options.rows, options.shape, options.height, options.texturize, textureWidth,
                          textureHeight,
                          !options.texturize && options.colourSource == kQuiltTypewriterLetters);
}

// `limited` is written on both paths, so the caller need not preset it. Only the upper end is
// bounded; zero and negative sizes pass through.
int QuiltLimitSide(int typed, bool& limited) {
    limited = typed > kQuiltMaxOutputSide;
    return limited ? kQuiltMaxOutputSide : typed;
}

TQuiltSize QuiltAspectSize(TQuiltSize desired, TQuiltSizeChange changed, bool keepAspect, int sourceWidth,
                           int sourceHeight) {
    if (!keepAspect || sourceWidth <= 0 || sourceHeight <= 0) return desired;
    // The side just changed leads and the other follows; any change other than Width makes the
    // height lead. A 400 x 300 source with width 800 gets height 600.
    if (changed == TQuiltSizeChange::Width)
        desired.height = RoundEven(desired.width / (double(sourceWidth) / double(sourceHeight)));
    else
        desired.width = RoundEven(double(desired.height) * sourceWidth / sourceHeight);
    // The derived side can pass the limit although the typed one did not: a 100 x 400 source at
    // width 2000 asks for height 8000. The early return above skips this cap, so callers limit the
    // typed sides first.
    desired.width = std::min(desired.width, kQuiltMaxOutputSide);
    desired.height = std::min(desired.height, kQuiltMaxOutputSide);
    return desired;
}

TQuiltSize QuiltActualSize(TQuiltSize desired, TQuiltPatchSize patch, int rows) {
    const int pw = std::max(patch.width, 1), ph = std::max(patch.height, 1);
    const int columns = std::max(desired.width, 0) / pw;
    // Truncation can leave room for more rows than were asked for: height 100 with 30 rows has
    // patches 3 high, and 33 would fit, but the count stays at 30 and the height becomes 90. A
    // size smaller than one patch gives 0.
    const int gridRows = std::min(std::max(desired.height, 0) / ph, std::max(rows, 1));
    return {columns * pw, gridRows * ph};
}

TQuiltSizing QuiltSizingFor(const TQuiltOptions& options, TQuiltSizeChange changed, int sourceWidth,
                            int sourceHeight, int textureWidth, int textureHeight) {
    TQuiltSizing sizing;
    bool widthLimited = false, heightLimited = false;
    TQuiltSize desired{QuiltLimitSide(options.width, widthLimited),
                       QuiltLimitSide(options.height, heightLimited)};
    // Reports the typed sides only; a cap applied inside QuiltAspectSize does not set it.
    sizing.limited = widthLimited || heightLimited;
    sizing.desired = QuiltAspectSize(desired, changed, options.keepAspect, sourceWidth, sourceHeight);
    // The patch must be measured from the limited, aspect-corrected size rather than the typed
    // one, so a copy carries it and the caller's options stay unchanged.
    TQuiltOptions sized = options;
    sized.width = sizing.desired.width;
    sized.height = sizing.desired.height;
    sizing.patch = QuiltPatchSize(sized, textureWidth, textureHeight);
    sizing.actual = QuiltActualSize(sizing.desired, sizing.patch, options.rows <= 0 ? 1 : options.rows);
    return sizing;
}

std::string QuiltRowsMinimumText(int minimum) {
    return "You need to have at least " + std::to_string(minimum) + " quilted rows for your output image.";
}

std::string QuiltTooSmallText(TQuiltSize actual) {
    return "Final destination quilted image size should be at LARGER than 40x40.\r\rYou current settings "
           "will "
           "produce a quilted image size of " +
           std::to_string(actual.width) + "x" + std::to_string(actual.height) + ".";
}

const char* const kQuiltNoImagesText =
    "The folder of images you have selected for the \"Quilt Folder\" has NO images in it. You need to select "
    "a "
    "folder that has images in it.\r\rQuilting Process will now be canceled...";

// Builds the texts only; ApplyQuiltEnhancementCheats is what changes the options.
TQuiltAskTexts QuiltLowImageCountAsk(int count) {
    TQuiltAskTexts ask;
    ask.caption = "Low Image Count...";
    ask.shortText = "You need to have at least 2 images in the Quilt Folder.";
    ask.longText =
        "Currently, you only have " + std::to_string(count) +
        " images in your folder.\r\rIf you want to use just 1 image, then you will need to use the "
        "Enhancement Cheats to produce a final image that looks reasonable.\r\rDo you wish to cancel "
        "or use the enhancement cheats?";
    ask.buttons = {"+Use Enhancement Cheats", "-Cancel"};
    return ask;
}

}  // namespace publishing
