// Embedded players: created once, filling their panel, handing the volume on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QVideoWidget>
#include <QWidget>

#include "core/base/system_helpers.h"
#include "mainwindow/media/movie_player.h"

namespace mainwindow {
namespace {

// Checks the life of an embedded player: made on the first call, reused on the next, kept to its
// panel's size and freed, with the volume passed on only when asked. Empty file names are enough,
// so no movie is needed. The remembered volume outlives a test, so each one clears it first.
TEST(MoviePlayer, EmbeddedPlayerIsMadeOnceAndFillsItsPanel) {
    ForgetMovieVolume();
    QWidget panel;
    panel.resize(200, 100);
    panel.show();
    std::unique_ptr<TMoviePlayer> player;
    bool created = false;
    EmbedMoviePlayer("", player, &panel, created, nullptr, nullptr);
    ASSERT_TRUE(player);
    EXPECT_TRUE(created);
    ASSERT_NE(player->VideoWidget(), nullptr);
    EXPECT_EQ(player->VideoWidget()->geometry(), panel.rect());
    panel.resize(300, 150);
    QApplication::processEvents();
    EXPECT_EQ(player->VideoWidget()->geometry(), panel.rect());

    TMoviePlayer* first = player.get();
    // Cleared by hand because EmbedMoviePlayer only ever sets it; a true below would mean a second
    // player was made.
    created = false;
    EmbedMoviePlayer("", player, &panel, created, nullptr, nullptr);
    EXPECT_EQ(player.get(), first);
    EXPECT_FALSE(created);
    EXPECT_FALSE(HasMovieFile(player.get()));
    FreeMoviePlayer(player, false);
    EXPECT_FALSE(player);
    // Embedding takes no guard, yet freeing releases one; the count must still end at 0.
    EXPECT_EQ(core::ShellCallNesting(), 0);
}

TEST(MoviePlayer, VolumeIsHandedToTheNextPlayerWhenKept) {
    ForgetMovieVolume();
    QWidget panel;
    std::unique_ptr<TMoviePlayer> player;
    bool created = false;
    EmbedMoviePlayer("", player, &panel, created, nullptr, nullptr);
    player->SetVolume(0.25f);
    // The first round frees without keeping, so 0.25 must not be remembered.
    FreeMoviePlayer(player, false);
    EXPECT_FALSE(RememberedMovieVolume());

    EmbedMoviePlayer("", player, &panel, created, nullptr, nullptr);
    player->SetVolume(0.25f);
    FreeMoviePlayer(player, true);
    ASSERT_TRUE(RememberedMovieVolume());
    EXPECT_FLOAT_EQ(*RememberedMovieVolume(), 0.25f);
    EmbedMoviePlayer("", player, &panel, created, nullptr, nullptr);
    EXPECT_FLOAT_EQ(player->Volume(), 0.25f);
    FreeMoviePlayer(player, false);
}

}  // namespace
}  // namespace mainwindow
