/*
 * Fills Avahi's table of poll functions with ones built on Qt objects, so that socket and timer
 * events reach Avahi through the running event loop. A watch or timeout is a small heap structure
 * that Avahi holds by pointer and hands back to update or free; its Qt objects call the stored
 * callback with it. Because a callback may free its own structure, nothing is read from it after
 * the call, and the Qt objects are deleted later than the structure.
 */
#include "sync/discovery/QtAvahiPoll.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <sys/time.h>

// Avahi names these structures; their contents are ours.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchEvent wanted = AvahiWatchEvent(0);
    AvahiWatchEvent last = AvahiWatchEvent(0);
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

struct AvahiTimeout {
    QTimer* timer = nullptr;
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
};

namespace {
void fire(AvahiWatch* w, AvahiWatchEvent event)
{
    // Set before the callback, which may ask watchGetEvents() what happened.
    w->last = event;
    // The callback may free the watch: nothing of it is touched afterwards.
    w->callback(w, w->fd, event, w->userdata);
}

void watchUpdate(AvahiWatch* w, AvahiWatchEvent event)
{
    w->wanted = event;
    // Each bit switches one notifier: AVAHI_WATCH_IN alone turns reading on and writing off. A
    // write notifier left on would fire over and over while the socket can take data.
    w->read->setEnabled(event & AVAHI_WATCH_IN);
    w->write->setEnabled(event & AVAHI_WATCH_OUT);
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void* userdata)
{
    auto* w = new AvahiWatch;
    w->fd = fd;
    w->callback = callback;
    w->userdata = userdata;
    w->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    QObject::connect(w->read, &QSocketNotifier::activated, w->read, [w] { fire(w, AVAHI_WATCH_IN); });
    QObject::connect(w->write, &QSocketNotifier::activated, w->write, [w] { fire(w, AVAHI_WATCH_OUT); });
    watchUpdate(w, event);
    return w;
}

AvahiWatchEvent watchGetEvents(AvahiWatch* w) { return w->last; }

void watchFree(AvahiWatch* w)
{
    // Freed from inside a notifier's own signal as often as not: the notifiers go later.
    w->read->setEnabled(false);
    w->write->setEnabled(false);
    // The lambdas still hold w, which is deleted at once; disabling both notifiers first keeps
    // them from firing with it before they go.
    w->read->deleteLater();
    w->write->deleteLater();
    delete w;
}

// Avahi gives moments of the wall clock (gettimeofday); null stops the timer.
void timeoutUpdate(AvahiTimeout* t, const struct timeval* tv)
{
    if (!tv) {
        t->timer->stop();
        return;
    }
    struct timeval now {};
    gettimeofday(&now, nullptr);
    // Rounded up so that the timer is not set short: from 10 s 200000 µs to 12 s 200300 µs gives
    // 2000 + 1299 / 1000 = 2001 ms. A moment already past becomes 0 and fires on the next turn of
    // the event loop.
    const int64_t ms = (int64_t(tv->tv_sec) - now.tv_sec) * 1000 + (int64_t(tv->tv_usec) - now.tv_usec + 999) / 1000;
    t->timer->start(int(std::clamp<int64_t>(ms, 0, 24 * 3600 * 1000)));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback, void* userdata)
{
    auto* t = new AvahiTimeout;
    t->callback = callback;
    t->userdata = userdata;
    t->timer = new QTimer;
    t->timer->setSingleShot(true);
    QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
    timeoutUpdate(t, tv);
    return t;
}

void timeoutFree(AvahiTimeout* t)
{
    t->timer->stop();
    // This may run inside the timer's own timeout signal, where deleting it directly would pull it
    // from under its caller.
    t->timer->deleteLater();
    delete t;
}
} // namespace

QtAvahiPoll::QtAvahiPoll()
{
    // The table holds a pointer to this object, which a copy would carry over unchanged; hence the
    // deleted copy operations.
    poll_.userdata = this;
    poll_.watch_new = watchNew;
    poll_.watch_update = watchUpdate;
    poll_.watch_get_events = watchGetEvents;
    poll_.watch_free = watchFree;
    poll_.timeout_new = timeoutNew;
    poll_.timeout_update = timeoutUpdate;
    poll_.timeout_free = timeoutFree;
}
