// shutdown_block.cpp — the logind inhibitor over QtDBus.
#include "publishing/burn_ui/shutdown_block.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace publishing {

// The inhibitor lasts as long as its descriptor is open.
struct TShutdownBlock::Lock {
    QDBusUnixFileDescriptor fd;
};

// Defined here rather than in the header because the unique_ptr member needs the complete Lock
// type to destroy it.
TShutdownBlock::TShutdownBlock() = default;
TShutdownBlock::~TShutdownBlock() = default;

void TShutdownBlock::Hold(const std::string& why) {
    if (lock_) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager", "Inhibit");
    call << QStringLiteral("shutdown:sleep") << QStringLiteral("K7 - Tolvaro") << QString::fromStdString(why)
         << QStringLiteral("block");
    // Waits at most one second for the answer. After a timeout or an error reply lock_ stays
    // empty, and the caller's work goes on without an inhibitor.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    auto lock = std::make_unique<Lock>();
    lock->fd = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    // An argument that is no descriptor arrives as an invalid one, so Held() is true just when a
    // real descriptor was received.
    if (lock->fd.isValid()) lock_ = std::move(lock);
}

void TShutdownBlock::Release() {
    // Destroying the Lock closes the descriptor, which ends the inhibitor without another bus
    // call.
    lock_.reset();
}

bool TShutdownBlock::Held() const {
    return lock_ != nullptr;
}

}  // namespace publishing
