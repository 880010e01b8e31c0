/*
 * Puts together the mail for a document and passes it to the mail handover. The two entry points,
 * one for the PDF or e-invoice and one for plain text, first write the PDF copy, then gather body,
 * addressee and subject, and end in mailFaktur. Any step that fails before that ends the attempt
 * with false, so no mail goes out with a part missing.
 */
#include "documents/output/FaktMail.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/mail/MailHandover.h"
#include "core/messages/MessageBoxes.h"
#include "documents/functions/FaktTitle.h"
#include "documents/output/FaktOutput.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/totals/FaktLayout.h"
#include "documents/xrechnung/XRechnung.h"

#include <QDir>
#include <QFileInfo>

FaktMailTo faktMailAddressee(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return {};
    const std::optional<Dict> person = pers4Link(persons(), Link(uint32_t(r->fPersLink)));
    if (!person) return {};
    const Dict d = docs.dict(index);
    int64_t idx = adrIdx4Link(*person, dicLong(d, KEY("FaktRechAdrLink")), 0);
    if (r->fStatus == FaktKind::lieferschein) {
        const int64_t delivery = adrIdx4Link(*person, dicLong(d, KEY("FaktLieferIdx")), 1);
        // The delivery address is taken only if the person has it and it carries an e-mail
        // address. With one address and place 1 found, 1 < 1 fails and the invoice address stays.
        if (delivery < persAdrCount(*person) && !persAdrString(*person, KEY("E-Mail"), delivery).isEmpty())
            idx = delivery;
    }
    FaktMailTo to;
    const QString name1 = persAdrName1(*person, idx);
    // If the chosen address has no name, the name of address 0 is used, while the e-mail address
    // still comes from the chosen one.
    to.name = splitNameForDisplay(name1.isEmpty() ? persAdrName1Disp(*person, 0) : name1);
    const bool invoiceKind = r->fStatus >= FaktKind::rechnung && r->fStatus <= FaktKind::letzteMahnung;
    const QString rech = persAdrString(*person, KEY("RechE-Mail"), idx);
    // The separate invoice address counts only for invoices up to the last reminder, and only if
    // it contains an @; credit notes go to the ordinary one.
    to.address = invoiceKind && rech.contains(QLatin1Char('@')) ? rech : persAdrString(*person, KEY("E-Mail"), idx);
    return to;
}

// For mailFakturPdf, 0 and 1 mean the PDF alone, 2 PDF and XML, 3 the XML alone. A person's value
// of 0 leaves the choice to the program setting, and values outside 0 to 3 count as 0.
int faktXRechnungMode(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    const std::optional<Dict> person = r ? pers4Link(persons(), Link(uint32_t(r->fPersLink))) : std::nullopt;
    if (!person) return 1;
    const int64_t x = dicLong(*person, KEY("XRechnung"));
    if (x == 0) return prefBool(KEY("XRechUse"), false) ? 2 : 0;
    return x >= 1 && x <= 3 ? int(x) : 0;
}

int mailFaktur(const QString& subject, const QString& body, const QString& name, const QString& address,
               const QStringList& attachments, int checkMode, int /*batchCount*/, bool sendNow)
{
    // Checked in every mode, whereas a missing address is only asked about in mode 1.
    if (name.trimmed().isEmpty()) {
        errBox(QStringLiteral("||Empfänger fehlt"));
        return -1;
    }
    // Only the last button goes on without an address; any other answer ends here with -1.
    if (checkMode == 1 && address.trimmed().isEmpty()
        && askBox(QStringLiteral("||E-Mail-Adresse fehlt"), QStringLiteral("Abbrechen"), QString(),
                  QStringLiteral("Schicken"), BoxAnswer::First)
               != BoxAnswer::Last)
        return -1;
    MailRequest mail;
    mail.recipientName = name;
    mail.recipients = address;
    mail.subject = subject;
    if (checkMode == 2) {
        const QString preset = prefString(KEY("EmailSubject"));
        // An empty setting keeps the subject handed in.
        if (!preset.isEmpty()) mail.subject = preset;
    }
    mail.body = body;
    mail.attachments = attachments;
    mail.sendNow = sendNow;
    mail.purpose = QStringLiteral("möchte das Formular an das Mailprogramm übergeben");
    return mailHandover().sendMailWithAttachments(mail) ? 0 : -1;
}

QString faktMailSubject(Documents& docs, int index, const QString& subject)
{
    // A line the form itself provides takes precedence over the caller's subject.
    const QString line = faktFormLine(docs, index, QStringLiteral("#H"));
    return line.isEmpty() ? subject : line;
}

bool mailFakturPdf(Documents& docs, int index, const QString& title, const FaktMailBatch& batch)
{
    const FaktRecord* r = docs.record(index);
    // Written even if only the XML is attached later.
    if (!r || !writeFaktPdfCopy(docs, index)) return false;
    const QString pdf = faktPdfPath(docs, index, r->fStatus);
    // Only invoices and credit notes have an e-invoice; the others go as PDF.
    const bool eInvoice = r->fStatus == FaktKind::rechnung || r->fStatus == FaktKind::gutschrift;
    const int x = eInvoice ? faktXRechnungMode(docs, index) : 0;
    QStringList attachments;
    if (x < 3) attachments << pdf;
    if (x == 2 || x == 3) {
        // Only the last suffix is exchanged: "a.b.pdf" gives "a.b.xml" in the same folder.
        const QString xml = QFileInfo(pdf).dir().filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral(".xml"));
        // Anything but a written file stops the mail, so an invoice does not go out without its
        // XML.
        if (saveXRechnung(docs, index, xml) != XRechnungSaved::Written) return false;
        attachments << xml;
    }
    if (batch.count > 1) attachments << batch.extraAttachments;
    const QString body = faktPlainText(docs, index, true) + QLatin1Char('\n');
    const FaktMailTo to = faktMailAddressee(docs, index);
    // Check mode 0 asks nothing about a missing address, but an empty name still makes the mail
    // fail.
    return mailFaktur(faktMailSubject(docs, index, title), body, to.name, to.address, attachments, 0, batch.count,
                      batch.sendNow)
        == 0;
}

bool mailFakturText(Documents& docs, int index, const QString& title, const FaktMailBatch& batch)
{
    // The PDF copy is made here too and its failure stops the mail; the message itself carries no
    // attachment.
    if (!docs.record(index) || !writeFaktPdfCopy(docs, index)) return false;
    const QString body = faktPlainText(docs, index, false);
    const FaktMailTo to = faktMailAddressee(docs, index);
    return mailFaktur(faktMailSubject(docs, index, title), body, to.name, to.address, {}, 0, batch.count, batch.sendNow)
        == 0;
}
