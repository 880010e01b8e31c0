#pragma once
#include "core/values/Values.h"
#include "framework/store/NumbersInUse.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

// The numbers a list gives its records (a person's "Nr", an article's
// "ArtklNr"), kept beside the records so that numbering a new record, the
// uniqueness check and imports never walk the list: the integer values in use
// (with the gaps between them, as runs) and the records by the case-folded
// text of their number. Deleted records and records without a number are not
// listed.
//
// The store tells it of every record that comes, changes or goes (update,
// forget); a lookup checks each candidate against its record, so a record
// changed behind the store's back can be missed but never answered wrongly.
class RecordNumbers {
public:
    explicit RecordNumbers(Key numberKey);

    void clear();
    // The record's number and deletion as they are now.
    void update(const Dict& record);
    void forget(const Dict& record);

    // The smallest integer value from `from` on that no record uses.
    int64_t firstFreeFrom(int64_t from) const;
    // The highest integer value in use; 0 when none is.
    int64_t highest() const;
    // The records whose number is `nr` ignoring case, as they were last told.
    const std::vector<Dict>& withNumber(const QString& nr) const;

    // The integer value of a number text as its leading decimal digits give it
    // (after blanks and a sign), saturated to the 64-bit range; 0 when there are none.
    static int64_t integerValue(const QString& nr);

private:
    struct Entry {
        QString raw;     // the number as the record had it when told
        QString folded;
        int64_t value = 0;
    };
    void removeText(const QString& folded, const Dict& record);

    Key key_;
    QHash<const void*, Entry> entries_;         // by record identity
    QHash<QString, std::vector<Dict>> byText_;  // case-folded number -> records
    NumbersInUse values_;                       // the integer values in use
};
