/*
 * Builds a read-only grid of net and gross amounts and refills it from calcForderungen on each run
 * of openForderungen. The constructor creates the fields through a table of pointers to the
 * members, so openForderungen can rely on them existing. One dialog is shared through
 * forderungenDialog, which makes it on demand; after resetForderungenDialog the next request makes
 * a new one.
 */
#include "documents/widgets/ClForderungen.h"

#include "core/widgets/MoneyFields.h"
#include "documents/batch/Forderungen.h"
#include "documents/store/Documents.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

ClForderungen::ClForderungen(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("Forderungen"));
    setWindowTitle(QStringLiteral("Forderungen und Verbindlichkeiten"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Netto")), 0, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Brutto")), 0, 2, Qt::AlignRight);
    struct Row {
        const char* label;
        const char* name;
        QLineEdit** netto;
        QLineEdit** brutto;
        bool lineAbove;
    };
    // The table holds the addresses of the member pointers, because the line edits don't exist
    // yet; the loop below creates them and stores them through these addresses.
    const Row rows[] = {
        {"Lieferscheine:", "lief", &liefNettoField, &liefBruttoField, false},
        {"Rechnungen:", "rech", &rechNettoField, &rechBruttoField, false},
        {"Mahnungen:", "mahn", &mahnNettoField, &mahnBruttoField, false},
        {"Forderungen:", "forderung", &forderungNettoField, &forderungBruttoField, true},
        {"Bestellungen:", "bestell", &bestellNettoField, &bestellBruttoField, false},
        {"Gutschriften:", "gut", &gutNettoField, &gutBruttoField, false},
        {"Verbindlichkeiten:", "verbindlichkeiten", &verbindlichkeitenNettoField, &verbindlichkeitenBruttoField, true},
        {"Differenz:", "differenz", &differenzNettoField, &differenzBruttoField, true},
    };
    // Row 0 has the headings. A separator takes a grid row of its own, so r advances twice there:
    // "Forderungen:" has its line in row 4 and its fields in row 5.
    int r = 1;
    for (const Row& row : rows) {
        if (row.lineAbove) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            grid->addWidget(line, r++, 0, 1, 3);
        }
        grid->addWidget(new QLabel(QString::fromUtf8(row.label)), r, 0);
        int col = 1;
        for (auto [field, part] : {std::pair{row.netto, "Netto"}, std::pair{row.brutto, "Brutto"}}) {
            *field = new QLineEdit;
            (*field)->setObjectName(QStringLiteral("%1%2Field").arg(QLatin1String(row.name), QLatin1String(part)));
            (*field)->setReadOnly(true);
            (*field)->setAlignment(Qt::AlignRight);
            (*field)->setMinimumWidth(130);
            grid->addWidget(*field, r, col++);
        }
        ++r;
    }
    body()->addLayout(grid);
    cancelButton()->hide();
}

int ClForderungen::openForderungen()
{
    session().record().clear();
    const Forderungen f = calcForderungen(documents());
    const std::pair<const NetGross*, std::pair<QLineEdit*, QLineEdit*>> shown[] = {
        {&f.lief, {liefNettoField, liefBruttoField}},
        {&f.rech, {rechNettoField, rechBruttoField}},
        {&f.mahn, {mahnNettoField, mahnBruttoField}},
        {&f.forderung, {forderungNettoField, forderungBruttoField}},
        {&f.bestell, {bestellNettoField, bestellBruttoField}},
        {&f.gut, {gutNettoField, gutBruttoField}},
        {&f.verbindlichkeiten, {verbindlichkeitenNettoField, verbindlichkeitenBruttoField}},
        {&f.differenz, {differenzNettoField, differenzBruttoField}},
    };
    for (const auto& [amount, fields] : shown) {
        setFieldAmountGrouped(fields.first, amount->netto);
        setFieldAmountGrouped(fields.second, amount->brutto);
    }
    // Starting from the dialog's own palette drops the red of an earlier run. The net difference
    // alone decides, and both fields take the same colour.
    QPalette p = palette();
    if (f.differenz.netto < 0) p.setColor(QPalette::Text, Qt::red);
    for (QLineEdit* field : {differenzNettoField, differenzBruttoField}) field->setPalette(p);
    okButton()->setFocus();
    return openDialog(0, true);
}

namespace {
QPointer<ClForderungen>& shared()
{
    // QPointer turns null when the dialog is destroyed by whatever route, so forderungenDialog
    // never hands out a dangling pointer.
    static QPointer<ClForderungen> box;
    return box;
}
} // namespace

ClForderungen* forderungenDialog()
{
    if (!shared()) shared() = new ClForderungen;
    return shared();
}

// Deleting null does nothing, so a reset before the first use is allowed.
void resetForderungenDialog() { delete shared().data(); }
