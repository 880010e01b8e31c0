#pragma once
#include "bookkeeping/Books.h"
#include "bookkeeping/file/BuchModule.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"
#include "framework/StoreFixture.h"

#include <QDate>
#include <QStringList>
#include <memory>

// The lines written into the message window.
class MessageLines : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor&) override { lines.append(text); }
    void bringToFront() override {}
    QStringList lines;
};

// A company's bookkeeping with empty lists: the module of "Buchungen" set up,
// the period open, the main currency Euro and the standard VAT table.
class BooksFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        setMessageWindow(&messages);
        clearRecordLists();
        prefSetLong(KEY("TimeStart"), 0);
        prefSetLong(KEY("TimeEnd"), maxDayNumber);
        tavo.euro = 1;
        module = std::make_unique<BuchModule>();
        module->setUp();
        changeFlags().clearAll();
    }
    void TearDown() override
    {
        module.reset();
        clearRecordLists();
        setMessageWindow(nullptr);
        StoreFixture::TearDown();
    }
    Books& books() { return module->books(); }
    BookingStore& journal() { return books().bookings(); }
    AccountStore& konten() { return books().konten(); }
    AccountGroupStore& gruppen() { return books().gruppen(); }

    static uint16_t day(int y, int m, int d) { return uint16_t(dayNumberOfQDate(QDate(y, m, d))); }

    // An account with a fixed Link; money accounts join group 1, contra accounts group 2.
    int addKonto(int32_t link, uint16_t flags, const QString& name = QString(), int32_t nr = 0)
    {
        KontoRecord r{};
        r.ktoLink = link;
        r.b = flags;
        r.datev_nr = nr ? nr : link;
        r.gruppeLink = (flags & kontoGeldkto) ? 1 : 2;
        r.listPosition = int16_t(konten().count() + 1);
        Dict d;
        dicSetLong(d, KEY("Link"), link);
        dicSetString(d, KEY("Name"), name.isEmpty() ? QStringLiteral("Konto %1").arg(link) : name);
        return konten().newKontoEntry(&r, &d, false);
    }
    // A group with a fixed Link.
    int addGruppe(int32_t link, int16_t geld, int32_t nr)
    {
        ProfitRecord r{};
        r.p_link = link;
        r.geld = geld;
        r.nr = nr;
        Dict d;
        dicSetLong(d, KEY("Link"), link);
        return gruppen().newProfitEntry(&r, &d, false);
    }
    // A rule with its name, final day, interval and last posting (0: never
    // posted), from money account 1 to contra account 25 at 19 %.
    int addRegel(const QString& name, uint16_t date, int interval, int64_t cents, uint16_t lastPosted = 0)
    {
        BuchRecord r{};
        r.date = date;
        r.interval = uint16_t(interval);
        r.wert_brutto = cents;
        r.geldLinkNew = 1;
        r.gegenLinkNew = 25;
        r.umst = 1900;
        r.b_bit = buchEuro;
        Dict d;
        dicSetString(d, KEY("Name"), name);
        const int i = books().rules().newBuchRecord(&r, &d, true);
        if (lastPosted) {
            Dict stored = books().rules().dict(i);
            dicSetLong(stored, KEY("RegelLastBuchDate"), lastPosted);
        }
        return i;
    }
    // A booking with a new Link and its number.
    int addBuchung(uint16_t date, int64_t cents, int32_t geld, int32_t gegen, int16_t umst = 0, int32_t nr = -1,
                   uint16_t bBit = buchEuro)
    {
        BuchRecord r{};
        r.date = date;
        r.wert_brutto = cents;
        r.geldLinkNew = geld;
        r.gegenLinkNew = gegen;
        r.umst = umst;
        r.b_bit = bBit;
        const int i = journal().newBuchRecord(&r, nullptr, true);
        if (i >= 0) journal().setBuchNr(i, nr >= 0 ? nr : journal().nextFreeBuchNr(yearOfDayNumber(date)));
        return i;
    }

    MessageLines messages;
    std::unique_ptr<BuchModule> module;
};
