#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// The unsaved-changes flags of the lists and windows, by window name
// ("Buchung", "Regel", "PersonGroupBox", ...). Every record change sets its
// list's flag; a successful write of the list's file clears it.
class ChangeFlags {
public:
    bool listChanged(const QString& window) const { return flags_.value(window, false); }
    void setListChanged(const QString& window, bool changed) { flags_[window] = changed; }
    bool anyChanged(const QStringList& windows) const;
    void clear(const QStringList& windows);
    void clearAll() { flags_.clear(); }

private:
    QHash<QString, bool> flags_;
};

ChangeFlags& changeFlags();
