#pragma once
#include "articles/neighbours/ArticleDialogs.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "contacts/ContactsFixture.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/DocumentServices.h"

#include <memory>

// Fresh globals, a company's empty persons and articles, this machine alone,
// the standard VAT table (slot 1 7 %, slot 2 19 %) and Euro as main currency.
class ArticlesFixture : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        arts = std::make_unique<Articles>();
        setArticles(arts.get());
    }
    void TearDown() override
    {
        setArticles(nullptr);
        arts.reset();
        setDocumentServices(nullptr);
        ContactsFixture::TearDown();
    }

    // A new article of the list with its name (and a number when given).
    Dict article(const QString& name, const QString& nr = QString())
    {
        Dict a = newArtkl(*arts, nullptr, true, true).value();
        dicSetString(a, KEY("ArtklBezeich"), name);
        if (!nr.isNull()) dicSetString(a, KEY("ArtklNr"), nr);
        arts->store().setChanged(a);
        return a;
    }
    // A sale price row {price, threshold, customer id, discount}.
    static Value vkRow(int64_t price, int64_t threshold = 0, int64_t customer = 0, double discount = 0)
    {
        Dict r;
        dicSetLong(r, KEY("ArtklPreis"), price);
        dicSetLong(r, KEY("ArtklAnzahl"), threshold);
        dicSetLong(r, KEY("ArtklVkKundenID"), customer);
        dicSetDouble(r, KEY("ArtklVkRabatt"), discount);
        return Value(r);
    }
    static void setRows(Dict& a, std::initializer_list<Value> rows) { a.set(KEY("VkArray"), Value(Array(rows))); }
    static Link linkOf(const Dict& d) { return dicLong(d, KEY("Link")); }
    // A bundle member {article, quantity}.
    static Value member(const Dict& article, int64_t quantity)
    {
        return Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(article))}, {KEY("ArtklAnzahl"), Value::int64(quantity)}});
    }

    // Sets a number in a record held as a value.
    static void setLong(const Value& record, Key key, int64_t v)
    {
        Dict d = record.toDict();
        dicSetLong(d, key, v);
    }

    std::unique_ptr<Articles> arts;
};

// The article dialogs, as the list and the store ask for them, recorded.
class FakeArticleDialogs : public ArticleDialogs {
public:
    bool open(const Dict& a, int64_t disp, bool newEntry, bool modal) override
    {
        opened.push_back({a, disp, newEntry, modal});
        return true;
    }
    void close(const Dict& a) override { closed.push_back(a); }
    bool isOpen(const Dict&) override { return false; }
    struct Open {
        Dict article;
        int64_t disp;
        bool newEntry, modal;
    };
    std::vector<Open> opened;
    std::vector<Dict> closed;
};

// What the articles read of the documents, answered by the test.
class FakeArticleDocuments : public InertDocumentServices {
public:
    bool recalcAuftragBestellt(bool) override
    {
        ++recalcs;
        return false;
    }
    std::unordered_map<int64_t, ArticleFigures> articleSalesFigures(int mode) override
    {
        modes.push_back(mode);
        return figures;
    }
    int64_t documentsHoldingArticles(const std::vector<int64_t>& links) override
    {
        asked = links;
        int64_t n = 0;
        for (int64_t l : links) n += holding.count(l) ? holding.at(l) : 0;
        return n;
    }
    std::unordered_map<int64_t, int64_t> invoicedQuantities(uint16_t from, uint16_t to) override
    {
        window = {from, to};
        return invoiced;
    }
    int64_t frontDocument() override { return front; }
    bool isFaktEntwurf(int64_t) override { return draft; }
    int64_t addArtikelToFakt(int64_t, const Dict& article) override
    {
        if (int64_t(taken.size()) >= acceptLines) return -1;
        taken.push_back(dicLong(article, KEY("Link")));
        return int64_t(taken.size()) - 1;
    }

    int recalcs = 0;
    std::vector<int> modes;
    std::unordered_map<int64_t, ArticleFigures> figures;
    std::unordered_map<int64_t, int64_t> holding;
    std::vector<int64_t> asked;
    std::unordered_map<int64_t, int64_t> invoiced;
    std::pair<int, int> window{-1, -1};
    int64_t front = -1;
    bool draft = true;
    int64_t acceptLines = 1000;
    std::vector<int64_t> taken;
};
