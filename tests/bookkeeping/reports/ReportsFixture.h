#pragma once
#include "bookkeeping/BooksFixture.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RunGuards.h"
#include "forms/rows/FormRows.h"

#include <QStringList>
#include <functional>

// Books with the company's data folder for the report forms, the VAT table
// 0, 7 and 19 % in its first slots and the period of the year 2025.
class ReportsFixture : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        useDataFolder(dataFolder());
        const int16_t rates[7] = {0, 700, 1900, 240, 760, 1000, 2000};
        std::copy(std::begin(rates), std::end(rates), tavo.mwst);
        prefSetLong(KEY("TimeStart"), day(2025, 1, 1));
        prefSetLong(KEY("TimeEnd"), day(2025, 12, 31));
        prefSetLong(KEY("AktJahr"), 2025);
        prefSetLong(KEY("Zeitraum"), 17);
        prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Malerbetrieb Sommer")));
    }

    // The text lines a form places when `place` writes its rows (empty lines left out).
    QStringList placed(const QString& form, const std::function<int()>& place, int* result = nullptr)
    {
        const RichText text(form);
        FormRows rows;
        TextOutGuard out;
        if (loadFormat(rows, QString(), QStringLiteral("Test"), -1, &text, false).result < 0) return {QStringLiteral("?")};
        const int r = place();
        if (result) *result = r;
        QStringList lines;
        for (const QString& l : out.text().split(QLatin1Char('\n'))) {
            const QString t = l.simplified();
            if (!t.isEmpty()) lines << t;
        }
        return lines;
    }

    void setMarked(int account) { konten().record(account)->bit |= recordMark; }
};
