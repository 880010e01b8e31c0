#pragma once
#include <cstdint>
#include <functional>

// The controller's share of every working tick: stall log, network menu,
// automatic save, client reconnect, paced sync passes, the 10 s recount, the
// modules' deferred re-sorts and the expiry of the master password.
class ControllerTick {
public:
    struct Hooks {
        std::function<bool(bool)> saveAllFiles;  // the saver; answers YES on refusal or failure
        std::function<bool()> anythingUnsaved;   // the change test of the four data files
        std::function<void()> moduleTimers;      // the deferred re-sorts, in module order
        std::function<bool()> writing;           // a save's write is running: the autosave waits for its end
    };

    explicit ControllerTick(Hooks hooks) : hooks_(std::move(hooks)) {}
    void run();

    // The pause before the next sync pass after one that took durationMs and sent blocks.
    static int64_t nextSyncDelay(int64_t durationMs, int64_t blocksSent);

    // State, for tests.
    int64_t lastAutosave_ms = 0;
    int64_t lastConnect_ms = 0;
    int64_t lastSyncPass_ms = 0;
    int64_t lastRecount_ms = 0;
    int64_t lastSyncLog = 0;  // local seconds
    bool firstCall = true;

private:
    void autosave(int64_t now);
    void syncPass();

    Hooks hooks_;
};
