/*
 * Hands the marked debits and transfers of the document list over to a banking program, after a
 * dialog for the account, the type and the purposes. ClFaktur::sendBankX leads the way: it checks
 * the documents, counts what is left, opens the shared dialog and passes its settings and
 * execution day to handOverBankX. The dialog fills its fields from the stored settings in edit()
 * and stores them again in ok(). Its fields stay readable after closing, which sendBankX relies on
 * when it calls settings() and executionDay().
 */
#include "documents/widgets/ClBankX.h"

#include "core/access/PrefAccess.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "documents/widgets/ClFaktur.h"
#include "framework/widgets/ClMyDatePicker.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The sub-types the banking programs know, by code.
const std::pair<int, const char*> subTypes[] = {
    {38, "SEPA-Basislastschrift"},
    {39, "SEPA-Basislastschrift, einmalig"},
    {42, "SEPA-Basislastschrift mit kurzer Frist (COR1)"},
    {43, "SEPA-Basislastschrift mit kurzer Frist (COR1), einmalig"},
    {36, "SEPA-Firmenlastschrift (B2B)"},
    {37, "SEPA-Firmenlastschrift (B2B), einmalig"},
    {40, "SEPA-Firmenlastschrift (B2B), Folge"},
    {41, "SEPA-Firmenlastschrift (B2B), Folge, einmalig"},
    {35, "SEPA-Lastschrift, einmalig"},
};

QLineEdit* lineField(const char* name, int width = 360)
{
    auto* f = new QLineEdit;
    f->setObjectName(QString::fromLatin1(name));
    f->setMinimumWidth(width);
    return f;
}
} // namespace

ClBankX::ClBankX(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("BankXBox"));
    setWindowTitle(QStringLiteral("An Bank X Pro/MacGiro übergeben"));
    anzahlTxt = new QLabel;
    anzahlTxt->setObjectName(QStringLiteral("anzahlTxt"));
    appPopup = new QComboBox;
    appPopup->setObjectName(QStringLiteral("appPopup"));
    appPopup->addItem(QStringLiteral("Bank X Pro"), 0);
    appPopup->addItem(QStringLiteral("MacGiro"), 1);
    subTypPopup = new QComboBox;
    subTypPopup->setObjectName(QStringLiteral("subTypPopup"));
    // The code travels as the item's data, and settings() reads that data instead of the position,
    // so the order of the table affects nothing but the display.
    for (const auto& [code, title] : subTypes) subTypPopup->addItem(QString::fromUtf8(title), code);
    kontoField = lineField("kontoField");
    kontoField->setPlaceholderText(QStringLiteral("IBAN des eigenen Kontos"));
    glaeubigerIdField = lineField("glaeubigerIdField");
    zweckField = lineField("zweckField");
    zweckGutField = lineField("zweckGutField");
    zweckEinkaufField = lineField("zweckEinkaufField");
    transferDate = new ClMyDatePicker;
    transferDate->setObjectName(QStringLiteral("transferDate"));
    transferDateBox = new QWidget;
    transferDateBox->setObjectName(QStringLiteral("transferDateBox"));
    auto* dateRow = new QFormLayout(transferDateBox);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->addRow(QStringLiteral("Ausführung am:"), transferDate);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Programm:"), appPopup);
    form->addRow(QStringLiteral("Art:"), subTypPopup);
    form->addRow(QStringLiteral("Eigenes Konto (IBAN):"), kontoField);
    bankXBox = new QGroupBox(QStringLiteral("Nur für Bank X Pro"));
    bankXBox->setObjectName(QStringLiteral("bankXBox"));
    auto* bankX = new QFormLayout(bankXBox);
    bankX->addRow(QStringLiteral("Gläubiger-ID:"), glaeubigerIdField);
    auto* purposes = new QGroupBox(QStringLiteral("Verwendungszweck"));
    auto* p = new QFormLayout(purposes);
    p->addRow(QStringLiteral("Lastschriften:"), zweckField);
    p->addRow(QStringLiteral("Gutschriften:"), zweckGutField);
    p->addRow(QStringLiteral("Bestellungen:"), zweckEinkaufField);
    body()->addWidget(anzahlTxt);
    body()->addLayout(form);
    body()->addWidget(bankXBox);
    body()->addWidget(purposes);
    body()->addWidget(transferDateBox);
    okButton()->setText(QStringLiteral("Übergeben"));
    // activated fires for a choice by the user, not for setCurrentIndex, so edit() can preset the
    // program without changeApp writing the preference.
    connect(appPopup, &QComboBox::activated, this, [this] { changeApp(); });
}

int ClBankX::edit(int lastAnz, int gutAnz, int64_t commonDay)
{
    session().record().clear();
    const BankXSettings s = bankXSettings();
    macGiro = s.macGiro == 1;
    // findData gives -1 for a program that is not in the list; max turns that into the first
    // entry.
    appPopup->setCurrentIndex(std::max(0, appPopup->findData(int(s.macGiro))));
    bankXBox->setVisible(!macGiro);
    // A common day of 0 means there is no single due day to offer, so the date row is hidden and
    // executionDay() will return 0.
    showDatePicker = commonDay != 0;
    transferDateBox->setVisible(showDatePicker);
    if (showDatePicker) transferDate->setDate(qdateOfDayNumber(commonDay));
    int sub = subTypPopup->findData(int(s.subTyp));
    // A stored code missing from the table gets an entry of its own, so that OK keeps it instead
    // of replacing it: 44 would appear as "Art 44". The entry stays in the shared dialog, where
    // the next findData finds it.
    if (sub < 0) {
        subTypPopup->addItem(fmt(QStringLiteral("Art %ld"), s.subTyp), int(s.subTyp));
        sub = subTypPopup->count() - 1;
    }
    subTypPopup->setCurrentIndex(sub);
    kontoField->setText(s.konto);
    glaeubigerIdField->setText(s.glaeubigerId);
    zweckField->setText(s.zweck);
    zweckGutField->setText(s.zweckGut);
    zweckEinkaufField->setText(s.zweckEinkauf);
    anzahlTxt->setText(fmt(QStringLiteral("%ld Lastschriften und %ld Überweisungen übergeben?"), int64_t(lastAnz),
                           int64_t(gutAnz)));
    return openDialog(0, true);
}

void ClBankX::changeApp()
{
    const int tag = appPopup->currentData().toInt();
    // The program choice is stored at once and so survives a cancel, unlike the other fields,
    // which wait for ok().
    prefSetLong(KEY("BankXMacGiro"), tag);
    macGiro = tag == 1;
    bankXBox->setVisible(!macGiro);
    // Hiding or showing the group changes the height needed, so the dialog is fitted again.
    adjustSize();
}

BankXSettings ClBankX::settings() const
{
    BankXSettings s;
    s.macGiro = appPopup->currentData().toInt();
    s.subTyp = subTypPopup->currentData().toInt();
    // Account and creditor ID lose surrounding blanks, as pasted values often carry them; the
    // purpose texts stay as typed.
    s.konto = kontoField->text().trimmed();
    s.glaeubigerId = glaeubigerIdField->text().trimmed();
    s.zweck = zweckField->text();
    s.zweckGut = zweckGutField->text();
    s.zweckEinkauf = zweckEinkaufField->text();
    return s;
}

int64_t ClBankX::executionDay() const
{
    // 0 stands for no chosen day, either because the picker is hidden or because its date is
    // invalid.
    return showDatePicker && transferDate->date().isValid() ? dayNumberOfQDate(transferDate->date()) : 0;
}

void ClBankX::ok()
{
    // When the fields are not accepted, nothing is stored and the dialog stays open.
    if (!acceptFields()) return;
    storeBankXSettings(settings());
    ClDialog::ok();
}

namespace {
QPointer<ClBankX>& shared()
{
    static QPointer<ClBankX> box;
    return box;
}
} // namespace

ClBankX* bankXBox()
{
    if (!shared()) shared() = new ClBankX;
    return shared();
}

void resetBankXBox() { delete shared().data(); }

void ClFaktur::sendBankX()
{
    // The checks and the dialog can let other events run, and the window may be closed and deleted
    // meanwhile. From here on it is reached through this pointer, tested after each such step;
    // docs is a separate reference and does not depend on it.
    QPointer<ClFaktur> l(this);
    Documents& docs = *docs_;
    const bool go = checkBankXDocuments(docs, markedDocuments(), [l](int index) {
        // Takes the mark off a document the check names; one without a row in the current display
        // is passed over.
        if (!l) return;
        if (const int row = l->rowOfDocument(index); row >= 0) l->markRowMark(row, false);
    });
    if (!l) return;
    l->calcDisp(0);
    if (!go) return;
    // Read after the check, because its callback may have removed marks. If no debit or transfer
    // remains, the dialog is not opened.
    const std::vector<int> marked = l->markedDocuments();
    const BankXCount count = countBankX(docs, marked);
    if (count.debits + count.transfers == 0) return;
    ClBankX* box = bankXBox();
    if (box->edit(count.debits, count.transfers, commonBankXDueDay(docs, marked)) != ExitOk || !l) return;
    const BankXSettings s = box->settings();
    BankXRun run = newBankXRun(companyState().dataPath, QDateTime::currentDateTime());
    fillBankXFirm(run, s);
    // The marks are read again instead of reusing the earlier list, since table indices may have
    // shifted while the dialog was open.
    handOverBankX(docs, l->markedDocuments(), s, box->executionDay(), run);
    // The hand-over may have changed the documents, so the list is shown anew if its window still
    // exists.
    if (l) l->calcDisp(0);
}
