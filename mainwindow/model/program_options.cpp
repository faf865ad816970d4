// program_options.cpp — the options object and its setters.
#include "mainwindow/model/program_options.h"

#include "mainwindow/model/transitions/effects.h"

namespace mainwindow {

namespace {

// `text` cut to at most `max` bytes at a code-point boundary.
std::string CutUtf8(const std::string& text, std::size_t max) {
    // Past this check the text is longer than `max`, so reading text[max] in the loop below stays
    // inside the string.
    if (text.size() <= max) return text;
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte (10xxxxxx). With
    // max = 100 and a two-byte character at bytes 99 and 100, text[100] is a continuation, so end
    // becomes 99 and the whole character is left out.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

// Fields such as Looping have no initializer in the class, so SetDefaults must run before anything
// reads them.
T3::T3() {
    SetDefaults();
    firstSet_.fill(false);
}

// The flags and the sink take their class initializers, so a copy starts with no setter marked as
// run and no window attached. Changing the copy refreshes nothing until SetSink is called on it.
T3::T3(const T3& other) {
    Assign(other);
}

T3& T3::operator=(const T3& other) {
    if (this != &other) Assign(other);
    return *this;
}

// Writes the fields directly instead of through the setters, so no refresh runs and the window is
// not told. RandomEffects and the sink also keep their values.
void T3::SetDefaults() {
    Looping = true;
    DelaySeconds = 5;
    Effect = 0;
    Music = true;
    ProgramSounds = true;
    ThumbnailCheckBoxes = true;
    Background = 1;
    EffectsMode = 0;
    VoiceClipsMustPlay = true;
    SortOrder = 3;
    RotationMemory = true;
    ZoomMode = false;
    EnlargeToFit = true;
    Smoothing = false;
    AutoThumbnailSliding = true;
    CommentsAtBottom = true;
    AutoSizeComments = true;
    commentFont_ = "Times New Roman";
    PlayVoiceClips = true;
    ShowUntilClipDone = true;
}

// A new option has to be added here, in SetDefaults and in SameOptions; nothing ties the three
// lists together at compile time. Like SetDefaults, this runs no refresh.
void T3::Assign(const T3& s) {
    Looping = s.Looping;
    DelaySeconds = s.DelaySeconds;
    Effect = s.Effect;
    Music = s.Music;
    ProgramSounds = s.ProgramSounds;
    ThumbnailCheckBoxes = s.ThumbnailCheckBoxes;
    Background = s.Background;
    EffectsMode = s.EffectsMode;
    VoiceClipsMustPlay = s.VoiceClipsMustPlay;
    SortOrder = s.SortOrder;
    RotationMemory = s.RotationMemory;
    ZoomMode = s.ZoomMode;
    EnlargeToFit = s.EnlargeToFit;
    Smoothing = s.Smoothing;
    AutoThumbnailSliding = s.AutoThumbnailSliding;
    CommentsAtBottom = s.CommentsAtBottom;
    AutoSizeComments = s.AutoSizeComments;
    commentFont_ = s.commentFont_;
    PlayVoiceClips = s.PlayVoiceClips;
    ShowUntilClipDone = s.ShowUntilClipDone;
    RandomEffects = s.RandomEffects;
}

bool T3::SameOptions(const T3& o) const {
    return Looping == o.Looping && DelaySeconds == o.DelaySeconds && Effect == o.Effect && Music == o.Music &&
           ProgramSounds == o.ProgramSounds && ThumbnailCheckBoxes == o.ThumbnailCheckBoxes &&
           Background == o.Background && EffectsMode == o.EffectsMode &&
           VoiceClipsMustPlay == o.VoiceClipsMustPlay && SortOrder == o.SortOrder &&
           RotationMemory == o.RotationMemory && ZoomMode == o.ZoomMode && EnlargeToFit == o.EnlargeToFit &&
           Smoothing == o.Smoothing && AutoThumbnailSliding == o.AutoThumbnailSliding &&
           CommentsAtBottom == o.CommentsAtBottom && AutoSizeComments == o.AutoSizeComments &&
           commentFont_ == o.commentFont_ && PlayVoiceClips == o.PlayVoiceClips &&
           ShowUntilClipDone == o.ShowUntilClipDone;
}

// The first call for an option returns true even for an equal value, so a value that matches the
// default still reaches the window once. A second call with the same value returns false.
bool T3::Acts(Option o, bool changed) {
    bool& done = firstSet_[static_cast<int>(o)];
    const bool acts = !done || changed;
    done = true;
    return acts;
}

// Compares with the stored field, not with GetEffectsMode(). With EffectsMode 0 and RandomEffects
// set, passing 0 changes nothing and the effective mode stays 2; passing 1 clears RandomEffects
// and the effective mode becomes 1.
void T3::SetEffectsMode(int v) {
    if (v == EffectsMode) return;
    EffectsMode = v;
    RandomEffects = false;
}

int SlideDelayIntervalMs(int delaySeconds) {
    // A delay of 5 gives 5000 ms. Zero has its own case because the product would be an interval
    // of 0.
    return delaySeconds == 0 ? 75 : delaySeconds * 1000;
}

void T3::SetDelay(int seconds) {
    if (!Acts(Option::DelaySeconds, seconds != DelaySeconds)) return;
    // The field is stored before the sink is called, here and in the other refreshing setters, so
    // a refresh that reads the options finds the new value.
    DelaySeconds = seconds;
    if (sink_) sink_->ApplySlideDelay(SlideDelayIntervalMs(DelaySeconds));
}

void T3::SetMusic(bool v) {
    if (!Acts(Option::Music, v != Music)) return;
    Music = v;
    // The refresh carries no value: the button bar is stopped whether music was turned on or off.
    if (sink_) sink_->StopButtonBar();
}

void T3::SetThumbnailCheckBoxes(bool v) {
    if (!Acts(Option::ThumbnailCheckBoxes, v != ThumbnailCheckBoxes)) return;
    ThumbnailCheckBoxes = v;
    if (sink_) sink_->ApplyThumbnailCheckBoxes(v);
}

void T3::SetBackground(int v) {
    if (!Acts(Option::Background, v != Background)) return;
    Background = v;
    if (sink_) sink_->ApplyBackground(v);
}

void T3::SetVoiceClipsMustPlay(bool v) {
    if (!Acts(Option::VoiceClipsMustPlay, v != VoiceClipsMustPlay)) return;
    VoiceClipsMustPlay = v;
    // Turning this on also turns on the two options set here. Turning it off leaves both as they
    // are, so the earlier values are not restored.
    if (v) {
        SetPlayVoiceClips(true);
        SetShowUntilClipDone(true);
    }
}

void T3::SetSortOrder(int v) {
    if (!Acts(Option::SortOrder, v != SortOrder)) return;
    SortOrder = v;
    if (sink_) sink_->ResortFilesList(v);
}

void T3::SetRotationMemory(bool v) {
    if (!Acts(Option::RotationMemory, v != RotationMemory)) return;
    RotationMemory = v;
    if (sink_) sink_->ApplyRotationMemory(v);
}

void T3::SetZoomMode(bool v) {
    if (!Acts(Option::ZoomMode, v != ZoomMode)) return;
    ZoomMode = v;
    if (sink_) sink_->ApplyZoomMode(v);
}

void T3::SetEnlargeToFit(bool v) {
    if (!Acts(Option::EnlargeToFit, v != EnlargeToFit)) return;
    EnlargeToFit = v;
    // RefitImage gets no argument, so the new setting has to be in the field by now.
    if (sink_) sink_->RefitImage();
}

void T3::SetSmoothing(bool v) {
    if (!Acts(Option::Smoothing, v != Smoothing)) return;
    Smoothing = v;
    if (sink_) sink_->ApplySmoothing(v);
}

void T3::SetAutoThumbnailSliding(bool v) {
    if (!Acts(Option::AutoThumbnailSliding, v != AutoThumbnailSliding)) return;
    AutoThumbnailSliding = v;
    if (sink_) sink_->ApplyAutoThumbnailSliding(v);
}

void T3::SetCommentsAtBottom(bool v) {
    // Acts sets the first-set flag before the refresh starts, and the field is stored next. The
    // nested call made by the window therefore sees neither a first call nor a new value, and the
    // recursion ends there.
    if (!Acts(Option::CommentsAtBottom, v != CommentsAtBottom)) return;
    CommentsAtBottom = v;
    // The window flips its menu item and stores the state back through this setter, which
    // then finds no change.
    if (sink_) sink_->ToggleCommentsAtBottom();
}

void T3::SetAutoSizeComments(bool v) {
    if (!Acts(Option::AutoSizeComments, v != AutoSizeComments)) return;
    AutoSizeComments = v;
    // Fixed-size comments force the comments to the bottom, through the refreshing setter so that
    // the window follows. Turning auto-size back on does not move them.
    if (!v) SetCommentsAtBottom(true);
}

void T3::SetCommentFont(const std::string& name) {
    bool& done = firstSet_[static_cast<int>(Option::CommentFont)];
    if (!done) {
        // No font name has thirteen question marks, so the first call always applies.
        commentFont_ = std::string(13, '?');
        done = true;
    }
    if (name == commentFont_) return;
    // The sink is given the stored, cut name, so the window and the options hold the same text.
    commentFont_ = CutUtf8(name, kCommentFontMax);
    if (sink_) sink_->ApplyCommentFont(commentFont_);
}

void T3::StoreCommentFont(const std::string& name) {
    commentFont_ = CutUtf8(name, kCommentFontMax);
}

// The object is built on the first call and shared by reference, so a change made through one
// caller is seen by the rest. It starts with the defaults and no sink; refreshes need a SetSink
// call first.
T3& ProgramOptions() {
    static T3 options;
    return options;
}

const std::vector<std::string>& SortOrderNames() {
    // The position in this list is the value kept in SortOrder: the default 3 is "Filename
    // Ascending". Moving or inserting a name would change the meaning of values already in use.
    static const std::vector<std::string> names = {
        "Random File Order",
        "Checkmarked Files To Front",
        "Checkmarked Files To End",
        "Filename Ascending",
        "Filename Descending",
        "File Extension Ascending",
        "File Extension Descending",
        "PARTial Filename Ascending",
        "PARTial Filename Descending",
        "File Date Ascending",
        "File Date Descending",
        "File Size Ascending",
        "File Size Descending",
        "Image Dimensions Ascending",
        "Image Dimensions Descending",
        "Camera EXIF Date Ascending",
        "Camera EXIF Date Descending",
        "Camera EXIF Make/Model Ascending",
        "Camera EXIF Make/Model Descending",
    };
    return names;
}

const std::vector<std::string>& TransitionEffectNames() {
    // The effect list of the options window, in the transitions' own numbering.
    static const std::vector<std::string> names = [] {
        // Runs once, on the first call. Entry i holds EffectName(i), so the Effect option can
        // index the list directly.
        std::vector<std::string> list;
        for (int i = 0; i < transitions::kEffectCount; ++i) list.emplace_back(transitions::EffectName(i));
        return list;
    }();
    return names;
}

}  // namespace mainwindow
