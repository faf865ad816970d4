// print_crop_test_support.h — a slot page of four slots beside a crop panel: slots 1 to 3 are
// landscape (aspect 1.5), slot 4 portrait; every photo is a 400 x 300 colour ramp made in memory,
// and "broken.jpg" cannot be loaded. The editors and the save window are scripted per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/desktop/display_metrics.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "publishing/print_layout_ui/print_crop_panel.h"
#include "publishing/print_slots_ui/drop_panel.h"

namespace print_crop_test {

using publishing::CropEditorOutcome;
using publishing::EditApplyContext;
using publishing::EditRecord;
using publishing::SlotEditor;

inline constexpr int kPhotoW = 400, kPhotoH = 300;

// The ramp's colour at a photo pixel: red follows x, green y, blue stays 200 (never white).
TColor RampColor(int x, int y);

class FakePage : public publishing::TPrintSlotPage {
public:
    publishing::TPrintCropPanel* panel = nullptr;
    std::vector<std::string> loads;
    bool RenderThumbnail(const std::string& file, int w, int h, TPicture& picture, int& pw, int& ph) override;
    bool LoadPhoto(const std::string& file, TPicture& picture) override;
    void LoadSlotIntoCropPanel(publishing::TDropPanel& slot) override;
    void ShowEmptySlotHint(publishing::TDropPanel&) override {}
    void ProcessMessages() override {}
    void Beep() override {}
    void ShowStatus(const std::string&) override {}
    void SetWindowEnabled(bool) override {}
};

// A scripted editor: `run` does the window's part; the object counts its own life.
class ScriptedEditor : public publishing::PrintCropEditor {
public:
    using Script = std::function<CropEditorOutcome(TPicture&, EditRecord&, const EditApplyContext&)>;
    ScriptedEditor(Script run, int& alive) : run_(std::move(run)), alive_(alive) { ++alive_; }
    ~ScriptedEditor() override { --alive_; }
    CropEditorOutcome Run(TPicture& p, EditRecord& r, const EditApplyContext& c) override {
        return run_(p, r, c);
    }

private:
    Script run_;
    int& alive_;
};

class CropPanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the panel with the ports as they are now.
    void MakePanel();
    // Puts the photo into the slot (without the drop question) and selects it.
    void Fill(int slot, const std::string& file);
    publishing::TDropPanel& Slot(int n) { return *page.Slot(n); }
    // The crop in picture pixels, set as the user's drag would leave it.
    void Crop(const TRect& r);
    // The bounding box of the non-white pixels of a slot's clean picture.
    static TRect Content(publishing::TDropPanel& slot);

    TModalResponder responder;
    FakePage page;
    std::unique_ptr<TForm> form;
    publishing::PrintCropPorts ports;
    publishing::TPrintCropPanel* panel = nullptr;
    std::vector<std::string> prompts;
    core::StandardPrompt previousPrompt;
    publishing::SlotEditServices previousHooks;
};

}  // namespace print_crop_test
