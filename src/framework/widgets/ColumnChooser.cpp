#include "framework/widgets/ColumnChooser.h"

#include "core/access/RecordAccess.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QtColumnChooser plain;
ColumnChooser* current = &plain;
} // namespace

ColumnChooser& columnChooser() { return *current; }
void setColumnChooser(ColumnChooser* chooser) { current = chooser ? chooser : &plain; }

bool QtColumnChooser::chooseColumns(QWidget* parent, const QString&, Array& columnArray)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Spalten"));
    auto* table = new QTableWidget(&dialog);
    table->setColumnCount(1);
    table->setHorizontalHeaderLabels({QStringLiteral("Spalte")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    std::vector<Dict> entries;
    for (const Value& v : columnArray) {
        const Dict e = v.toDict();
        if (dicBool(e, KEY("Deleted")) || dicBool(e, KEY("Hide"))) continue;
        entries.push_back(e);
        auto* item = new QTableWidgetItem(dicString(e, KEY("Name")));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(dicLong(e, KEY("Activ")) ? Qt::Checked : Qt::Unchecked);
        table->setRowCount(table->rowCount() + 1);
        table->setItem(table->rowCount() - 1, 0, item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QTableWidgetItem* item = table->item(int(i), 0);
        dicSetLong(entries[i], KEY("Activ"), item->checkState() == Qt::Checked ? 1 : 0);
        const QString name = item->text().trimmed();
        if (!name.isEmpty()) dicSetString(entries[i], KEY("Name"), name);
    }
    return true;
}
