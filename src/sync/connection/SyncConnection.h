#pragma once
#include "sync/block/SyncBlock.h"
#include "sync/connection/ByteStream.h"
#include "sync/connection/RepeatedLines.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>

class ConnectionOwner;

// One connection to a partner machine: it buffers outgoing and incoming bytes
// (SYNC_BUFFER_MAX each), writes when the stream has room, reads in chunks,
// cuts the input into blocks, answers status, ping and data blocks, and closes
// itself on errors. Received data wait while the owner's host pauses receiving
// (a modal session, the progress window) and are never handled re-entrantly.
//
// Beyond the bare exchange it keeps the connection alive and honest: when
// nothing was sent for pingInterval_ms it sends a ping (which every partner
// answers), while the partner's status has not passed the check it sends its
// own status again at that pace (so a check that failed is tried again with
// the partner's next status), and a partner silent for silentClose_ms is
// closed, so that a machine that vanished does not hold its station.
//
// Received bytes are untrusted, and a partner needs no key to send them: the
// input buffer grows only as data arrive, up to the block whose header it has
// read (its length checked), within what the owner's bounds leave of all the
// bytes held for incomplete blocks; a header claiming more than that closes
// the connection, as do a block not complete by its deadline and a partner
// whose status record has not come by its deadline. Lines a partner can
// repeat at will are written once and their repeats summed up.
class SyncConnection {
public:
    static constexpr int64_t pingInterval_ms = 10'000;
    static constexpr int64_t silentClose_ms = 30'000;

    SyncConnection(ConnectionOwner& owner, std::unique_ptr<ByteStream> stream);
    ~SyncConnection();
    SyncConnection(const SyncConnection&) = delete;
    SyncConnection& operator=(const SyncConnection&) = delete;

    // Starts the connection. A client's partner is always the server (station
    // 1); the server sends its status at once, a client waits for it.
    void open(bool asServer);
    void close();
    // Closes after an error (logged by the caller); the partner goes offline.
    void closeWithError(const QString& error);

    // Encrypts the content and queues the block: 0, or -1 when it is refused
    // (too large, the output buffer full, the connection closed). digest
    // (when given) receives the payload's digest.
    int sendBlock(const QByteArray& content, uint32_t bef, uint32_t recId, uint32_t changetime, uint32_t sendtime,
                  uint32_t fileId, const QString& label, uint32_t* digest = nullptr);
    // Queues an encoded block: 0, or -1 when refused.
    int sendCommand(const QByteArray& block);
    enum class Refusal { None, TooLarge, BufferFull, Closed };
    Refusal lastRefusal() const { return lastRefusal_; }

    // Stream events.
    void readable();
    void writable();
    void streamError(const QString& error);
    void streamEnded();

    // The pace of pings, status resends, the silence close and the deadlines;
    // handles input that waited. Called about every second.
    void idleCheck();

    // Handles the blocks at the front of the bytes: the number of bytes
    // consumed, 0 when the front must wait for more.
    int64_t parseCommandData(const uint8_t* data, int64_t n);

    bool isOpen() const { return isOpen_; }
    bool statusOk() const { return statusOk_; }
    void setStatusOk(bool ok) { statusOk_ = ok; }
    bool hasSpaceAvailable() const { return hasSpaceAvailable_; }
    void setHasSpaceAvailable(bool on) { hasSpaceAvailable_ = on; }
    int64_t noSpaceMsec() const { return noSpaceMsec_; }
    bool wrongFileId() const { return wrongFileId_; }
    int64_t clientNo() const { return clientNo_; }
    void setClientNo(int64_t n) { clientNo_ = n; }
    const QString& clientName() const { return clientName_; }
    void setClientName(const QString& n) { clientName_ = n; }
    int64_t syncId() const { return syncId_; }
    void setSyncId(int64_t id) { syncId_ = id; }
    bool isServerSide() const { return server_; }
    int64_t outputBuffered() const { return outputBuffer_.size(); }
    int64_t inputBuffered() const { return inputBuffer_.size(); }
    // What the input holds or has claimed for the block at its front.
    int64_t inputHeld() const { return std::max<int64_t>(claim_, inputBuffer_.size()); }
    const QString& peerAddress() const { return address_; }
    // The last status check failure reported for this connection (so a retry
    // that fails the same way says nothing new).
    QString& reportedCheckFailure() { return reportedCheckFailure_; }

private:
    void processInput();
    void processOutput();
    void parseCommandsInBuffer();
    void handleBlock(const SyncBlockHeader& h, const uint8_t* payload);
    void sendStatus(uint32_t bef, uint32_t recId, uint32_t changetime, uint32_t sendtime, const QString& label);
    void answer(const SyncBlockHeader& h, uint32_t bef, const QByteArray& content, const QString& label);
    QString label() const;
    // Closes for one of the bounds; the owner says so.
    void drop(const QString& cause, const QString& line);
    // The summary lines of repeats (those due, or all).
    void sayRepeats(bool all);

    ConnectionOwner& owner_;
    std::unique_ptr<ByteStream> stream_;
    bool isOpen_ = false;
    bool server_ = false;
    bool hasSpaceAvailable_ = false;
    int64_t noSpaceMsec_ = 0;
    bool wrongFileId_ = false;
    bool statusOk_ = false;
    QByteArray inputBuffer_;
    QByteArray outputBuffer_;
    QString clientName_;
    int64_t clientNo_ = 0;
    int64_t syncId_ = 0;
    Refusal lastRefusal_ = Refusal::None;
    bool inputWaiting_ = false;    // bytes arrived while receiving was paused
    bool parsing_ = false;
    int64_t lastInput_ms_ = 0;     // bytes last arrived
    int64_t lastOutput_ms_ = 0;    // a block last queued
    int64_t lastStatus_ms_ = 0;    // the own status last sent
    int64_t claim_ = 0;            // bytes of the block at the front of the input, once its header is read
    int64_t claimSince_ms_ = 0;    // that header arrived
    int64_t opened_ms_ = 0;
    int64_t lastIdle_ms_ = 0;      // the last idle check
    bool statusRead_ = false;      // a status record of the partner was decrypted
    RepeatedLines repeats_;
    QString address_;
    bool wrongFileIdReported_ = false;
    QString reportedCheckFailure_;
};
