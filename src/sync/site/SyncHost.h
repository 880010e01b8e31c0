#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// What the synchronisation needs of the machine it runs on: the company's
// settings, the clocks, this program run, the flags it shares with the tick and
// the quit, and its messages. The program's host reads and writes the global
// state; a test gives each of two machines in one process a host of its own.
class SyncHost {
public:
    virtual ~SyncHost() = default;

    // The company settings ("Preferences"), a shared dictionary.
    virtual Dict settings() = 0;

    // Clocks: monotonic milliseconds, and the wall clock as a moment and in
    // local seconds since 1904-01-01.
    virtual int64_t msNow() = 0;
    virtual Date dateNow() = 0;
    virtual int64_t localSecondsNow() = 0;

    // This program run.
    virtual int64_t syncId() = 0;         // random 31-bit id
    virtual int64_t dataVersion() = 0;
    virtual int64_t progVersion() = 0;
    virtual QString stationName() = 0;    // user and host
    virtual int64_t maxBlocks() = 0;      // most blocks sent in one pass

    // Flags shared with the tick and the quit.
    virtual void setSyncNow(bool on) = 0;                  // a pass at the next tick
    virtual void noteSyncActivity(int64_t localSeconds) = 0;  // the last send or acknowledgement
    virtual void noteSynced() = 0;                          // records were exchanged since the last save
    virtual void requestMenuRedraw() = 0;                   // the network menu must be rebuilt
    // The open connections as rows for the tick and the connection list.
    virtual void connectionsChanged(const Array& rows) = 0;

    // Received data wait while a modal session runs or the progress window pumps events.
    virtual bool receivingPaused() = 0;

    // Diagnostic switches and the "Protocol" setting.
    virtual bool debug() = 0;
    virtual bool protocol() = 0;
    virtual bool master() = 0;

    // The protocol, and lines in the message window (red for errors).
    virtual void log(const QString& text) = 0;
    virtual void logError(const QString& text) = 0;
    virtual void errorLine(const QString& text, bool red) = 0;
};

// "SecNextSync": seconds before an unacknowledged copy is sent again and
// between a client's connection attempts (15 unless a positive number is set).
inline int64_t secNextSync(SyncHost& host)
{
    const Value* v = host.settings().find(KEY("SecNextSync"));
    const int64_t s = v && v->isNumber() ? v->toInt64() : 15;
    return s > 0 ? s : 15;
}
