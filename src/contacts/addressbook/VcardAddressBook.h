#pragma once
#include "contacts/addressbook/VcardFolder.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "core/neighbours/AddressBookServices.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

class Persons;

// One contact of the book as the people picker lists it.
struct BookPerson {
    QString uid;
    QString name;   // as the card shows it (FN)
    QString org;
    QString email;
};
// Lets the user choose people of the book; none when cancelled.
using PeoplePicker = std::function<std::optional<QStringList>(const std::vector<BookPerson>& people, bool several)>;

// The link of the persons with the address book of this machine, a folder of
// vCard files. Each address of a person can be linked to one card: its UID is
// kept under this machine's id key of the address, so every machine of a
// network has its own link. Cards are written at every store of a linked
// person and read back at every load; a card wins when it was changed after
// the exchange that "AbbModified" remembers.
class VcardAddressBook : public AddressBookLink, public AddressBookServices {
public:
    VcardAddressBook();
    ~VcardAddressBook() override;

    // The folder in the settings ("AABFolder"), else the user's contacts folder.
    static QString folderPath();
    static QString defaultFolder();
    // Whether the link is on for this machine ("SyncServerAAB", on a client "SyncClientAAB").
    static bool linkOn();

    void setPeoplePicker(PeoplePicker picker) { picker_ = std::move(picker); }

    // ---- AddressBookLink
    bool available() const override { return true; }
    bool accessGranted(const QString& reason) override;
    bool exportAllAnsprechpartner(Dict& person, bool always, bool withText) override;
    void saveBook() override;
    void syncFromAAB(bool ask) override;
    void linkWithPicker(Dict& person, int64_t address) override;
    void importAAB() override { importPeople(true); }
    void exportAAB(const std::vector<Dict>& marked) override;
    bool clearAABSyncFlags(const std::vector<Dict>& marked) override;

    // ---- AddressBookServices (the offer at the first start)
    bool canImport() override;
    void importAdressbook() override { importPeople(false); }

    // ---- The steps, open to tests
    // Writes one address; answers whether its card was new.
    bool putOne(Dict& person, int64_t idx, bool withText);
    void importPeople(bool ask);
    // The new person of a card, none when the card is linked already.
    std::optional<Dict> importABPerson(const VcardFolder::Entry& entry);
    // The book's categories as person groups, with their members.
    void importAABPersGroups();
    // The book as last read (reads it when the folder changed).
    VcardFolder& book();

private:
    void reload();
    void setCreateAabGroup(const Dict& person, VcardFolder::Entry& entry);
    QStringList groupNamesOf(const Dict& person) const;
    void takeIntoGroup(const QString& uid, int64_t groupLink);

    std::unique_ptr<VcardFolder> book_;
    QString refusedFolder_;
    PeoplePicker picker_;
    struct Written {
        Dict person;
        int64_t idx;
        QString uid;
    };
    std::vector<Written> written_;
};
