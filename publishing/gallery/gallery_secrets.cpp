// gallery_secrets.cpp — the gallery's server password in the desktop's secret store (the Secret
// Service, through QtKeychain). The jobs run to their end on a local event loop; a store that does
// not answer within a few seconds counts as absent, and the password is then not kept.
#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "publishing/gallery/gallery_settings.h"

namespace publishing {

namespace {

constexpr const char* kSecretService = "K7 - Tolvaro web gallery";
constexpr int kSecretStoreTimeoutMs = 5000;

// Starts the job and waits for its end; false when it failed or did not end in time.
bool RunJob(QKeychain::Job& job) {
    if (!QCoreApplication::instance()) return false;
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kSecretStoreTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!done) loop.exec();
    return done && job.error() == QKeychain::NoError;
}

}  // namespace

GallerySecretStore DesktopSecretStore() {
    GallerySecretStore store;
    store.Write = [](const std::string& key, const std::string& secret) {
        QKeychain::WritePasswordJob job(kSecretService);
        job.setKey(QString::fromStdString(key));
        job.setTextData(QString::fromStdString(secret));
        return RunJob(job);
    };
    store.Read = [](const std::string& key) -> std::optional<std::string> {
        QKeychain::ReadPasswordJob job(kSecretService);
        job.setKey(QString::fromStdString(key));
        if (!RunJob(job)) return std::nullopt;
        return job.textData().toStdString();
    };
    store.Remove = [](const std::string& key) {
        QKeychain::DeletePasswordJob job(kSecretService);
        job.setKey(QString::fromStdString(key));
        RunJob(job);
    };
    return store;
}

GallerySecretStore& GallerySecrets() {
    static GallerySecretStore store = DesktopSecretStore();
    return store;
}

}  // namespace publishing
