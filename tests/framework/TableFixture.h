#pragma once
#include "framework/StoreFixture.h"
#include "framework/store/TableStore.h"
#include "core/tables/RecordTableEdit.h"

#include <cstddef>
#include <memory>

// A fixed-size record as the modules have them: the common head, the index
// of its dictionary and its own copy of the Link.
struct TestRecord {
    int32_t disp;
    uint16_t bit;
    uint16_t spare;
    int32_t dicIdx;
    int32_t link;
    int64_t amount;
};
static_assert(sizeof(TestRecord) == 24);

// A table of such records and a store over it.
class TableFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        table.setHolder(&records);
        table.struct_size = sizeof(TestRecord);
        table.growth = 8;
    }
    void TearDown() override
    {
        freeRecordArray(&table);
        StoreFixture::TearDown();
    }
    // A store of n records with Links 1..n, the list not marked changed.
    std::unique_ptr<TableStore> makeStore(int n, const QString& module = QStringLiteral("Buchung"))
    {
        auto s = std::make_unique<TableStore>(module, &table, offsetof(TestRecord, dicIdx), offsetof(TestRecord, link), dicts);
        for (int i = 0; i < n; ++i) s->addListEntry(nullptr, true);
        s->setListChanged(false);
        return s;
    }

    TestRecord* records = nullptr;
    RecordListHeader table;
    Array dicts;
};
