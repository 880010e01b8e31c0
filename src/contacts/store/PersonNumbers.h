#pragma once
#include "core/values/Values.h"
#include "framework/store/NumbersInUse.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

// The customer numbers ("Nr") of the persons that are not deleted, kept beside
// the person array so that numbering a new person, the uniqueness check and
// imports never walk all persons: the integer values in use (with the gaps
// between them as intervals) and the numbers by their case-folded text.
//
// The store tells it of every record that comes, changes or goes (update,
// forget); a lookup checks each candidate against its record, so a record
// changed behind the store's back can be missed but never answered wrongly.
class PersonNumbers {
public:
    void clear();
    // The record's number and deletion as they are now.
    void update(const Dict& person);
    void forget(const Dict& person);

    // The smallest integer value from `from` on that no person uses.
    int64_t firstFreeFrom(int64_t from) const;
    // The highest integer value in use; 0 when none is.
    int64_t highest() const;
    // The persons whose number is `nr` ignoring case, as they were last told
    // (deleted ones are never listed).
    std::vector<Dict> withNumber(const QString& nr) const;

    // The integer value of a number text as its leading decimal digits give it
    // (after blanks and a sign); 0 when there are none.
    static int64_t integerValue(const QString& nr);

private:
    struct Entry {
        Dict person;
        QString raw;     // the number as the record had it when told
        QString folded;  // empty: not listed
        int64_t value = 0;
    };
    void addText(const QString& folded, const Dict& person);
    void removeText(const QString& folded, const Dict& person);

    QHash<const void*, Entry> entries_;               // by record identity
    QHash<QString, std::vector<Dict>> byText_;        // case-folded number -> records
    NumbersInUse values_;                             // the integer values in use
};
