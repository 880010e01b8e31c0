/*
 * Takes a document out of the program: outputFaktur checks it, gives it its date and numbers, lets
 * the caller's delivery send it, and then either takes the stamps back or does the follow-up work
 * on flags, customer, stock and bookings. It does not know how the document leaves, since the
 * delivery is a callback that gets only the index and the title. The PDF writers at the end are
 * entry points of their own that lay out the document as it stands, so they belong after the
 * numbering.
 */
#include "documents/output/FaktOutput.h"

#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/archive/Archive.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/SyncState.h"
#include "core/units/DayNumbers.h"
#include "documents/booking/FaktBooking.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/functions/FaktTitle.h"
#include "documents/numbering/FaktNumbering.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/stock/OpenOrders.h"
#include "documents/stock/StockQuestions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/totals/FaktLayout.h"
#include "forms/draw/PdfOutput.h"
#include "forms/rows/FormRows.h"

#include <QDir>
#include <QFileInfo>
#include <utility>
#include <vector>

namespace {
// Compared with the archived size in bytes: 2,000,000 still passes, 2,000,001 brings the message.
constexpr int64_t maxSyncedBytes = 2'000'000;

// A network client without a ready connection may give a number twice.
bool notConnectedRefused(const FaktRecord& r)
{
    // A document that already has the numbers its kind needs takes no new one, so printing it
    // again passes without the question.
    const bool numbersDue = r.fFakt_nr == 0 || (r.fRech_nr() == 0 && kindHasRechNr(r.fStatus));
    if (!numbersDue || prefLong(KEY("ClientServer"), 0) < 2 || !prefBool(KEY("WarnNotConnected"), true)) return false;
    if (syncServices().countReadyConnections() > 0) return false;
    return askBox(QStringLiteral("Achtung!||Dieser Rechner ist nicht mit dem Server verbunden.||"
                                 "Faktur-/Rechnungsnummern könnten doppelt vergeben werden."),
                  QStringLiteral("Abbrechen"), QString(), QStringLiteral("Egal"), BoxAnswer::First)
        == BoxAnswer::First;
}

Array linesOf(Documents& docs, int index)
{
    Dict d = docs.dict(index);
    return dicArray(d, KEY("FormArtklArray"));
}

// Lines of a purchase order below the supplier's minimum order quantity: each is
// asked about, and the quantities are raised only when no answer cancelled, so
// that a cancelled output changes no line. False when cancelled.
bool checkMinimumOrders(const Array& lines, Link supplier, bool* raised)
{
    *raised = false;
    std::vector<std::pair<Dict, int64_t>> raise;
    ArticleStore& store = articles().store();
    for (const Value& v : lines.items()) {
        Dict line = v.toDict();
        const int at = store.indexOfLink(Link(dicLong(line, KEY("ArtklLink"))));
        // A line whose article is not in the store has no minimum to compare with and is passed
        // over.
        if (at < 0) continue;
        const Dict article = store.dict(at);
        int64_t entry = -1;
        liefBestellNr(article, supplier, &entry);
        // The entry counts only when it belongs to this supplier; another supplier's minimum must
        // not be applied.
        if (entry < 0 || liefLong(article, entry, KEY("LiefLink")) != int64_t(supplier)) continue;
        const int64_t m = liefLong(article, entry, KEY("ArtklArtklLiefMBM"));
        // The quantity is kept in hundredths, the minimum in whole pieces: a minimum of 10 is
        // compared as 1000, so a line with 750 is asked about and one with 1000 is not. A minimum
        // of 0 or less means there is none.
        if (m <= 0 || dicLong(line, KEY("ArtklAnzahl")) >= m * 100) continue;
        const BoxAnswer a = askBox(QStringLiteral("Mindestbestellmenge für|%1|ist %2")
                                       .arg(dicString(line, KEY("ArtklBezeich")))
                                       .arg(m),
                                   QStringLiteral("Abbrechen"), QStringLiteral("MBM setzen"),
                                   QStringLiteral("Anzahl belassen"), BoxAnswer::Last);
        if (a == BoxAnswer::First) return false;
        if (a == BoxAnswer::Middle) raise.emplace_back(line, m * 100);
    }
    for (auto& [line, qty] : raise) dicSetLong(line, KEY("ArtklAnzahl"), qty);
    *raised = !raise.empty();
    // Also true when nothing was raised; the caller reads raised to learn whether the document
    // changed.
    return true;
}

// What the first output gives a document, to be taken back when its delivery fails.
struct Issued {
    // The day of the current kind, 0 when it had none; putting 0 back makes the next output stamp
    // its own day.
    uint16_t date;
    int32_t faktNr, rechNr;
};

// Both values only move up: LastBuy to a later day, RechStatus to a higher kind. Output of an
// older document therefore leaves them alone, and the store is told only when something was
// written.
void updateCustomer(Documents& docs, int index, PersonStore& store, int personIndex)
{
    const FaktRecord* r = docs.record(index);
    Dict p = store.dict(personIndex);
    bool changed = false;
    const int kind = r->fStatus;
    if (kind == FaktKind::lieferschein || kind == FaktKind::rechnung || kind == FaktKind::bestellung) {
        const int64_t date = r->kindDate();
        if (dicLong(p, KEY("LastBuy")) < date) {
            dicSetLong(p, KEY("LastBuy"), date);
            changed = true;
        }
    }
    // Compares the kinds by their numbers, so this step depends on the order of the FaktKind
    // values.
    if (kind <= FaktKind::letzteMahnung && dicLong(p, KEY("RechStatus")) < kind) {
        dicSetLong(p, KEY("RechStatus"), kind);
        changed = true;
    }
    if (changed) store.setChanged(p);
}
} // namespace

int outputFaktur(Documents& docs, int index, OutputMode mode, int batchPos, const FaktDelivery& deliver)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return -1;
    if (notConnectedRefused(*r)) return -1;
    PersonStore& personStore = persons().store();
    const int personIndex = personStore.indexOfLink(Link(r->fPersLink));
    if (r->fPersLink == 0 || personIndex < 0) {
        errBox(QStringLiteral("|Bitte erst einen Kunden anwählen"));
        return -1;
    }
    const int kind = r->fStatus;
    const Array lines = linesOf(docs, index);
    // A letter may go out without lines; the other kinds need at least one.
    if (lines.isEmpty() && kind != FaktKind::brief) {
        errBox(QStringLiteral("|Im Formular befinden sich keine Artikel"));
        return -1;
    }
    // Asked before any number is given, so a cancelled shortage question uses none up.
    if ((kind == FaktKind::lieferschein || kind == FaktKind::rechnung)
        && fakturLagerOpArray(docs, index, lines, 100, LagerOp::confirmShortage, 0) != 0)
        return -1;
    if (kind == FaktKind::bestellung) {
        bool raised = false;
        if (!checkMinimumOrders(lines, Link(r->fPersLink), &raised)) return -1;
        if (raised) markFakturChanged(docs, index);
    }

    // The date and the numbers are given before the delivery (its title and
    // pages show them) and taken back when nothing went out, so that no
    // invoice number is used up by a cancelled panel.
    FaktRecord* w = docs.record(index);
    // Must be read before the stamping below. A document that already had its date and numbers
    // gets the same values back.
    const Issued before{w->kindDate(), w->fFakt_nr, w->fRech_nr()};
    // The bound guards the index into dateOld. A date already there stays, so only the first
    // output of a kind sets today.
    if (kind < FaktKind::count && w->dateOld[kind] == 0) {
        w->dateOld[kind] = uint16_t(todayDayNumber());
        markFakturChanged(docs, index);
    }
    setFaktNrRechNr(docs, index);
    const QString title = faktTitle(docs, index, kind);
    if (!deliver(index, title)) {
        // Fetched again because the delivery is the caller's code and may have changed the table;
        // the record may even be gone.
        w = docs.record(index);
        // Only a document stamped in this run is written back: a number that went from 0 to 812
        // becomes 0 again, while a failed reprint with equal values is not marked as changed.
        if (w && (w->kindDate() != before.date || w->fFakt_nr != before.faktNr || w->fRech_nr() != before.rechNr)) {
            if (kind < FaktKind::count) w->dateOld[kind] = before.date;
            w->fFakt_nr = before.faktNr;
            w->setFRech_nr(before.rechNr);
            markFakturChanged(docs, index);
        }
        return -1;
    }

    w = docs.record(index);
    // Set only after the delivery succeeded; issueOnly sets neither flag.
    if (mode == OutputMode::print || mode == OutputMode::savePdf) w->set(FaktBit::gedruckt, true);
    if (mode == OutputMode::mailPdf || mode == OutputMode::mailText) w->set(FaktBit::e_mail, true);
    Dict d = docs.dict(index);
    dicSetBool(d, KEY("SyncAlways"), true);
    markFakturChanged(docs, index);
    syncState().syncNow = 1;
    docs.store().setListChanged(true);

    // From here on the document counts as issued: no later step returns -1 or takes the numbers
    // back.
    updateCustomer(docs, index, personStore, personIndex);
    askLagerAbziehen(docs, index);
    bookOnIssue(docs, index);
    // A batch counts the open orders once, after its first document.
    if (batchPos < 2) recalcAuftragBestellt(docs, false);

    // Measured last, after the stock question and the booking. A negative size leaves DataSize as
    // it was.
    d = docs.dict(index);
    const int64_t size = archivedSize(Value(d));
    if (size >= 0) {
        dicSetLong(d, KEY("DataSize"), size);
        if (size > maxSyncedBytes)
            errBox(QStringLiteral("Achtung!\nDer Datensatz ist größer als 2 MB (%1 Bytes). Er kann im Netzwerk "
                                  "nicht synchronisiert werden.")
                       .arg(size));
    }
    return 0;
}

// A negative result of the layout ends the call before path is touched; errorText may be null.
bool writeFaktPdf(Documents& docs, int index, const QString& path, QString* errorText)
{
    FormRows rows;
    if (layoutFaktur(docs, index, rows, false) < 0) {
        if (errorText) *errorText = QStringLiteral("Das Formular kann nicht gesetzt werden.");
        return false;
    }
    return saveFormPdf(rows, path, true, errorText);
}

// Takes the path from the record's present kind. The folder is checked but not created, and an
// empty path counts as a missing folder.
bool writeFaktPdfCopy(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return false;
    const QString path = faktPdfPath(docs, index, r->fStatus);
    if (path.isEmpty() || !QFileInfo(path).dir().exists()) {
        errBox(QStringLiteral("PDF-Ordner ist nicht vorhanden"));
        return false;
    }
    QString why;
    if (!writeFaktPdf(docs, index, path, &why)) {
        errBox(QStringLiteral("Das PDF konnte nicht gesichert werden.|%1|%2").arg(path, why));
        return false;
    }
    return true;
}
