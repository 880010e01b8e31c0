#pragma once
#include "documents/DocumentsFixture.h"
#include "forms/FormsTestSupport.h"

#include "documents/functions/FaktFunctions.h"
#include "documents/totals/FaktSummen.h"
#include "forms/layout/LayState.h"
#include "forms/layout/RecordContext.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"
#include "forms/placeholders/PlaceholderFamily.h"

// Readable failures of row texts.
inline std::string rowsText(const QStringList& rows) { return rows.join(QStringLiteral(" | ")).toStdString(); }

// What a line's row and a VAT row show of the totals, for the tests: unit
// price, discounted unit price, line total, the VAT slot's gross amount, the
// running total, the subtotal and the quantity of the row.
class TotalsProbe : public PlaceholderFamily {
public:
    TotalsProbe() { setPlaceholderFamily(FamilySlot::Profit, this); }
    ~TotalsProbe() override { setPlaceholderFamily(FamilySlot::Profit, nullptr); }
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [](int id, PlaceholderCall& c) {
            switch (id) {
            case 0: putText(c, QString::number(lay.unitPrice)); return true;
            case 1: putText(c, QString::number(lay.discUnitPrice)); return true;
            case 2: putText(c, QString::number(lay.lineTotal)); return true;
            case 3: {
                const std::optional<Dict> d = formDocumentDict();
                putText(c, d ? QString::number(mwstBrutto(*d, int(recordContext.mwstIdx))) : QString());
                return true;
            }
            case 4: putText(c, QString::number(lay.runningTotal)); return true;
            case 5: putText(c, QString::number(lay.subtotal)); return true;
            case 6: putText(c, QString::number(lay.articleQty)); return true;
            }
            return false;
        });
    }
    // The document being laid out.
    static std::optional<Dict> formDocumentDict()
    {
        if (recordContext.f_pos < 0) return std::nullopt;
        return documents().dict(int(recordContext.f_pos));
    }

private:
    NameTable table_{{{"TEIN", 0}, {"TRAB", 1}, {"TGES", 2}, {"TSLOT", 3}, {"TSUM", 4}, {"TTEIL", 5}, {"TQTY", 6}}};
};

// A form with every line kind of the totals, in fixed metrics.
class TotalsFixture : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setUpFormMetrics(dataFolder(), &measurer);
    }
    void TearDown() override
    {
        tearDownFormMetrics();
        clearRecordContext();
        DocumentsFixture::TearDown();
    }
    static QString totalsForm()
    {
        return QStringLiteral("#A1 L <TEIN> <TRAB> <TGES> <TSUM>\n#A2 M <TQTY> <TGES>\n#A3 N <TGES>\n#A4 X\n#T T\n"
                              "#A5 S <TTEIL>\n#R R\n#B1 B1\n#B2 B2\n#B3 B3\n#B4 V <TSLOT>\n#N1 N1\n#N2 N2\n"
                              "#N3 W <TSLOT>\n#N4 N4\n#AZ AZ\n#S SK\n#OS OS\n#G G\n#Y1 Y1\n#Y2 Y2\n#Z Z\n#OZ OZ");
    }
    // Lays the lines and totals of the document out; the texts of the rows.
    QStringList totals(int index, const QString& form = totalsForm())
    {
        rows.clear();
        formTextCopy = formText(form);
        EXPECT_EQ(loadFormat(rows, QString(), QStringLiteral("Test"), -1, &formTextCopy, false).result, 0);
        recordContext.f_pos = index;
        putFaktSummen(docs(), index);
        recordContext.f_pos = -1;
        QStringList out;
        for (const QString& t : rowTexts(rows)) out << t.trimmed();
        return out;
    }
    int64_t slot(int index, int i) { return mwstBrutto(docs().dict(index), i); }
    FaktRecord& rec(int index) { return *docs().record(index); }
    // A document of the kind with the lines.
    int doc(int kind, std::initializer_list<Dict> ls)
    {
        const int i = addDoc(kind);
        Array a = lines(i);
        for (const Dict& l : ls) a.append(Value(l));
        return i;
    }

    FixedMeasurer measurer;
    TotalsProbe probe;
    FormRows rows;
    RichText formTextCopy;
};
