#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The feed's message list: "Messages" holding "Message" elements, each with
// "FirstVersion" and "LastVersion" (packed versions in hexadecimal), "RO"
// ("2": the program ends after the message) and "Text", which comes last: the
// decision is made when it ends. A version element a message lacks keeps the
// value of the message before (0 at the start). "RO" does not carry over: a
// message without it never ends the program. Other elements are ignored. A
// document type declaration is refused (no entities but XML's own).
class ClParseXML {
public:
    struct Message {
        QString text;  // "|" a line break, as in every message text; may be empty
        bool quit = false;
    };
    struct Result {
        std::vector<Message> messages;  // those for the running version, in feed order
        QString error;                  // empty when the whole list was read
    };

    explicit ClParseXML(int64_t progVersion) : progVersion_(progVersion) {}
    // The messages read before an error are kept.
    Result parseXML(const QByteArray& data);

private:
    int64_t progVersion_;
    QString level_;
    QString currentStringValue_;
    int64_t firstVersion_ = 0;
    int64_t lastVersion_ = 0;
    QString ro_;
};
