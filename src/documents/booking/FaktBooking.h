#pragma once
#include <QString>
#include <cstdint>

class Documents;

// How a document reaches the journal: one booking per VAT slot of the
// document, through the bookkeeping's services (bookkeepingServices()).
// Invoices and reminders are booked on an income account, purchase orders and
// credit notes on an expense account; the amounts stay positive, the kind of
// the contra account gives the direction.

enum class BookingOutcome {
    Booked,         // bookings were made or corrected
    NothingToBook,  // not a kind that is booked, booked already, no VAT slot, or not due
    Cancelled,      // the user cancelled a booking dialog: nothing of this run stands
    NoAccount,      // the chart lacks the money or contra account (a message said so)
};

// The amount to book of the document's total, in the main currency: less the
// cash discount when it is deducted. With interactive set and a cash discount
// to grant, asks whether to deduct it (at the person, when a name is given)
// and keeps the answer in the document (sub_skonto).
int64_t askSkonto(Documents& docs, int index, const QString& personName, bool interactive);

// Books a document of kind 4 to 9 that is not booked yet: a booking for each
// VAT slot with an amount, the down payments taken off the first slots. The
// document gets the number of its last booking and is marked booked.
// Interactive: asks about the cash discount and shows each booking in its
// dialog; a cancelled dialog takes back every booking of the run.
BookingOutcome bookFaktur(Documents& docs, int index, bool interactive);

// Corrects the bookings made for a booked document after it changed (amount
// and rate of each slot's booking, found by number and by the document's
// Link). In debtor mode (the setting "DebitorBuchung" or the Option key) and
// interactive, the payment is booked as well: a transfer from the account of
// the invoice booking to the first money account, and the cash discount.
BookingOutcome rebookDebitorKreditor(Documents& docs, int index, bool interactive, bool optionKey);

// What issuing a document books when immediate booking ("SofortBuchen" 1) is
// on: a purchase order nothing, a document not booked yet its bookings, a
// booked one the corrections; all without dialogs. NothingToBook when
// immediate booking is off.
BookingOutcome bookOnIssue(Documents& docs, int index);

// The text of the document's bookings: "Re. #%ld %@", "Gutschr. #%ld %@" or
// "Eink. #%ld %@" with the invoice number (the document number when there is
// none; purchase orders always the document number) and the document's
// "Name"; the cash discount's "Re. #%ld Skonto %@" or "Eink. #%ld Skonto %@".
QString faktBookingText(Documents& docs, int index, bool skonto = false);
