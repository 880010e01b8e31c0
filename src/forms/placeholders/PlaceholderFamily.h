#pragma once
#include "forms/placeholders/PlaceholderCall.h"

#include <QByteArray>
#include <QList>

// One family of placeholder names (general, persons, articles, documents,
// bookings, accounts, account groups, profit statement, depreciation). The
// families of the record modules plug in when their libraries start.
class PlaceholderFamily {
public:
    virtual ~PlaceholderFamily() = default;
    // Matches the placeholder; on a match the value is in call.result (or an
    // item in lay.itemOverride), call.consumed and call.column are set.
    virtual bool put(PlaceholderCall& call) = 0;
    // The names without "<", in the order they are tried.
    virtual QList<QByteArray> names() const = 0;
};

// The families in the order they are tried; each is asked only while its
// records are set in the record context.
enum class FamilySlot {
    General,       // always
    Persons,       // pers, pers2 or pers3 set
    Articles,      // artkl set
    Documents,     // f_pos >= 0
    Bookings,      // buch or regel >= 0
    Accounts,      // konto >= 0
    AccountGroups, // gruppe >= 0
    Profit,        // always
    Depreciation,  // afa >= 0
    Count
};

// Installs a family in its slot (nullptr puts back the built-in one: the
// general, person, article and document families are the engine's own).
void setPlaceholderFamily(FamilySlot slot, PlaceholderFamily* family);
PlaceholderFamily* placeholderFamily(FamilySlot slot);
