#pragma once
#include "contacts/neighbours/CalendarBridge.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/DocumentServices.h"

#include <QStringList>
#include <vector>

// The calendar as the person dialog meets it: every event asked for, an id given to each new one.
class FakeCalendar : public CalendarBridge {
public:
    bool saveAppointment(Dict& record, const Appointment& a) override
    {
        calls.push_back(a);
        const QString had = dicString(record, a.idKey);
        if (a.start && had.isEmpty()) {
            dicSetString(record, a.idKey, QStringLiteral("event-%1").arg(calls.size()));
            return true;
        }
        if (!a.start && !had.isEmpty()) {
            record.remove(a.idKey);
            return true;
        }
        return false;
    }
    std::vector<Appointment> calls;
};

// Documents as dictionaries with a Link; a change marking is counted.
class FakeDocuments : public InertDocumentServices {
public:
    int64_t documentCount() override { return int64_t(docs.size()); }
    Dict documentDictionary(int64_t i) override { return i >= 0 && i < int64_t(docs.size()) ? docs[size_t(i)] : Dict(); }
    void markFakturChanged(Dict& d) override { marked << dicString(d, KEY("Name")); }
    Dict add(int64_t link)
    {
        Dict d;
        dicSetLong(d, KEY("Link"), link);
        docs.push_back(d);
        return d;
    }
    std::vector<Dict> docs;
    QStringList marked;
};
