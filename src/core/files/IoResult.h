#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// What reading or writing a file came to: success, or a failure with the
// message the user is to see. The layers that touch files (files, ciphers, the
// data-file container, settings and text files, the record modules) never open
// a box themselves: they return this, and the caller shows it once the work has
// ended (showResult), so that no modal box opens while a file is half written.
class [[nodiscard]] IoResult {
public:
    enum class Level {
        Failure,     // the operation failed: shown
        Note,        // the operation went on: shown afterwards
        Diagnostic,  // shown only with the diagnostic switch "Master"
    };
    struct Message {
        Level level;
        QString text;  // German; "|" breaks the line as in errBox
    };

    IoResult() = default;  // success
    // A failure with its message; an empty message is a quiet failure (a missing file).
    static IoResult failure(QString message, int code = -1) { return IoResult().fail(std::move(message), code); }

    bool ok() const { return code_ == 0; }
    // 0, or the negative result the operation gives (-1, -3, ...).
    int code() const { return code_; }

    IoResult& fail(QString message, int code = -1);
    IoResult& note(QString message);
    IoResult& diagnostic(QString message);
    // A line for the protocol at error level; never shown in a box.
    IoResult& log(QString line);
    // Takes over the messages and protocol lines of another result, and its failure.
    IoResult& add(const IoResult& other);

    const std::vector<Message>& messages() const { return messages_; }
    const QStringList& logLines() const { return log_; }
    // The text of the failure, or an empty text.
    QString failureText() const;
    // Every message's text, in order (for the protocol and for tests).
    QStringList texts() const;
    // Drops the failure's message (it was shown already), keeping the failure.
    void silence();

private:
    int code_ = 0;
    std::vector<Message> messages_;
    QStringList log_;
};

// A value read from a file together with how the read went.
template <class T>
struct IoValue {
    T value{};
    IoResult result;
};
