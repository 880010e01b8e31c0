#pragma once
#include "sync/block/SyncBlock.h"
#include "sync/connection/ByteStream.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

class SyncConnection;

// A TCP socket as the byte stream of a connection. The socket buffers what it
// is given without a limit, so the stream takes bytes only while less than
// writeWindow bytes wait in it (the connection's own output buffer is capped);
// its read buffer is capped too (readWindow, a few of the connection's reads),
// so a partner that sends faster than this machine reads, or while it does not
// read, is held back by TCP itself.
class TcpByteStream : public QObject, public ByteStream {
    Q_OBJECT
public:
    static constexpr int64_t writeWindow = 1'000'000;
    static constexpr int64_t readWindow = 4 * SYNC_READ_CHUNK;

    // Takes the socket (connected) over.
    explicit TcpByteStream(QTcpSocket* socket);
    ~TcpByteStream() override;

    // The connection its events go to.
    void attach(SyncConnection* connection) { connection_ = connection; }

    int64_t bytesAvailable() const override;
    int64_t read(char* out, int64_t max) override;
    bool hasSpaceAvailable() const override;
    int64_t write(const char* data, int64_t n) override;
    void close() override;
    QString errorText() const override;
    void scheduleRead() override;
    QString peerAddress() const override { return address_; }

private:
    QPointer<QTcpSocket> socket_;
    SyncConnection* connection_ = nullptr;
    bool readScheduled_ = false;
    QString address_;
};
