// sound_helpers.cpp — stopping the music, playing the program's sounds through QSoundEffect.
#include "core/ui/sound_helpers.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "core/base/program_globals.h"

namespace core {

QMediaPlayer* BackgroundMusicPlayer = nullptr;
std::int32_t BackgroundMusicPosition = 0;

namespace {

// The one program sound that plays at a time; made on first use, owned by the application.
QPointer<QSoundEffect>& Effect() {
    static QPointer<QSoundEffect> effect;
    return effect;
}

bool HaveAudioOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

}  // namespace

void StopAllSounds() {
    if (QMediaPlayer* player = BackgroundMusicPlayer) {
        try {
            if (player->mediaStatus() != QMediaPlayer::NoMedia) {
                if (player->property("Tag").toInt() == 1)
                    BackgroundMusicPosition = static_cast<std::int32_t>(
                        std::clamp<qint64>(player->position(), 0, std::numeric_limits<std::int32_t>::max()));
                player->stop();
                player->setSource(QUrl());
            }
            player->deleteLater();  // safe also from inside one of the player's own signals
        } catch (...) {
            // Stopping music must not fail the caller; the player is forgotten either way.
        }
        BackgroundMusicPlayer = nullptr;
    }
    if (QSoundEffect* effect = Effect()) effect->stop();
}

std::string FindProgramSound(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    const QString file = QString::fromStdString(name) + ".wav";
    QStringList folders;
    const QString exe =
        ExeFolder.empty() ? QCoreApplication::applicationDirPath() + "/" : QString::fromStdString(ExeFolder);
    folders << exe + "sounds/" << exe + "../share/k7tolvaro/sounds/"
            << ":/sounds/";
    for (const QString& folder : folders) {
        const QString path = folder + file;
        if (QFileInfo(path).isFile()) return path.toStdString();
    }
    return {};
}

bool PlaySoundFile(const std::string& path) {
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return false;
    // No device, no sound: QSoundEffect would only report an error.
    if (!HaveAudioOutput()) return false;
    QPointer<QSoundEffect>& effect = Effect();
    if (!effect) effect = new QSoundEffect(QCoreApplication::instance());  // owned by the application
    effect->stop();
    const QString p = QString::fromStdString(path);
    effect->setSource(p.startsWith(':') ? QUrl("qrc" + p) : QUrl::fromLocalFile(p));
    effect->play();
    return true;
}

void PlayResourceSound(const std::string& name) {
    StopAllSounds();
    PlaySoundFile(FindProgramSound(name));
}

}  // namespace core
