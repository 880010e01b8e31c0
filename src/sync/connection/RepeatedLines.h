#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// Lines a partner can make this machine write again and again (a damaged
// header, a refused connection): the first of a kind is written, its repeats
// are counted and said in one summary line when the kind is closed (the
// connection found its next good block, or closed) or after an interval.
class RepeatedLines {
public:
    using Summary = std::function<QString(int64_t repeats)>;

    // Whether the line of this kind is to be written now; a repeat is only
    // counted. summary makes the line that sums up the repeats.
    bool note(const QString& kind, int64_t now_ms, const Summary& summary);
    // The summary lines of the kinds first written interval_ms ago or more (of
    // every kind with all); those kinds are forgotten, so the next line of
    // one is written whole again.
    QStringList take(int64_t now_ms, int64_t interval_ms, bool all);
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        QString kind;
        int64_t since_ms = 0;
        int64_t repeats = 0;
        Summary summary;
    };
    std::vector<Entry> entries_;
};
