/*
 * Gives the export tests a fixed day, a document source for forms and a filled-in firm, plus
 * helpers to build data and inspect the written file. customer() returns the Dict that
 * documentOf() links a new document to, so it has to come first. A written file can be examined in
 * two ways: bytesOf() returns it raw for checks on encoding and line ends, while readCsv() passes
 * it to a separate Python process, so quoting is judged by code other than the exporter's.
 */
#pragma once
#include "documents/totals/TotalsFixture.h"

#include "contacts/functions/PersonAddress.h"
#include "documents/export/ExportFirm.h"
#include "documents/module/RealDocumentServices.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

// Documents with customers and the document placeholders in place, and an
// independent reader of the written lists: Python's csv module.
class ExportFixture : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        // Hands out the address of a member, which is valid only while this fixture lives;
        // TearDown takes it back.
        setFormDocumentSource(&source);
        // A fixed day keeps output that contains the current date repeatable, such as the 20240315
        // expected in the BAG head line.
        setToday(QDate(2024, 3, 15));
        firm.dhlName1 = QStringLiteral("Tüftel & Söhne GmbH");
        firm.dhlName2 = QStringLiteral("Versand");
        firm.dhlStreet = QStringLiteral("Am Hafen 3");
        firm.dhlPostcode = QStringLiteral("20457");
        firm.dhlTown = QStringLiteral("Hamburg");
        firm.dhlCountry = QStringLiteral("DEU");
        firm.dhlBillingNumber = QStringLiteral("63312345670101");
        firm.bagNumber = QStringLiteral("4711");
        firm.bagName = QStringLiteral("Tüftel & Söhne");
        firm.bagTelephone = QStringLiteral("040 123456");
    }
    void TearDown() override
    {
        setFormDocumentSource(nullptr);
        TotalsFixture::TearDown();
    }
    // A customer with an invoice address (Link 11) and a delivery address (Link 12).
    Dict customer(const QString& name, const QString& deliveryName = QString())
    {
        Dict c = addPerson(name);
        persAdrSetString(c, 0, KEY("Strasse"), QStringLiteral("Hauptstraße 12"));
        persAdrSetString(c, 0, KEY("PLZ"), QStringLiteral("12345"));
        persAdrSetString(c, 0, KEY("Ort"), QStringLiteral("Musterstadt"));
        // An empty deliveryName falls back to name, so the delivery address has a Name1 either
        // way.
        persAdrSetString(c, 1, KEY("Name1"), deliveryName.isEmpty() ? name : deliveryName);
        persAdrSetString(c, 1, KEY("Strasse"), QStringLiteral("Lagerweg 5"));
        persAdrSetString(c, 1, KEY("PLZ"), QStringLiteral("54321"));
        persAdrSetString(c, 1, KEY("Ort"), QStringLiteral("Köln"));
        pers->store().setChanged(c);
        return c;
    }
    // A document of the customer.
    int documentOf(const Dict& c, int kind = FaktKind::rechnung, std::initializer_list<std::pair<int, uint16_t>> dates = {},
                   int32_t faktNr = 0, int32_t rechNr = 0)
    {
        const int i = addDoc(kind, dates, faktNr, rechNr);
        // The document holds only the link number, so a test can detach it from its customer by
        // overwriting this field.
        rec(i).fPersLink = int32_t(linkOf(c));
        rec(i).set(FaktBit::euro, true);
        return i;
    }

    // The rows of a separated file as Python's csv module reads them
    // ("utf-8-sig", ";"), and whether the file starts with a UTF-8 byte-order mark.
    struct CsvRead {
        bool bom = false;
        std::vector<QStringList> rows;
    };
    static CsvRead readCsv(const QString& path)
    {
        CsvRead out;
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            // ASSERT macros need a void function, hence ADD_FAILURE: the test fails but runs on
            // with no rows, so callers must check the row count before indexing.
            ADD_FAILURE() << "python3 not installed";
            return out;
        }
        // The mark is tested on the raw bytes because utf-8-sig strips it while decoding.
        // strict=True turns malformed quoting into an exception, and json.dumps escapes non-ASCII
        // characters, so the output does not depend on the locale.
        static const char* const script = R"PY(
import csv, json, sys
raw = open(sys.argv[1], 'rb').read()
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter=';', strict=True))
print(json.dumps({'bom': raw.startswith(b'\xef\xbb\xbf'), 'rows': rows}))
)PY";
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
        // waitForFinished also returns false if Python does not start or takes longer than 60
        // seconds.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "csv reader failed: " << p.readAllStandardError().toStdString();
            return out;
        }
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        out.bom = o.value("bom").toBool();
        for (const QJsonValue& r : o.value("rows").toArray()) {
            QStringList fields;
            for (const QJsonValue& f : r.toArray()) fields.append(f.toString());
            out.rows.push_back(fields);
        }
        return out;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives the same empty array as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    FakturFormSource source;
    ExportFirm firm;
};
