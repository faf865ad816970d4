/*
 * Turns the raw choices of the batch options window, combo item numbers and typed text, into the
 * values a batch run reads, and decides which format controls apply. The functions share no state
 * and need no order of calls. Items out of range and text that is no number fall back to a default
 * or to the caller's value. Extensions are compared exactly, so ".jpg" in lower case matches no
 * format.
 */
#include "batch_options.h"

#include <algorithm>
#include <charconv>

namespace filetools {

TBatchStep BatchStepFromComboItem(int item) {
    if (item < 1 || item > 6) return TBatchStep::bsNone;
    // Relies on the enum codes following the combo's order: item 4 gives code 3, bsResize.
    return static_cast<TBatchStep>(item - 1);
}

int ComboItemFromBatchStep(TBatchStep step) {
    const int code = static_cast<int>(step);
    // bsNone has code 6, outside 0..5, and so gives item 0.
    return code >= 0 && code <= 5 ? code + 1 : 0;
}

void ExcludeRepeatedStep(std::array<int, 6>& items, int changed) {
    if (changed < 0 || changed >= 6) return;
    const int item = items[static_cast<std::size_t>(changed)];
    if (item == 0) return;
    for (int i = 0; i < 6; ++i)
        if (i != changed && items[static_cast<std::size_t>(i)] == item)
            items[static_cast<std::size_t>(i)] = 0;
}

std::array<TBatchStep, 6> BatchStepsFromItems(const std::array<int, 6>& items) {
    // Value-initialised steps hold code 0, which is bsColor and not bsNone, so the loop must fill
    // all six.
    std::array<TBatchStep, 6> steps{};
    for (std::size_t i = 0; i < 6; ++i) steps[i] = BatchStepFromComboItem(items[i]);
    return steps;
}

TBatchFormatControls BatchFormatControls(std::string_view extension) {
    if (extension == ".JPG") return {.keepExifEnabled = true, .jpegEnabled = true, .jpegVisible = true};
    if (extension == ".GIF") return {.gifVisible = true};
    if (extension == ".PNG") return {.keepExifEnabled = true};
    return {};  // ".BMP"
}

int BatchQuality(std::string_view extension, int jpegItem, int customJpeg, int gifItem, int previous) {
    if (extension == ".JPG") {
        // Slot 0 is never read, since item 0 returns first; it keeps index and item equal.
        static constexpr std::array<int, 6> kValues{0, 97, 92, 80, 70, 50};
        if (jpegItem == 0) return customJpeg;
        if (jpegItem > 0 && jpegItem < 6) return kValues[static_cast<std::size_t>(jpegItem)];
        return previous;
    }
    if (extension == ".GIF") return gifItem >= 0 && gifItem < 4 ? gifItem + 1 : previous;
    return previous;
}

int CustomJpegQualityFromText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't fit, so "75%" gives the default, as
    // does a number too large for int.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return kBatchCustomJpegDefault;
    return std::clamp(value, kBatchCustomJpegMin, kBatchCustomJpegMax);
}

bool IsValidAppendText(std::string_view text) {
    if (text.size() < 3) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '(' || c == ')' || c == '[' || c == ']';
    });
}

std::string BatchDestinationFolder(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + "/";
}

bool NoBatchFunctionsChosen(const std::array<TBatchStep, 6>& steps, bool formatConversionOnly) {
    if (formatConversionOnly) return false;
    return std::all_of(steps.begin(), steps.end(), [](TBatchStep s) { return s == TBatchStep::bsNone; });
}

}  // namespace filetools
