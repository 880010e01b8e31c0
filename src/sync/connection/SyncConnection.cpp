/*
 * Runs one connection: it cuts received bytes into blocks, answers status and ping blocks itself
 * and hands records to the owner. Input goes from readable() through processInput(),
 * parseCommandsInBuffer() and parseCommandData() to handleBlock(); output goes from sendBlock()
 * through sendCommand() to processOutput(). idleCheck() has to be called regularly, since it
 * enforces the deadlines, sends the pings and resumes input that was left waiting. A handler or a
 * failed write can close the connection in the middle of a call, so isOpen_ is tested again after
 * such steps.
 */
#include "sync/connection/SyncConnection.h"

#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "sync/block/BlockCodec.h"
#include "sync/block/BlockParser.h"
#include "sync/connection/ConnectionOwner.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncHost.h"

#include <QtEndian>
#include <algorithm>
#include <cassert>

namespace {
QString sendtimeText(uint32_t sendtime)
{
    const Date d = macSecondsToDate(int64_t(sendtime));
    return dateText(d, 1) + QLatin1Char(' ') + timeText(d, 0);
}

// The form in which a digest goes back as the content of an acknowledgement; little-endian like
// the header fields, whatever the machine's own order.
QByteArray fourBytes(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<uint32_t>(v, b.data());
    return b;
}
} // namespace

SyncConnection::SyncConnection(ConnectionOwner& owner, std::unique_ptr<ByteStream> stream)
    : owner_(owner), stream_(std::move(stream))
{
    assert(stream_ && "inputStream2 != nil && outputStream2 != nil");
    address_ = stream_->peerAddress();
}

SyncConnection::~SyncConnection() = default;

QString SyncConnection::label() const { return fmt(QStringLiteral("Client %ld"), clientNo_); }

// Starts from a clean state, so nothing of an earlier opening leaks into this one.
// wrongFileIdReported_ is left alone on purpose of the reset list: a wrong data file is reported
// once per object, not once per opening.
void SyncConnection::open(bool asServer)
{
    isOpen_ = false;
    hasSpaceAvailable_ = false;
    wrongFileId_ = false;
    statusOk_ = false;
    clientNo_ = 0;
    syncId_ = 0;
    server_ = asServer;
    // Nothing is allocated ahead: the buffers grow as bytes come and go.
    inputBuffer_ = QByteArray();
    outputBuffer_ = QByteArray();
    claim_ = 0;
    statusRead_ = false;
    if (!asServer) clientNo_ = 1;  // the partner of a client is always the server
    isOpen_ = true;
    hasSpaceAvailable_ = stream_->hasSpaceAvailable();
    const int64_t now = owner_.host().msNow();
    lastInput_ms_ = now;
    lastOutput_ms_ = now;
    lastStatus_ms_ = now;
    opened_ms_ = now;
    lastIdle_ms_ = now;
    // The owner learns of the connection before the first status is sent, because a failing write
    // in there would already report it closed. A client sends nothing here and waits for the
    // server's status.
    owner_.connectionOpened(*this);
    if (asServer) sendStatus(BJ_SERVER_STATUS, 0, 0, uint32_t(owner_.host().localSecondsNow()), "Send Server Status");
}

void SyncConnection::close()
{
    owner_.host().log(fmt(QStringLiteral("Client %ld close"), clientNo_));
    closeWithError(QString());
}

// The single way a connection ends. A second call returns at once, so the owner hears of the
// closing once per opening. The text is not used here; callers log their reason before they call.
void SyncConnection::closeWithError(const QString&)
{
    if (!isOpen_) return;
    // Said first, while the connection still counts as open.
    sayRepeats(true);
    isOpen_ = false;
    stream_->close();
    // The memory goes with the connection (a parse under way lets the input go itself).
    claim_ = 0;
    // During a parse, parseCommandsInBuffer() and the handlers below it still hold pointers into
    // this buffer; freeing it here would leave them dangling.
    if (!parsing_) inputBuffer_ = QByteArray();
    outputBuffer_ = QByteArray();
    owner_.connectionClosed(*this);  // still knows whether the partner held its station
    statusOk_ = false;
}

void SyncConnection::drop(const QString& cause, const QString& line)
{
    owner_.noteDropped(*this, cause, line);
    closeWithError(cause);
}

// With all false only the kinds whose interval has passed are summed up; with true every kind is
// closed, as after a good block or at the end.
void SyncConnection::sayRepeats(bool all)
{
    if (repeats_.empty()) return;
    SyncHost& host = owner_.host();
    for (const QString& line : repeats_.take(host.msNow(), owner_.limits().summaryInterval_ms, all))
        host.logError(line);
}

// ---- Sending

void SyncConnection::sendStatus(uint32_t bef, uint32_t recId, uint32_t changetime, uint32_t sendtime,
                                const QString& label)
{
    // Set before the attempt, so that idleCheck() waits a full ping interval even when the block
    // is refused.
    lastStatus_ms_ = owner_.host().msNow();
    sendBlock(owner_.makeStatusData(), bef, recId, changetime, sendtime, 0, label);
}

// Marker, checksum and length are not set here but left to the codec's encode. The return value is
// that of sendCommand(): 0 when the block was queued, -1 when it was refused.
int SyncConnection::sendBlock(const QByteArray& content, uint32_t bef, uint32_t recId, uint32_t changetime,
                              uint32_t sendtime, uint32_t fileId, const QString& label, uint32_t* digest)
{
    SyncBlockHeader h;
    h.bef = bef;
    h.recId = recId;
    h.changetime = changetime;
    h.fileId = fileId;
    h.sendtime = sendtime;
    const QByteArray block = owner_.codec().encode(h, content, digest);
    SyncHost& host = owner_.host();
    if (host.protocol() || host.debug())
        host.log(fmt(QStringLiteral("-> sendBlock Client=%ld bef=%lX recId=%07lX st=%@ len=%ld %@"), clientNo_,
                     int64_t(bef), int64_t(recId), sendtimeText(sendtime), int64_t(block.size() - syncHeaderBytes),
                     label));
    return sendCommand(block);
}

// Takes a block whole or not at all, so the stream never carries a part of a refused one. After
// -1, lastRefusal_ tells a block that can never go (TooLarge) from one that may fit later
// (BufferFull). 0 means queued, not delivered: a write error in processOutput() may even have
// closed the connection by then.
int SyncConnection::sendCommand(const QByteArray& block)
{
    SyncHost& host = owner_.host();
    lastRefusal_ = Refusal::None;
    assert(!block.isEmpty() && "commandLength != 0");
    if (!isOpen_) {
        lastRefusal_ = Refusal::Closed;
        return -1;
    }
    if (block.size() > SYNC_COMMAND_MAX) {
        host.errorLine(fmt(QStringLiteral("Datensatz(%ld Bytes) ist größer als der Sync-Puffer(%d Bytes)"),
                           int64_t(block.size()), int64_t(SYNC_COMMAND_MAX)),
                       true);
        lastRefusal_ = Refusal::TooLarge;
        return -1;
    }
    // With 4,000,000 bytes waiting, a block of 1,000,000 is still taken and one of 1,000,008 is
    // refused.
    if (outputBuffer_.size() + block.size() > SYNC_BUFFER_MAX) {
        host.log(fmt(QStringLiteral("[outputBuffer length](%ld) + commandLength(%ld) > SYNC_BUFFER_MAX(%d)"),
                     int64_t(outputBuffer_.size()), int64_t(block.size()), int64_t(SYNC_BUFFER_MAX)));
        lastRefusal_ = Refusal::BufferFull;
        return -1;
    }
    outputBuffer_.append(block);
    lastOutput_ms_ = host.msNow();
    processOutput();
    return 0;
}

void SyncConnection::processOutput()
{
    if (!isOpen_) return;
    if (!stream_->hasSpaceAvailable()) {
        hasSpaceAvailable_ = false;
        noSpaceMsec_ = owner_.host().msNow();
        if (owner_.host().debug())
            owner_.host().log(fmt(QStringLiteral("processOutput: NoSpaceAvailable noSpaceMsec=%ld"), noSpaceMsec_));
        return;
    }
    hasSpaceAvailable_ = true;
    while (isOpen_ && !outputBuffer_.isEmpty() && stream_->hasSpaceAvailable()) {
        const int64_t n = stream_->write(outputBuffer_.constData(), outputBuffer_.size());
        // The stream had just reported space, so a count of 0 is treated as an error too; going on
        // would risk a loop without progress.
        if (n <= 0) {
            const QString error = stream_->errorText();
            owner_.host().logError(fmt(QStringLiteral("Client %ld write error %@"), clientNo_, error));
            hasSpaceAvailable_ = false;
            closeWithError(error);
            return;
        }
        // The stream may take only part of a block. The rest stays at the front and goes out
        // first, which keeps the blocks whole and in order.
        outputBuffer_.remove(0, qsizetype(n));
    }
    // A buffer that once held large blocks does not keep their memory.
    if (outputBuffer_.isEmpty() && outputBuffer_.capacity() > 4 * SYNC_READ_CHUNK) outputBuffer_ = QByteArray();
}

void SyncConnection::writable()
{
    if (!hasSpaceAvailable_ && owner_.host().debug())
        owner_.host().log(fmt(QStringLiteral("Stream to Client %ld has Space available"), clientNo_));
    hasSpaceAvailable_ = true;
    processOutput();
}

// ---- Receiving

void SyncConnection::streamError(const QString& error)
{
    if (!isOpen_) return;
    owner_.host().logError(fmt(QStringLiteral("Client %ld %@"), clientNo_, error));
    closeWithError(error);
}

void SyncConnection::streamEnded()
{
    // After a close, late events of the stream end at this test and log nothing.
    if (!isOpen_) return;
    owner_.host().log(fmt(QStringLiteral("handleEvent: Client %ld EOF"), clientNo_));
    closeWithError(QString());
}

void SyncConnection::readable()
{
    if (!isOpen_) return;
    // Counts as a sign of life even when the bytes are not read yet.
    lastInput_ms_ = owner_.host().msNow();
    // A handler may let further events in while a parse is under way. Reading then would resize
    // the buffer under the parser's pointers, so the input is only marked and idleCheck() or a
    // later event picks it up.
    if (parsing_ || owner_.host().receivingPaused()) {
        inputWaiting_ = true;
        return;
    }
    processInput();
}

// Reads one chunk at most and parses it. The rest is left to scheduleRead(), so a busy partner
// cannot hold up the event loop.
void SyncConnection::processInput()
{
    inputWaiting_ = false;
    const int64_t buffered = inputBuffer_.size();
    if (buffered >= SYNC_BUFFER_MAX) {
        owner_.host().logError(QStringLiteral("bufferLength == SYNC_BUFFER_MAX"));
        return;
    }
    // A chunk at most, no further than the end of the block whose header was
    // read (a chunk past it when it is small), and only what the other
    // connections leave of the bytes held in all. A block claimed fits by then.
    const int64_t limit = std::max<int64_t>(claim_, SYNC_READ_CHUNK);
    const int64_t room = owner_.limits().maxHeldBytes - owner_.inputHeldElsewhere(*this);
    // With a claim of 250,000 and enough room, reads of 100,000, 100,000 and 50,000 follow, and
    // the last ends exactly at the block's end. Without a claim the buffer is filled to 100,000 at
    // most.
    const int64_t want = std::min({SYNC_BUFFER_MAX - buffered, SYNC_READ_CHUNK, limit - buffered, room - buffered});
    if (want <= 0) {
        inputWaiting_ = true;  // tried again at the next idle check
        return;
    }
    const int64_t need = buffered + want;
    // Capacity doubles to save copying but stops at the limit: for a claim of 1,000,000 and a
    // capacity of 800,000, a need of 900,000 reserves 1,000,000 and not 1,600,000.
    if (inputBuffer_.capacity() < need)
        inputBuffer_.reserve(qsizetype(std::min<int64_t>(limit, std::max<int64_t>(need, 2 * inputBuffer_.capacity()))));
    inputBuffer_.resize(qsizetype(need));
    const int64_t n = stream_->read(inputBuffer_.data() + buffered, want);
    // Cut back to what really arrived; otherwise the unread tail would be parsed as input. An
    // error counts as 0 bytes here and is handled next.
    inputBuffer_.resize(qsizetype(buffered + std::max<int64_t>(n, 0)));
    if (n < 0) {
        const QString error = stream_->errorText();
        owner_.host().logError(fmt(QStringLiteral("Client %ld read error %@"), clientNo_, error));
        closeWithError(error);
        return;
    }
    if (n > 0) parseCommandsInBuffer();
    owner_.inputHandled();
    if (isOpen_ && stream_->bytesAvailable() > 0) stream_->scheduleRead();
}

// Works through all whole blocks in the buffer, then keeps the incomplete rest and records in
// claim_ how many bytes the block at its front will need.
void SyncConnection::parseCommandsInBuffer()
{
    // From here to the end of the loop the buffer must neither grow nor be freed, since `data`
    // points into it; readable(), idleCheck() and closeWithError() respect this flag.
    parsing_ = true;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(inputBuffer_.constData());
    const int64_t n = inputBuffer_.size();
    int64_t at = 0;
    while (isOpen_ && at < n) {
        const int64_t used = parseCommandData(data + at, n - at);
        assert(used <= n - at && "bytesParsed <= [dataToParse length]");
        // 0 means that the front is incomplete and more bytes must come first.
        if (used == 0) break;
        at += used;
    }
    parsing_ = false;
    // A handler may have closed the connection; its buffer is then gone with it.
    if (!isOpen_) {
        inputBuffer_ = QByteArray();
        return;
    }
    const int64_t left = n - at;
    int64_t claim = 0;
    // With fewer than 32 bytes left the length is not known, so nothing is claimed. A complete
    // header with len 1000 claims 1032 bytes.
    if (left >= syncHeaderBytes) {
        // The front is a header whose length was checked: its block is awaited.
        const BlockFind f = findBlock(data + at, left);
        if (f.kind == BlockFind::Kind::Wait) claim = syncHeaderBytes + int64_t(f.header.len);
    }
    // The rest moves into a buffer of its own size, so what the consumed blocks took is given back.
    if (at > 0) inputBuffer_ = left > 0 ? QByteArray(inputBuffer_.constData() + at, qsizetype(left)) : QByteArray();
    // True when another block has come to the front. If nothing was consumed and the claim is the
    // same, it is still the same block, and its deadline keeps running; restarting it would let a
    // trickle of bytes hold the memory for good.
    if (claim > 0 && (at > 0 || claim != claim_)) {
        claim_ = 0;
        claimSince_ms_ = owner_.host().msNow();
        const ConnectionLimits& limits = owner_.limits();
        // The whole block is counted, not just the bytes that are here: with 63,500,000 held
        // elsewhere, a claim of 1,000,032 exceeds 64,000,000 and closes the connection.
        if (owner_.inputHeldElsewhere(*this) + std::max(claim, left) > limits.maxHeldBytes) {
            drop(QStringLiteral("geschlossen: zu viele unvollständige Blöcke"),
                 fmt(QStringLiteral("Client %ld: Block(%ld Bytes) hat keinen Platz mehr, es werden schon %ld Bytes "
                                    "unvollständiger Blöcke gehalten, Verbindung geschlossen"),
                     clientNo_, claim, owner_.inputHeldElsewhere(*this)));
            return;
        }
    }
    claim_ = claim;
}

// Handles one step at the front and returns the bytes to drop, or 0 to wait. Damaged input is
// logged and passed over; it does not close the connection.
int64_t SyncConnection::parseCommandData(const uint8_t* data, int64_t n)
{
    SyncHost& host = owner_.host();
    const BlockFind found = findBlock(data, n);
    switch (found.kind) {
    case BlockFind::Kind::Wait:
        if (host.debug() && n >= syncHeaderBytes && plausibleLength(found.header.len))
            host.log(fmt(QStringLiteral("Datensatz(%ld Bytes) ist noch nicht vollständig übertragen(%ld)"),
                         int64_t(found.header.len), n - syncHeaderBytes));
        return 0;
    case BlockFind::Kind::Skip:
        // Logging stops as soon as the owner declines, but all the skipped bytes are consumed.
        for (int64_t i = 0; i < found.consumed && owner_.logSkippedByte(); ++i)
            host.logError(fmt(QStringLiteral("x(%X) != STARTFL1(AB)"), int64_t(data[i])));
        return found.consumed;
    case BlockFind::Kind::BadLength:
        // The summary may be made much later, so it holds its own copy of the client number, as it
        // was at the first line of this kind.
        if (repeats_.note(QStringLiteral("length"), host.msNow(), [no = clientNo_](int64_t k) {
                return fmt(QStringLiteral("Client %ld: %ld weitere Blöcke mit unmöglicher Länge verworfen"), no, k);
            }))
            host.logError(fmt(QStringLiteral("Client %ld: Block mit unmöglicher Länge %ld verworfen"), clientNo_,
                              int64_t(found.header.len)));
        return found.consumed;
    case BlockFind::Kind::BadChecksum:
        if (repeats_.note(QStringLiteral("checksum"), host.msNow(), [no = clientNo_](int64_t k) {
                return fmt(QStringLiteral("Client %ld: %ld weitere Blöcke mit falscher Prüfsumme verworfen"), no, k);
            }))
            host.logError(fmt(QStringLiteral("checksum2(%lX) != checksum(%lX)"),
                              int64_t(BlockCodec::checksum(data + syncHeaderBytes, found.header.len)),
                              int64_t(found.header.checksum)));
        return found.consumed;
    case BlockFind::Kind::Block:
        handleBlock(found.header, data + syncHeaderBytes);
        return found.consumed;
    }
    return found.consumed;
}

// Decrypts one block and acts on its command. Status and ping blocks are handled at any time;
// everything else needs a partner whose status passed.
void SyncConnection::handleBlock(const SyncBlockHeader& h, const uint8_t* payload)
{
    SyncHost& host = owner_.host();
    const std::optional<QByteArray> content = owner_.codec().decrypt(payload, h.len);
    if (!content) {
        // Another sync key or damaged data: never applied; said once per address in the message window.
        if (repeats_.note(QStringLiteral("decrypt"), host.msNow(), [no = clientNo_](int64_t k) {
                return fmt(QStringLiteral("Client %ld: %ld weitere Blöcke nicht zu entschlüsseln"), no, k);
            }))
            host.logError(fmt(QStringLiteral("Client %ld: Block bef=%lX recId=%07lX nicht zu entschlüsseln"), clientNo_,
                              int64_t(h.bef), int64_t(h.recId)));
        if (owner_.reportUndecryptable(*this)) {
            host.errorLine(fmt(QStringLiteral("Daten von %@ konnten nicht entschlüsselt werden. Bitte prüfen Sie, ob "
                                              "auf beiden Rechnern derselbe Sync-Schlüssel eingetragen ist."),
                               clientName_.isEmpty() ? label() : clientName_),
                           true);
        }
        return;
    }

    // Only blocks that decrypt are listed one by one (anyone can send the others).
    if (host.protocol() || host.debug())
        host.log(fmt(QStringLiteral("<- receiveBlock Client=%ld Bef=%lX recId=%07lX st=%@ len=%ld %@"), clientNo_,
                     int64_t(h.bef), int64_t(h.recId), sendtimeText(h.sendtime), int64_t(h.len),
                     syncResultName(resultOf(h.bef))));
    // Back in step: what was passed over is summed up.
    sayRepeats(true);
    // Noted before the status is checked: a partner that is refused has still sent one, so the
    // status deadline in idleCheck() no longer applies to it.
    if (h.bef == BJ_SERVER_STATUS || h.bef == BJ_CLIENT_STATUS || h.bef == BJ_CLIENT_STATUS + BJ_AKN)
        statusRead_ = true;

    // A status answer carries this machine's own time, so that each side checks the other's clock.
    const uint32_t now = uint32_t(uint64_t(host.localSecondsNow()) & 0xFFFFFFFFu);
    // The opening runs in three steps: the server's status, the client's status in reply, and the
    // server's acknowledgement with its status once more.
    switch (h.bef) {
    case BJ_SERVER_STATUS:
        // The result is not needed here. The check may close the connection, hence the test that
        // follows; if it stays open, the partner gets its answer even after a failed check.
        owner_.checkRemote(*this, *content, h.sendtime);
        if (isOpen_) sendStatus(BJ_CLIENT_STATUS, h.recId, h.changetime, now, "Send Client Status");
        break;
    case BJ_CLIENT_STATUS:
        owner_.checkRemote(*this, *content, h.sendtime);
        if (isOpen_) sendStatus(BJ_CLIENT_STATUS + BJ_AKN, h.recId, h.changetime, now, "Send Server Status");
        break;
    case BJ_CLIENT_STATUS + BJ_AKN:
        // The server's answer to a client's status; a client whose own check
        // failed checks the server again with it.
        if (!statusOk_) owner_.checkRemote(*this, *content, h.sendtime);
        break;
    // Answered without an accepted status, so the connection stays alive while the stations do not
    // match yet.
    case BJ_PING:
        answer(h, BJ_PING + BJ_AKN, QByteArray(4, '\0'), "BJ_PING+BJ_AKN");
        break;
    // Nothing left to do: its arrival already renewed lastInput_ms_ in readable().
    case BJ_PING + BJ_AKN:
        break;
    default: {
        // Records only from a partner whose status passed; the sender tries again later.
        if (!statusOk_) break;
        const uint32_t result = resultOf(h.bef);
        if (result == SYNC_RET_WRONG_FILEID && !wrongFileId_) {
            // The partner's data file is another one: nothing more goes over this connection.
            wrongFileId_ = true;
            if (!wrongFileIdReported_) {
                wrongFileIdReported_ = true;
                host.errorLine(fmt(QStringLiteral("%@ hat eine andere Datei (Falsche Daten-Basis). Es wird nichts mehr "
                                                  "an %@ gesendet, bis die Dateien vom Server auf den Client kopiert "
                                                  "sind und die Verbindung neu aufgebaut ist."),
                                   clientName_.isEmpty() ? label() : clientName_,
                                   clientName_.isEmpty() ? label() : clientName_),
                               true);
            }
            owner_.connectionChanged(*this);
        }
        // Taken over the encrypted payload as it arrived, so it stands for exactly the bytes the
        // partner sent.
        const uint32_t digest = BlockCodec::digest(payload, h.len);
        const int ret = owner_.receiveSyncAll(*this, h, *content, digest);
        if (ret != SYNC_RET_NO_ACK) {
            // Only a block without a result is acknowledged; the answer is its command plus the
            // result. Answering an acknowledgement could make both machines reply to each other
            // without end.
            if (result == 0)
                answer(h, h.bef + uint32_t(ret), fourBytes(digest), "Bef|AKN");
            else
                host.logError(fmt(QStringLiteral("parseCommandData Error bef=%lX ret=%d"), int64_t(h.bef), int64_t(ret)));
        }
        host.requestMenuRedraw();
        break;
    }
    }
}

// Sends the received record id, times and file id back unchanged, so the answer refers to the
// partner's block. The handler before it may have closed the connection, in which case nothing is
// sent.
void SyncConnection::answer(const SyncBlockHeader& h, uint32_t bef, const QByteArray& content, const QString& label)
{
    if (!isOpen_) return;
    sendBlock(content, bef, h.recId, h.changetime, h.sendtime, h.fileId, label);
}

// ---- Keeping alive

void SyncConnection::idleCheck()
{
    if (!isOpen_) return;
    SyncHost& host = owner_.host();
    const ConnectionLimits& limits = owner_.limits();
    const int64_t now = host.msNow();
    const bool paused = host.receivingPaused();
    // Moving the start times along freezes the ages: a block claimed at 8,000 and 2,000 ms old at
    // the check at 10,000 is moved to 13,000 by a paused check at 15,000, and is still 2,000 ms
    // old.
    if (paused) {
        // While this machine reads nothing, the partner's deadlines and its silence wait too.
        claimSince_ms_ += now - lastIdle_ms_;
        opened_ms_ += now - lastIdle_ms_;
        lastInput_ms_ += now - lastIdle_ms_;
    }
    lastIdle_ms_ = now;
    sayRepeats(false);
    if (inputWaiting_ && !parsing_ && !paused) {
        // A paused machine read nothing: the silence is its own, not the partner's.
        lastInput_ms_ = now;
        processInput();
        // Reading may have met an error or dropped the connection.
        if (!isOpen_) return;
    }
    if (!paused && !parsing_) {
        // Bytes that wait here unread are this machine's delay, not the partner's.
        if (claim_ > 0 && now - claimSince_ms_ > limits.blockDeadline_ms && stream_->bytesAvailable() == 0) {
            drop(QStringLiteral("geschlossen: Block nicht rechtzeitig vollständig"),
                 fmt(QStringLiteral("Client %ld: Block(%ld Bytes) nach %ld s nicht vollständig (%ld Bytes), "
                                    "Verbindung geschlossen"),
                     clientNo_, claim_, (now - claimSince_ms_) / 1000, int64_t(inputBuffer_.size())));
            return;
        }
        if (!statusOk_ && !statusRead_ && now - opened_ms_ > limits.statusDeadline_ms) {
            drop(QStringLiteral("geschlossen: kein Status erhalten"),
                 fmt(QStringLiteral("Client %ld: nach %ld s kein Status erhalten, Verbindung geschlossen"), clientNo_,
                     (now - opened_ms_) / 1000));
            return;
        }
    }
    // If the read above found no room, inputWaiting_ is set again and the partner is not blamed
    // for silence.
    if (!paused && !inputWaiting_ && now - lastInput_ms_ > silentClose_ms) {
        drop(QStringLiteral("geschlossen: keine Daten"),
             fmt(QStringLiteral("Client %ld: seit %ld s keine Daten, Verbindung geschlossen"), clientNo_,
                 (now - lastInput_ms_) / 1000));
        return;
    }
    // Until the partner is accepted, the status is repeated in place of a ping, so a mismatch put
    // right in the meantime is noticed without a new connection.
    if (!statusOk_ && now - lastStatus_ms_ >= pingInterval_ms) {
        const uint32_t t = uint32_t(host.localSecondsNow());
        if (server_) sendStatus(BJ_SERVER_STATUS, 0, 0, t, "Send Server Status");
        else sendStatus(BJ_CLIENT_STATUS, 0, 0, t, "Send Client Status");
        return;
    }
    // Each queued block renews lastOutput_ms_, so pings fill only gaps in the sending. A refused
    // ping does not renew it and is tried again at the next check.
    if (now - lastOutput_ms_ >= pingInterval_ms)
        sendBlock(QByteArray(4, '\0'), BJ_PING, 0, 0, uint32_t(host.localSecondsNow()), 0, "BJ_PING");
}
