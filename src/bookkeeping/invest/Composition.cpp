/*
 * Keeps the securities held by the funds and works out how much of each the user owns through
 * them. The import stores a fund's weight in each security under a key made from the fund's
 * position, and calcSum later multiplies these weights by the balances of the fund accounts, so
 * both must use compositionWeightKey. The sums are only as fresh as the last calcSum, which has to
 * run again after an import or a change of balance. Records, groups and the total live in
 * containers of the attached root, so attach comes before all other work.
 */
#include "bookkeeping/invest/Composition.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/units/DecimalText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
// Makes sure that the key holds a container of the wanted kind. A missing value, or one of the
// other kind, is replaced by an empty container. Only the dictionary is returned; for an array the
// result is an empty Dict, which attach ignores.
Dict arrayOwner(Dict& root, Key key, bool dict)
{
    Value* v = root.find(key);
    if (!v || (dict ? !v->isDict() : !v->isArray())) {
        root.set(key, dict ? Value(Dict()) : Value(Array()));
        v = root.find(key);
    }
    return dict ? v->toDict() : Dict();
}

// The locale is fixed, so the text does not depend on the system's settings: 1234.5 gives
// "1.234,50".
QString germanNumber(double v) { return QLocale(QLocale::German, QLocale::Germany).toString(v, 'f', 2); }
} // namespace

QString CompositionRecords::searchText(const Dict& record) const
{
    // The blank keeps a search from matching across the end of the name and the start of the
    // country.
    return dicString(record, KEY("Name")) + QLatin1Char(' ') + dicString(record, KEY("Land"));
}

CompositionStore::CompositionStore() : groups_(QStringLiteral("CompositionGroupBox"))
{
    // Both stores raise the same flag, so a change to a record or to a group marks the one list as
    // changed.
    records_.setChangeFlag(QStringLiteral("Composition"));
    records_.setSetDeleteFlag(true);
    groups_.setChangeFlag(QStringLiteral("Composition"));
    groups_.setSetDeleteFlag(true);
    groups_.setSyncOrder(true);
}

void CompositionStore::attach(const Dict& root)
{
    root_ = root;
    // The containers must exist in the root before the stores are given them below.
    arrayOwner(root_, KEY("CompositionArray"), false);
    arrayOwner(root_, KEY("CompositionGroupArray"), false);
    baseDic_ = arrayOwner(root_, KEY("CompositionBaseDic"), true);
    records_.setRoot(root_);
    groups_.setRoot(root_);
    records_.setData(dicArray(root_, KEY("CompositionArray")));
    groups_.setData(dicArray(root_, KEY("CompositionGroupArray")));
    attached_ = true;
}

double CompositionStore::vermoegen() const { return dicDouble(baseDic_, KEY("vermoegen")); }

Key compositionWeightKey(int position) { return Key(QStringLiteral("WKN%1").arg(position)); }

int compositionFundPosition(const QString& fileName, const InvestSettings& settings)
{
    // Names shorter than six characters never match, nor does a configured number of another
    // length. The list counts from 0 and the result from 1, which leaves 0 free for "none": a
    // match with fundNumbers[2] gives 3.
    const QString prefix = fileName.left(6);
    if (prefix.size() < 6) return 0;
    for (int n = 0; n < settings.fundNumbers.size() && n < InvestSettings::fundCount; ++n)
        if (!settings.fundNumbers[n].isEmpty() && prefix.compare(settings.fundNumbers[n], Qt::CaseInsensitive) == 0)
            return n + 1;
    return 0;
}

int searchComposition(const DictStore& records, const QString& isin, const QString& ticker, const QString& name)
{
    // All three tests run on one record before the next is looked at, so an earlier record with
    // the same name wins over a later one with the same ISIN.
    for (int i = 0; i < records.count(); ++i) {
        if (records.isDeleted(i)) continue;
        const Dict d = records.dict(i);
        if (!isin.isEmpty() && dicString(d, KEY("ISIN")) == isin) return i;
        if (!ticker.isEmpty() && dicString(d, KEY("Ticker")) == ticker) return i;
        if (dicString(d, KEY("Name")).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

CompositionImport importCompositionText(CompositionStore& store, const QString& text, int position)
{
    CompositionImport result;
    if (position < 1 || position > InvestSettings::fundCount) return result;
    const Key weightKey = compositionWeightKey(position);
    DictStore& records = store.records();
    // The files are separated by ";"; the user's separator for other imports stays.
    const QString separator = g.listSeparator;
    g.listSeparator = QStringLiteral(";");
    progressWindow().showTimebar(QStringLiteral("Importiere Composition"), 0);
    // CR LF leaves an empty piece between the two characters, which the loop skips without
    // counting it.
    const QList<QStringView> lines = QStringView(text).split(QRegularExpression(QStringLiteral("[\r\n]")));
    int lineNo = 0;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString line = lines[l].toString();
        if (line.trimmed().isEmpty()) continue;
        // Counted before the weight is checked, so a skipped header line takes number 1 and the
        // first security gets "Pos" 2.
        ++lineNo;
        if (l % 200 == 0) progressWindow().doTimebar(1024.0 * double(l) / double(lines.size()));
        TextRange range{0, line.size()};
        Dict fields;
        // The order of the keys is the order of the columns in the file, as the range goes on from
        // one field to the next.
        const Key keys[] = {KEY("ISIN"),   KEY("Ticker"), KEY("Name"),   KEY("Gewicht"), KEY("Land"),
                            KEY("Währung"), KEY("Klasse"), KEY("Sektor"), KEY("Börse")};
        for (Key k : keys) parseQuotedField(line, range, fields, k);
        const QString weightText = dicString(fields, KEY("Gewicht"));
        // The fields may become the new record, which keeps its weight only under the fund's own
        // key.
        fields.remove(KEY("Gewicht"));
        if (!weightText.trimmed().isEmpty() && !readEntireDecimal(weightText, u"%")) {
            ++result.skipped;
            continue;
        }
        const double weight = decimalToDouble(weightText);
        ++result.lines;
        const QString isin = dicString(fields, KEY("ISIN"));
        const QString ticker = dicString(fields, KEY("Ticker"));
        const int found = searchComposition(records, isin, ticker, dicString(fields, KEY("Name")));
        if (found >= 0) {
            Dict d = records.dict(found);
            // A known record keeps what it has, and only an empty ISIN or ticker is filled in. The
            // weight is set and not added, so importing the same file again does not double it.
            if (dicString(d, KEY("ISIN")).isEmpty()) dicSetString(d, KEY("ISIN"), isin);
            if (dicString(d, KEY("Ticker")).isEmpty()) dicSetString(d, KEY("Ticker"), ticker);
            dicSetDouble(d, weightKey, weight);
            records.setChanged(found);
            ++result.merged;
            continue;
        }
        dicSetLong(fields, KEY("Pos"), lineNo);
        dicSetDouble(fields, weightKey, weight);
        records.adoptListEntry(fields, true);
        ++result.added;
    }
    // No return stands between the change of the separator and this line; a new one in between
    // would have to restore it too.
    g.listSeparator = separator;
    progressWindow().hideTimebar(QStringLiteral("Datei ist einsortiert"));
    return result;
}

bool CompositionSums::calcSum(CompositionStore& store, const Books& books, const InvestSettings& settings)
{
    const AccountStore& konten = books.konten();
    // Indexed from 0, while the weight keys count from 1; hence the n - 1 where the two meet.
    std::vector<int64_t> value(InvestSettings::fundCount, 0);
    std::vector<bool> found(InvestSettings::fundCount, false);
    for (int n = 0; n < InvestSettings::fundCount && n < settings.fundNumbers.size(); ++n) {
        const QString& wkn = settings.fundNumbers[n];
        if (wkn.isEmpty()) continue;
        for (int i = 0; i < konten.count(); ++i) {
            const KontoRecord* r = konten.record(i);
            if (!r || (r->bit & recordDeleted) || dicString(konten.dict(i), KEY("WKN")) != wkn) continue;
            value[size_t(n)] = r->stand / 100;
            found[size_t(n)] = true;
            // The first account with the number counts; later ones with the same number are not
            // added.
            break;
        }
    }
    int64_t vermoegen = 0;
    for (int64_t v : value) vermoegen += v;
    dicSetDouble(store.baseDic_, KEY("vermoegen"), double(vermoegen));

    DictStore& records = store.records();
    for (int i = 0; i < records.count(); ++i) {
        Dict d = records.dict(i);
        int64_t summe = 0;
        for (int n = 1; n <= InvestSettings::fundCount; ++n) {
            const Value* w = d.find(compositionWeightKey(n));
            if (!w || !w->isNumber()) continue;
            // Cut after every fund, so small parts are lost on the way: 1.25 % of 1000 gives 12,
            // then 0.75 % of 500 makes 15.75 and so 15, where the uncut sum would be 16.25.
            summe = int64_t(std::trunc(double(summe) + w->toDouble() / 100 * double(value[size_t(n - 1)])));
        }
        dicSetLong(d, KEY("Summe"), summe);
        // Without a total the old share is removed, or a value from an earlier run would stay
        // visible.
        if (vermoegen != 0) dicSetDouble(d, KEY("Prozent"), double(summe) * 100 / double(vermoegen));
        else d.remove(KEY("Prozent"));
    }
    // Only the last configured position decides the result, and with no number configured it is
    // true.
    int last = -1;
    for (int n = 0; n < settings.fundNumbers.size() && n < InvestSettings::fundCount; ++n)
        if (!settings.fundNumbers[n].isEmpty()) last = n;
    return last < 0 || found[size_t(last)];
}

QString compositionGroupNames(const DictStore& groups, const Dict& record)
{
    const Value* v = record.find(KEY("GroupIdxSet"));
    if (!v || !v->isIndexSet()) return QString();
    QStringList names;
    for (uint64_t link : v->toIndexSet().toVector()) {
        // The record holds links and not positions, so each one is looked up here; links to groups
        // that are gone or deleted are left out.
        const int i = groups.indexOfLink(Link(link));
        if (i >= 0 && !groups.isDeleted(i)) names << dicString(groups.dict(i), KEY("Name"));
    }
    return names.join(QStringLiteral(", "));
}

QString compositionInfoLine(const DictStore& records, const std::vector<int>& selected, int64_t shown)
{
    double prozent = 0, summe = 0;
    for (int i : selected) {
        const Dict d = records.dict(i);
        prozent += dicDouble(d, KEY("Prozent"));
        summe += double(dicLong(d, KEY("Summe")));
    }
    // The counts are widened to int64_t for %ld, and %% prints one percent sign.
    return fmt(QStringLiteral("Markiert: %ld    Angezeigt: %ld   Alle: %ld   Prozent: %@%%   Summe: %@   "),
               int64_t(selected.size()), shown, int64_t(records.liveCount()), germanNumber(prozent), germanNumber(summe));
}
