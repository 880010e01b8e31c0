#pragma once
#include <QString>
#include <cstdint>

// The two directions of one connection to a partner machine as the sync sees
// them: a TCP socket in the program, an in-memory pipe in tests. Whoever holds
// the stream tells its connection of new bytes, of room to write, of errors
// and of the end (SyncConnection::readable, writable, streamError, streamEnded).
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Bytes that can be read now.
    virtual int64_t bytesAvailable() const = 0;
    // Reads at most max bytes: the count, 0 when nothing is there, -1 on error.
    virtual int64_t read(char* out, int64_t max) = 0;
    // Whether the stream takes bytes now.
    virtual bool hasSpaceAvailable() const = 0;
    // Writes what the stream takes now: the count, -1 on error.
    virtual int64_t write(const char* data, int64_t n) = 0;
    virtual void close() = 0;
    virtual QString errorText() const = 0;
    // The connection read one chunk and leaves the rest: tell it again soon,
    // after the event loop has had its turn.
    virtual void scheduleRead() = 0;
    // The partner's address as text, for the bounds on connections per
    // address and the protocol; empty where there is none.
    virtual QString peerAddress() const { return QString(); }
};
