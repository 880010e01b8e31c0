/*
 * Gathers messages in the order they arrive, beside one result code that fail and add can set. The
 * adding methods return the object itself so that calls can be chained, and empty texts are
 * dropped.
 */
#include "core/files/IoResult.h"

#include <algorithm>

IoResult& IoResult::fail(QString message, int code)
{
    // Zero means success and failures are negative, so a code of 0 or 5 becomes -1. A second fail
    // replaces the code.
    code_ = code < 0 ? code : -1;
    if (!message.isEmpty()) messages_.push_back({Level::Failure, std::move(message)});
    return *this;
}

IoResult& IoResult::note(QString message)
{
    if (!message.isEmpty()) messages_.push_back({Level::Note, std::move(message)});
    return *this;
}

IoResult& IoResult::diagnostic(QString message)
{
    if (!message.isEmpty()) messages_.push_back({Level::Diagnostic, std::move(message)});
    return *this;
}

IoResult& IoResult::log(QString line)
{
    if (!line.isEmpty()) log_.append(std::move(line));
    return *this;
}

IoResult& IoResult::add(const IoResult& other)
{
    messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
    log_ += other.log_;
    // The first failure wins here: an own -3 stays -3 when the other result brings -1, though its
    // messages are still taken over.
    if (!other.ok() && ok()) code_ = other.code_;
    return *this;
}

QString IoResult::failureText() const
{
    for (const Message& m : messages_)
        if (m.level == Level::Failure) return m.text;
    return QString();
}

QStringList IoResult::texts() const
{
    QStringList out;
    for (const Message& m : messages_) out.append(m.text);
    return out;
}

void IoResult::silence()
{
    messages_.erase(std::remove_if(messages_.begin(), messages_.end(),
                                   [](const Message& m) { return m.level == Level::Failure; }),
                    messages_.end());
}
