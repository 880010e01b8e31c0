/*
 * Edits one depreciation entry through an AfaEdit, which holds a working copy while the dialog is
 * open. openAfA opens the copy and fills the widgets; finished input in a price field or a new VAT
 * rate goes into the copy, and the three amounts are shown again from there. On OK, collectData
 * hands the remaining fields to the copy, which either returns a message or is stored. Creating
 * the accounts runs through the same storing step first and then closes the dialog. The copy is
 * closed once the dialog is, and a copy still open is closed before another entry is opened.
 */
#include "bookkeeping/widgets/ClEditAfA.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/afa/AfaBookings.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/units/Vat.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/TextFields.h"
#include "framework/widgets/ClBase.h"
#include "framework/widgets/ClMyDatePicker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Text is the plain case and leaves the field without a kind; the other kinds are registered so
// that the field readers know what to expect.
QLineEdit* lineField(const QString& name, FieldKind kind = FieldKind::Text)
{
    auto* f = new QLineEdit;
    f->setObjectName(name);
    if (kind != FieldKind::Text) setFieldKind(f, kind);
    return f;
}

QComboBox* popup(const QString& name)
{
    auto* p = new QComboBox;
    p->setObjectName(name);
    return p;
}

// Gives no date both when the key is absent and when its value is of another type, so callers need
// not tell the two apart.
std::optional<Date> dateValue(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
}
} // namespace

ClEditAfA::ClEditAfA(Books& books, QWidget* parent) : ClDialog(parent, Body::Scrolling), books_(books), edit_(books)
{
    setModulName(QStringLiteral("EditAfA"));
    setObjectName(QStringLiteral("EditAfA"));
    setWindowTitle(QStringLiteral("Abschreibung bearbeiten"));

    auto* form = new QFormLayout;
    nameField = lineField(QStringLiteral("nameField"));
    nameField->setMinimumWidth(320);
    form->addRow(QStringLiteral("Beschreibung:"), nameField);
    kaufdatumField = new ClMyDatePicker;
    kaufdatumField->setObjectName(QStringLiteral("kaufdatumField"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(kaufdatumField);
    dateRow->addStretch();
    form->addRow(QStringLiteral("Kaufdatum:"), dateRow);

    nettoField = lineField(QStringLiteral("nettoField"), FieldKind::Money);
    waehrungPopup = popup(QStringLiteral("waehrungPopup"));
    auto* netRow = new QHBoxLayout;
    netRow->addWidget(nettoField);
    netRow->addWidget(waehrungPopup);
    form->addRow(QStringLiteral("Nettopreis:"), netRow);
    mwstPopup = popup(QStringLiteral("mwstPopup"));
    mwstBetragField = lineField(QStringLiteral("mwstBetragField"), FieldKind::Money);
    // The VAT amount is a result only: showAmounts writes it from the copy, and nothing reads it
    // back.
    mwstBetragField->setReadOnly(true);
    auto* vatRow = new QHBoxLayout;
    vatRow->addWidget(mwstPopup);
    vatRow->addWidget(new QLabel(QStringLiteral("Betrag:")));
    vatRow->addWidget(mwstBetragField);
    form->addRow(QStringLiteral("MwSt.:"), vatRow);
    bruttoField = lineField(QStringLiteral("bruttoField"), FieldKind::Money);
    form->addRow(QStringLiteral("Bruttopreis:"), bruttoField);
    jahreField = lineField(QStringLiteral("jahreField"), FieldKind::Integer);
    jahreField->setMaximumWidth(70);
    auto* yearsRow = new QHBoxLayout;
    yearsRow->addWidget(jahreField);
    yearsRow->addWidget(new QLabel(QStringLiteral("(höchstens 20)")));
    yearsRow->addStretch();
    form->addRow(QStringLiteral("Abschreibung in Jahren:"), yearsRow);
    vonKontoPopup = popup(QStringLiteral("vonKontoPopup"));
    form->addRow(QStringLiteral("Bezahlt von:"), vonKontoPopup);

    geldNameField = lineField(QStringLiteral("geldNameField"));
    geldGruppePopup = popup(QStringLiteral("geldGruppePopup"));
    auto* geldRow = new QHBoxLayout;
    geldRow->addWidget(geldNameField, 1);
    geldRow->addWidget(geldGruppePopup);
    form->addRow(QStringLiteral("Anlagekonto:"), geldRow);
    gegenNameField = lineField(QStringLiteral("gegenNameField"));
    gegenGruppePopup = popup(QStringLiteral("gegenGruppePopup"));
    auto* gegenRow = new QHBoxLayout;
    gegenRow->addWidget(gegenNameField, 1);
    gegenRow->addWidget(gegenGruppePopup);
    form->addRow(QStringLiteral("Abschreibungskonto:"), gegenRow);

    remarkField = new QPlainTextEdit;
    remarkField->setObjectName(QStringLiteral("remarkField"));
    remarkField->setMaximumHeight(80);
    form->addRow(QStringLiteral("Bemerkung:"), remarkField);
    kontenAnlegenButton = new QPushButton(QStringLiteral("Konten anlegen"));
    kontenAnlegenButton->setObjectName(QStringLiteral("kontenAnlegenButton"));
    // Without this, Return in one of the line fields could press the button as the dialog's
    // default and create accounts unasked.
    kontenAnlegenButton->setAutoDefault(false);
    kontenAnlegenButton->setToolTip(
        QStringLiteral("Legt Anlage- und Abschreibungskonto, die monatliche Abschreibung, die Kauf- und die "
                       "Vorsteuerbuchung an"));
    auto* setupRow = new QHBoxLayout;
    setupRow->addWidget(kontenAnlegenButton);
    setupRow->addStretch();
    form->addRow(QString(), setupRow);
    body()->addLayout(form);
    body()->addStretch(1);

    // editingFinished comes on Return or on leaving the field, not with each key, so a half-typed
    // price is not calculated. Writing a field from code does not emit it, so showAmounts can set
    // both prices without starting the handlers again.
    connect(nettoField, &QLineEdit::editingFinished, this, [this] { changeNetto(); });
    connect(bruttoField, &QLineEdit::editingFinished, this, [this] { changeBrutto(); });
    // activated is sent for the user's choice only. Setting the index while the dialog opens does
    // not recalculate anything.
    connect(mwstPopup, &QComboBox::activated, this, [this] { changeMwstsatz(); });
    connect(kontenAnlegenButton, &QPushButton::clicked, this, [this] { createKonten(); });
    resize(640, 560);
    setMinimumSize(480, 360);
}

// ---- Opening

int ClEditAfA::openAfA(int index, int /*row*/, bool newEntry)
{
    // A copy left open by an earlier call is closed before the next one is opened. If the entry
    // cannot be opened, the caller gets ExitCancel and no dialog appears.
    if (edit_.isOpen()) edit_.close();
    if (!edit_.open(index, newEntry)) return ExitCancel;
    session().record().clear();
    // This dialog does not step through the list: neither Next nor Previous is offered.
    session().disp_pos = -1;
    session().newEntry = newEntry;
    session().showNextButton = false;
    const AfaRecord& r = edit_.last();
    const Dict& d = edit_.dic();
    // Stored texts use "|" as line break. The name field has a single line, so "Drucker|Büro"
    // appears as "Drucker Büro", while the remark below gets real line breaks.
    setFieldString(nameField, dicString(d, KEY("Name")).replace(QLatin1Char('|'), QLatin1Char(' ')));
    remarkField->setPlainText(dicString(d, KEY("Remark")).replace(QLatin1Char('|'), QLatin1Char('\n')));
    // Day number 0 stands for no date and becomes an invalid QDate; collectData turns an empty
    // picker back into 0.
    kaufdatumField->setDate(r.kaufdatum ? qdateOfDayNumber(r.kaufdatum) : QDate());
    {
        const QSignalBlocker block(waehrungPopup);
        waehrungPopup->clear();
        // The order is fixed: index 0 is the symbol for 1, index 1 the symbol for 0. The selection
        // below and the test for index 0 in collectData both depend on it.
        waehrungPopup->addItems({currencySymbol(1), currencySymbol(0)});
        waehrungPopup->setCurrentIndex((r.b_bit & afaEuro) ? 0 : 1);
    }
    {
        const QSignalBlocker block(mwstPopup);
        mwstPopup->clear();
        // Position in the pop-up and slot in tavo.mwst are the same number, 0 to 6, which lets
        // changeMwstsatz use the index directly.
        for (int k = 0; k < 7; ++k) mwstPopup->addItem(hundredthsText(tavo.mwst[k]) + QStringLiteral(" %"), QVariant(k));
        // An entry can hold a rate that is in none of the slots; the result is then negative. The
        // first slot is taken and also written to the copy, before showAmounts runs below, so that
        // rate and amounts agree on screen.
        int slot = vatIndexOfRate(r.mwst);
        if (slot < 0) {
            // What the pop-up shows is what is kept.
            slot = 0;
            edit_.setMwst(tavo.mwst[0]);
        }
        mwstPopup->setCurrentIndex(slot);
    }
    setFieldLong(jahreField, r.jahre);
    {
        const QSignalBlocker block(vonKontoPopup);
        vonKontoPopup->clear();
        const AccountStore& konten = books_.konten();
        for (int k : edit_.payingAccounts()) {
            // The item carries the account's link rather than its index, so collectData can store
            // it as it is. If no account matches the entry's link, the first item stays current,
            // as a combo box selects the first item it receives.
            vonKontoPopup->addItem(dicString(konten.dict(k), KEY("Name")), QVariant(qint64(konten.record(k)->ktoLink)));
            if (uint32_t(konten.record(k)->ktoLink) == uint32_t(r.vongeldkontoLink))
                vonKontoPopup->setCurrentIndex(vonKontoPopup->count() - 1);
        }
    }
    setFieldString(geldNameField, dicString(d, KEY("GeldName")));
    setFieldString(gegenNameField, dicString(d, KEY("GegenName")));
    fillGroups(geldGruppePopup, true, r.geldgruppeLink);
    fillGroups(gegenGruppePopup, false, r.gegengruppeLink);
    // Once the accounts were set up the button is disabled, so that the same entry does not create
    // them twice.
    kontenAnlegenButton->setEnabled(r.angelegt == 0);
    showAmounts();
    createTimeTxt()->setText(fmt(QStringLiteral("Erstellt: %@ Geändert: %@"), dateText(dateValue(d, KEY("CreateTime")), 1),
                                 dateText(dateValue(d, KEY("ChangeTime")), 1)));
    nameField->setFocus();
    nameField->selectAll();
    return openDialog(0, true);
}

// Fills a pop-up with the money groups or the contra groups and selects the one the entry links
// to. The account store reports the position to select through the last argument. Each item
// carries the group's p_link, the value collectData stores; an empty pop-up has no data and yields
// 0 there.
void ClEditAfA::fillGroups(QComboBox* popup, bool money, int32_t selected)
{
    const QSignalBlocker block(popup);
    popup->clear();
    int position = 0;
    for (const AccountStore::GroupChoice& c : books_.konten().fillGruppePopup(money, selected, &position))
        popup->addItem(c.title, QVariant(qint64(books_.gruppen().record(c.groupIndex)->p_link)));
    if (popup->count() > 0) popup->setCurrentIndex(position);
}

// ---- Amounts

void ClEditAfA::showAmounts()
{
    // A net price of 0 empties the three fields instead of showing zeros. Otherwise all three come
    // from the copy, so they cannot disagree with one another.
    if (edit_.netto() == 0) {
        nettoField->clear();
        bruttoField->clear();
        mwstBetragField->clear();
        return;
    }
    setFieldMoney(nettoField, edit_.netto());
    setFieldMoney(bruttoField, edit_.brutto());
    setFieldMoney(mwstBetragField, edit_.mwstBetrag());
}

void ClEditAfA::changeNetto()
{
    if (!fieldReadable(nettoField)) return;  // said when the dialog reads its fields
    edit_.setNetto(fieldMoney(nettoField));
    showAmounts();
}

void ClEditAfA::changeBrutto()
{
    if (!fieldReadable(bruttoField)) return;
    edit_.setBrutto(fieldMoney(bruttoField));
    showAmounts();
}

void ClEditAfA::changeMwstsatz()
{
    const int slot = mwstPopup->currentIndex();
    // The index is -1 when nothing is selected; the range test keeps it from reaching the rate
    // table.
    if (slot >= 0 && slot < 7) edit_.setMwst(tavo.mwst[slot]);
    showAmounts();
}

// ---- Storing

int ClEditAfA::collectData()
{
    // A net price typed and not yet confirmed counts as well.
    if (fieldReadable(nettoField)) edit_.setNetto(fieldMoney(nettoField));
    // The fields are gathered in one structure and handed over together, so that take can check
    // them as a whole and answer with a single message. Text that is no number gives 0 years,
    // since toLongLong returns 0 on failure.
    AfaEdit::Fields f;
    f.name = fieldString(nameField).trimmed();
    f.remark = remarkField->toPlainText();
    f.jahre = fieldString(jahreField).trimmed().toLongLong();
    f.kaufdatum = uint16_t(kaufdatumField->holdsNoDate() ? 0 : dayNumberOfQDate(kaufdatumField->date()));
    f.euro = waehrungPopup->currentIndex() == 0;
    f.geldName = fieldString(geldNameField).trimmed();
    f.gegenName = fieldString(gegenNameField).trimmed();
    f.vonKontoLink = int32_t(vonKontoPopup->currentData().toLongLong());
    f.geldGruppeLink = int32_t(geldGruppePopup->currentData().toLongLong());
    f.gegenGruppeLink = int32_t(gegenGruppePopup->currentData().toLongLong());
    const QString problem = edit_.take(f);
    // Shown again from the copy, also when take refuses, so the field tells which number of years
    // the copy really holds.
    setFieldLong(jahreField, edit_.last().jahre);
    if (!problem.isEmpty()) {
        errBox(problem);
        // The field to focus is found by searching the German message text, and the first match
        // wins. Rewording a message in AfaEdit so that its keyword is lost sends the focus to the
        // years field, the fallback.
        QWidget* focus = problem.contains(QStringLiteral("Beschreibung")) ? static_cast<QWidget*>(nameField)
                       : problem.contains(QStringLiteral("Kaufpreis"))    ? static_cast<QWidget*>(nettoField)
                       : problem.contains(QStringLiteral("Kaufdatum"))    ? static_cast<QWidget*>(kaufdatumField)
                                                                          : static_cast<QWidget*>(jahreField);
        focus->setFocus();
        return 1;
    }
    // Both account names are read back, so the fields show what the copy holds after take rather
    // than what was typed.
    setFieldString(geldNameField, dicString(edit_.dic(), KEY("GeldName")));
    setFieldString(gegenNameField, dicString(edit_.dic(), KEY("GegenName")));
    // The list is redrawn only if something was stored. Without a change the result is 0 just the
    // same, and the dialog may close.
    if (edit_.store()) redisplayList();
    return 0;
}

void ClEditAfA::createKonten()
{
    if (!acceptFields() || collectData() != 0) return;
    // The set-up works on the entry in the books by its index, so collectData must have stored the
    // fields before this call.
    createAfaBookings(books_, edit_.index());
    redisplayList();
    // Closed as OK without storing again: the copy does not know of the set-up.
    ClDialog::ok();
    // The base may leave the dialog open; the copy is then still needed and must stay open too.
    if (!dialogIsOpen() && edit_.isOpen()) edit_.close();
}

void ClEditAfA::redisplayList()
{
    // Without a parent, or with one that is no list, the cast gives null and there is nothing to
    // redraw.
    if (auto* list = qobject_cast<ClBase*>(parentWidget())) list->calcDisp(0);
}

void ClEditAfA::ok()
{
    // acceptFields comes first because it reports unreadable input, which the change handlers pass
    // over in silence. If it fails, collectData is not run at all, and in both cases the dialog
    // stays open.
    if (!acceptFields() || collectData() != 0) return;
    ClDialog::ok();
    if (!dialogIsOpen() && edit_.isOpen()) edit_.close();
}

void ClEditAfA::cancel()
{
    // Remembered before the copy is cancelled, because cancelling may end the new state. After
    // giving up a new entry the list is recalculated, as its rows may have changed.
    const bool wasNew = edit_.newEntry();
    edit_.cancel();
    if (wasNew) redisplayList();
    ClDialog::cancel();
    if (edit_.isOpen()) edit_.close();
}
