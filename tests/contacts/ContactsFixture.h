/*
 * Gives the contact tests a clean starting state with a new person store registered as the global
 * one, and helpers to add persons and read their numbers. SetUp and TearDown clear the change
 * flags around each test, so no marking leaks into the next.
 */
#pragma once
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/access/PrefAccess.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "support/Fakes.h"

#include <QStringList>

// Fresh globals, a company's empty persons with their default lists, this machine alone.
class ContactsFixture : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        changeFlags().clearAll();
        setSyncServices(nullptr);
        freshPersons();
    }
    void freshPersons()
    {
        pers = std::make_unique<Persons>();
        pers->fillEmptyLists();
        setPersons(pers.get());
    }
    // The global pointer is cleared before the store is destroyed, so nothing can reach it in
    // between.
    void TearDown() override
    {
        setPersons(nullptr);
        pers.reset();
        changeFlags().clearAll();
        GlobalsFixture::TearDown();
    }
    static void setStation(int64_t station) { prefSetLong(KEY("ClientServer"), station); }

    // A new person of the list with its first address's name (and a number when given).
    Dict add(const QString& name1, const QString& nr = QString())
    {
        // A null nr leaves the number that newPerson() set, while an empty but non-null string
        // overwrites it. The person is marked as changed after its fields are set, and the
        // returned dictionary can be edited further by the test.
        Dict p = newPerson(*pers, nullptr).value();
        persAdrSetString(p, 0, KEY("Name1"), name1);
        if (!nr.isNull()) dicSetString(p, KEY("Nr"), nr);
        pers->store().setChanged(p);
        return p;
    }
    QStringList numbers() const
    {
        QStringList out;
        for (const Value& v : pers->persArray()) out << dicString(v.toDict(), KEY("Nr"));
        return out;
    }

    std::unique_ptr<Persons> pers;
};
