// progress_window_test.cpp — the progress window: percentages, status panels, centring,
// and Cancel seen by a running job while other windows stay frozen; the shared image
// lists; sounds that fail silently without an audio device.
#include "core/ui/progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "core/ui/shared_images.h"
#include "core/ui/sound_helpers.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

TEST(ProgressWindow, PercentOfTheTotal) {
    TFZarnellCancel w(nullptr);
    struct Case {
        std::int64_t done, total;
        int position, shown;
    } cases[] = {
        {0, 10, 0, 0},
        {5, 10, 50, 50},
        {50, 0, 5000, 100},  // a total of 0 counts as 1; the bar shows full
        {3'000'000'000LL, 6'000'000'000LL, 50, 50},
        {INT64_C(9'000'000'000'000'000'000), INT64_C(9'000'000'000'000'000'000), 100, 100},
        {1, 3, 33, 33},
    };
    for (const auto& c : cases) {
        w.SetProgress(c.done, c.total);
        EXPECT_EQ(w.ProgressBar1->Position(), c.position) << c.done << "/" << c.total;
        EXPECT_EQ(w.ProgressBar1->ShownPercent(), c.shown);
    }
}

TEST(ProgressWindow, PanelsTakeTheWidthOfTheirText) {
    TFZarnellCancel w(nullptr);
    ASSERT_EQ(w.StatusBar1->Panels().Count(), 1);
    w.AddPanel();
    EXPECT_EQ(w.StatusBar1->Panels()[1]->Width(), 50);
    w.SetPanelText(1, "12 of 40 pages");
    EXPECT_EQ(w.StatusBar1->Panels()[1]->Text(), "12 of 40 pages");
    EXPECT_EQ(w.StatusBar1->Panels()[1]->Width(), w.StatusBar1->Canvas().TextWidth("12 of 40 pages") + 16);
    w.SetPanelText(7, "ignored");  // no such panel
    EXPECT_EQ(w.StatusBar1->Color(), Application->HintColor());
}

TEST(ProgressWindow, CentresOverAFormAndShowsWithCancelCleared) {
    TSnapForm owner(nullptr);
    owner.SetBounds(200, 150, 600, 400);
    TFZarnellCancel w(nullptr);
    w.Cancelled = true;
    w.ShowProgressWindow("Printing", "Stop printing", &owner);
    EXPECT_FALSE(w.Cancelled);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Caption(), "Printing");
    EXPECT_EQ(w.BCancel->Caption(), "Stop printing");
    EXPECT_EQ(w.Left(), 200 + (600 - w.Width()) / 2);
    EXPECT_EQ(w.Top(), 150 + (400 - w.Height()) / 2);
    w.Hide();
}

void PostClick(QWidget* target) {
    const QPoint p = target->rect().center();
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, p, target->mapToGlobal(p),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, p, target->mapToGlobal(p),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

TEST(ProgressWindow, CancelIsSeenByARunningJobAndOtherWindowsStayFrozen) {
    TSnapForm other(nullptr);
    auto* otherButton = NewControl<TButton>(&other, &other, "B", 10, 10, 80, 25);
    int otherClicks = 0;
    otherButton->OnClick = [&](TObject*) { ++otherClicks; };
    TTimer timer(&other);
    int ticks = 0;
    timer.SetInterval(1);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    other.Show();

    TFZarnellCancel w(nullptr);
    w.ShowProgressWindow("Working", "Cancel", nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ticks = 0;  // the job starts now
    int steps = 0;
    for (; steps < 100 && !w.Cancelled; ++steps) {
        w.SetProgress(steps, 100);
        if (steps == 3) {
            PostClick(w.BCancel);
            PostClick(otherButton->QtButton());
        }
        QThread::msleep(2);
        w.ProcessOwnMessages();
    }
    EXPECT_TRUE(w.Cancelled);
    w.SetPanelText(0, "Page 4 of 100");
    w.grab().save("/tmp/progress_window.png");
    EXPECT_EQ(steps, 4);  // seen at the pump right after the click
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(ticks, 0);
    // Showing again clears it.
    w.ShowProgressWindow("Again", "Cancel");
    EXPECT_FALSE(w.Cancelled);
    // Once the job is done, the other window's timer runs again.
    QTest::qWait(20);
    EXPECT_GT(ticks, 0);
}

TEST(SharedImages, GlyphSetWithDisabledLooksAndMarble) {
    TFZarnellU4 u4(nullptr);
    EXPECT_EQ(u4.ImageList1->Count(), kButtonGlyphCount);
    EXPECT_GT(u4.ImageList1->Count(), kGlyphCancel);
    EXPECT_EQ(u4.ImageListDisabled->Count(), u4.ImageList1->Count());
    EXPECT_EQ(u4.ImageListNormal->Width(), 24);
    EXPECT_EQ(u4.ImageListHot->BkColor(), clTeal);
    EXPECT_FALSE(u4.ImageMarble->Visible());
    EXPECT_EQ(u4.ImageMarble->Picture().Width(), 73);
    EXPECT_EQ(u4.MarbleColorized->Picture().Height(), 65);
    // The progress window takes its Cancel glyph from the shared set.
    FZarnellU4 = &u4;
    {
        TFZarnellCancel w(nullptr);
        EXPECT_EQ(w.BCancel->Images(), u4.ImageList1);
        EXPECT_EQ(w.BCancel->ImageIndex(), kGlyphCancel);
    }
    FZarnellU4 = nullptr;
}

TEST(Sounds, FailSilentlyAndStopTheMusic) {
    EXPECT_EQ(FindProgramSound("NoSuchSound"), "");
    EXPECT_EQ(FindProgramSound("../../etc/passwd"), "");
    PlayResourceSound("NoSuchSound");  // nothing, no report
    EXPECT_FALSE(PlaySoundFile("/nonexistent/file.wav"));

    // A real wave file plays, or fails at once where there is no device; it never hangs.
    testing_support::TempDir dir;
    std::string wav = "RIFF";
    auto u32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&wav](std::uint16_t v) {
        wav += static_cast<char>(v & 0xFF);
        wav += static_cast<char>(v >> 8);
    };
    const std::uint32_t samples = 800;
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    wav += "data";
    u32(samples * 2);
    wav += std::string(samples * 2, '\0');
    const std::string path = dir.Write("beep.wav", wav);
    PlaySoundFile(path);
    StopAllSounds();

    // The music player is stopped, its position kept (Tag 1) and freed.
    auto* player = new QMediaPlayer;  // handed over to the sound helpers, which free it
    player->setProperty("Tag", 1);
    QPointer<QMediaPlayer> watch(player);
    BackgroundMusicPlayer = player;
    StopAllSounds();
    EXPECT_EQ(BackgroundMusicPlayer, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
}  // namespace core
