/*
 * Reads an import text line by line into a plan of staged articles and later writes that plan into
 * the article list. The reader only looks things up in the articles and persons; what it can't use
 * is noted as refused with the line's number and text. step is called until it returns true, then
 * takePlan hands the plan over, and applyArticleImport is called with the same plan and the same
 * next until it returns true. staged_ maps a case-folded article number to its index in the plan,
 * so that later records find the article they add to.
 */
#include "articles/import/ArticleImport.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/DecimalText.h"

#include <QElapsedTimer>

namespace {
QString at(const QStringList& f, int i) { return i < f.size() ? f.at(i) : QString(); }

// Price units by the code of a Datanorm record; 0 for a code that changes nothing.
int64_t priceUnitOfCode(const QString& code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("1")) return 10;
    if (c == QLatin1String("2")) return 100;
    if (c == QLatin1String("3")) return 1000;
    return 0;
}

// A price written in cents, possibly with decimals after them (cut off).
std::optional<int64_t> centsOf(const QString& field)
{
    const std::optional<int64_t> h = importHundredths(field);
    if (!h) return std::nullopt;
    // importHundredths scales by 100, so 1250 comes back as 125000 and ends as 1250 cents.
    return *h / 100;
}
} // namespace

ArticleImportReader::ArticleImportReader(const Articles& arts, const Persons& pers, QByteArray bytes,
                                         const ArticleImportOptions& options)
    : arts_(arts), pers_(pers), bytes_(std::move(bytes)), options_(options)
{
    plan_.kind = options.kind;
    // Only the Standard kind can ask for fresh numbers; the other kinds find their articles by
    // number.
    plan_.newNumbers = options.kind == ArticleImportKind::Standard && options.newNumbers;
    const ImportCharset fallback = options.kind == ArticleImportKind::Datanorm ? ImportCharset::Cp850 : ImportCharset::Windows1252;
    plan_.charset = options.charset == ImportCharset::Detect ? detectImportCharset(bytes_, fallback) : options.charset;
    lines_ = std::make_unique<ImportLines>(bytes_, plan_.charset);
    // Rehashing a large table would stall a slice: room for one article in two lines.
    staged_.reserve(qsizetype(std::min<qsizetype>(bytes_.count('\n') / 2 + 1, 1 << 22)));
}

ArticleImportReader::~ArticleImportReader() = default;

// Reads at least 32 lines per call unless the input ends, even with a budget of 0; a negative
// budget reads to the end. The end is noticed only by a failing next, so a slice that stops right
// after the last line still returns false and the following call returns true.
bool ArticleImportReader::step(int budgetMs)
{
    if (done_) return true;
    QElapsedTimer clock;
    clock.start();
    // The clock is read every 32 lines: a line takes some microseconds.
    for (int n = 0;; ++n) {
        if (!lines_->next()) {
            done_ = true;
            break;
        }
        readLine();
        if ((n & 31) == 31 && budgetMs >= 0 && clock.elapsed() >= budgetMs) break;
    }
    return done_;
}

double ArticleImportReader::progress() const
{
    return lines_->size() > 0 ? double(lines_->position()) * 1024.0 / double(lines_->size()) : 1024.0;
}

int ArticleImportReader::lineNumber() const { return lines_->number(); }

ArticleImportPlan ArticleImportReader::takePlan()
{
    for (const StagedArticle& a : plan_.articles) (a.existing ? plan_.summary.changed : plan_.summary.added) += 1;
    // The indexes point into the articles that leave with the plan, so the map is emptied too;
    // call this once, after the last step.
    staged_.clear();
    return std::move(plan_);
}

void ArticleImportReader::refuse(const QString& why)
{
    plan_.summary.refused.push_back({lines_->number(), lines_->text(), why});
}

void ArticleImportReader::readLine()
{
    switch (options_.kind) {
    case ArticleImportKind::Standard: readStandard(lines_->text()); break;
    case ArticleImportKind::NumberNamePrice: readNumberNamePrice(lines_->text()); break;
    case ArticleImportKind::Datanorm: {
        // Only the three kinds are read; the others are not decoded at all.
        const char kind = lines_->first();
        if (kind == 'A' || kind == 'B' || kind == 'P') readDatanorm(lines_->text());
        break;
    }
    }
}

// Returns an index and not a reference, because a later push_back may move the articles. A number
// seen before, in whatever case, gives the same article again, so later records overwrite or
// complete it; line and spelling stay those of the first.
int ArticleImportReader::stage(const QString& nr, int line)
{
    const QString folded = nr.toCaseFolded();
    if (auto it = staged_.constFind(folded); it != staged_.constEnd()) return it.value();
    StagedArticle a;
    a.line = line;
    a.nr = nr;
    a.existing = findArtklByNr(arts_, nr);
    plan_.articles.push_back(std::move(a));
    const int idx = int(plan_.articles.size()) - 1;
    staged_.insert(folded, idx);
    return idx;
}

// Columns by index: 0 name, 1 to 3 sale prices, 4 purchase price, 5 and 6 scale thresholds, 7 VAT
// rate, 8 article number, 9 order number, 10 supplier's number, 11 stock, 12 target. A line is
// staged only at the very end, so a refused one leaves nothing behind. Existing numbers are
// refused, so this kind only adds articles.
void ArticleImportReader::readStandard(const QString& text)
{
    const QStringList f = splitImportFields(text, options_.separators);
    StagedArticle a;
    a.line = lines_->number();
    a.name = at(f, 0);
    a.hasName = !a.name.isEmpty();
    // Amounts in hundredths, the thresholds in whole units.
    const int amountFields[] = {1, 2, 3, 4, 11, 12};
    int64_t amounts[6] = {};
    for (int i = 0; i < 6; ++i) {
        const std::optional<int64_t> v = importHundredths(at(f, amountFields[i]));
        if (!v) {
            refuse(QStringLiteral("Feld %1 „%2“ ist keine Zahl").arg(amountFields[i] + 1).arg(at(f, amountFields[i])));
            return;
        }
        amounts[i] = *v;
    }
    for (int i = 0; i < 3; ++i) a.vk[i] = amounts[i];
    a.ek = amounts[3];
    a.bestand = amounts[4];
    a.sollMan = amounts[5];
    for (int i = 0; i < 2; ++i) {
        const std::optional<int64_t> v = importWhole(at(f, 5 + i));
        // The bound keeps the multiplication by 100 below from overflowing.
        if (!v || *v < 0 || *v > INT64_MAX / 100) {
            refuse(QStringLiteral("Staffelmenge „%1“ ist keine ganze Zahl").arg(at(f, 5 + i)));
            return;
        }
        a.threshold[i] = *v * 100;
    }
    // An empty rate keeps the default slot of a new article.
    if (const QString rate = at(f, 7); !rate.trimmed().isEmpty()) {
        const std::optional<int64_t> r = importHundredths(rate);
        // The first slot with the same rate wins; a rate that isn't a number skips the loop and is
        // refused below like an unknown one.
        for (int i = 0; r && i < 7; ++i)
            if (tavo.mwst[i] == *r) {
                a.mwstIdx = i;
                break;
            }
        if (a.mwstIdx < 0) {
            refuse(QStringLiteral("Mwstsatz %1 % ist nicht eingestellt").arg(rate.trimmed()));
            return;
        }
    }
    a.nr = plan_.newNumbers ? QString() : at(f, 8).trimmed();
    a.bestellNr = at(f, 9);
    a.hasBestellNr = !a.bestellNr.isEmpty();
    // A supplier number that finds no person is no error: the article is staged without a
    // supplier.
    if (const QString supplier = at(f, 10); !supplier.isEmpty())
        if (std::optional<Dict> p = pers4KdNr(pers_, supplier)) {
            a.supplier = dicLong(*p, KEY("Link"));
            a.supplierName = persAdrName1Disp(*p, 0);
        }
    if (!a.nr.isEmpty()) {
        const QString folded = a.nr.toCaseFolded();
        if (staged_.contains(folded) || findArtklByNr(arts_, a.nr)) {
            refuse(QStringLiteral("Artikelnummer %1 ist doppelt").arg(a.nr));
            return;
        }
        // This is the index the article gets by the push_back below, so nothing may be staged in
        // between.
        staged_.insert(folded, int(plan_.articles.size()));
    }
    plan_.articles.push_back(std::move(a));
}

void ArticleImportReader::readNumberNamePrice(const QString& text)
{
    const QStringList f = splitImportFields(text, QStringLiteral("\t"));
    const QString nr = at(f, 0).trimmed();
    if (nr.isEmpty()) {
        refuse(QStringLiteral("Die Artikelnummer fehlt"));
        return;
    }
    const std::optional<int64_t> ek = centsOf(at(f, 2));
    if (!ek) {
        refuse(QStringLiteral("Einkaufspreis „%1“ ist keine Zahl").arg(at(f, 2)));
        return;
    }
    StagedArticle& a = plan_.articles[size_t(stage(nr, lines_->number()))];
    a.name = at(f, 1);
    a.hasName = true;
    a.ek = *ek;
}

void ArticleImportReader::readDatanorm(const QString& text)
{
    const QStringList f = splitImportFields(text, QStringLiteral(";"));
    // There is a first character, as readLine passes on only lines beginning with A, B or P.
    const QChar kind = text.at(0);
    if (kind == u'A') {
        const QString nr = at(f, 2).trimmed();
        if (nr.isEmpty()) {
            refuse(QStringLiteral("Die Artikelnummer fehlt"));
            // Forgets the last article, so that a "B" record without a number is refused instead
            // of landing on an earlier article.
            lastA_ = -1;
            return;
        }
        const std::optional<int64_t> price = centsOf(at(f, 9));
        if (!price) {
            refuse(QStringLiteral("Preis „%1“ ist keine Zahl").arg(at(f, 9)));
            lastA_ = -1;
            return;
        }
        lastA_ = stage(nr, lines_->number());
        StagedArticle& a = plan_.articles[size_t(lastA_)];
        a.datanorm = true;
        a.bestellNr = nr;
        a.hasBestellNr = true;
        a.name = at(f, 4) + QLatin1Char('/') + at(f, 5);
        a.hasName = true;
        if (const int64_t pe = priceUnitOfCode(at(f, 7))) a.priceUnit = pe;
        a.unit = at(f, 8);
        a.hasUnit = true;
        // The flag picks the side: 1 is the first sale price, 2 the purchase price; with another
        // flag the price is dropped, though it had to be a number.
        const QString flag = at(f, 6).trimmed();
        if (flag == QLatin1String("1")) a.vk[0] = *price;
        else if (flag == QLatin1String("2")) a.ek = *price;
        a.supplier = options_.supplier;
        a.supplierName = options_.supplierName;
    } else if (kind == u'B') {
        // The record names its article; one without a number belongs to the last "A" record.
        const QString nr = at(f, 2).trimmed();
        int idx = lastA_;
        if (!nr.isEmpty()) {
            const auto it = staged_.constFind(nr.toCaseFolded());
            // Staged articles come first, then the article list: a known article can be completed
            // without an "A" record in the file.
            idx = it != staged_.constEnd() ? it.value() : (findArtklByNr(arts_, nr) ? stage(nr, lines_->number()) : -1);
        }
        if (idx < 0) {
            refuse(nr.isEmpty() ? QStringLiteral("Zusatzdaten ohne Artikel")
                                : QStringLiteral("Keine Stammdaten für Artikel-Nr. %1").arg(nr));
            return;
        }
        StagedArticle& a = plan_.articles[size_t(idx)];
        a.ean = at(f, 4).trimmed();
        a.hasEan = !a.ean.isEmpty();
        a.supplier = options_.supplier;
        a.supplierName = options_.supplierName;
    } else if (kind == u'P') {
        // Up to three prices of nine fields each, starting at fields 2, 11 and 20. A bad block is
        // refused alone and the others are still read.
        for (int block = 0; block < 3; ++block) {
            const int first = 2 + 9 * block;
            bool empty = true;
            for (int i = first; i < first + 9 && empty; ++i) empty = at(f, i).trimmed().isEmpty();
            if (empty) continue;  // a record with fewer than three prices
            const QString nr = at(f, first).trimmed();
            const std::optional<int64_t> price = centsOf(at(f, first + 2));
            if (!price) {
                refuse(QStringLiteral("Preis „%1“ ist keine Zahl").arg(at(f, first + 2)));
                continue;
            }
            const auto it = staged_.constFind(nr.toCaseFolded());
            int idx = it != staged_.constEnd() ? it.value() : -1;
            if (idx < 0 && !nr.isEmpty() && findArtklByNr(arts_, nr)) idx = stage(nr, lines_->number());
            if (idx < 0) {
                refuse(QStringLiteral("Keine Stammdaten für Artikel-Nr. %1").arg(nr.isEmpty() ? QStringLiteral("(leer)") : nr));
                continue;
            }
            StagedArticle& a = plan_.articles[size_t(idx)];
            const QString flag = at(f, first + 1).trimmed();
            if (flag == QLatin1String("1")) a.vk[0] = *price;
            else if (flag == QLatin1String("2")) a.ek = *price;
        }
    }
}

ArticleImportPlan planArticleImport(const Articles& arts, const Persons& pers, const QByteArray& bytes,
                                    const ArticleImportOptions& options)
{
    ArticleImportReader reader(arts, pers, bytes, options);
    reader.step(-1);
    return reader.takePlan();
}

namespace {
// Fields the import didn't give are left alone: a negative price or VAT slot, a zero threshold,
// stock or target, and an unset flag such as hasUnit all mean not given. The record is changed
// through the Dict held in made, which is relied on to share its content with the list.
void applyOne(Articles& arts, const StagedArticle& s, bool newNumbers)
{
    std::optional<Dict> made;
    if (s.existing) {
        made = *s.existing;
    } else {
        made = newArtkl(arts, nullptr, true, true);
        if (!made) return;  // the list is full; a message said so
        if (!s.nr.isEmpty()) {
            dicSetString(*made, KEY("ArtklNr"), s.nr);
            arts.store().numberChanged(*made);
        } else if (newNumbers || !made->contains(KEY("ArtklNr"))) {
            // A number the new article already carries is removed first, so that set_artkl_nr
            // starts from a record without one.
            made->remove(KEY("ArtklNr"));
            set_artkl_nr(arts, *made, true);
        }
    }
    Dict& a = *made;
    if (s.hasName) dicSetString(a, KEY("ArtklBezeich"), s.name);
    for (int i = 0; i < 3; ++i)
        if (s.vk[i] >= 0) setArtklVk(a, i, s.vk[i]);
    // Row 0 gets no threshold: the two belong to rows 1 and 2, so a first threshold of 10 in the
    // file becomes 1000 on row 1.
    for (int i = 0; i < 2; ++i)
        if (s.threshold[i] > 0) setArtklVkAnzahl(a, i + 1, s.threshold[i]);
    if (s.ek >= 0) setArtklEk(a, 0, 0, s.ek);
    if (s.hasBestellNr) setLiefString(a, 0, KEY("ArtklBestellNr"), s.bestellNr);
    if (s.priceUnit > 0) {
        dicSetLong(a, KEY("Preiseinheit"), s.priceUnit);
        setLiefLong(a, 0, KEY("ArtklArtklLiefPE"), s.priceUnit);
    }
    if (s.hasUnit) dicSetString(a, KEY("ArtkllEinheit"), s.unit);
    if (s.hasEan) dicSetString(a, KEY("ArtklEAN"), s.ean);
    if (s.mwstIdx >= 0) {
        dicSetLong(a, KEY("MwstIdx"), s.mwstIdx);
        dicSetBool(a, KEY("Euro"), tavo.euro != 0);
    }
    if (s.supplier != 0) {
        setLiefLong(a, 0, KEY("LiefLink"), int64_t(s.supplier));
        if (!s.supplierName.isEmpty()) setLiefString(a, 0, KEY("LiefName"), s.supplierName);
    }
    if (s.bestand > 0) dicSetLong(a, KEY("Bestand"), s.bestand);
    if (s.sollMan > 0) dicSetLong(a, KEY("SollMan"), s.sollMan);
    if (s.datanorm) {
        dicSetBool(a, KEY("Euro"), tavo.euro != 0);
        // Datanorm makes even an existing article a net one; the other kinds touch only new
        // articles, and only by the setting.
        dicSetBool(a, KEY("Netto"), true);
    } else if (!s.existing && prefBool(KEY("DefaultNetto"), false)) {
        dicSetBool(a, KEY("Netto"), true);
    }
    arts.store().setChanged(a);
}
} // namespace

// The caller keeps next, which is advanced before the budget is checked, so the following call
// goes on with the next article and none is written twice. An article that can't be made is passed
// over.
bool applyArticleImport(Articles& arts, const ArticleImportPlan& plan, size_t& next, int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; next < plan.articles.size(); ++n) {
        applyOne(arts, plan.articles[next++], plan.newNumbers);
        if ((n & 31) == 31 && budgetMs >= 0 && clock.elapsed() >= budgetMs) break;
    }
    return next >= plan.articles.size();
}
