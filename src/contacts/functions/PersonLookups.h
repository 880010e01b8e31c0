#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Persons;

// How other subsystems find persons and payment methods. Each takes the
// company's persons (persons()) as its first argument.

// The person with the Link (one hash probe); index receives its place in the
// person list, -1 when none. With warn a missing person is reported once per
// run unless the user silences it: "Person aus Fakturierungssatz <n> ist
// nicht mehr in der Personenliste" for a document number of 0 or more.
std::optional<Dict> pers4Link(Persons& pers, Link link, bool warn = false, int64_t documentNr = -1,
                              int* index = nullptr);

// The newest person that is not deleted, is not `excluded` and has the
// customer number, ignoring case; none for an empty number.
std::optional<Dict> pers4KdNr(const Persons& pers, const QString& nr, const Dict* excluded = nullptr);

// The person whose address serves for address idx of a document: the person
// named by that address's "PersAltKdNr" (then idx becomes 0, its invoice
// address) when there is one, else the person itself. An index past the end becomes 0.
Dict resolvePersAltKdNr(const Persons& pers, const Dict& person, int64_t& idx);

// The payment method with the Link (also a deleted one); when none has it the
// first that is not deleted (-1 asks for that default); none when there is none.
std::optional<Dict> zahlart4Link(const Persons& pers, Link link);

// The customer of an imported web-shop order, or a double of a new person:
// the newest person that is not deleted and not `excluded` whose shop number
// equals the given one ("", "0" and "-1" are none), else whose e-mail of its
// first address equals the given one, else whose display name of its first
// address equals the name (and its street the street, when one is given);
// compared as search keys (upper case, umlauts spelt out, no blanks or
// punctuation, "STRASSE" as "STR"). None when name and e-mail are empty.
std::optional<Dict> findShopPerson(const Persons& pers, const QString& name, const QString& street,
                                   const QString& email, const QString& shopNr, const Dict* excluded = nullptr);

// The search key findShopPerson compares: upper case, umlauts spelt out, no
// blanks or punctuation, "STRASSE" as "STR".
QString shopSearchKey(const QString& text);

// findShopPerson for many lookups in a row (an order import): the same
// answers, without spelling every person's keys out again for each lookup.
// Persons appended to the list are taken in by the next lookup; a person the
// caller changes must be refreshed, and after any other change of the list
// (a person removed) the index is reset.
class ShopPersonIndex {
public:
    explicit ShopPersonIndex(const Persons& pers) : pers_(pers) {}
    // As findShopPerson without `excluded`; index receives the person's place.
    std::optional<Dict> find(const QString& name, const QString& street, const QString& email,
                             const QString& shopNr, int* index = nullptr);
    void refresh(int index);
    void reset();

private:
    struct Entry {
        QString shopNr, mail, name, street;
        bool listed = false;
    };
    void catchUp();
    void enter(int index);
    void leave(int index);

    const Persons& pers_;
    std::vector<Entry> entries_;
    // Key to the places of the persons that have it, ascending.
    QHash<QString, std::vector<int>> byShopNr_, byMail_, byName_;
};
