/*
 * Runs the modal edit of one account group: openKontengruppe() opens the record in edit_, fills
 * the widgets from it and waits in openDialog() until ok() or cancel() ends the run. Typing
 * changes only the widgets; ok() lets readFields() copy them into edit_, has the number checked
 * and only then stores. The list is redisplayed after a store that returns true and after a new
 * group was cancelled.
 */
#include "bookkeeping/widgets/ClEditKontengruppe.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DateText.h"
#include "core/widgets/TextFields.h"
#include "framework/dialog/DialogExit.h"
#include "framework/widgets/ClBase.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>
#include <optional>

namespace {
// Gives a date only where the key exists and really holds one; a missing key or a value of another
// type ends as nullopt.
std::optional<Date> dateValue(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
}

// The application's number formatter reads the text first, plain QString::toInt second. Text that
// neither can read gives 0, the value toInt returns on failure.
int32_t numberOf(const QLineEdit* field)
{
    const QString text = fieldString(field).trimmed();
    bool ok = false;
    const int v = numberFormatter().toInt(text, &ok);
    if (ok) return v;
    return int32_t(text.toInt(&ok));
}
} // namespace

ClEditKontengruppe::ClEditKontengruppe(Books& books, QWidget* parent) : ClDialog(parent), books_(books), edit_(books)
{
    setModulName(QStringLiteral("EditKontengruppe"));
    setObjectName(QStringLiteral("EditKontengruppe"));
    setWindowTitle(QStringLiteral("Kontengruppe"));

    auto* form = new QFormLayout;
    bezeichnungField = new QLineEdit;
    bezeichnungField->setObjectName(QStringLiteral("bezeichnungField"));
    bezeichnungField->setMinimumWidth(320);
    form->addRow(QStringLiteral("Bezeichnung:"), bezeichnungField);
    gruppenNrField = new QLineEdit;
    gruppenNrField->setObjectName(QStringLiteral("gruppenNrField"));
    // The validator accepts the whole int range, negative numbers included, and belongs to the
    // field, which deletes it.
    gruppenNrField->setValidator(new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                   gruppenNrField));
    gruppenNrField->setMaximumWidth(120);
    setFieldKind(gruppenNrField, FieldKind::Integer, QStringLiteral("Kontengruppen-Nr."));
    form->addRow(QStringLiteral("Kontengruppen-Nr.:"), gruppenNrField);
    geldkontengruppeCheck = new QCheckBox(QStringLiteral("Geldkontengruppe (Bestände statt Einnahmen und Ausgaben)"));
    geldkontengruppeCheck->setObjectName(QStringLiteral("geldkontengruppeCheck"));
    form->addRow(QString(), geldkontengruppeCheck);
    bemerkungField = new QPlainTextEdit;
    bemerkungField->setObjectName(QStringLiteral("bemerkungField"));
    bemerkungField->setTabChangesFocus(true);
    bemerkungField->setMinimumHeight(90);
    form->addRow(QStringLiteral("Bemerkung:"), bemerkungField);
    inaktivCheck = new QCheckBox(QStringLiteral("Inaktiv (nur mit „Inaktive“ in der Liste)"));
    inaktivCheck->setObjectName(QStringLiteral("inaktivCheck"));
    form->addRow(QString(), inaktivCheck);
    ignoreCheck = new QCheckBox(QStringLiteral("In der Vermögensübersicht nicht zeigen"));
    ignoreCheck->setObjectName(QStringLiteral("ignoreCheck"));
    form->addRow(QString(), ignoreCheck);
    body()->addLayout(form);

    setMinimumSize(460, 300);
    resize(560, 340);
}

// A group that can't be opened also returns true, so callers can't tell that case from a cancel.
bool ClEditKontengruppe::openKontengruppe(int index, int64_t /*row*/, bool newEntry)
{
    // An edit still open from an earlier run is closed first, as edit_ is reused for each group.
    if (edit_.isOpen()) edit_.close();
    if (!edit_.open(index, newEntry)) return true;
    session().record().clear();
    // This dialog does not step through the list: neither Next nor Previous is offered.
    session().disp_pos = -1;
    session().newEntry = newEntry;
    session().showNextButton = false;
    const ProfitRecord& r = edit_.last();
    const Dict& d = edit_.dic();
    setFieldString(bezeichnungField, dicString(d, KEY("Name")));
    QPalette p = bezeichnungField->palette();
    // The text colour goes back to the dialog's own first; without this, a group lacking "Color"
    // would keep the colour of the one shown before.
    p.setColor(QPalette::Text, palette().color(QPalette::Text));
    if (d.contains(KEY("Color"))) {
        const Color c = dicColor(d, KEY("Color"));
        p.setColor(QPalette::Text, QColor::fromRgbF(c.red, c.green, c.blue, c.alpha));
    }
    bezeichnungField->setPalette(p);
    bemerkungField->setPlainText(dicString(d, KEY("Bemerk")));
    inaktivCheck->setChecked(dicBool(d, KEY("Inaktiv")));
    ignoreCheck->setChecked(dicBool(d, KEY("Ignore")));
    setFieldLong(gruppenNrField, r.nr);
    geldkontengruppeCheck->setChecked(r.geld != 0);
    createTimeTxt()->setText(fmt(QStringLiteral("Erstellt: %@ Geändert: %@"), dateText(dateValue(d, KEY("CreateTime")), 1),
                                 dateText(dateValue(d, KEY("ChangeTime")), 1)));
    setWindowTitle(newEntry ? QStringLiteral("Neue Kontengruppe") : QStringLiteral("Kontengruppe bearbeiten"));
    bezeichnungField->setFocus();
    bezeichnungField->selectAll();
    const int exit = openDialog(0, true);
    // However the run ended, the group loses "OpenDialog".
    if (edit_.isOpen()) edit_.close();
    return exit != ExitOk;
}

// Writes the widgets into edit_ unconditionally. It has to run before edit_.check(), which takes
// no arguments and so judges what edit_ holds.
void ClEditKontengruppe::readFields()
{
    // Name and remark as typed.
    edit_.setName(bezeichnungField->text());
    edit_.setBemerk(bemerkungField->toPlainText());
    edit_.setInaktiv(inaktivCheck->isChecked());
    edit_.setIgnore(ignoreCheck->isChecked());
    edit_.setNummer(numberOf(gruppenNrField));
    edit_.setGeld(geldkontengruppeCheck->isChecked());
}

void ClEditKontengruppe::redisplayList()
{
    // The QPointer is null when no list was set or when the list has since been destroyed.
    if (list_) list_->calcDisp(0);
}

void ClEditKontengruppe::ok()
{
    if (!edit_.isOpen() || !acceptFields()) return;
    readFields();
    if (const GroupEdit::Check c = edit_.check(); c != GroupEdit::Check::Ok) {
        // A refused number leaves the dialog open with the number selected for retyping; the next
        // OK copies all the fields again.
        errBox(GroupEdit::checkMessage(c));
        gruppenNrField->setFocus();
        gruppenNrField->selectAll();
        return;
    }
    // The result decides only about the redisplay; the dialog ends with OK either way.
    if (edit_.store()) redisplayList();
    ClDialog::ok();
}

void ClEditKontengruppe::cancel()
{
    // Asked before edit_.cancel(), which ends the edit that the answer describes. A cancelled new
    // group is removed, so the list must drop its row.
    const bool wasNew = edit_.newEntry();
    edit_.cancel();
    if (wasNew) redisplayList();
    ClDialog::cancel();
}
