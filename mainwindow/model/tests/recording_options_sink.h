// recording_options_sink.h — an OptionsSink that writes each refresh it gets as one line.
#pragma once

#include <string>
#include <vector>

#include "mainwindow/model/ports.h"

// Turns each call on the options interface into one line of text in calls, so a test can compare a
// whole sequence, order and arguments included, with a plain list of strings. Numbers are written
// in decimal and switches as 1 or 0, so ApplyZoomMode(true) leaves "zoom 1", while a call without
// arguments leaves a bare word. Nothing here empties the list, so a test that wants a fresh start
// clears it itself.
class RecordingOptionsSink : public mainwindow::OptionsSink {
public:
    std::vector<std::string> calls;
    void ApplySlideDelay(int ms) override { calls.push_back("delay " + std::to_string(ms)); }
    void StopButtonBar() override { calls.push_back("stop"); }
    void ApplyThumbnailCheckBoxes(bool on) override { calls.push_back("checkboxes " + B(on)); }
    void ApplyBackground(int b) override { calls.push_back("background " + std::to_string(b)); }
    void ResortFilesList(int order) override { calls.push_back("resort " + std::to_string(order)); }
    void ApplyRotationMemory(bool on) override { calls.push_back("rotation " + B(on)); }
    void ApplyZoomMode(bool on) override { calls.push_back("zoom " + B(on)); }
    void RefitImage() override { calls.push_back("refit"); }
    void ApplySmoothing(bool on) override { calls.push_back("smoothing " + B(on)); }
    void ApplyAutoThumbnailSliding(bool on) override { calls.push_back("sliding " + B(on)); }
    void ToggleCommentsAtBottom() override { calls.push_back("comments"); }
    void ApplyCommentFont(const std::string& name) override { calls.push_back("font " + name); }

private:
    static std::string B(bool v) { return v ? "1" : "0"; }
};
