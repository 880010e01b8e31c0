#pragma once
// A form run over one line with the company's persons and articles, for the
// tables of the placeholder families.
#include "forms/FormsTestSupport.h"

#include "articles/store/Articles.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"

#include <QDate>
#include <functional>
#include <memory>

class PlaceholderFixture : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        pers = std::make_unique<Persons>();
        pers->fillEmptyLists();
        setPersons(pers.get());
        arts = std::make_unique<Articles>();
        setArticles(arts.get());
        prefSetObject(KEY("SymbolEuro"), Value("EUR"));
        prefSetObject(KEY("SymbolCHF"), Value("CHF"));
        prefSetDouble(KEY("EuroFaktor"), 1.08);
        tavo.euro = 1;
        lay.currencyMode = true;
        setToday(QDate(2026, 3, 1));
    }
    void TearDown() override
    {
        clearRecordContext();
        setArticles(nullptr);
        arts.reset();
        setPersons(nullptr);
        pers.reset();
        FormsFixture::TearDown();
    }
    static uint16_t day(int y, int m, int d) { return uint16_t(dayNumberOfQDate(QDate(y, m, d))); }

    // A person of the list with the addresses given (each gets the Link 11, 12, ...).
    Dict addPerson(const QString& nr, std::initializer_list<Dict> addresses)
    {
        Dict p = newPerson(*pers, nullptr).value();
        dicSetString(p, KEY("Nr"), nr);
        pers->store().numberChanged(p);
        Array a;
        int64_t link = 11;
        for (const Dict& adr : addresses) {
            Dict copy = adr.deepCopy();
            dicSetLong(copy, KEY("Link"), link++);
            a.append(Value(copy));
        }
        p.set(KEY("PersAdrArray"), Value(a));
        return p;
    }

    // Starts a run over the line; the record context and the line values are set after it.
    void startLine(const QString& line) { start(QStringLiteral("#X") + line + QStringLiteral("\n")); }
    // The text of the one row of the started line, items joined.
    QString placeLine()
    {
        if (place_row(QStringLiteral("#X"), missingReport, 61, -1) != 0 || rows.size() != 1) return QStringLiteral("(kein Row)");
        return rowTexts(rows).first();
    }

    struct Case {
        const char* line;
        QString text;
        std::function<void()> setup = {};
    };
    // Each case on a fresh fixture and run, its records made by `prepare`
    // and changed by the case's own setup.
    void runCases(const std::vector<Case>& cases, const std::function<void()>& prepare)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            TearDown();
            SetUp();
            startLine(QString::fromUtf8(c.line));
            prepare();
            if (c.setup) c.setup();
            EXPECT_EQ(placeLine().toStdString(), c.text.toStdString());
        }
    }

    std::unique_ptr<Persons> pers;
    std::unique_ptr<Articles> arts;
};
