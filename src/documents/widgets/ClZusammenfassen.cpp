/*
 * Edits the stored merge settings: one check box and three text lines. openZusammenfassen() loads
 * the settings into the fields at each opening, and ok() writes them back before passing on to the
 * base class, so the settings are stored only by way of OK.
 */
#include "documents/widgets/ClZusammenfassen.h"

#include "documents/batch/FaktMerge.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

ClZusammenfassen::ClZusammenfassen(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("Zusammenfassen"));
    setWindowTitle(QStringLiteral("Formulare zusammenfassen"));
    auto* note = new QLabel(QStringLiteral("Die markierten Formulare werden in einem neuen Formular zusammengefasst."));
    note->setWordWrap(true);
    body()->addWidget(note);
    withHeaderCheck = new QCheckBox(QStringLiteral("Überschrift vor jedem Formular einfügen"));
    withHeaderCheck->setObjectName(QStringLiteral("withHeaderCheck"));
    body()->addWidget(withHeaderCheck);
    auto* form = new QFormLayout;
    int n = 1;
    // The loop runs over the addresses of the members, so that it sets the fields themselves; n
    // runs from 1 to 3 and gives both the object names and the labels.
    for (QLineEdit** f : {&header1Field, &header2Field, &header3Field}) {
        *f = new QLineEdit;
        (*f)->setObjectName(QStringLiteral("header%1Field").arg(n));
        (*f)->setMinimumWidth(360);
        form->addRow(QStringLiteral("Zeile %1:").arg(n), *f);
        ++n;
    }
    body()->addLayout(form);
    connect(withHeaderCheck, &QCheckBox::toggled, this, [this] { changeWithHeader(); });
}

int ClZusammenfassen::openZusammenfassen()
{
    session().record().clear();
    const ConflateSettings s = conflateSettings();
    withHeaderCheck->setChecked(s.useHeadings);
    header1Field->setText(s.texts.value(0));
    header2Field->setText(s.texts.value(1));
    header3Field->setText(s.texts.value(2));
    // setChecked() emits toggled only when the state changes. A new box is unchecked, so loading
    // "off" emits nothing and the fields would stay enabled without this call.
    changeWithHeader();
    return openDialog(0, true) == ExitOk ? 0 : 1;
}

void ClZusammenfassen::changeWithHeader()
{
    for (QLineEdit* f : {header1Field, header2Field, header3Field}) f->setEnabled(withHeaderCheck->isChecked());
}

void ClZusammenfassen::ok()
{
    // The texts are stored even when the box is off, so the wording is there again at the next
    // opening.
    setConflateSettings(
        {withHeaderCheck->isChecked(), {header1Field->text(), header2Field->text(), header3Field->text()}});
    ClDialog::ok();
}

namespace {
QPointer<ClZusammenfassen>& shared()
{
    static QPointer<ClZusammenfassen> box;
    return box;
}
} // namespace

ClZusammenfassen* zusammenfassenDialog()
{
    if (!shared()) shared() = new ClZusammenfassen;
    return shared();
}

void resetZusammenfassenDialog() { delete shared().data(); }
