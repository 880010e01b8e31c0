/*
 * Keeps one entry per kind of line, so a repeat costs a counter instead of another line; note()
 * adds entries and take() removes those that are due.
 */
#include "sync/connection/RepeatedLines.h"

#include <algorithm>

bool RepeatedLines::note(const QString& kind, int64_t now_ms, const Summary& summary)
{
    for (Entry& e : entries_)
        if (e.kind == kind) {
            ++e.repeats;
            return false;
        }
    entries_.push_back(Entry{kind, now_ms, 0, summary});
    return true;
}

QStringList RepeatedLines::take(int64_t now_ms, int64_t interval_ms, bool all)
{
    QStringList lines;
    // The interval runs from the first line of a kind; repeats do not extend it.
    auto due = [&](const Entry& e) { return all || now_ms - e.since_ms >= interval_ms; };
    for (const Entry& e : entries_)
        if (due(e) && e.repeats > 0) lines << e.summary(e.repeats);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), due), entries_.end());
    return lines;
}
