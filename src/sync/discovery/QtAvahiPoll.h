#pragma once
#include <avahi-common/watch.h>

// Avahi's main-loop abstraction on Qt's event loop: a watch is a pair of
// socket notifiers, a timeout a single-shot timer. Avahi's callbacks then run
// on the main thread like every other event. The adapter must outlive the
// Avahi client made with it.
class QtAvahiPoll {
public:
    QtAvahiPoll();
    QtAvahiPoll(const QtAvahiPoll&) = delete;
    QtAvahiPoll& operator=(const QtAvahiPoll&) = delete;
    const AvahiPoll* poll() const { return &poll_; }

private:
    AvahiPoll poll_;
};
