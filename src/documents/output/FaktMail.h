#pragma once
#include <QString>
#include <QStringList>

class Documents;

// Who a document is mailed to: the invoice address ("FaktRechAdrLink",
// address 0 by default); for a delivery note the delivery address
// ("FaktLieferIdx", address 1 by default) when it has an "E-Mail". The name is
// the address's "Name1" (the person's display name when empty), a stored
// last-name-first form turned round; invoices and reminders go to its
// "RechE-Mail" when that holds an "@", else to its "E-Mail".
struct FaktMailTo {
    QString name, address;
};
FaktMailTo faktMailAddressee(Documents& docs, int index);

// The customer's e-invoice mode: 0 PDF only, 1 PDF (no customer), 2 PDF and
// XRechnung, 3 XRechnung only; 0 counts as 2 with the setting "XRechUse".
int faktXRechnungMode(Documents& docs, int index);

// Hands a mail to the mail program: 0 when handed over, -1 otherwise. An
// empty name is refused ("Empfänger fehlt"); with checkMode 1 an empty address
// is asked about, with 2 the setting "EmailSubject" replaces the subject.
int mailFaktur(const QString& subject, const QString& body, const QString& name, const QString& address,
               const QStringList& attachments, int checkMode, int batchCount, bool sendNow);

// What a batch of mails adds to each of its mails: their number, whether the
// mail program sends at once, and the attachments chosen for the batch (added
// to each mail with a PDF when the batch has more than one document).
struct FaktMailBatch {
    int count = 1;
    bool sendNow = false;
    QStringList extraAttachments;
};

// The mail subject of a document: the form's "#H" line laid out for it when the
// form has one, else `subject` (the title).
QString faktMailSubject(Documents& docs, int index, const QString& subject);

// The delivery of "E-Mail mit PDF": the PDF copy in the PDF folder and, for
// an invoice or credit note by the customer's e-invoice mode, the XRechnung
// file beside it ("%@.xml" with the title), attached to a mail whose text is the
// form's mail-text lines ("#M"). False when a file could not be written or the
// mail was not handed over (each says why).
bool mailFakturPdf(Documents& docs, int index, const QString& title, const FaktMailBatch& batch = {});

// The delivery of "E-Mail-Text": the PDF copy in the PDF folder, and a mail
// whose text is the whole document laid out as plain text, without attachments.
bool mailFakturText(Documents& docs, int index, const QString& title, const FaktMailBatch& batch = {});
