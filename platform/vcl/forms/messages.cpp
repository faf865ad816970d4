// messages.cpp — the program's own message queue and registered message numbers.
//
// Posted messages wait in one queue (guarded, so worker threads may post); each post
// also posts a wake-up event to a dispatcher object on the user-interface thread,
// and every wake-up handles the oldest message still queued. Messages are therefore
// handled in the order they were posted, each no later than its own wake-up, and
// removing queued messages is a plain erase from the queue.
#include "platform/vcl/forms/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/forms.h"

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct Posted {
    TWinControl* target;
    TMessage message;
};

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kWakeEvent) return QObject::event(e);
        DeliverOne();
        return true;
    }
    void DeliverOne();

    std::mutex mutex;
    std::deque<Posted> queue;
};

Dispatcher& TheDispatcher() {
    // Made on first use and kept for the run; it lives on the user-interface thread.
    static Dispatcher* d = [] {
        auto* x = new Dispatcher;
        if (QCoreApplication::instance()) x->moveToThread(QCoreApplication::instance()->thread());
        return x;
    }();
    return *d;
}

void Deliver(Posted& p) {
    TMsg msg{p.target, p.message.Msg, p.message.WParam, p.message.LParam};
    if (Application->FilterMessage(msg)) return;
    p.message.Msg = msg.message;
    p.message.WParam = msg.wParam;
    p.message.LParam = msg.lParam;
    p.target->Dispatch(p.message);
}

std::string MessageTargetName(const TWinControl* target) {
    const TForm* form = target->ParentForm();
    std::string name = form ? form->Caption() : target->Caption();
    if (name.empty()) name = form ? form->Name() : target->Name();
    return name.empty() ? "a window" : "\"" + name + "\"";
}

void Dispatcher::DeliverOne() {
    Posted p;
    {
        std::lock_guard lock(mutex);
        if (queue.empty()) return;
        p = queue.front();
        queue.pop_front();
    }
    // A message's handler may free its window; the error then names no window.
    QPointer<TWinControl> target(p.target);
    try {
        Deliver(p);
    } catch (const std::exception& e) {
        Application->HandleException(target.data(), e,
                                     "handling message " + std::to_string(p.message.Msg) + " of " +
                                         (target ? MessageTargetName(target) : std::string("a window")));
    }
}

}  // namespace

bool PostMessage(TWinControl* target, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!target) return false;
    Dispatcher& d = TheDispatcher();
    {
        std::lock_guard lock(d.mutex);
        d.queue.push_back({target, TMessage{msg, wParam, lParam, 0}});
    }
    QCoreApplication::postEvent(&d, new QEvent(kWakeEvent));  // the event queue owns it
    return true;
}

LRESULT SendMessage(TWinControl* target, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!target) return 0;
    return target->Perform(msg, wParam, lParam);
}

namespace {
template <class Pred>
std::size_t EraseQueued(Pred pred) {
    Dispatcher& d = TheDispatcher();
    std::lock_guard lock(d.mutex);
    const std::size_t before = d.queue.size();
    std::erase_if(d.queue, pred);
    return before - d.queue.size();
}
}  // namespace

std::size_t RemovePostedMessages(TWinControl* target, UINT msg) {
    return EraseQueued(
        [&](const Posted& p) { return (!target || p.target == target) && p.message.Msg == msg; });
}

std::size_t RemoveAllPostedMessages(TWinControl* target) {
    return EraseQueued([&](const Posted& p) { return p.target == target; });
}

std::size_t DeliverPostedMessages(TWinControl* target) {
    Dispatcher& d = TheDispatcher();
    std::size_t n = 0;
    for (;;) {
        Posted p;
        {
            std::lock_guard lock(d.mutex);
            auto it = std::find_if(d.queue.begin(), d.queue.end(),
                                   [&](const Posted& q) { return q.target == target; });
            if (it == d.queue.end()) break;
            p = *it;
            d.queue.erase(it);
        }
        Deliver(p);
        ++n;
    }
    return n;
}

std::size_t PostedMessageCount(TWinControl* target, UINT msg) {
    Dispatcher& d = TheDispatcher();
    std::lock_guard lock(d.mutex);
    std::size_t n = 0;
    for (const auto& p : d.queue)
        if ((!target || p.target == target) && (msg == 0 || p.message.Msg == msg)) ++n;
    return n;
}
