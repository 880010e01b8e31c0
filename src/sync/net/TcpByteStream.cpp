/*
 * Bridges a connected QTcpSocket and a SyncConnection: socket signals become readable, writable,
 * streamEnded or streamError calls, and the connection moves its bytes through read and write. The
 * signals are wired in the constructor while the connection comes later through attach, so each
 * handler checks the pointer first. Clearing that pointer, in close and in the destructor,
 * silences all further events.
 */
#include "sync/net/TcpByteStream.h"

#include "sync/block/SyncBlock.h"
#include "sync/connection/SyncConnection.h"

#include <QTimer>
#include <algorithm>

TcpByteStream::TcpByteStream(QTcpSocket* socket) : socket_(socket)
{
    socket->setParent(this);
    socket->setReadBufferSize(readWindow);
    // Kept as text now, because the socket forgets its peer address once it disconnects.
    address_ = socket->peerAddress().toString();
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        if (connection_) connection_->readable();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (connection_) connection_->writable();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (!connection_) return;
        if (e == QAbstractSocket::RemoteHostClosedError) connection_->streamEnded();
        else connection_->streamError(socket_ ? socket_->errorString() : QString());
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (connection_) connection_->streamEnded();
    });
}

TcpByteStream::~TcpByteStream()
{
    connection_ = nullptr;
    if (socket_) {
        // Cut off before abort, which can emit disconnected at once, into an object already being
        // destroyed.
        socket_->disconnect(this);
        socket_->abort();
    }
}

int64_t TcpByteStream::bytesAvailable() const { return socket_ ? socket_->bytesAvailable() : 0; }

int64_t TcpByteStream::read(char* out, int64_t max)
{
    if (!socket_) return -1;
    return socket_->read(out, max);
}

bool TcpByteStream::hasSpaceAvailable() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesToWrite() < writeWindow;
}

int64_t TcpByteStream::write(const char* data, int64_t n)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return -1;
    // May take only part: with 990,000 bytes waiting and n = 50,000, room is 10,000 and the caller
    // must offer the rest again. A full window gives 0, a lost socket -1.
    const int64_t room = std::max<int64_t>(0, writeWindow - socket_->bytesToWrite());
    return socket_->write(data, std::min(n, room));
}

void TcpByteStream::close()
{
    connection_ = nullptr;
    if (socket_) socket_->disconnectFromHost();
}

QString TcpByteStream::errorText() const { return socket_ ? socket_->errorString() : QString(); }

void TcpByteStream::scheduleRead()
{
    if (readScheduled_) return;
    readScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before readable runs, so that the connection can schedule its next read from
        // inside it. Bytes already buffered raise no new readyRead by themselves.
        readScheduled_ = false;
        if (connection_ && socket_ && socket_->bytesAvailable() > 0) connection_->readable();
    });
}
