/*
 * Edits one booking, or one recurring rule, through a BookingEdit that holds the working copy.
 * Account choices, amounts and VAT go into the copy as they are made, and showAccounts redraws the
 * dependent widgets from it; readFields collects the rest. collectData checks the number, stores
 * the copy, saves the reminder as an appointment and refreshes the list. ok, next and previous
 * first decide whether storing may re-sort the list, then leave the closing or stepping to the
 * base class. openNeighbour opens the next record to edit.
 */
#include "bookkeeping/widgets/ClEditBuchung.h"

#include "bookkeeping/recurring/RegelList.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/list/BookingCommands.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/TextFields.h"
#include "framework/list/CellValues.h"
#include "framework/widgets/ClBase.h"
#include "framework/widgets/ClMyDatePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Builds an empty, read-only table of accounts. Whole rows and only one at a time can be selected,
// because the selection handlers take the current row as the chosen account.
QTableWidget* accountTable(const QString& name)
{
    auto* t = new QTableWidget(0, 2);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Bezeichnung")});
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setColumnWidth(0, 60);
    t->setMinimumWidth(260);
    t->setMinimumHeight(360);  // enough rows to choose from
    return t;
}

QString lines(const QString& text)
{
    // Stored texts keep "|" for a line break.
    QString t = text;
    // The pair "\r\n" has to go first, or it would become two bars. "a\r\nb\n" turns into "a|b|"
    // and then, as one final bar is cut, into "a|b". Only one is cut: "a\n\n" keeps "a|".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|')).replace(QLatin1Char('\r'), QLatin1Char('|'));
    if (t.endsWith(QLatin1Char('|'))) t.chop(1);
    return t;
}

// A missing key and a value of another type both count as no date.
std::optional<Date> dateValue(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
}
} // namespace

ClEditBuchung::ClEditBuchung(Books& books, QWidget* parent, bool recurring)
    : ClRecordDialog(parent), books_(books), edit_(books, recurring)
{
    setModulName(QStringLiteral("EditBuchung"));
    // The two variants share the class and the module name but differ in their object name.
    setObjectName(recurring ? QStringLiteral("EditRegel") : QStringLiteral("EditBuchung"));

    auto* columns = new QHBoxLayout;
    auto* form = new QFormLayout;
    nameField = new QLineEdit;
    nameField->setObjectName(QStringLiteral("nameField"));
    nameField->setMinimumWidth(300);
    form->addRow(QStringLiteral("Text:"), nameField);

    bruttoField = new QLineEdit;
    bruttoField->setObjectName(QStringLiteral("bruttoField"));
    setFieldKind(bruttoField, FieldKind::Money);
    nettoField = new QLineEdit;
    nettoField->setObjectName(QStringLiteral("nettoField"));
    setFieldKind(nettoField, FieldKind::Money);
    waehrungPopup = new QComboBox;
    waehrungPopup->setObjectName(QStringLiteral("waehrungPopup"));
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(bruttoField);
    amounts->addWidget(waehrungPopup);
    form->addRow(QStringLiteral("Brutto:"), amounts);
    form->addRow(QStringLiteral("Netto:"), nettoField);
    mwstPopup = new QComboBox;
    mwstPopup->setObjectName(QStringLiteral("mwstPopup"));
    form->addRow(QStringLiteral("MwSt:"), mwstPopup);

    datumField = new ClMyDatePicker;
    datumField->setObjectName(QStringLiteral("datumField"));
    weekdayTxt = new QLabel;
    datumField->weekdayTxt = weekdayTxt;
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(datumField);
    dateRow->addWidget(weekdayTxt);
    dateRow->addStretch();
    form->addRow(recurring ? QStringLiteral("Schlußbuchung:") : QStringLiteral("Buchungsdatum:"), dateRow);
    nrField = new QLineEdit;
    nrField->setObjectName(QStringLiteral("nrField"));
    setFieldKind(nrField, FieldKind::Integer);
    intervalPopup = new QComboBox;
    intervalPopup->setObjectName(QStringLiteral("intervalPopup"));
    // The interval code is kept as item data, and both openBuchung and readFields go by that data,
    // not by the position.
    for (uint16_t code = 0; code <= 5; ++code) intervalPopup->addItem(regelIntervalLabel(code), QVariant(int(code)));
    lastBuchDate = new ClMyDatePicker;
    lastBuchDate->setObjectName(QStringLiteral("lastBuchDate"));
    // Both variants create the same fields and hide those they do not use. openBuchung and
    // readFields can therefore reach, for example, nrField in a rule without testing for null.
    if (recurring) {
        form->addRow(QStringLiteral("Intervall:"), intervalPopup);
        form->addRow(QStringLiteral("Zuletzt gebucht:"), lastBuchDate);
        nrField->hide();
    } else {
        form->addRow(QStringLiteral("Buchungs-Nr.:"), nrField);
        intervalPopup->hide();
        lastBuchDate->hide();
    }

    haushaltCheck = new QCheckBox(QStringLiteral("Haushalt"));
    haushaltCheck->setObjectName(QStringLiteral("haushaltCheck"));
    noGeldKtoCheck = new QCheckBox(QStringLiteral("Ohne Geldkonto"));
    noGeldKtoCheck->setObjectName(QStringLiteral("noGeldKtoCheck"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(haushaltCheck);
    checks->addWidget(noGeldKtoCheck);
    checks->addStretch();
    form->addRow(QString(), checks);

    remindCheck = new QCheckBox(QStringLiteral("Erinnerung"));
    remindCheck->setObjectName(QStringLiteral("remindCheck"));
    remindDate = new ClMyDatePicker;
    remindDate->setObjectName(QStringLiteral("remindDate"));
    remindDate->setWithTime(true);
    auto* remindRow = new QHBoxLayout;
    remindRow->addWidget(remindCheck);
    remindRow->addWidget(remindDate);
    remindRow->addStretch();
    if (recurring) {
        remindCheck->hide();
        remindDate->hide();
    } else {
        form->addRow(QString(), remindRow);
    }
    // toggled is also sent when code changes the check box, so this runs while openBuchung fills
    // the dialog. A reminder switched on without a date starts at midnight of the current day; a
    // date already there is kept.
    connect(remindCheck, &QCheckBox::toggled, this, [this](bool on) {
        remindDate->setVisible(on);
        if (on && remindDate->holdsNoDate()) remindDate->setDateTime(QDateTime(programClock().now().date(), QTime(0, 0)));
    });

    anteileField = new QLineEdit;
    anteileField->setObjectName(QStringLiteral("anteileField"));
    setFieldKind(anteileField, FieldKind::Decimal);
    kursField = new QLineEdit;
    kursField->setObjectName(QStringLiteral("kursField"));
    setFieldKind(kursField, FieldKind::Decimal);
    auto* fonds = new QHBoxLayout;
    fonds->addWidget(anteileField);
    fonds->addWidget(new QLabel(QStringLiteral("Kurs:")));
    fonds->addWidget(kursField);
    form->addRow(QStringLiteral("Anteile:"), fonds);
    faktLinkTxt = new QLabel;
    faktLinkTxt->setObjectName(QStringLiteral("faktLinkTxt"));
    form->addRow(QStringLiteral("Beleg:"), faktLinkTxt);
    remarkField = new QPlainTextEdit;
    remarkField->setObjectName(QStringLiteral("remarkField"));
    remarkField->setMaximumHeight(90);
    form->addRow(QStringLiteral("Bemerkung:"), remarkField);
    voreinstellungButton = new QPushButton(QStringLiteral("Als Voreinstellung sichern"));
    voreinstellungButton->setObjectName(QStringLiteral("voreinstellungButton"));
    voreinstellungButton->setAutoDefault(false);
    form->addRow(QString(), voreinstellungButton);
    // Saves the form as the default without storing the booking: the fields are read into the
    // working copy, and the default is taken from there.
    connect(voreinstellungButton, &QPushButton::clicked, this, [this] {
        if (!acceptFields()) return;
        readFields();
        edit_.saveAsDefault();
    });
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch(1);  // the rows keep their heights; what is left stays below them
    columns->addLayout(left, 3);

    auto* geldBox = new QVBoxLayout;
    geldBox->addWidget(new QLabel(QStringLiteral("Geldkonto")));
    geldTable = accountTable(QStringLiteral("geldTable"));
    geldBox->addWidget(geldTable, 1);
    geldKontoTxt = new QLabel;
    geldKontoTxt->setObjectName(QStringLiteral("geldKontoTxt"));
    geldBox->addWidget(geldKontoTxt);
    columns->addLayout(geldBox, 2);

    auto* gegenBox = new QVBoxLayout;
    umbuchungPopup = new QComboBox;
    umbuchungPopup->setObjectName(QStringLiteral("umbuchungPopup"));
    umbuchungPopup->addItems({QStringLiteral("Gegenkonto"), QStringLiteral("Umbuchung")});
    gegenBox->addWidget(umbuchungPopup);
    gegenTable = accountTable(QStringLiteral("gegenTable"));
    gegenBox->addWidget(gegenTable, 1);
    auto* nrRow = new QHBoxLayout;
    kontoNrField = new QLineEdit;
    kontoNrField->setObjectName(QStringLiteral("kontoNrField"));
    setFieldKind(kontoNrField, FieldKind::Integer, QStringLiteral("Konto-Nr."));
    kontoNrField->setMaximumWidth(90);
    gegenKontoTxt = new QLabel;
    gegenKontoTxt->setObjectName(QStringLiteral("gegenKontoTxt"));
    nrRow->addWidget(kontoNrField);
    nrRow->addWidget(gegenKontoTxt, 1);
    gegenBox->addLayout(nrRow);
    columns->addLayout(gegenBox, 2);
    body()->addLayout(columns);

    connect(bruttoField, &QLineEdit::editingFinished, this, [this] { changeBrutto(); });
    connect(nettoField, &QLineEdit::editingFinished, this, [this] { changeNetto(); });
    connect(mwstPopup, &QComboBox::activated, this, [this] { changeMwstsatz(); });
    connect(umbuchungPopup, &QComboBox::activated, this, [this] { changeUmbuchung(); });
    connect(kontoNrField, &QLineEdit::editingFinished, this, [this] { changeKontoNr(); });
    // The flag keeps out selection changes made by fillTable itself, and an empty selection names
    // no account. Otherwise the row goes into the copy and everything depending on it is drawn
    // again.
    connect(geldTable, &QTableWidget::itemSelectionChanged, this, [this] {
        if (noRowChange_ || geldTable->selectedItems().isEmpty()) return;
        edit_.chooseGeldRow(geldTable->currentRow());
        showAccounts();
    });
    // The fields are read before the account is chosen, because showAccounts afterwards rewrites
    // the amounts and the VAT slot from the copy. A gross price typed but not yet taken over would
    // be lost. An unreadable one stops the choice here.
    connect(gegenTable, &QTableWidget::itemSelectionChanged, this, [this] {
        if (noRowChange_ || gegenTable->selectedItems().isEmpty()) return;
        if (!acceptField(bruttoField)) return;
        readFields();
        edit_.chooseContraRow(gegenTable->currentRow());
        showAccounts();
    });
    // Closes the working copy when the dialog reports that it has closed; cancel relies on this
    // and does not close the copy itself.
    connect(this, &ClRecordDialog::closed, this, [this] {
        if (edit_.isOpen()) edit_.close();
    });
    resize(1180, 600);
    setMinimumSize(760, 420);
}

RecordStore& ClEditBuchung::sortedStore() { return edit_.list(); }

// ---- Opening

bool ClEditBuchung::openBuchung(int index, int64_t row, bool newEntry, const QString& title)
{
    // Any copy still open is closed first, which also ends the previous record when openNeighbour
    // steps on. The result is true for every end other than OK, including an entry that could not
    // be opened.
    if (edit_.isOpen()) edit_.close();
    if (!edit_.open(index, newEntry)) return true;
    session().record().clear();
    session().disp_pos = row;
    session().newEntry = newEntry;
    const int64_t rows = list_ ? int64_t(list_->disp().size()) : 0;
    // A new booking can be followed by another new one, so Next is offered. Otherwise a row must
    // follow: with 10 rows, row 8 offers it and row 9 does not. Row -1, or a dialog without a
    // list, does not either.
    session().showNextButton = newEntry || (row >= 0 && row < rows - 1);
    sortLater = false;
    const bool rule = edit_.recurring();
    setWindowTitle(!title.isEmpty() ? title
                   : rule         ? QStringLiteral("Regelmäßige Buchung editieren")
                                  : QStringLiteral("Buchung editieren"));

    const BuchRecord& r = edit_.last();
    const Dict& d = edit_.dic();
    setFieldString(nameField, dicString(d, KEY("Name")).replace(QLatin1Char('|'), QLatin1Char(' ')));
    {
        const QSignalBlocker block(waehrungPopup);
        waehrungPopup->clear();
        // Index 0 is the symbol for 1 and belongs to the buchEuro bit; readFields tests for index
        // 0 when it sets the bit again.
        waehrungPopup->addItems({currencySymbol(1), currencySymbol(0)});
        waehrungPopup->setCurrentIndex((r.b_bit & buchEuro) ? 0 : 1);
    }
    {
        const QSignalBlocker block(mwstPopup);
        mwstPopup->clear();
        // Only the seven rates are filled in here, in slot order. The selection follows in
        // showAccounts, which takes the slot from the copy.
        for (int k = 0; k < 7; ++k)
            mwstPopup->addItem(hundredthsText(tavo.mwst[k]) + QStringLiteral(" %"),
                               QVariant(k));
    }
    datumField->setDate(r.date ? qdateOfDayNumber(r.date) : QDate());
    setFieldLong(nrField, r.buch_nr);
    if (rule) {
        // findData gives -1 for a code that is not offered; the first interval is shown then.
        const int at = intervalPopup->findData(int(r.interval));
        intervalPopup->setCurrentIndex(at >= 0 ? at : 0);
        const int64_t last = dicLong(d, KEY("RegelLastBuchDate"));
        lastBuchDate->setDate(last > 0 ? qdateOfDayNumber(last) : QDate());
    }
    haushaltCheck->setChecked(r.b_bit & buchHaushalt);
    noGeldKtoCheck->setChecked(r.b_bit & buchNoGeldKto);
    // The order matters: ticking the box may run its handler, which puts today into an empty date
    // field. The stored time, or no time, is therefore set afterwards and wins. Visibility is set
    // by hand as well, because toggled is not sent when the box already had the right state.
    const std::optional<Date> remind = dateValue(d, KEY("RemindTime"));
    remindCheck->setChecked(remind.has_value());
    remindDate->setVisible(remind.has_value());
    remindDate->setDateTime(remind ? dateTimeOfDate(*remind) : QDateTime());
    faktLinkTxt->setText(r.b_faktLink ? QString::number(r.b_faktLink) : QStringLiteral("–"));
    setFieldDouble(anteileField, dicDouble(d, KEY("Anteile")));
    setFieldDouble(kursField, dicDouble(d, KEY("Kurs")));
    remarkField->setPlainText(dicString(d, KEY("Remark")).replace(QLatin1Char('|'), QLatin1Char('\n')));
    createTimeTxt()->setText(fmt(QStringLiteral("Erstellt: %@ Geändert: %@"), dateText(dateValue(d, KEY("CreateTime")), 1),
                                 dateText(dateValue(d, KEY("ChangeTime")), 1)));
    // Has to follow the refilling of the VAT pop-up, since it selects the slot there. It also
    // fills the account tables and the amounts, so the dialog is complete before it opens.
    showAccounts();
    nameField->setFocus();
    nameField->selectAll();
    const int exit = openDialog(0, true);
    return exit != ExitOk;
}

// Rebuilds one account table. Table row i stands for the account at index rows[i], and selected is
// a table row, negative for none.
void ClEditBuchung::fillTable(QTableWidget* table, const std::vector<int>& rows, int selected)
{
    const AccountStore& konten = books_.konten();
    // Clearing and selecting rows below send itemSelectionChanged. Without the flag the handlers
    // would choose the row again and call showAccounts, which comes back here.
    noRowChange_ = true;
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const int k = rows[size_t(i)];
        const Dict d = konten.dict(k);
        const QColor c = recordTextColor(d);
        auto* nr = new QTableWidgetItem(QString::number(konten.record(k)->datev_nr));
        auto* name = new QTableWidgetItem(dicString(d, KEY("Name")));
        // An invalid colour means the record has none of its own, and the items keep the table's
        // normal text colour.
        if (c.isValid()) {
            nr->setForeground(c);
            name->setForeground(c);
        }
        table->setItem(i, 0, nr);
        table->setItem(i, 1, name);
    }
    // The old selection is dropped first, so that with a negative row nothing stays selected.
    table->clearSelection();
    if (selected >= 0) {
        table->selectRow(selected);
        table->scrollToItem(table->item(selected, 0));
    }
    noRowChange_ = false;
}

// Redraws what depends on the accounts from the working copy: transfer mode, both tables, the
// account lines, the VAT slot and the amounts. It does not read the form, so callers must take
// over typed amounts beforehand or see them replaced.
void ClEditBuchung::showAccounts()
{
    const AccountStore& konten = books_.konten();
    const BuchRecord& r = edit_.last();
    {
        const QSignalBlocker block(umbuchungPopup);
        umbuchungPopup->setCurrentIndex(edit_.umbuchung() ? 1 : 0);
    }
    fillTable(geldTable, edit_.geldRows(), edit_.geldRow());
    fillTable(gegenTable, edit_.contraRows(), edit_.contraRow());
    // The copy holds links, not indices, and a link may have no account. A negative result is
    // shown as text: link 57 without an account gives "Geldkonto fehlt (Link 57)". The contra
    // account is treated alike, with 0 as its number.
    const int g = konten.lookup().find(Link(uint32_t(r.geldLinkNew)));
    geldKontoTxt->setText(g >= 0 ? fmt(QStringLiteral("%ld %@"), int64_t(konten.record(g)->datev_nr),
                                       dicString(konten.dict(g), KEY("Name")))
                                 : fmt(QStringLiteral("Geldkonto fehlt (Link %ld)"), int64_t(r.geldLinkNew)));
    const int c = konten.lookup().find(Link(uint32_t(r.gegenLinkNew)));
    {
        const QSignalBlocker block(kontoNrField);
        setFieldLong(kontoNrField, c >= 0 ? konten.record(c)->datev_nr : 0);
    }
    gegenKontoTxt->setText(c >= 0 ? dicString(konten.dict(c), KEY("Name"))
                                  : fmt(QStringLiteral("Gegenkonto fehlt (Link %ld)"), int64_t(r.gegenLinkNew)));
    {
        const QSignalBlocker block(mwstPopup);
        mwstPopup->setCurrentIndex(edit_.vatSlot());
    }
    // Last, because a choice of account may have changed the VAT slot and with it the net price in
    // the copy.
    setEditWerte();
}

void ClEditBuchung::setEditWerte()
{
    // A gross price of 0 empties both fields instead of showing zeros.
    if (edit_.brutto() == 0) {
        bruttoField->clear();
        nettoField->clear();
        return;
    }
    setFieldMoney(bruttoField, edit_.brutto());
    setFieldMoney(nettoField, edit_.netto());
}

// ---- Editing

void ClEditBuchung::changeBrutto()
{
    // An unreadable text leaves the copy and the net field as they were, so the user can still
    // correct it.
    if (!fieldReadable(bruttoField)) return;  // said when the dialog reads its fields
    edit_.setBrutto(fieldMoney(bruttoField));
    setEditWerte();
}

void ClEditBuchung::changeNetto()
{
    if (!fieldReadable(nettoField)) return;
    edit_.setNetto(fieldMoney(nettoField));
    setEditWerte();
}

void ClEditBuchung::changeMwstsatz()
{
    // The gross price is taken over before the slot, so that the new rate applies to the amount on
    // screen. If it cannot be read, the copy keeps its earlier amount.
    if (fieldReadable(bruttoField)) edit_.setBrutto(fieldMoney(bruttoField));
    edit_.setVatSlot(mwstPopup->currentIndex());
    setEditWerte();
}

void ClEditBuchung::changeUmbuchung()
{
    // Index 1 is "Umbuchung", as filled in by the constructor. The rows offered come from the
    // copy, so both tables are filled again after the switch.
    edit_.setUmbuchung(umbuchungPopup->currentIndex() == 1);
    showAccounts();
}

void ClEditBuchung::changeKontoNr()
{
    if (!fieldReadable(kontoNrField)) return;
    const int64_t n = fieldString(kontoNrField).trimmed().toLongLong();
    // Needed before showAccounts, which writes the amounts back from the copy and would otherwise
    // overwrite a new gross price.
    if (fieldReadable(bruttoField)) edit_.setBrutto(fieldMoney(bruttoField));
    // For a number that is not accepted, the typed number stays in its field and only the account
    // name is cleared.
    if (edit_.typeKontoNr(int32_t(n))) showAccounts();
    else gegenKontoTxt->clear();
}

void ClEditBuchung::readFields()
{
    // Writes the form into the working copy; the list itself changes only when the copy is stored.
    // The accounts are not read here, because the table and number handlers have already put them
    // into the copy.
    BuchRecord& r = edit_.last();
    Dict& d = edit_.dic();
    const QString name = lines(fieldString(nameField));
    // Empty texts remove their key instead of storing an empty value. Further down the same holds
    // for a missing date and for shares or a price of 0.
    if (name.isEmpty()) d.remove(KEY("Name"));
    else dicSetString(d, KEY("Name"), name);
    const QString remark = lines(remarkField->toPlainText());
    if (remark.isEmpty()) d.remove(KEY("Remark"));
    else dicSetString(d, KEY("Remark"), remark);
    r.wert_brutto = fieldMoney(bruttoField);
    // The three bits the form controls are cleared and set again from the widgets, and the other
    // bits are kept. If a booking has buchEuro and the second currency is chosen, only buchEuro
    // drops out.
    r.b_bit = uint16_t((r.b_bit & ~(buchEuro | buchHaushalt | buchNoGeldKto)) | (waehrungPopup->currentIndex() == 0 ? buchEuro : 0)
                       | (haushaltCheck->isChecked() ? buchHaushalt : 0) | (noGeldKtoCheck->isChecked() ? buchNoGeldKto : 0));
    // Follows the gross price, so that the slot is applied to the amount just read. With no slot
    // selected the copy keeps its own.
    if (mwstPopup->currentIndex() >= 0) edit_.setVatSlot(mwstPopup->currentIndex());
    // An empty picker is stored as day 0, which openBuchung shows as no date again.
    r.date = uint16_t(datumField->holdsNoDate() ? 0 : dayNumberOfQDate(datumField->date()));
    r.buch_nr = int32_t(fieldString(nrField).trimmed().toLongLong());
    if (edit_.recurring()) {
        r.interval = uint16_t(intervalPopup->currentData().toInt());
        const int64_t last = lastBuchDate->holdsNoDate() ? 0 : dayNumberOfQDate(lastBuchDate->date());
        if (last > 0) dicSetLong(d, KEY("RegelLastBuchDate"), last);
        else d.remove(KEY("RegelLastBuchDate"));
        // A rule has no reminder of its own.
    } else if (remindCheck->isChecked() && !remindDate->holdsNoDate()) {
        // Reached only for an ordinary booking with the box ticked and a date present. A ticked
        // box without a date is treated like an unticked one and removes the key.
        const Date when = dateOfDateTime(remindDate->dateTime());
        dicSetDate(d, KEY("RemindTime"), when);
    } else {
        d.remove(KEY("RemindTime"));
    }
    for (auto [field, key] : {std::pair{anteileField, KEY("Anteile")}, std::pair{kursField, KEY("Kurs")}}) {
        const double v = fieldDouble(field);
        if (v == 0) d.remove(key);
        else dicSetDouble(d, key, v);
    }
}

// ---- Storing and stepping

int ClEditBuchung::collectData(bool ask)
{
    (void)ask;
    // The number check judges the copy, so the fields must be read first. The result is -1 when
    // the number is refused, with the focus on its field, and 0 when the booking was stored or
    // there was nothing to store.
    readFields();
    int year = 0;
    int32_t next = 0;
    switch (edit_.checkNumber(&year, &next)) {
    case BookingEdit::NumberCheck::NotPositive:
        errBox(QStringLiteral("Die Buchungsnummer darf nicht 0 oder negativ sein!"));
        nrField->setFocus();
        return -1;
    case BookingEdit::NumberCheck::Duplicate:
        // Year and next free number come from the check. If 12 is taken and 31 is free, "Abbruch"
        // returns to the number field, while the other answer puts 31 into both copy and field and
        // goes on to store.
        if (askBox(fmt(QStringLiteral("|Buchungsnummer %ld existiert schon!||Nächste freie Nr. im Jahr %ld = %ld"),
                       int64_t(edit_.last().buch_nr), int64_t(year), int64_t(next)),
                   QStringLiteral("Abbruch"), QString(), QStringLiteral("Neue Nr. verwenden"))
            == BoxAnswer::First) {
            nrField->setFocus();
            return -1;
        }
        edit_.last().buch_nr = next;
        setFieldLong(nrField, next);
        break;
    case BookingEdit::NumberCheck::Ok: break;
    }
    // The caller sets sortNow_ beforehand. Storing comes first because saveAppointment reads the
    // record from the list, not from the copy; the list is redrawn last. If nothing was stored,
    // both are left out.
    if (edit_.store(sortNow_)) {
        saveAppointment();
        redisplayList();
    }
    return 0;
}

void ClEditBuchung::saveAppointment()
{
    // The reminder as an event of the user's calendar; a new event's identifier is stored and sent too.
    BookingStore& l = edit_.list();
    const int i = edit_.index();
    // A negative index means there is no record in the list to take the appointment from.
    if (i < 0) return;
    Dict live = l.dict(i);
    CalendarBridge::Appointment a;
    a.title = dicString(live, KEY("Name"));
    // Without a reminder the start keeps its default, and the bridge is called all the same.
    if (const Value* t = live.find(KEY("RemindTime")); t && t->isDate()) a.start = t->toDate();
    a.calendar = prefString(KEY("IcalCalendar"), QString());
    a.idKey = KEY("IcalId");
    // The booking is marked as changed only if the bridge reports true, so an unchanged one is not
    // marked on each save.
    if (calendarBridge().saveAppointment(live, a)) l.markBuchChanged(i);
}

void ClEditBuchung::redisplayList()
{
    if (!list_) return;
    list_->calcDisp(0);
    // The recalculated list may show the booking at another place, so the first marked row is
    // scrolled into view. With nothing marked the position is left alone.
    const std::vector<int> marked = list_->state().markedRows();
    if (!marked.empty()) list_->scrollToTop(marked.front());
}

void ClEditBuchung::ok()
{
    // OK ends the stepping, so no later step depends on the present row order and the list may be
    // sorted at once.
    sortNow_ = true;
    ClRecordDialog::ok();
    // If the dialog stayed open, for instance over a refused number, the copy is still being
    // edited and must not be closed.
    if (!dialogIsOpen() && edit_.isOpen()) edit_.close();
}

void ClEditBuchung::cancel()
{
    // Asked before cancelling, which may end the new state. A new booking that is given up can
    // change the rows, so the list is recalculated.
    const bool wasNew = edit_.newEntry();
    edit_.cancel();
    if (wasNew) redisplayList();
    ClRecordDialog::cancel();
}

void ClEditBuchung::next()
{
    const int64_t rows = list_ ? int64_t(list_->disp().size()) : 0;
    // Sorting in the middle of the list would move rows, and the step would land on a wrong
    // neighbour. It is done only after a new booking or at the end: with 10 rows, row 3 gives
    // false and row 9 true.
    sortNow_ = edit_.newEntry() || session().disp_pos >= rows - 1;
    ClRecordDialog::next();
    if (!dialogIsOpen() && edit_.isOpen()) edit_.close();
}

void ClEditBuchung::previous()
{
    // The mirror case: at row 0, or without a row, no earlier row is left whose place sorting
    // could disturb.
    sortNow_ = session().disp_pos <= 0;
    ClRecordDialog::previous();
    if (!dialogIsOpen() && edit_.isOpen()) edit_.close();
}

bool ClEditBuchung::openNeighbour(int64_t row, int delta, bool wasNew, bool modal)
{
    (void)modal;
    // Rows to step through come from the list; without one there is no neighbour and the result is
    // false.
    if (!list_) return false;
    // Going forward from a new booking creates another one, opened with row -1 because it has no
    // known place in the list yet. Going back is refused, as is a booking that could not be
    // created.
    if (wasNew) {
        if (delta < 0) return false;
        const int at = newBooking(books_, false);
        if (at < 0) return false;
        openBuchung(at, -1, true);
        return true;
    }
    if (row < 0 || row >= int64_t(list_->disp().size())) return false;
    // The row is marked so that the list follows the dialog and redisplayList can find it again.
    // The row on screen is not the record's index: indexAt translates it, as row 4 may show record
    // 17.
    list_->markRow(int(row), false);
    openBuchung(list_->disp().indexAt(int(row)), row, false);
    return true;
}
