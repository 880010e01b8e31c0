/*
 * Edits one account, either a money account or a contra account, in one scrolling form whose rows
 * openKonto() shows or hides by kind. openKonto() fills the widgets from a copy of the edit's
 * fields and waits in openDialog(). ok() passes the values gathered by readFields() to edit_.ok(),
 * which reports a missing or taken number or accepts them; a refusal keeps the dialog open. No
 * list is redisplayed here: the caller gets the exit code.
 */
#include "bookkeeping/widgets/ClEditKonto.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "core/units/DecimalText.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/TextFields.h"
#include "framework/dialog/DialogExit.h"
#include "framework/list/CellValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// The field starts without a parent; the dialog takes ownership once the layout holding it is
// installed.
QLineEdit* lineField(const char* name)
{
    auto* f = new QLineEdit;
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

QCheckBox* check(const QString& title, const char* name)
{
    auto* c = new QCheckBox(title);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
} // namespace

// Builds the rows of both kinds once. Values, popup entries, enabled states and row visibility are
// left to openKonto(), which sets them anew for each account.
ClEditKonto::ClEditKonto(Books& books, QWidget* parent) : ClDialog(parent, Body::Scrolling), books_(books), edit_(books)
{
    setModulName(QStringLiteral("EditKonto"));
    setObjectName(QStringLiteral("EditKonto"));

    // Kept in form_ as well, because openKonto() needs the layout to find and hide rows.
    auto* form = form_ = new QFormLayout;
    bezeichnungField = lineField("bezeichnungField");
    bezeichnungField->setMinimumWidth(320);
    form->addRow(QStringLiteral("Bezeichnung:"), bezeichnungField);
    abkuerzungField = lineField("abkuerzungField");
    form->addRow(QStringLiteral("Abkürzung:"), abkuerzungField);
    kontoNrField = lineField("kontoNrField");
    setFieldKind(kontoNrField, FieldKind::Integer, QStringLiteral("Kontonummer"));
    kontoNrField->setMaximumWidth(120);
    form->addRow(QStringLiteral("Kontonummer:"), kontoNrField);
    gruppePopup = new QComboBox;
    gruppePopup->setObjectName(QStringLiteral("gruppePopup"));
    form->addRow(QStringLiteral("Kontengruppe:"), gruppePopup);

    // The money account's rows and the contra account's rows; the kind shows its own.
    anfangsstandTxt = new QLabel(QStringLiteral("Anfangsstand:"));
    anfangsstandField = lineField("anfangsstandField");
    setFieldKind(anfangsstandField, FieldKind::Money, QStringLiteral("Anfangsstand"));
    waehrungPopup = new QComboBox;
    waehrungPopup->setObjectName(QStringLiteral("waehrungPopup"));
    auto* anfang = new QHBoxLayout;
    anfang->addWidget(anfangsstandField, 1);
    anfang->addWidget(waehrungPopup);
    // The field side of this row is a layout, not a widget, so the label is what openKonto() uses
    // to find the row.
    form->addRow(anfangsstandTxt, anfang);
    privatkontoCheck = check(QStringLiteral("Privates Geldkonto"), "privatkontoCheck");
    form->addRow(QString(), privatkontoCheck);

    privatanteilTxt = new QLabel(QStringLiteral("Privatanteil:"));
    privatanteilField = lineField("privatanteilField");
    setFieldKind(privatanteilField, FieldKind::Decimal, QStringLiteral("Privatanteil"));
    privatanteilField->setMaximumWidth(90);
    privatanteilTxt2 = new QLabel(QStringLiteral("%"));
    auto* share = new QHBoxLayout;
    share->addWidget(privatanteilField);
    share->addWidget(privatanteilTxt2);
    share->addStretch();
    form->addRow(privatanteilTxt, share);
    mwstTxt = new QLabel(QStringLiteral("MwSt:"));
    mwstPopup = new QComboBox;
    mwstPopup->setObjectName(QStringLiteral("mwstPopup"));
    form->addRow(mwstTxt, mwstPopup);
    einnahmekontoCheck = check(QStringLiteral("Einnahmekonto"), "einnahmekontoCheck");
    form->addRow(QString(), einnahmekontoCheck);

    bemerkungField = lineField("bemerkungField");
    form->addRow(QStringLiteral("Bemerkung:"), bemerkungField);
    textView = new QPlainTextEdit;
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumHeight(90);
    textView->setMaximumHeight(110);
    form->addRow(QStringLiteral("Info:"), textView);

    auto* checks = new QHBoxLayout;
    hideCheck = check(QStringLiteral("Versteckt"), "hideCheck");
    inaktivCheck = check(QStringLiteral("Inaktiv"), "inaktivCheck");
    ignoreCheck = check(QStringLiteral("Ignorieren"), "ignoreCheck");
    checks->addWidget(hideCheck);
    checks->addWidget(inaktivCheck);
    checks->addWidget(ignoreCheck);
    checks->addStretch();
    form->addRow(QString(), checks);

    // The box is added without a label and stays visible for both kinds of account.
    ilviBox = new QGroupBox(QStringLiteral("Wertpapier"));
    ilviBox->setObjectName(QStringLiteral("ilviBox"));
    auto* securities = new QFormLayout(ilviBox);
    wknField = lineField("wknField");
    securities->addRow(QStringLiteral("WKN:"), wknField);
    fondAnteileField = lineField("fondAnteileField");
    setFieldKind(fondAnteileField, FieldKind::Decimal, QStringLiteral("Anteile"));
    securities->addRow(QStringLiteral("Anteile:"), fondAnteileField);
    form->addRow(ilviBox);

    body()->addLayout(form);
    body()->addStretch(1);
    setMinimumSize(480, 360);
    resize(560, 520);
}

// Returns the exit code of the run, or ExitCancel without showing anything when the account can't
// be opened.
int ClEditKonto::openKonto(int index, int64_t /*row*/, bool newEntry)
{
    if (edit_.isOpen()) edit_.close();
    if (!edit_.open(index, newEntry)) return ExitCancel;
    session().record().clear();
    // This dialog does not step through the list: neither Next nor Previous is offered.
    session().disp_pos = -1;
    session().newEntry = newEntry;
    session().showNextButton = false;

    const KontoEdit::Fields f = edit_.fields();
    const bool money = edit_.money();
    const bool fixed = edit_.fixedAccount();
    const QColor color = recordTextColor(edit_.dic());
    // Colour and read-only state are set on each opening, with the dialog's own colour as
    // fallback, so nothing remains from the account shown before. A fixed account keeps its name
    // and abbreviation locked.
    for (QLineEdit* field : {bezeichnungField, abkuerzungField}) {
        QPalette p = field->palette();
        p.setColor(QPalette::Text, color.isValid() ? color : palette().color(QPalette::Text));
        field->setPalette(p);
        field->setReadOnly(fixed);
    }
    // A '|' in the stored text appears as a space: "Bank|Giro" is shown as "Bank Giro".
    setFieldString(bezeichnungField, QString(f.name).replace(QLatin1Char('|'), QLatin1Char(' ')));
    setFieldString(abkuerzungField, QString(f.abk).replace(QLatin1Char('|'), QLatin1Char(' ')));
    hideCheck->setChecked(f.hide);
    ignoreCheck->setChecked(f.ignore);
    inaktivCheck->setChecked(f.inaktiv);
    setFieldString(wknField, f.wkn);
    setFieldDouble(fondAnteileField, f.fondAnteile);
    setFieldLong(kontoNrField, f.nr);

    gruppePopup->clear();
    int position = 0;
    // Each entry carries the group's link as its data, so readFields() needs no index into the
    // group store. Going through uint32_t keeps the number from turning negative: 0xFFFFFFFF is
    // held as 4294967295, not -1.
    for (const AccountStore::GroupChoice& c : books_.konten().fillGruppePopup(money, f.groupLink, &position))
        gruppePopup->addItem(c.title, QVariant::fromValue(qlonglong(uint32_t(books_.gruppen().record(c.groupIndex)->p_link))));
    // An account without a group selects nothing (-1) instead of the first entry. readFields()
    // turns -1 back into link 0, so OK doesn't assign a group by accident.
    gruppePopup->setCurrentIndex(f.groupLink != 0 && gruppePopup->count() > 0 ? position : -1);
    gruppePopup->setEnabled(!fixed);

    // A row by its label, or by its field where it has none.
    auto showRow = [this](QWidget* w, bool on) {
        int row = -1;
        QFormLayout::ItemRole role;
        form_->getWidgetPosition(w, &row, &role);
        if (row >= 0) form_->setRowVisible(row, on);
    };
    // Each widget named here stands for its whole row, label and field together; the two lists are
    // shown in opposition, so one kind's rows are always hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{anfangsstandTxt, privatkontoCheck}) showRow(w, money);
    for (QWidget* w : std::initializer_list<QWidget*>{privatanteilTxt, mwstTxt, einnahmekontoCheck}) showRow(w, !money);
    setFieldMoney(anfangsstandField, f.anfang);
    waehrungPopup->clear();
    // The order matters: entry 0 means anfEuro is set, and readFields() tests for that same index.
    waehrungPopup->addItems({currencySymbol(1), currencySymbol(0)});
    waehrungPopup->setCurrentIndex(f.anfEuro ? 0 : 1);
    privatkontoCheck->setChecked(f.privatGeld);
    // The share is kept in hundredths of a percent, so 2550 stands for 25.5 %; readFields()
    // converts the text back the same way.
    setFieldString(privatanteilField, hundredthsText(f.privProz));
    mwstPopup->clear();
    // The seven entries are added in slot order, so an entry's position is its VAT slot: f.vatSlot
    // 2 selects the third entry, and readFields() takes the index back as the slot.
    for (int k = 0; k < 7; ++k) mwstPopup->addItem(hundredthsText(tavo.mwst[k]) + QStringLiteral(" %"), QVariant(k));
    mwstPopup->setCurrentIndex(f.vatSlot);
    einnahmekontoCheck->setChecked(f.einnahme);
    for (QWidget* w : std::initializer_list<QWidget*>{privatanteilField, mwstPopup, einnahmekontoCheck}) w->setEnabled(!fixed);

    setFieldString(bemerkungField, QString(f.bemerk).replace(QLatin1Char('|'), QLatin1Char(' ')));
    // Remembered so that readFields() can tell whether the user changed the info text.
    shownInfo_ = f.info;
    textView->setPlainText(f.info);
    setWindowTitle(money ? QStringLiteral("Geldkonto Einstellung") : QStringLiteral("Gegenkonto  Einstellung"));
    bezeichnungField->setFocus();
    bezeichnungField->selectAll();
    const int exit = openDialog(0, true);
    // ok() and cancel() deal with edit_ themselves; this closes it if the run ended with it still
    // open.
    if (edit_.isOpen()) edit_.close();
    return exit;
}

// Starts from the edit's current fields, so whatever has no widget here keeps its value. Rows
// hidden for this kind are read too and give back what openKonto() put into them. edit_ itself
// isn't changed.
KontoEdit::Fields ClEditKonto::readFields() const
{
    KontoEdit::Fields f = edit_.fields();
    f.name = fieldString(bezeichnungField);
    f.abk = fieldString(abkuerzungField);
    // Text that isn't a whole number gives 0, the value toLongLong returns on failure.
    f.nr = fieldString(kontoNrField).trimmed().toLongLong();
    f.groupLink = gruppePopup->currentIndex() >= 0 ? Link(gruppePopup->currentData().toULongLong()) : Link(0);
    f.anfang = fieldMoney(anfangsstandField);
    f.anfEuro = waehrungPopup->currentIndex() == 0;
    f.privProz = int(decimalToHundredths(fieldString(privatanteilField)));
    // The popup has index -1 when nothing is selected, for instance after a slot outside 0 to 6;
    // that becomes slot 0.
    f.vatSlot = std::max(0, mwstPopup->currentIndex());
    f.privatGeld = privatkontoCheck->isChecked();
    f.einnahme = einnahmekontoCheck->isChecked();
    f.hide = hideCheck->isChecked();
    f.ignore = ignoreCheck->isChecked();
    f.inaktiv = inaktivCheck->isChecked();
    f.wkn = fieldString(wknField).trimmed();
    f.fondAnteile = fieldDouble(fondAnteileField);
    f.bemerk = fieldString(bemerkungField);
    f.info = textView->toPlainText();
    // Compared with the text at opening, so typing something and taking it back again doesn't
    // count as an edit.
    f.infoEdited = f.info != shownInfo_;
    return f;
}

// Field checks come first, then edit_.ok() judges the number. Both refusals return before the edit
// is closed, so the user can correct the number and press OK again.
void ClEditKonto::ok()
{
    if (!acceptFields()) return;
    switch (edit_.ok(readFields())) {
    case KontoEdit::OkResult::NumberMissing:
        errBox(QStringLiteral("||Kontonummer fehlt"));
        kontoNrField->setFocus();
        return;
    case KontoEdit::OkResult::NumberExists:
        errBox(QStringLiteral("||Kontonummer existiert schon"));
        kontoNrField->setFocus();
        return;
    // An account without changes ends the dialog just like a stored one; the caller sees OK in
    // both cases.
    case KontoEdit::OkResult::Stored:
    case KontoEdit::OkResult::Unchanged: break;
    }
    edit_.close();
    ClDialog::ok();
}

// The fields are neither checked nor read, so a half-typed value can't hold up leaving the dialog.
void ClEditKonto::cancel()
{
    edit_.cancel();
    ClDialog::cancel();
}
