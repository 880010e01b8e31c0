#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <optional>

class Documents;

// What the line editor computes and stores, apart from its window. It edits
// a working copy of one line of a document: the figures between its actions
// (brutto, mwstproz, ...) and the keys it looks up again (the purchase price
// of the chosen supplier) stay in that copy, and the line in the document is
// written only when the editor stores (OK, Next, Previous). The document is
// named by its Link and found again before every use; the line by its index,
// checked against the dictionary it was at opening.
//
// Amounts are cents, quantities and days hundredths, rates hundredths of a
// percent. `brutto` is the unit price being edited: a gross sale price (net
// when the rate is 0); on a purchase order the purchase price.

// The figures of the price fields.
struct LinePriceFigures {
    int64_t netto = 0, brutto = 0;
    int64_t nettoRabatt = 0, bruttoRabatt = 0;
    QString preiseinheit;  // "PE Vk = 10", empty without a price unit
};

// What the editor's fields hold when it stores.
struct LineFieldValues {
    bool newPage = false;
    QString bezeichnung;
    RichText text;         // empty: the line has none
    int64_t anzahl = 0;    // the quantity field: per day when days are set
    int64_t tage = 0;      // the days field (time-based lines)
    bool noRabatt = false;
    QString bemerkung;
    std::optional<Date> begin, ende;  // the rental period (time-based lines)
};

class LineEdit {
public:
    enum class Opened { Ok, NoDocument, NoLine, NoArticle };
    // Opens on line `index` of document fPos. The missing article is warned
    // about by the lookup; a missing document or line opens nothing either.
    Opened begin(Documents& docs, int fPos, int64_t index, bool newEntry);

    // ---- The working figures
    int64_t brutto = 0;
    bool euro = false;
    int mwstproz = 0;
    int64_t rabattproz1 = 0;
    int64_t tage100l = 0;
    int64_t anzahl100 = 0;
    bool manuell = false;
    bool isEinkauf = false;

    // ---- What the window shows
    Dict& line() { return working_; }
    const Dict& line() const { return working_; }
    const Dict& original() const { return original_; }
    const Dict& article() const { return article_; }
    int64_t index() const { return index_; }
    bool newEntry() const { return newEntry_; }
    Link documentLink() const { return docLink_; }
    // The document's table index now, -1 when it is gone.
    int fPos() const;
    int kind() const { return kind_; }
    bool nettoPresentation() const { return netto_; }
    // Lines of the document now (0 when it is gone).
    int64_t lineCount() const;
    // A text line or a subtotal: no prices, no quantity.
    bool hidesPrices() const;
    bool timeBased() const;
    bool showsInterest() const;
    bool isBundle() const;
    // " Artikel ändern ", " Artikel-Bundle übernehmen ".
    QString title() const;
    // "Artikelnr.: 4711", on a purchase order "Bestellnr.: A-17".
    QString numberText() const;
    // The quantity field: the quantity per day when days are set.
    int64_t fieldQuantity() const;
    // What the fields show of the line (an end date missing is the begin date).
    LineFieldValues fields() const;
    // "%@ / %@": the purchase price of row 0 and the supplier of each entry.
    QStringList supplierItems() const;
    // The five price levels shown on their buttons, and the thresholds "ab 10" of levels 1 to 4.
    int64_t levelPrice(int n) const;
    QString levelThreshold(int n) const;

    // ---- Prices and actions
    // With recompute and no manual price the price is looked up again (and,
    // for a sale, the supplier's purchase price into the working copy).
    // fieldQuantity100 is the quantity field in hundredths.
    LinePriceFigures showWerte(bool recompute, int64_t fieldQuantity100);
    // The figures of brutto as they stand.
    LinePriceFigures figures() const;
    void setVK(int level);
    void setEK(int64_t supplier, int64_t fieldQuantity100);
    void changeMwst(int slot, int64_t netField);
    void changeNetto(int64_t net);
    void changeBrutto(int64_t gross);
    void changeRabatt(int64_t rabatt);
    void changeAnzahl(int64_t quantityField, int64_t daysField);
    // Quick quantity tag + 1; answers what the quantity field shows.
    int64_t setAnzahl(int tag, int64_t daysField);
    // The info text t - 1 of the article (tag t); its text when there is one.
    std::optional<RichText> changeInfotext(int tag);
    // The end a begin date moved to leaves: not before the begin.
    static Date endAfterBegin(const Date& begin, const Date& end);

    // Default interest on `amount` up to `today` (a day number): false with a
    // message when there is no base day (an invoice without its date) or it
    // lies after today; bezeichnung receives the designation.
    bool calcZinsen(int64_t amount, int64_t today, QString* bezeichnung);

    // The article looked up again by the line's Link (after its own dialog
    // ran), with the warning for this document; false when it is gone.
    bool reloadArticle();

    // ---- Storing and leaving
    enum class Stored {
        Written,    // the line took the fields (and the document was marked changed when it changed)
        StayOpen,   // the fields were refused (end before begin): the editor stays
        Gone,       // the document or the line went meanwhile (a message said so)
    };
    Stored collectData(const LineFieldValues& fields);
    // Cancel: a new line is removed again; an existing one was never touched.
    void cancel();

private:
    Documents* docs_ = nullptr;
    // The line in the document now, when it is still the one opened.
    std::optional<Dict> storedLine(int* fPos) const;
    int64_t supplierPE(int64_t supplier) const;

    Link docLink_ = 0;
    int64_t index_ = -1;
    bool newEntry_ = false;
    int kind_ = 0;
    bool netto_ = false;
    Link person_ = 0;
    int64_t bruttoAtOpening_ = 0;
    int mwstAtOpening_ = 0;
    Dict lineAtOpening_;  // the document's own line object
    Dict original_;       // its data at opening
    Dict working_;
    Dict article_;
};
