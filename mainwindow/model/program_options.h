// program_options.h — T3, the live options of the viewer and the slide show, and its one
// program-wide instance ProgramOptions. Every part of the main window reads the fields
// directly; changes go through the setters, and the refreshing setters apply the change to
// the main window at once through the OptionsSink port.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/model/ports.h"

namespace mainwindow {

// The twenty options, in declaration order (the order of the first-set flags).
enum class Option : int {
    Looping,
    DelaySeconds,
    Effect,
    Music,
    ProgramSounds,
    ThumbnailCheckBoxes,
    Background,
    EffectsMode,
    VoiceClipsMustPlay,
    SortOrder,
    RotationMemory,
    ZoomMode,
    EnlargeToFit,
    Smoothing,
    AutoThumbnailSliding,
    CommentsAtBottom,
    AutoSizeComments,
    CommentFont,
    PlayVoiceClips,
    ShowUntilClipDone,
};
inline constexpr int kOptionCount = 20;

// The longest comment font name kept, in bytes.
inline constexpr std::size_t kCommentFontMax = 100;

class T3 {
public:
    // The defaults, with every first-set flag cleared.
    T3();
    // Copies the options and RandomEffects; the first-set flags and the sink stay.
    T3(const T3& other);
    T3& operator=(const T3& other);

    bool Looping;
    std::int32_t DelaySeconds;
    std::int32_t Effect;  // 0 "None" … 24 "Blend"
    bool Music;
    bool ProgramSounds;
    bool ThumbnailCheckBoxes;
    std::int32_t Background;   // 0 dark matting, 1 coloured matting, 2 solid black
    std::int32_t EffectsMode;  // 0 one effect, 1 sequential, 2 random
    bool VoiceClipsMustPlay;
    std::int32_t SortOrder;  // index into SortOrderNames()
    bool RotationMemory;
    bool ZoomMode;
    bool EnlargeToFit;
    bool Smoothing;
    bool AutoThumbnailSliding;
    bool CommentsAtBottom;
    bool AutoSizeComments;
    bool PlayVoiceClips;
    bool ShowUntilClipDone;
    // Random effects forced for this run (the CD auto slide show), overriding EffectsMode.
    bool RandomEffects = false;

    // Every option to its default; the first-set flags are left alone.
    void SetDefaults();
    // Every option and RandomEffects from `source`; the first-set flags are not copied.
    void Assign(const T3& source);
    // True when every option (not RandomEffects, not the flags) equals the other's.
    bool SameOptions(const T3& other) const;

    const std::string& GetCommentFont() const { return commentFont_; }
    // Stores a font name (cut to kCommentFontMax bytes) without a refresh; for the copies
    // that the options window edits, never for the live options.
    void StoreCommentFont(const std::string& name);
    // 2 while RandomEffects is set, else EffectsMode.
    int GetEffectsMode() const { return RandomEffects ? 2 : EffectsMode; }
    void SetRandomEffects(bool value) { RandomEffects = value; }

    // Whether the refreshing setter of an option has run before.
    bool FirstSetDone(Option o) const { return firstSet_[static_cast<int>(o)]; }

    // The window the refreshes go to (nullptr: none).
    void SetSink(OptionsSink* sink) { sink_ = sink; }
    OptionsSink* Sink() const { return sink_; }

    // Plain setters: store the value only.
    void SetLooping(bool v) { Looping = v; }
    void SetEffect(int v) { Effect = v; }
    void SetProgramSounds(bool v) { ProgramSounds = v; }
    void SetPlayVoiceClips(bool v) { PlayVoiceClips = v; }
    void SetShowUntilClipDone(bool v) { ShowUntilClipDone = v; }
    // Stores a changed value and then clears RandomEffects; an unchanged value keeps it.
    void SetEffectsMode(int v);

    // Refreshing setters: on their first call ever the value counts as changed; afterwards
    // they act only on a new value. Acting = storing it and running the refresh.
    void SetDelay(int seconds);
    void SetMusic(bool v);
    void SetThumbnailCheckBoxes(bool v);
    void SetBackground(int v);
    void SetVoiceClipsMustPlay(bool v);
    void SetSortOrder(int v);
    void SetRotationMemory(bool v);
    void SetZoomMode(bool v);
    void SetEnlargeToFit(bool v);
    void SetSmoothing(bool v);
    void SetAutoThumbnailSliding(bool v);
    void SetCommentsAtBottom(bool v);
    void SetAutoSizeComments(bool v);
    void SetCommentFont(const std::string& name);

private:
    // True when the setter of `o` must act for a value that differs (`changed`) or not.
    bool Acts(Option o, bool changed);

    std::string commentFont_;
    std::array<bool, kOptionCount> firstSet_{};
    OptionsSink* sink_ = nullptr;
};

// The slide-show timer interval of a delay: seconds x 1000, 75 ms for 0.
int SlideDelayIntervalMs(int delaySeconds);

// The live options of this run.
T3& ProgramOptions();

// The 19 names of the files-list orders, in index order.
const std::vector<std::string>& SortOrderNames();
// The 25 transition effect names, 0 "None" to 24 "Blend".
const std::vector<std::string>& TransitionEffectNames();

}  // namespace mainwindow
