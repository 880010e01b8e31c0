/*
 * Turns a text file into a plan of bookings and shows that plan for approval; the caller takes it
 * from plan() and books it after ExitOk. openImport sets the path and the numbering choice first,
 * because readFile works from both. Each run of readFile replaces the plan, the table, the summary
 * and the state of the OK button together, so the lines on screen are those that would be booked.
 */
#include "bookkeeping/widgets/ClBuchImport.h"

#include "bookkeeping/Books.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DateText.h"
#include "core/units/DecimalText.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The encoding travels as the item's data, so the labels can be reworded freely. The first entry
// has to stay the automatic one, since openImport selects index 0 for each new file.
const std::pair<const char*, TextEncoding> encodings[] = {
    {"Automatisch (UTF-8, sonst Windows-1252)", EncodingDetect},
    {"UTF-8", EncodingUtf8},
    {"Windows-1252", EncodingWindows1252},
    {"ISO 8859-1", EncodingLatin1},
    {"Mac Roman", EncodingMacRoman},
};
} // namespace

ClBuchImport::ClBuchImport(Books& books, QWidget* parent) : ClDialog(parent), books_(books)
{
    setModulName(QStringLiteral("BuchImport"));
    setObjectName(QStringLiteral("BuchImport"));
    setWindowTitle(QStringLiteral("Buchungen importieren"));
    auto* form = new QFormLayout;
    encodingPopup = new QComboBox;
    encodingPopup->setObjectName(QStringLiteral("encodingPopup"));
    for (const auto& e : encodings) encodingPopup->addItem(QString::fromUtf8(e.first), QVariant(int(e.second)));
    form->addRow(QStringLiteral("Zeichensatz:"), encodingPopup);
    body()->addLayout(form);
    lineTable = new QTableWidget(0, 9);
    lineTable->setObjectName(QStringLiteral("lineTable"));
    lineTable->setHorizontalHeaderLabels({QStringLiteral("Zeile"), QStringLiteral("Datum"), QStringLiteral("Text"),
                                          QStringLiteral("Brutto"), QStringLiteral("MwSt"), QStringLiteral("Gegenkonto"),
                                          QStringLiteral("Geldkonto"), QStringLiteral("Nr"), QStringLiteral("Fehler")});
    lineTable->verticalHeader()->hide();
    lineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lineTable->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {50, 80, 220, 90, 55, 90, 80, 55};
    // Eight widths for nine columns: the last one, "Fehler", stretches over the remaining space.
    for (int i = 0; i < 8; ++i) lineTable->setColumnWidth(i, widths[i]);
    body()->addWidget(lineTable, 1);
    summaryTxt = new QLabel;
    summaryTxt->setObjectName(QStringLiteral("summaryTxt"));
    summaryTxt->setWordWrap(true);
    body()->addWidget(summaryTxt);
    okButton()->setText(QStringLiteral("Buchen"));
    // Qt sends activated only for a choice by the user, so the setCurrentIndex in openImport does
    // not read the file a second time.
    connect(encodingPopup, &QComboBox::activated, this, [this] { readFile(); });
    resize(1040, 560);
    setMinimumSize(640, 360);
}

int ClBuchImport::openImport(const QString& path, bool keepNumbers)
{
    path_ = path;
    keepNumbers_ = keepNumbers;
    encodingPopup->setCurrentIndex(0);
    readFile();
    session().record().clear();
    return openDialog(0, true);
}

void ClBuchImport::readFile()
{
    QString why;
    const std::optional<QString> text =
        readImportFile(path_, TextEncoding(encodingPopup->currentData().toInt()), &why);
    // An unreadable file gives an empty plan; keeping the old one would leave the lines of an
    // earlier reading ready to be booked.
    plan_ = text ? planBookingImport(books_, *text, keepNumbers_) : ImportPlan();
    const AccountStore& konten = books_.konten();
    lineTable->setRowCount(int(plan_.bookings.size()));
    for (int row = 0; row < int(plan_.bookings.size()); ++row) {
        const ImportedBooking& b = plan_.bookings[size_t(row)];
        // Looks the account up by its Link and shows number and label. Where no account is found,
        // the bare number remains, such as "4711", so that the user can still recognise the line.
        auto account = [&](int32_t link, int32_t nr) {
            const int k = konten.lookup().find(Link(uint32_t(link)));
            return k >= 0 ? fmt(QStringLiteral("%ld %@"), int64_t(nr), konten.kontoLabel(k)) : QString::number(nr);
        };
        // The order must match the nine header labels, and the column numbers tested for right
        // alignment below (0, 3, 4 and 7) count in it too. A date of 0 gives an empty cell.
        const QString cells[] = {QString::number(b.lineNumber),
                                 b.date ? dayNumberText(b.date, 2) : QString(),
                                 b.name,
                                 amountText(b.brutto, QString(), true),
                                 hundredthsText(b.umst),
                                 account(b.gegenLink, b.gegenNr) + (b.umbuchung ? QStringLiteral(" (Umbuchung)") : QString()),
                                 account(b.geldLink, b.geldNr),
                                 keepNumbers_ ? QString::number(b.buchNr) : QStringLiteral("neu"),
                                 b.error};
        for (int c = 0; c < 9; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (!b.error.isEmpty()) item->setForeground(QColor(Qt::red));
            if (c == 0 || c == 3 || c == 4 || c == 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one that was in the cell
            // before.
            lineTable->setItem(row, c, item);
        }
    }
    const int faults = plan_.errorCount();
    const QString file = QFileInfo(path_).fileName();
    // The unreadable file has to be tested first: its plan is empty as well and would otherwise be
    // reported as a file without lines.
    if (!text) summaryTxt->setText(fmt(QStringLiteral("„%@“ kann nicht gelesen werden: %@"), file, why));
    else if (plan_.bookings.empty()) summaryTxt->setText(fmt(QStringLiteral("„%@“ enthält keine Zeilen."), file));
    else if (faults > 0)
        summaryTxt->setText(fmt(QStringLiteral("%ld von %ld Zeilen können nicht gebucht werden. Es wird nichts gebucht, "
                                               "bis die Datei berichtigt ist."),
                                int64_t(faults), int64_t(plan_.bookings.size())));
    else summaryTxt->setText(fmt(QStringLiteral("%ld Buchungen aus „%@“ werden gebucht."), int64_t(plan_.bookings.size()), file));
    // One bad line blocks the whole file: with 3 faults in 40 lines the button is off and the
    // other 37 are not booked either.
    okButton()->setEnabled(text && faults == 0 && !plan_.bookings.empty());
    showDefault();
}

void ClBuchImport::showDefault()
{
    // Return books nothing: booking a file is a click of its own.
    okButton()->setDefault(false);
    // Qt makes an auto-default button the default as soon as it has the focus, so clearing the
    // default alone would not be enough.
    okButton()->setAutoDefault(false);
    cancelButton()->setDefault(true);
}

void ClBuchImport::showDialog(const DialogButtons& buttons, bool modal)
{
    ClDialog::showDialog(buttons, modal);
    // Set again after the base class has shown the dialog, so that this choice of default button
    // is the last one made.
    showDefault();
}

void ClBuchImport::ok()
{
    // The same condition as for the button, tested again here, so that a call of ok() by another
    // way does not end the dialog with a plan that is faulty or empty.
    if (plan_.errorCount() > 0 || plan_.bookings.empty()) return;
    ClDialog::ok();
}
