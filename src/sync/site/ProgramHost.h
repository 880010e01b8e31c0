#pragma once
#include "sync/site/SyncHost.h"

// The host of the running program: the company settings `prefs`, the program
// clock, the global state `g` and the tick's flags, the protocol and the
// message window. Receiving waits while a modal window is up or the progress
// window pumps events.
class ProgramHost : public SyncHost {
public:
    Dict settings() override;
    int64_t msNow() override;
    Date dateNow() override;
    int64_t localSecondsNow() override;
    int64_t syncId() override;
    int64_t dataVersion() override;
    int64_t progVersion() override;
    QString stationName() override;
    int64_t maxBlocks() override;
    void setSyncNow(bool on) override;
    void noteSyncActivity(int64_t localSeconds) override;
    void noteSynced() override;
    void requestMenuRedraw() override;
    void connectionsChanged(const Array& rows) override;
    bool receivingPaused() override;
    bool debug() override;
    bool protocol() override;
    bool master() override;
    void log(const QString& text) override;
    void logError(const QString& text) override;
    void errorLine(const QString& text, bool red) override;
};
