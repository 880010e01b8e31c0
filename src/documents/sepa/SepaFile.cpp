/*
 * Turns a payment message into pain.008 (debit) or pain.001 (transfer) XML and reads such XML
 * back. Payments come in through add, which sorts them into groups with one common header; sepaXml
 * writes a PmtInf block for each group, with counts and sums computed from the payments.
 * readSepaXml rebuilds the same groups and skips the counts and sums in the XML, as they follow
 * from the payments. sepaXml does not convert names or purposes itself, so a caller has to send
 * them through sepaText first.
 */
#include "documents/sepa/SepaFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// The writer picks the format with these two, and the reader tells debits from transfers by them,
// so both sides must change together.
const QString debitNamespace = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.001.02");
const QString transferNamespace = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03");
const QString notProvided = QStringLiteral("NOTPROVIDED");

bool sepaChar(QChar c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    return QStringLiteral(" /-?:().,'+").contains(c);
}

// Compares what is written once per PmtInf block. A header field missing here would let a payment
// slip into a group with, say, another collection date or creditor identifier.
bool sameKey(const SepaGroup& a, const SepaGroup& b)
{
    return a.date == b.date && a.localInstrument == b.localInstrument && a.sequenceType == b.sequenceType &&
           a.ownName == b.ownName && a.ownIban == b.ownIban && a.ownBic == b.ownBic && a.creditorId == b.creditorId;
}

void agent(QXmlStreamWriter& w, const QString& element, const QString& bic)
{
    w.writeStartElement(element);
    w.writeStartElement(QStringLiteral("FinInstnId"));
    // Without a BIC the bank is named by Othr/Id NOTPROVIDED, so FinInstnId is not left empty. On
    // reading there is then no BIC element, and the field stays as it was.
    if (!bic.isEmpty()) {
        w.writeTextElement(QStringLiteral("BIC"), bic);
    } else {
        w.writeStartElement(QStringLiteral("Othr"));
        w.writeTextElement(QStringLiteral("Id"), notProvided);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
}

void party(QXmlStreamWriter& w, const QString& element, const QString& name)
{
    w.writeStartElement(element);
    w.writeTextElement(QStringLiteral("Nm"), name);
    w.writeEndElement();
}

void account(QXmlStreamWriter& w, const QString& element, const QString& iban)
{
    w.writeStartElement(element);
    w.writeStartElement(QStringLiteral("Id"));
    w.writeTextElement(QStringLiteral("IBAN"), iban);
    w.writeEndElement();
    w.writeEndElement();
}

void amount(QXmlStreamWriter& w, int64_t cents)
{
    w.writeStartElement(QStringLiteral("InstdAmt"));
    w.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
    w.writeCharacters(sepaAmount(cents));
    w.writeEndElement();
}

void remittance(QXmlStreamWriter& w, const QString& purpose)
{
    // An empty purpose leaves out RmtInf altogether instead of writing an empty Ustrd.
    if (purpose.isEmpty()) return;
    w.writeStartElement(QStringLiteral("RmtInf"));
    w.writeTextElement(QStringLiteral("Ustrd"), purpose);
    w.writeEndElement();
}

int64_t groupSum(const SepaGroup& g)
{
    int64_t sum = 0;
    for (const SepaPayment& p : g.payments) sum += p.cents;
    return sum;
}

// "123.45" back to cents; -1 for anything else.
int64_t centsOf(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // At least one digit before the dot and exactly two after it: in "123.45" the dot is at 3 and
    // 6 - 3 = 3. A dot at 12 at the latest means fourteen digits in all, which int64_t holds
    // without overflow.
    if (dot < 1 || text.size() - dot != 3 || dot > 12) return -1;
    int64_t v = 0;
    for (int i = 0; i < text.size(); ++i) {
        // Stepping over the dot makes the digits of "123.45" run on to 12345 cents. A sign is not
        // a digit, so "-5.00" gives -1.
        if (i == dot) continue;
        const QChar c = text[i];
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}
} // namespace

int SepaMessage::transactionCount() const
{
    int n = 0;
    for (const SepaGroup& g : groups) n += int(g.payments.size());
    return n;
}

int64_t SepaMessage::controlSum() const
{
    int64_t sum = 0;
    for (const SepaGroup& g : groups) sum += groupSum(g);
    return sum;
}

void SepaMessage::add(const SepaGroup& groupKey, const SepaPayment& payment)
{
    // Groups stay in the order in which their keys first came, and payments in the order they were
    // added within their group.
    for (SepaGroup& g : groups)
        if (sameKey(g, groupKey)) {
            g.payments.push_back(payment);
            return;
        }
    SepaGroup g = groupKey;
    // Replaces whatever payments the key brought along, so that a new group starts with this one
    // alone.
    g.payments = {payment};
    groups.push_back(g);
}

QString sepaText(const QString& text, int maxLength)
{
    QString out;
    for (QChar c : text) {
        // The umlauts go first, because the decomposition below would make a plain "a" of "ä"
        // instead of "ae". Each continue goes on with the next character of the loop: "Müller &
        // Söhne" becomes "Mueller + Soehne".
        switch (c.unicode()) {
        case 0xC4: out += QStringLiteral("Ae"); continue;
        case 0xD6: out += QStringLiteral("Oe"); continue;
        case 0xDC: out += QStringLiteral("Ue"); continue;
        case 0xE4: out += QStringLiteral("ae"); continue;
        case 0xF6: out += QStringLiteral("oe"); continue;
        case 0xFC: out += QStringLiteral("ue"); continue;
        case 0xDF: out += QStringLiteral("ss"); continue;
        case u'&': out += QLatin1Char('+'); continue;
        default: break;
        }
        if (sepaChar(c)) {
            out += c;
            continue;
        }
        // An accented letter becomes its base letter; anything else a blank.
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        // "é" decomposes to "e" and an accent, and the "e" is kept. "€" has no decomposition, so
        // base[0] equals c and a blank is written.
        if (!base.isEmpty() && base[0] != c && sepaChar(base[0]))
            out += base[0];
        else
            out += QLatin1Char(' ');
    }
    // The length counts after the replacements, where an umlaut takes two places. The cut can end
    // on a blank, hence the second trim: "Anna Maria" cut to 5 is "Anna " and leaves "Anna".
    return out.simplified().left(maxLength).trimmed();
}

QString sepaAmount(int64_t cents)
{
    // 1205 gives "12.05"; the padding keeps the zero of the 5 cents. The cents must not be
    // negative, as the remainder would carry a minus sign of its own.
    return QString::asprintf("%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
}

// The schemas fix the order of the elements, so the calls below cannot be rearranged freely even
// where the data would allow it. Each writeStartElement needs its writeEndElement at the matching
// place, or the following elements land one level too deep.
QByteArray sepaXml(const SepaMessage& m)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Document"));
    w.writeDefaultNamespace(m.directDebit ? debitNamespace : transferNamespace);
    w.writeStartElement(m.directDebit ? QStringLiteral("CstmrDrctDbtInitn") : QStringLiteral("CstmrCdtTrfInitn"));

    w.writeStartElement(QStringLiteral("GrpHdr"));
    w.writeTextElement(QStringLiteral("MsgId"), m.messageId);
    w.writeTextElement(QStringLiteral("CreDtTm"), m.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    w.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(m.transactionCount()));
    w.writeTextElement(QStringLiteral("CtrlSum"), sepaAmount(m.controlSum()));
    party(w, QStringLiteral("InitgPty"), m.initiator);
    w.writeEndElement();

    int n = 0;
    for (const SepaGroup& g : m.groups) {
        w.writeStartElement(QStringLiteral("PmtInf"));
        // Cut from the left, so that the running number at the end survives a long message id. Cut
        // from the right, the groups of one message could end up with the same PmtInfId.
        w.writeTextElement(QStringLiteral("PmtInfId"), (m.messageId + QLatin1Char('-') + QString::number(++n)).right(sepaIdLength));
        w.writeTextElement(QStringLiteral("PmtMtd"), m.directDebit ? QStringLiteral("DD") : QStringLiteral("TRF"));
        w.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(g.payments.size()));
        w.writeTextElement(QStringLiteral("CtrlSum"), sepaAmount(groupSum(g)));
        w.writeStartElement(QStringLiteral("PmtTpInf"));
        w.writeStartElement(QStringLiteral("SvcLvl"));
        w.writeTextElement(QStringLiteral("Cd"), QStringLiteral("SEPA"));
        w.writeEndElement();
        // Local instrument and sequence type belong to debits; in a transfer the group's values
        // for them are not written.
        if (m.directDebit) {
            w.writeStartElement(QStringLiteral("LclInstrm"));
            w.writeTextElement(QStringLiteral("Cd"), g.localInstrument);
            w.writeEndElement();
            w.writeTextElement(QStringLiteral("SeqTp"), g.sequenceType);
        }
        w.writeEndElement();
        const QString date = g.date.toString(Qt::ISODate);
        // The own firm is the creditor of a debit but the debtor of a transfer. The same own
        // fields therefore go out under opposite element names, and the other side of each payment
        // further down takes the remaining role.
        if (m.directDebit) {
            w.writeTextElement(QStringLiteral("ReqdColltnDt"), date);
            party(w, QStringLiteral("Cdtr"), g.ownName);
            account(w, QStringLiteral("CdtrAcct"), g.ownIban);
            agent(w, QStringLiteral("CdtrAgt"), g.ownBic);
        } else {
            w.writeTextElement(QStringLiteral("ReqdExctnDt"), date);
            party(w, QStringLiteral("Dbtr"), g.ownName);
            account(w, QStringLiteral("DbtrAcct"), g.ownIban);
            agent(w, QStringLiteral("DbtrAgt"), g.ownBic);
        }
        w.writeTextElement(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
        // The creditor identifier stands once per group, after ChrgBr and before the first
        // transaction. The reader finds it again by the enclosing CdtrSchmeId.
        if (m.directDebit) {
            w.writeStartElement(QStringLiteral("CdtrSchmeId"));
            w.writeStartElement(QStringLiteral("Id"));
            w.writeStartElement(QStringLiteral("PrvtId"));
            w.writeStartElement(QStringLiteral("Othr"));
            w.writeTextElement(QStringLiteral("Id"), g.creditorId);
            w.writeStartElement(QStringLiteral("SchmeNm"));
            w.writeTextElement(QStringLiteral("Prtry"), QStringLiteral("SEPA"));
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        }
        for (const SepaPayment& p : g.payments) {
            if (m.directDebit) {
                w.writeStartElement(QStringLiteral("DrctDbtTxInf"));
                w.writeStartElement(QStringLiteral("PmtId"));
                w.writeTextElement(QStringLiteral("EndToEndId"), p.endToEndId);
                w.writeEndElement();
                amount(w, p.cents);
                w.writeStartElement(QStringLiteral("DrctDbtTx"));
                w.writeStartElement(QStringLiteral("MndtRltdInf"));
                w.writeTextElement(QStringLiteral("MndtId"), p.mandateId);
                w.writeTextElement(QStringLiteral("DtOfSgntr"), p.mandateDate.toString(Qt::ISODate));
                w.writeEndElement();
                w.writeEndElement();
                // The debtor's bank is a required element of a debit, so it is written even
                // without a BIC, then with NOTPROVIDED.
                agent(w, QStringLiteral("DbtrAgt"), p.bic);
                party(w, QStringLiteral("Dbtr"), p.name);
                account(w, QStringLiteral("DbtrAcct"), p.iban);
            } else {
                w.writeStartElement(QStringLiteral("CdtTrfTxInf"));
                w.writeStartElement(QStringLiteral("PmtId"));
                w.writeTextElement(QStringLiteral("EndToEndId"), p.endToEndId);
                w.writeEndElement();
                // A transfer wraps InstdAmt in Amt, a debit has it directly in the transaction.
                // The reader goes by the name InstdAmt alone and so takes both.
                w.writeStartElement(QStringLiteral("Amt"));
                amount(w, p.cents);
                w.writeEndElement();
                // In a transfer the creditor's bank is optional and is dropped when the BIC is
                // empty.
                if (!p.bic.isEmpty()) agent(w, QStringLiteral("CdtrAgt"), p.bic);
                party(w, QStringLiteral("Cdtr"), p.name);
                account(w, QStringLiteral("CdtrAcct"), p.iban);
            }
            remittance(w, p.purpose);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Walks through the XML once, with path as the stack of open elements. Which of group and payment
// is set says whether a value belongs to the file header, a group or a single payment. Elements
// not asked for are passed over; on failure the result is empty and the reason goes to error,
// which may be null.
std::optional<SepaMessage> readSepaXml(const QByteArray& xml, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return std::optional<SepaMessage>();
    };
    SepaMessage m;
    QXmlStreamReader r(xml);
    QStringList path;
    // Both point into the lists of m. They are set anew whenever an element is appended, since
    // growing a list can move its elements.
    SepaGroup* group = nullptr;
    SepaPayment* payment = nullptr;
    bool sawRoot = false;
    QString text;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        // A payment file needs no document type, and refusing it also rules out entities the file
        // declares itself.
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            return fail(QStringLiteral("Die SEPA-Datei enthält eine Dokumenttyp-Angabe."));
        if (t == QXmlStreamReader::StartElement) {
            const QString name = r.name().toString();
            if (path.isEmpty()) {
                if (name != QLatin1String("Document")) return fail(QStringLiteral("Die Datei ist keine SEPA-Datei."));
                const QString ns = r.namespaceUri().toString();
                if (ns == debitNamespace)
                    m.directDebit = true;
                else if (ns == transferNamespace)
                    m.directDebit = false;
                else
                    return fail(QStringLiteral("Die SEPA-Datei hat ein unbekanntes Format (%1).").arg(ns));
                sawRoot = true;
            }
            path << name;
            text.clear();
            // The files written above reach nine levels, down to Prtry inside CdtrSchmeId, so
            // twelve leaves room while the stack stays bounded.
            if (path.size() > 12) return fail(QStringLiteral("Die SEPA-Datei ist zu tief verschachtelt."));
            if (name == QLatin1String("PmtInf") && path.size() == 3) {
                m.groups.emplace_back();
                group = &m.groups.back();
                payment = nullptr;
            } else if ((name == QLatin1String("DrctDbtTxInf") || name == QLatin1String("CdtTrfTxInf")) && group) {
                group->payments.emplace_back();
                payment = &group->payments.back();
            }
            continue;
        }
        if (t == QXmlStreamReader::Characters) {
            text += r.text();
            continue;
        }
        // Comments, processing instructions and the start and end of the document are passed over
        // here.
        if (t != QXmlStreamReader::EndElement || path.isEmpty()) continue;
        // An element's text is taken when it ends, so that it may come in pieces.
        const QString leaf = path.last();
        const QString parent = path.size() > 1 ? path[path.size() - 2] : QString();
        const QString value = text.trimmed();
        // Emptied at the end as well as at the start of an element, so that a child's value is not
        // taken again when its parent ends.
        text.clear();
        // Othr/Id also occurs inside a bank, with the value NOTPROVIDED. Only below CdtrSchmeId is
        // it the creditor identifier.
        const bool inScheme = path.contains(QLatin1String("CdtrSchmeId"));
        path.removeLast();
        // Closing a transaction or a group steps back one level, so that later values are not
        // written into the finished one.
        if (leaf == QLatin1String("DrctDbtTxInf") || leaf == QLatin1String("CdtTrfTxInf")) {
            payment = nullptr;
            continue;
        }
        if (leaf == QLatin1String("PmtInf")) {
            group = nullptr;
            continue;
        }
        if (!group) {
            if (parent == QLatin1String("GrpHdr") && leaf == QLatin1String("MsgId")) m.messageId = value;
            if (parent == QLatin1String("GrpHdr") && leaf == QLatin1String("CreDtTm"))
                m.created = QDateTime::fromString(value, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            if (parent == QLatin1String("InitgPty") && leaf == QLatin1String("Nm")) m.initiator = value;
            continue;
        }
        // Inside a group but outside a transaction the names and accounts are the firm's own. The
        // element name cannot decide this: Dbtr is the firm in a transfer and the customer in a
        // debit.
        if (!payment) {
            if (leaf == QLatin1String("ReqdColltnDt") || leaf == QLatin1String("ReqdExctnDt"))
                group->date = QDate::fromString(value, Qt::ISODate);
            else if (parent == QLatin1String("LclInstrm"))
                group->localInstrument = value;
            else if (leaf == QLatin1String("SeqTp"))
                group->sequenceType = value;
            else if (leaf == QLatin1String("Nm") && (parent == QLatin1String("Cdtr") || parent == QLatin1String("Dbtr")))
                group->ownName = value;
            else if (leaf == QLatin1String("IBAN"))
                group->ownIban = value;
            else if (leaf == QLatin1String("BIC"))
                group->ownBic = value;
            else if (leaf == QLatin1String("Id") && parent == QLatin1String("Othr") && inScheme)
                group->creditorId = value;
            continue;
        }
        // The same names now mean the other side of the payment. An amount centsOf cannot read
        // becomes -1 and is refused by the last check below.
        if (leaf == QLatin1String("EndToEndId"))
            payment->endToEndId = value;
        else if (leaf == QLatin1String("InstdAmt"))
            payment->cents = centsOf(value);
        else if (leaf == QLatin1String("MndtId"))
            payment->mandateId = value;
        else if (leaf == QLatin1String("DtOfSgntr"))
            payment->mandateDate = QDate::fromString(value, Qt::ISODate);
        else if (leaf == QLatin1String("Nm"))
            payment->name = value;
        else if (leaf == QLatin1String("IBAN"))
            payment->iban = value;
        else if (leaf == QLatin1String("BIC"))
            payment->bic = value;
        else if (leaf == QLatin1String("Ustrd"))
            payment->purpose = value;
    }
    // atEnd also turns true at a syntax error, so the loop may have stopped halfway. This has to
    // be asked before the groups are judged, or a broken file would be reported as an incomplete
    // one.
    if (r.hasError()) return fail(QStringLiteral("Die SEPA-Datei ist kein gültiges XML: %1").arg(r.errorString()));
    if (!sawRoot) return fail(QStringLiteral("Die Datei ist keine SEPA-Datei."));
    // The least a file must bring: a valid date and own IBAN for each group, a positive amount and
    // an IBAN for each payment. IBANs are only tested for being present, and missing names, BICs
    // or mandates do not stop the reading.
    for (const SepaGroup& g : m.groups) {
        if (!g.date.isValid() || g.ownIban.isEmpty())
            return fail(QStringLiteral("Ein Sammelauftrag der SEPA-Datei ist unvollständig."));
        for (const SepaPayment& p : g.payments)
            if (p.cents <= 0 || p.iban.isEmpty())
                return fail(QStringLiteral("Eine Zahlung der SEPA-Datei ist unvollständig."));
    }
    return m;
}
