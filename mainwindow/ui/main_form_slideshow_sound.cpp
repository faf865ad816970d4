// main_form_slideshow_sound.cpp — the slide show's folder music "Zarnell1.Wav" … "Zarnell9.Wav",
// the voice memos beside photos, the program's own sounds and the screen saver held off
// while a show runs. Music and memos play in core's BackgroundMusicPlayer; without an
// audio device everything stays silent and nothing is reported.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "core/files/companions.h"
#include "core/files/file_kinds.h"
#include "core/ui/sound_helpers.h"
#include "mainwindow/model/slide_clock.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {

// The default output is a null device when the system has none. PlayMusicFile and PlayVoiceMemo
// then return before they make a player, and PlayProgramSoundNow does not wait.
bool HaveAudioOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

// The file of that name in the folder, whatever the case of its letters ("" when none).
std::string FolderFileAnyCase(const std::string& folder, const std::string& name) {
    // An empty folder or name gives no file, so a caller can pass a name not yet chosen.
    if (folder.empty() || name.empty()) return {};
    const QString exact = QString::fromStdString(folder + name);
    // The exact spelling is tried first, so the folder is listed only when the case differs or the
    // file is missing.
    if (QFileInfo(exact).isFile()) return exact.toStdString();
    const QDir dir(QString::fromStdString(folder));
    const QString wanted = QString::fromStdString(name);
    // A plain name is the listing's own filter (matched without case, as the names are read): in
    // a folder of many photos only the entries of that name are looked at.
    QStringList filter;
    // A name with wildcard characters would be read as a pattern by the listing, so the filter
    // then stays empty and each file is compared by its whole name.
    if (name.find_first_of("*?[]") == std::string::npos) filter << wanted;
    for (const QString& entry : dir.entryList(filter, QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return (QString::fromStdString(folder) + entry).toStdString();
    return {};
}

// The playing time of a plain PCM wave (milliseconds; 0 when the header does not say).
int WaveLengthMs(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray h = f.read(44);
    // The reads below reach byte 43, so a shorter file is turned away here and no index leaves the
    // buffer.
    if (h.size() < 44 || !h.startsWith("RIFF")) return 0;
    auto u32 = [&](int at) {
        return quint32(quint8(h[at])) | quint32(quint8(h[at + 1])) << 8 | quint32(quint8(h[at + 2])) << 16 |
               quint32(quint8(h[at + 3])) << 24;
    };
    // In the canonical 44-byte header the byte rate stands at offset 28 and the size of the sample
    // data at 40, both little-endian.
    const quint32 byteRate = u32(28), data = u32(40);
    // For example, 88200 bytes at 44100 bytes a second give 2000 ms. The product is taken in 64
    // bits so that it cannot overflow, and the result is capped at one minute, which bounds the
    // wait in PlayProgramSoundNow.
    return byteRate == 0 ? 0 : static_cast<int>(std::min<quint64>(quint64(data) * 1000 / byteRate, 60000));
}

}  // namespace

bool TFZarnell1::FindVoiceMemo(const std::string& file, std::string& wav) {
    wav.clear();
    // With voice clips switched off no memo is ever reported, so IsMusicWanted also sees the photo
    // as one without a memo.
    if (!ProgramOptions().PlayVoiceClips || file.empty()) return false;
    core::FindVoiceMemoFile(file, false, wav);
    return !wav.empty();
}

// Gathers the facts afresh on each call, with file lookups for the memo, the folder and the music
// file, so the answer follows changes of photo, folder and options.
bool TFZarnell1::IsMusicWanted() {
    const T3& o = ProgramOptions();
    MusicFacts facts;
    std::string memo;
    facts.voiceClipsMustPlay = o.VoiceClipsMustPlay;
    facts.currentFileHasMemo = FindVoiceMemo(Viewer.CurrentFile, memo);
    facts.music = o.Music;
    facts.folderDriveReady = QFileInfo(QString::fromStdString(Startup.CurrentFolder)).isDir();
    facts.musicFileExists = !FolderFileAnyCase(Startup.CurrentFolder, MusicFileName).empty();
    facts.showRunning = !Viewer.ShowStopped;
    // The qualified name calls the free function that holds the rule; unqualified, it would find
    // this method instead.
    return mainwindow::IsMusicWanted(facts);
}

// A paused player does not count as playing, so ResumeFolderMusic can go on to PlayMusicFile,
// which resumes it.
bool TFZarnell1::IsMusicPlaying() {
    QMediaPlayer* p = core::BackgroundMusicPlayer;
    return p && p->playbackState() == QMediaPlayer::PlayingState;
}

int TFZarnell1::GetMusicPosition() {
    QMediaPlayer* p = core::BackgroundMusicPlayer;
    return p ? static_cast<int>(std::clamp<qint64>(p->position(), 0, 0x7FFFFFFF)) : 0;
}

void TFZarnell1::PlayMusicFile(const std::string& path) {
    // The folder part keeps its slash. Without a slash in the path, rfind gives npos, npos + 1 is
    // 0, the folder is empty and no file is found.
    const std::string slash = path.substr(0, path.rfind('/') + 1);
    const std::string real = FolderFileAnyCase(slash, path.substr(slash.size()));
    QMediaPlayer* p = core::BackgroundMusicPlayer;
    // The same file, merely paused, goes on from where it stands; a new player would have to load
    // it again.
    if (p && !real.empty() && p->source() == QUrl::fromLocalFile(QString::fromStdString(real)) &&
        p->playbackState() == QMediaPlayer::PausedState) {
        p->play();
        return;
    }
    // Other sound ends here even when no music follows, and the tag is cleared before the early
    // return so that it cannot outlast the music it stood for.
    core::StopAllSounds();
    musicIsTagged_ = false;
    if (!IsMusicWanted() || real.empty() || !HaveAudioOutput()) return;
    try {
        auto* player = new QMediaPlayer(this);
        auto* output = new QAudioOutput(player);
        player->setAudioOutput(output);
        player->setProperty("Tag", 1);
        // The position saved by PauseShow counts only for the file started last; another file
        // starts at 0.
        const qint64 start = path == LastMusicFile ? core::BackgroundMusicPosition : 0;
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [this, player, start](QMediaPlayer::MediaStatus status) {
                             // The jump waits until the media is loaded, as a position set earlier
                             // may not take effect.
                             if (status == QMediaPlayer::LoadedMedia && start > 0) player->setPosition(start);
                             // The next music file starts after the player's own signal has returned.
                             if (status == QMediaPlayer::EndOfMedia)
                                 QTimer::singleShot(0, this, [this] { MusicNotify(); });
                         });
        player->setSource(QUrl::fromLocalFile(QString::fromStdString(real)));
        core::BackgroundMusicPlayer = player;
        musicIsTagged_ = true;
        player->play();
        LastMusicFile = path;
    } catch (...) {
        // Music errors leave the show silent.
    }
}

// Runs from a zero timer, after the end was signalled, so the state is read again: the show may
// have stopped or a memo may have taken the player's place in between.
void TFZarnell1::MusicNotify() {
    QMediaPlayer* p = core::BackgroundMusicPlayer;
    const bool ended = !p || p->mediaStatus() == QMediaPlayer::EndOfMedia ||
                       p->playbackState() == QMediaPlayer::StoppedState;
    if (ended && !Viewer.ShowStopped && musicIsTagged_) NextMusicFile();
}

void TFZarnell1::NextMusicFile() {
    const std::string folder = Startup.CurrentFolder;
    MusicFileName = NextMusicFileName(
        MusicFileName, [&](const std::string& name) { return !FolderFileAnyCase(folder, name).empty(); });
    core::BackgroundMusicPosition = 0;
    // With the name cleared and the position at 0, PlayMusicFile starts from the beginning even
    // when the next file is the same one again.
    LastMusicFile.clear();
    PlayMusicFile(folder + MusicFileName);
}

void TFZarnell1::ResumeFolderMusic() {
    if (IsMusicWanted() && !IsMusicPlaying()) PlayMusicFile(Startup.CurrentFolder + MusicFileName);
}

void TFZarnell1::StopMusicUnlessWanted() {
    if (!IsMusicWanted()) {
        core::StopAllSounds();
        musicIsTagged_ = false;
    }
}

void TFZarnell1::PlayVoiceMemo(const std::string& file, const std::string& memo, bool musicIfNone) {
    if (!memo.empty()) {
        // Wanted folder music wins over the memo, and what is playing is left untouched.
        if (IsMusicWanted()) return;
        core::StopAllSounds();
        // A memo is never tagged as music, so PauseShow does not save its position and MusicNotify
        // does not move on to the next music file.
        musicIsTagged_ = false;
        if (!HaveAudioOutput()) return;
        auto* player = new QMediaPlayer(this);
        player->setAudioOutput(new QAudioOutput(player));
        player->setProperty("Tag", 0);
        player->setSource(QUrl::fromLocalFile(QString::fromStdString(memo)));
        core::BackgroundMusicPlayer = player;
        player->play();
    } else if (musicIfNone && !core::IsMovieFile(file)) {
        ResumeFolderMusic();
    }
}

void TFZarnell1::PlayVoiceMemoOrMusic(const std::string& file, const std::string& memo) {
    PlayVoiceMemo(file, memo, true);
}

void TFZarnell1::PlayProgramSound(const std::string& name) {
    if (Startup.StartupInProgress || !ProgramOptions().ProgramSounds) return;
    // While a running show wants music, program sounds stay silent so as not to disturb it.
    if (IsMusicWanted() && !Viewer.ShowStopped) return;
    core::PlayResourceSound(name);
    LastProgramSound = name;
    musicIsTagged_ = false;
}

void TFZarnell1::PlayProgramSoundNow(const std::string& name, bool force) {
    // The force flag overrides only the option; the rule about a running show with music still
    // holds.
    if (!(ProgramOptions().ProgramSounds || force)) return;
    if (IsMusicWanted() && !Viewer.ShowStopped) return;
    core::PlayResourceSound(name);
    LastProgramSound = name;
    musicIsTagged_ = false;
    // The call returns once the sound has played to its end.
    const std::string path = core::FindProgramSound(name);
    // Without a device, or for a path starting with ':' (a Qt resource), the length is 0 and the
    // call returns at once.
    const int length = HaveAudioOutput() && !path.empty() && path[0] != ':' ? WaveLengthMs(path) : 0;
    if (length <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(length, &loop, &QEventLoop::quit);
    // User input is held back during the wait, but timers and other events still run, so other
    // code of the window can be entered before this returns.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TFZarnell1::PlayMenuSound(TMenuItem* item) {
    if (item) PlayProgramSound(item->Checked() ? "Sound3" : "Sound2");
}

void TFZarnell1::PlayStateSound(int state) {
    if (state == 0) PlayProgramSound("Sound2");
    if (state == 1) PlayProgramSound("Sound3");
}

// The cookie is the whole state: 0 means nothing is held. Repeated calls with the same value
// therefore do not stack, and one release undoes the hold.
void TFZarnell1::HoldScreenSaver(bool hold) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    if (hold && screenSaverCookie_ == 0) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                           "org.freedesktop.ScreenSaver", "Inhibit");
        call << QString("K7 - Tolvaro") << QString("Slide show");
        // The call blocks, for at most 500 ms, because the cookie in the reply is needed for the
        // release. On an error the cookie stays 0 and the next hold asks again.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            screenSaverCookie_ = reply.arguments().first().toUInt();
    } else if (!hold && screenSaverCookie_ != 0) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                           "org.freedesktop.ScreenSaver", "UnInhibit");
        call << screenSaverCookie_;
        bus.call(call, QDBus::NoBlock);
        screenSaverCookie_ = 0;
    }
}

}  // namespace mainwindow
