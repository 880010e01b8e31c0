#pragma once
#include "bookkeeping/Books.h"
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/services/RealBookkeepingServices.h"
#include "documents/DocumentsFixture.h"
#include "documents/booking/FaktBooking.h"

#include <QStringList>
#include <algorithm>
#include <ostream>
#include <tuple>
#include <memory>

// The journal's services with the booking dialog answered by the test: every
// dialog is kept, but the one counted `cancelAt` (1 = the first) is cancelled.
class DialogBookkeeping : public RealBookkeepingServices {
public:
    using RealBookkeepingServices::RealBookkeepingServices;
    bool editBooking(int64_t, const QString& title) override
    {
        titles.append(title.isEmpty() ? QStringLiteral("-") : title);
        return titles.size() != cancelAt;
    }
    QStringList titles;
    int cancelAt = 0;
};

// One booking as the journal holds it.
struct JournalRow {
    int32_t nr;
    uint16_t date;
    int64_t geld, gegen;
    int16_t umst;
    int64_t cents;
    QString name;
    int64_t faktLink;
    bool operator==(const JournalRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const JournalRow& r)
{
    return os << "{nr " << r.nr << ", day " << r.date << ", " << r.geld << " -> " << r.gegen << ", " << r.umst
              << ", " << r.cents << ", \"" << r.name.toStdString() << "\", fakt " << r.faktLink << "}";
}

// A company with documents and its bookkeeping side by side: the default chart
// (money accounts 1 to 10, expense accounts 11 to 24 and 26 to 30, the income
// account 25), the period open, Euro, the documents booking through the
// journal's real services.
class BookingFixture : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        prefSetLong(KEY("TimeStart"), 0);
        prefSetLong(KEY("TimeEnd"), maxDayNumber);
        tavo.euro = 1;
        buch = std::make_unique<BuchModule>();
        buch->setUp();
        books().konten().createDefaultKonten();
        services = std::make_unique<DialogBookkeeping>(books());
        setBookkeepingServices(services.get());
        setToday(QDate(2025, 6, 2));
    }
    void TearDown() override
    {
        setBookkeepingServices(nullptr);
        services.reset();
        buch.reset();
        DocumentsFixture::TearDown();
    }
    Books& books() { return buch->books(); }
    const ProfitTotals& totals() { return books().totals().profit(); }
    int64_t stand(int64_t kontoLink)
    {
        const AccountStore& k = books().konten();
        return k.record(k.findKontoByLink(Link(kontoLink), true))->stand;
    }

    // The journal in its order.
    std::vector<JournalRow> journal()
    {
        std::vector<JournalRow> rows;
        const BookingStore& j = books().bookings();
        for (int i = 0; i < j.count(); ++i) {
            const BuchRecord& r = *j.record(i);
            if (r.bit & recordDeleted) continue;
            rows.push_back({r.buch_nr, r.date, r.geldLinkNew, r.gegenLinkNew, r.umst, r.wert_brutto,
                            dicString(j.dict(i), KEY("Name")), r.b_faktLink});
        }
        std::sort(rows.begin(), rows.end(),
                  [](const JournalRow& a, const JournalRow& b) { return std::tie(a.date, a.nr) < std::tie(b.date, b.nr); });
        return rows;
    }

    // A document of the kind with its VAT slots {slot, gross} and numbers;
    // its "Changed" mark cleared, so that a test sees the booking's.
    int addBookable(int kind, std::initializer_list<std::pair<int, int64_t>> vat, int32_t faktNr, int32_t rechNr,
                    uint16_t date, const QString& name)
    {
        const int i = addDoc(kind, {{kind == FaktKind::bestellung || kind == FaktKind::gutschrift ? kind : 4, date}},
                             faktNr, rechNr);
        Dict d = docs().dict(i);
        int64_t sum = 0;
        for (auto [slot, gross] : vat) {
            setMwstBrutto(d, slot, gross);
            sum += gross;
        }
        dicSetString(d, KEY("Name"), name);
        FaktRecord* r = docs().record(i);
        r->fSum_brutto = sum;
        r->set(FaktBit::euro, true);
        d.remove(KEY("Changed"));
        return i;
    }
    // The payment method of the document grants a cash discount (hundredths of a percent).
    void grantSkonto(int index, int64_t proz)
    {
        Dict z = pers->zahlarten().dict(0);
        dicSetLong(z, KEY("SkontoProz"), proz);
        FaktRecord* r = docs().record(index);
        r->fZahlartLink = int32_t(dicLong(z, KEY("Link")));
        r->set(FaktBit::skonto, true);
    }
    bool changed(int index) { return dicBool(docs().dict(index), KEY("Changed")); }
    int32_t linkOfDoc(int index) { return docs().record(index)->f_link; }

    std::unique_ptr<BuchModule> buch;
    std::unique_ptr<DialogBookkeeping> services;
};
