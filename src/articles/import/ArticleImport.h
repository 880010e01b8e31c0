#pragma once
#include "contacts/import/ImportText.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QHash>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class Articles;
class Persons;

// The article imports: separated text in the standard layout (name, three
// price levels, purchase price, two thresholds, VAT rate, number, order
// number, supplier number, stock, target stock), separated text of number,
// name and purchase price in cents (tab-separated), and a supplier's Datanorm
// price file (records "A" article, "B" extra data, "P" prices; ";"-separated).
//
// Each is read into a plan first (ArticleImportReader, in slices, so that a
// window stays responsive over a file of some hundred thousand articles);
// nothing changes until the plan is applied (applyArticleImport).

enum class ArticleImportKind { Standard, NumberNamePrice, Datanorm };

// What one article of the file sets; -1 (or an unset flag) leaves a value as it is.
struct StagedArticle {
    int line = 0;
    std::optional<Dict> existing;  // the article it changes; none: a new one
    QString nr;                    // empty: the next number is given
    QString name, bestellNr, unit, ean;
    bool hasName = false, hasBestellNr = false, hasUnit = false, hasEan = false;
    bool datanorm = false;         // "Netto" and the currency are set as a price file means them
    int64_t vk[3] = {-1, -1, -1};  // price levels 1 to 3, cents
    int64_t ek = -1;               // purchase row 0 of supplier entry 0, cents
    int64_t threshold[2] = {-1, -1};
    int64_t priceUnit = 0;         // "Preiseinheit" and the entry's price unit; 0 none
    int mwstIdx = -1;
    Link supplier = 0;
    QString supplierName;
    int64_t bestand = -1, sollMan = -1;
};

struct ArticleImportPlan {
    ArticleImportKind kind = ArticleImportKind::Standard;
    ImportCharset charset = ImportCharset::Utf8;
    bool newNumbers = false;
    std::deque<StagedArticle> articles;  // grows without moving what it holds
    ImportSummary summary;
};

struct ArticleImportOptions {
    ArticleImportKind kind = ArticleImportKind::Standard;
    ImportCharset charset = ImportCharset::Detect;
    QString separators = QStringLiteral(";");  // of the standard layout
    bool newNumbers = false;                   // of the standard layout
    Link supplier = 0;                         // of a Datanorm file: whose articles they are
    QString supplierName;                      // its name as articles show it
};

// Reads a file into a plan. Refused lines: a field that is no number, a VAT
// rate none of the seven slots has, a number (kept from the file) another
// article or an earlier line has; in a Datanorm file an "A" record without
// number, a "B" record without article, and a price block whose number no
// article has.
class ArticleImportReader {
public:
    ArticleImportReader(const Articles& arts, const Persons& pers, QByteArray bytes, const ArticleImportOptions& options);
    ~ArticleImportReader();
    // Reads lines for about budgetMs milliseconds; true when the file is read.
    bool step(int budgetMs);
    // 0 ... 1024, by the bytes read.
    double progress() const;
    int lineNumber() const;
    ArticleImportPlan takePlan();

private:
    void readLine();
    void readStandard(const QString& text);
    void readNumberNamePrice(const QString& text);
    void readDatanorm(const QString& text);
    int stage(const QString& nr, int line);  // the staged article of the number, staged when new
    void refuse(const QString& why);

    const Articles& arts_;
    const Persons& pers_;
    QByteArray bytes_;
    ArticleImportOptions options_;
    ArticleImportPlan plan_;
    std::unique_ptr<ImportLines> lines_;
    QHash<QString, int> staged_;  // case-folded number -> index in plan_.articles
    int lastA_ = -1;
    bool done_ = false;
};

// The whole file at once (tests and small files).
ArticleImportPlan planArticleImport(const Articles& arts, const Persons& pers, const QByteArray& bytes,
                                    const ArticleImportOptions& options);

// Applies the plan from `next` on for about budgetMs milliseconds (negative:
// to the end): new articles get a Link and their number, changed ones the
// file's values; every article is marked changed. Answers true when the plan
// is applied; `next` tells how far it got. The list is not sorted again.
bool applyArticleImport(Articles& arts, const ArticleImportPlan& plan, size_t& next, int budgetMs = -1);
