/*
 * Gives bank tests what a handover needs and a way to read back what it wrote. SetUp installs one
 * handler program under two script names, points an environment variable at their folder and fills
 * in the firm's own bank preferences. A test then makes customers with payer, documents with
 * billed and the output paths with run, and passes them to the code under test. The written path
 * goes to readSepa, which runs a Python reader in a process of its own and returns the findings as
 * a SepaRead. The base class is set up first, since the resources lie inside its data folder.
 */
#pragma once
#include "documents/export/ExportFixture.h"

#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "documents/sepa/BankHandover.h"

#include <QDir>
#include <QFile>

// Documents of customers with bank accounts and mandates, the installation's
// bank scripts in a resources folder of the test, and an independent reader
// of the SEPA files they write: Python's xml.etree, which checks the file's
// structure, counts and sums and the check digits on its own.
class SepaFixture : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        resources = dataFolder() + "Installation/";
        QDir().mkpath(resources + "Scripts");
        // QFile::copy does not overwrite, so each test has to start without these two files. If a
        // copy fails, the ASSERT leaves SetUp before the preferences are set; googletest then
        // skips the test body but still calls TearDown.
        for (const char* name : {"BankX", "MacGiro"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SEPA_HANDLER), resources + "Scripts/" + name));
        // The variable belongs to the whole process. TearDown removes it, or later tests would
        // look for scripts in this test's folder.
        qputenv("TAVOLIN2_RESOURCES", resources.toUtf8());
        prefSetObject(KEY("OwnerFirma"), Value(QStringLiteral("Tüftel & Söhne GmbH")));
        // Stored with blanks, while the reader demands exactly 22 letters and digits for DE. A
        // file only passes if the blanks are gone by then.
        prefSetObject(KEY("BankXKonto"), Value(QStringLiteral("DE89 3704 0044 0532 0130 00")));
        prefSetObject(KEY("GlaeubigerId"), Value(QStringLiteral("DE98ZZZ09999999999")));
        prefSetObject(KEY("BankXZweck"), Value(QStringLiteral("Rechnung Nr. <FRECHNR>")));
        prefSetObject(KEY("BankXZweckGut"), Value(QStringLiteral("Gutschrift Nr. <FNR>")));
        prefSetObject(KEY("BankXZweckEinkauf"), Value(QStringLiteral("Bestellung Nr. <FNR>")));
    }
    void TearDown() override
    {
        qunsetenv("TAVOLIN2_RESOURCES");
        ExportFixture::TearDown();
    }
    // A customer with an account and, for debits, a mandate.
    Dict payer(const QString& name, const QString& iban, const QString& mandate = QString(), const QString& blz = QString())
    {
        Dict c = customer(name);
        dicSetString(c, KEY("Konto"), iban);
        dicSetString(c, KEY("BLZ"), blz);
        dicSetString(c, KEY("Nr"), QString::number(linkOf(c)));
        // Without a mandate both keys stay unset, which is enough for transfers but makes an
        // invoice fail. With one, the signature date is 1 February 2023.
        if (!mandate.isEmpty()) {
            dicSetString(c, KEY("MandatId"), mandate);
            dicSetDate(c, KEY("MandatDatum"), *dayNumberToDate(day(2023, 2, 1)));
        }
        pers->store().setChanged(c);
        // The caller can still set further keys on the returned Dict, such as Inhaber, and the
        // handover sees them.
        return c;
    }
    // A document of the customer with its number, date and gross total.
    int billed(const Dict& c, int kind, int32_t nr, int64_t cents)
    {
        // Only an invoice gets an invoice number, 5000 above its document number, so the two
        // cannot be confused: nr 7 gives 5007. Other kinds get 0.
        const int i = documentOf(c, kind, {{kind, day(2024, 3, 10)}}, nr, kind == FaktKind::rechnung ? nr + 5000 : 0);
        // Set directly on the record, in cents. The 64-bit parameter lets a test go beyond
        // 2147483647.
        rec(i).fSum_brutto = cents;
        return i;
    }
    BankXRun run()
    {
        // The fixed clock makes file names predictable and lets two runs in one test compete for
        // the same name.
        BankXRun r = newBankXRun(dataFolder(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        fillBankXFirm(r, bankXSettings());
        return r;
    }

    // A default SepaRead has no errors and count 0, so an empty error list alone does not show
    // that a file was read.
    struct SepaRead {
        QStringList errors;
        QString kind;  // "pain.008.001.02" or "pain.001.001.03"
        // Payments the reader could parse, not the number the file claims; one with a malformed
        // amount is left out and reported.
        int count = 0;
        QString ctrlSum;
        // Each object also has bic, empty if the file names none. The keys mandate and signed
        // exist only for direct debits.
        QJsonArray payments;  // {id, amount, iban, name, purpose, mandate, signed, seq, instrument, date, creditor}
    };
    static SepaRead readSepa(const QString& path)
    {
        SepaRead out;
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            ADD_FAILURE() << "python3 not installed";
            return out;
        }
        // The script collects problems as text and goes on, so one pass can name several. Amounts
        // are added as whole cents, without rounding: 123.45 counts as 12345. For an IBAN the
        // first four characters move to the end, letters become 10 to 35, and the resulting number
        // modulo 97 must be 1. Counts and sums are compared per payment group, then for the
        // header. A missing initiation element ends the script early with exit code 0, so it shows
        // only in the errors.
        static const char* const script = R"PY(
import json, re, sys
import xml.etree.ElementTree as ET
errors = []
def mod97(s):
    return int(''.join(str(int(c, 36)) for c in s)) % 97
LENGTHS = {'DE': 22, 'AT': 20, 'CH': 21, 'NL': 18, 'FR': 27, 'IT': 27, 'ES': 24, 'BE': 16, 'LU': 20}
def iban_ok(s):
    return s[:2] in LENGTHS and len(s) == LENGTHS[s[:2]] and s.isalnum() and mod97(s[4:] + s[:4]) == 1
def cid_ok(s):
    return len(s) > 8 and s.isalnum() and mod97(s[7:] + s[:4]) == 1
AMOUNT = re.compile(r'^[0-9]+\.[0-9]{2}$')
SEPA_CHARS = re.compile(r"^[A-Za-z0-9 /\-?:().,'+]*$")
tree = ET.parse(sys.argv[1])
root = tree.getroot()
m = re.match(r'^\{urn:iso:std:iso:20022:tech:xsd:(pain\.\d{3}\.\d{3}\.\d{2})\}Document$', root.tag)
kind = m.group(1) if m else ''
ns = {'p': root.tag[1:].split('}')[0]}
def t(e, path):
    x = e.find(path, ns)
    return None if x is None else (x.text or '')
def need(e, path, what):
    v = t(e, path)
    if v is None or v == '':
        errors.append('missing ' + what + ' (' + path + ')')
        return ''
    return v
debit = kind == 'pain.008.001.02'
if kind not in ('pain.008.001.02', 'pain.001.001.03'):
    errors.append('unknown kind ' + root.tag)
top = root.find('p:CstmrDrctDbtInitn' if debit else 'p:CstmrCdtTrfInitn', ns)
if top is None:
    errors.append('no initiation element')
    print(json.dumps({'errors': errors})); sys.exit(0)
children = [c.tag.split('}')[1] for c in top]
if not children or children[0] != 'GrpHdr' or any(c != 'PmtInf' for c in children[1:]):
    errors.append('wrong order below the root: ' + ','.join(children))
hdr = top.find('p:GrpHdr', ns)
for f in ('MsgId', 'CreDtTm', 'NbOfTxs', 'CtrlSum', 'InitgPty/p:Nm'):
    need(hdr, 'p:' + f, 'group header ' + f)
payments = []
total = 0
txname = 'DrctDbtTxInf' if debit else 'CdtTrfTxInf'
for pi in top.findall('p:PmtInf', ns):
    order = [c.tag.split('}')[1] for c in pi]
    expected = (['PmtInfId', 'PmtMtd', 'NbOfTxs', 'CtrlSum', 'PmtTpInf', 'ReqdColltnDt', 'Cdtr', 'CdtrAcct', 'CdtrAgt', 'ChrgBr', 'CdtrSchmeId']
                if debit else ['PmtInfId', 'PmtMtd', 'NbOfTxs', 'CtrlSum', 'PmtTpInf', 'ReqdExctnDt', 'Dbtr', 'DbtrAcct', 'DbtrAgt', 'ChrgBr'])
    if order[:len(expected)] != expected or any(c != txname for c in order[len(expected):]):
        errors.append('wrong payment group order: ' + ','.join(order))
    if t(pi, 'p:PmtMtd') != ('DD' if debit else 'TRF'):
        errors.append('wrong payment method')
    own = need(pi, 'p:CdtrAcct/p:Id/p:IBAN' if debit else 'p:DbtrAcct/p:Id/p:IBAN', 'own IBAN')
    if not iban_ok(own):
        errors.append('bad own IBAN ' + own)
    date = need(pi, 'p:ReqdColltnDt' if debit else 'p:ReqdExctnDt', 'date')
    seq = t(pi, 'p:PmtTpInf/p:SeqTp') or ''
    instr = t(pi, 'p:PmtTpInf/p:LclInstrm/p:Cd') or ''
    creditor = ''
    if debit:
        if seq not in ('FRST', 'RCUR', 'OOFF', 'FNAL'):
            errors.append('bad sequence type ' + seq)
        if instr not in ('CORE', 'B2B', 'COR1'):
            errors.append('bad local instrument ' + instr)
        creditor = need(pi, 'p:CdtrSchmeId/p:Id/p:PrvtId/p:Othr/p:Id', 'creditor id')
        if not cid_ok(creditor):
            errors.append('bad creditor id ' + creditor)
    sub = 0
    txs = pi.findall('p:' + txname, ns)
    for tx in txs:
        amount = need(tx, 'p:InstdAmt' if debit else 'p:Amt/p:InstdAmt', 'amount')
        amt = tx.find('p:InstdAmt' if debit else 'p:Amt/p:InstdAmt', ns)
        if amt is not None and amt.get('Ccy') != 'EUR':
            errors.append('currency')
        if not AMOUNT.match(amount):
            errors.append('bad amount ' + amount)
            continue
        cents = int(amount.replace('.', ''))
        sub += cents
        iban = need(tx, 'p:DbtrAcct/p:Id/p:IBAN' if debit else 'p:CdtrAcct/p:Id/p:IBAN', 'IBAN')
        if not iban_ok(iban):
            errors.append('bad IBAN ' + iban)
        name = need(tx, 'p:Dbtr/p:Nm' if debit else 'p:Cdtr/p:Nm', 'name')
        purpose = t(tx, 'p:RmtInf/p:Ustrd') or ''
        if len(name) > 70 or len(purpose) > 140 or not SEPA_CHARS.match(name + purpose):
            errors.append('name or purpose outside the rules: ' + name + ' / ' + purpose)
        p = {'id': need(tx, 'p:PmtId/p:EndToEndId', 'end-to-end id'), 'amount': amount, 'iban': iban, 'name': name,
             'purpose': purpose, 'date': date, 'seq': seq, 'instrument': instr, 'creditor': creditor,
             'bic': t(tx, 'p:DbtrAgt/p:FinInstnId/p:BIC' if debit else 'p:CdtrAgt/p:FinInstnId/p:BIC') or ''}
        if debit:
            p['mandate'] = need(tx, 'p:DrctDbtTx/p:MndtRltdInf/p:MndtId', 'mandate id')
            p['signed'] = need(tx, 'p:DrctDbtTx/p:MndtRltdInf/p:DtOfSgntr', 'date of signature')
            if not re.match(r'^\d{4}-\d{2}-\d{2}$', p['signed']):
                errors.append('bad date of signature')
        payments.append(p)
    if t(pi, 'p:NbOfTxs') != str(len(txs)):
        errors.append('group count %s for %d payments' % (t(pi, 'p:NbOfTxs'), len(txs)))
    if t(pi, 'p:CtrlSum') != '%d.%02d' % (sub // 100, sub % 100):
        errors.append('group sum %s for %d cents' % (t(pi, 'p:CtrlSum'), sub))
    total += sub
if t(hdr, 'p:NbOfTxs') != str(len(payments)):
    errors.append('header count %s for %d payments' % (t(hdr, 'p:NbOfTxs'), len(payments)))
print(json.dumps({'errors': errors, 'kind': kind, 'count': len(payments), 'ctrlSum': t(hdr, 'p:CtrlSum'),
                  'sumOk': t(hdr, 'p:CtrlSum') == '%d.%02d' % (total // 100, total % 100), 'payments': payments}))
)PY";
        QProcess p;
        // No shell is involved, so blanks and parentheses in the path need no quoting. Python sees
        // the path as sys.argv[1].
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
        // The wait also returns false if Python cannot start. A missing or malformed XML file
        // raises in ET.parse and ends in a nonzero exit code.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "SEPA reader failed: " << p.readAllStandardError().toStdString();
            return out;
        }
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        for (const QJsonValue& e : o.value("errors").toArray()) out.errors << e.toString();
        // After the script's early exit sumOk is absent and reads as false, so such a file gets
        // this entry too.
        if (!o.value("sumOk").toBool()) out.errors << QStringLiteral("header sum");
        out.kind = o.value("kind").toString();
        out.count = o.value("count").toInt();
        out.ctrlSum = o.value("ctrlSum").toString();
        out.payments = o.value("payments").toArray();
        return out;
    }

    QString resources;
};
