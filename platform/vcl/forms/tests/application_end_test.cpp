// application_end_test.cpp — the end of the message loop under the real application object:
// closing the main form ends Run while other forms are still shown (a player, a hint), as it does
// with none; those forms never get a say in it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace {

TEST(ApplicationEnd, ClosingTheMainFormEndsTheRunWhileOtherFormsAreShown) {
    TApplication& app = TApplication::Instance();
    TForm* previousMain = app.MainForm();
    TForm main(nullptr);
    main.SetCaption("Main");
    main.SetBounds(10, 10, 300, 200);
    TForm player(nullptr);  // a window of its own, as the animation player is
    player.SetCaption("Player");
    player.SetBounds(60, 60, 200, 150);
    TForm tool(nullptr);
    tool.SetCaption("Tool");
    tool.SetBorderStyle(bsToolWindow);
    int playerCloses = 0;
    player.OnClose = [&](TObject*, TCloseAction&) { ++playerCloses; };
    main.Show();
    player.Show();
    tool.Show();
    app.SetMainForm(&main);

    bool endedByWatchdog = false;
    QTimer::singleShot(0, &main, [&] { main.Close(); });
    // Should the close not end the loop, this ends it so that the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        endedByWatchdog = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    app.Run();

    EXPECT_FALSE(endedByWatchdog) << "the main form's close did not end the message loop";
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(main.Visible());
    EXPECT_EQ(playerCloses, 0) << "the other forms are not asked to close by the end";
    app.SetMainForm(previousMain);
}

}  // namespace
