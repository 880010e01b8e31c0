#pragma once
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/module/FakturModule.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"
#include "support/Fakes.h"

#include <QDate>
#include <memory>

// Fresh globals, a company with its default persons and an empty documents
// module (its kinds and lists), this machine alone, the documents file in the
// test's data folder.
class DocumentsFixture : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        changeFlags().clearAll();
        setSyncServices(nullptr);
        clearRecordLists();
        pers = std::make_unique<Persons>();
        pers->fillEmptyLists();
        setPersons(pers.get());
        arts = std::make_unique<Articles>();
        setArticles(arts.get());
        module = std::make_unique<FakturModule>();
        module->setUpDefaults();
        module->setFilepath(path());
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        module.reset();
        setArticles(nullptr);
        arts.reset();
        setPersons(nullptr);
        pers.reset();
        changeFlags().clearAll();
        GlobalsFixture::TearDown();
    }
    QString path() const { return dataFolder() + "Fakturierung"; }
    Documents& docs() { return module->docs(); }
    static void setStation(int64_t station) { prefSetLong(KEY("ClientServer"), station); }
    static uint16_t day(int y, int m, int d) { return uint16_t(dayNumberOfQDate(QDate(y, m, d))); }

    // A new document of the kind, with kind dates {kind slot, day} and numbers.
    int addDoc(int kind, std::initializer_list<std::pair<int, uint16_t>> dates = {}, int32_t faktNr = 0,
               int32_t rechNr = 0)
    {
        const int i = newFaktur(docs(), nullptr, nullptr, true);
        FaktRecord* r = docs().record(i);
        r->fStatus = uint16_t(kind);
        for (auto [slot, d] : dates) r->dateOld[slot] = d;
        r->fFakt_nr = faktNr;
        r->setFRech_nr(rechNr);
        markFakturChanged(docs(), i);
        return i;
    }
    // A person of the list with addresses whose Links are 11 and 12 (or more).
    Dict addPerson(const QString& name, int addresses = 2)
    {
        Dict p = newPerson(*pers, nullptr).value();
        Array a = dicArray(p, KEY("PersAdrArray"));
        while (a.size() < addresses) a.append(Value(Dict()));
        for (int i = 0; i < a.size(); ++i) {
            Dict adr = a.at(i).toDict();
            dicSetLong(adr, KEY("Link"), 11 + i);
        }
        persAdrSetString(p, 0, KEY("Name1"), name);
        pers->store().setChanged(p);
        return p;
    }
    // The customer the layout tests print: "Müller GmbH", Hauptstraße 12, 12345 Musterstadt.
    Dict addSampleCustomer()
    {
        Dict c = addPerson(QStringLiteral("Müller GmbH"));
        persAdrSetString(c, 0, KEY("Strasse"), QStringLiteral("Hauptstraße 12"));
        persAdrSetString(c, 0, KEY("PLZ"), QStringLiteral("12345"));
        persAdrSetString(c, 0, KEY("Ort"), QStringLiteral("Musterstadt"));
        pers->store().setChanged(c);
        return c;
    }
    // An article of the list: gross sale price (cents) in its first row, VAT slot, stock target and stock.
    Dict article(const QString& name, int64_t price, int64_t slot = 2, int64_t sollMan = -1, int64_t bestand = 0)
    {
        Dict a = newArtkl(*arts, nullptr, true, true).value();
        dicSetString(a, KEY("ArtklBezeich"), name);
        Dict row;
        dicSetLong(row, KEY("ArtklPreis"), price);
        a.set(KEY("VkArray"), Value(Array{Value(row)}));
        dicSetLong(a, KEY("MwstIdx"), slot);
        dicSetLong(a, KEY("SollMan"), sollMan);
        dicSetLong(a, KEY("Bestand"), bestand);
        arts->store().setChanged(a);
        return a;
    }
    static Link linkOf(const Dict& d) { return dicLong(d, KEY("Link")); }
    // The article as it is now in the list.
    Dict articleNow(const Dict& a) { return arts->store().dict(arts->store().indexOfLink(linkOf(a))); }
    // A line of the article: quantity and gross unit price in hundredths, VAT rate.
    static Dict line(const Dict& article, int64_t quantity, int64_t price, int64_t rate = 1900)
    {
        Dict l;
        dicSetLong(l, KEY("ArtklLink"), linkOf(article));
        dicSetString(l, KEY("ArtklBezeich"), dicString(article, KEY("ArtklBezeich")));
        dicSetLong(l, KEY("ArtklAnzahl"), quantity);
        dicSetLong(l, KEY("FormArtklBrutto"), price);
        dicSetLong(l, KEY("FormArtklMwst"), rate);
        return l;
    }

    // The lines of a document.
    Array lines(int index) { Dict d = docs().dict(index); return dicArray(d, KEY("FormArtklArray")); }

    std::unique_ptr<Persons> pers;
    std::unique_ptr<Articles> arts;
    std::unique_ptr<FakturModule> module;
};
