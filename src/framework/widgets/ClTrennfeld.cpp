/*
 * Asks for the field separator of an import and ends with one of two answers. openTrennfeld
 * preselects the radio button from g.listSeparator and runs the dialog; either answer button first
 * writes the choice back through readFields, then finishes the session with its own exit code. A
 * cancelled dialog does not pass through readFields.
 */
#include "framework/widgets/ClTrennfeld.h"

#include "core/state/Globals.h"
#include "framework/dialog/FieldSeparator.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ClTrennfeld::ClTrennfeld(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("Trennfeld"));
    setWindowTitle(QStringLiteral("Import"));
    lineTxt = new QLabel;
    lineTxt->setWordWrap(true);
    lineTxt->setMinimumWidth(320);
    body()->addWidget(lineTxt);
    auto* box = new QGroupBox(QStringLiteral("Felder getrennt durch"));
    auto* rows = new QVBoxLayout(box);
    trennMatrix = new QButtonGroup(this);
    const char* titles[] = {"Komma", "Tabulator", "Semikolon"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(titles[i]));
        trennMatrix->addButton(r, i);
        rows->addWidget(r);
    }
    body()->addWidget(box);
    okButton()->hide();
    but2 = new QPushButton;
    but3 = new QPushButton;
    for (QPushButton* b : {but2, but3}) {
        // Keeps a focused button from becoming the default, so Return stays with the one set in
        // showDialog.
        b->setAutoDefault(false);
        buttonRow()->addWidget(b);
    }
    connect(but2, &QPushButton::clicked, this, [this] { neueNr(); });
    connect(but3, &QPushButton::clicked, this, [this] { alteNr(); });
}

int ClTrennfeld::openTrennfeld(const QString& question, const QString& but2Title, const QString& but3Title)
{
    session().record().clear();
    // A separator without a row of its own finds no button, and the selection stays as it was.
    if (QAbstractButton* b = trennMatrix->button(separatorRow(g.listSeparator))) b->setChecked(true);
    lineTxt->setText(question);
    but2->setText(but2Title);
    but2->setVisible(!but2Title.isEmpty());
    but3->setText(but3Title);
    return openDialog(0, true);
}

void ClTrennfeld::showDialog(const DialogButtons& buttons, bool modal)
{
    // The base call comes first, so that the settings below have the last word on the OK button
    // and the default.
    ClDialog::showDialog(buttons, modal);
    // No OK here: Return keeps the numbers of the file.
    okButton()->hide();
    okButton()->setDefault(false);
    but3->setDefault(true);
}

// The button ids are the separator rows; checkedId is -1 while none is checked.
void ClTrennfeld::readFields() { g.listSeparator = separatorOfRow(trennMatrix->checkedId()); }

void ClTrennfeld::alteNr()
{
    readFields();
    session().finish(ExitOldNumbers);
}

void ClTrennfeld::neueNr()
{
    readFields();
    session().finish(ExitNewNumbers);
}
