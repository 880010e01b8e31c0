/*
 * Shows what an import would add, change and refuse before the user agrees to it, and drives long
 * work in short slices under a progress window. openPreview takes a finished summary and a
 * function that reads the file again; choosing another character set calls that function and shows
 * its result. The last summary shown decides anything_, which governs both the import button and
 * ok(). runImportSlices is independent of the dialog and alternates between the caller's step and
 * progress functions.
 */
#include "contacts/widgets/ClImportPreview.h"

#include "core/widgets/UiState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>

namespace {
// The order here is the order of the pop-up, and row 0 is also the fallback when a character set
// isn't found.
const ImportCharset charsets[] = {ImportCharset::Utf8, ImportCharset::Windows1252, ImportCharset::Cp850};
}

ClImportPreview::ClImportPreview(const QString& title, const QString& fileName, QWidget* parent)
    : ClDialog(parent), fileName_(fileName)
{
    setModulName(QStringLiteral("ImportPreview"));
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(title);
    auto* form = new QFormLayout;
    charsetPopup = new QComboBox;
    charsetPopup->setObjectName(QStringLiteral("charsetPopup"));
    for (ImportCharset c : charsets) charsetPopup->addItem(importCharsetName(c), QVariant(int(c)));
    form->addRow(QStringLiteral("Zeichensatz:"), charsetPopup);
    body()->addLayout(form);
    summaryTxt = new QLabel;
    summaryTxt->setObjectName(QStringLiteral("summaryTxt"));
    summaryTxt->setWordWrap(true);
    body()->addWidget(summaryTxt);
    refusedTable = new QTableWidget(0, 3);
    refusedTable->setObjectName(QStringLiteral("refusedTable"));
    refusedTable->setHorizontalHeaderLabels({QStringLiteral("Zeile"), QStringLiteral("Grund"), QStringLiteral("Inhalt")});
    refusedTable->verticalHeader()->hide();
    refusedTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    refusedTable->horizontalHeader()->setStretchLastSection(true);
    refusedTable->setColumnWidth(0, 60);
    refusedTable->setColumnWidth(1, 280);
    body()->addWidget(refusedTable, 1);
    okButton()->setText(QStringLiteral("Importieren"));
    cancelButton()->setText(QStringLiteral("Abbrechen"));
    // activated fires only when the user picks an entry, not on setCurrentIndex. So openPreview
    // and chooseCharset can set the pop-up without starting another read.
    connect(charsetPopup, &QComboBox::activated, this, [this] { chooseCharset(); });
    resize(900, 520);
    setMinimumSize(560, 320);
}

int ClImportPreview::openPreview(const ImportSummary& summary, ImportCharset charset, Reread reread)
{
    charset_ = charset;
    reread_ = std::move(reread);
    // findData answers -1 for a set that isn't in the list; max turns this into row 0, so the
    // pop-up is never blank.
    charsetPopup->setCurrentIndex(std::max(0, charsetPopup->findData(QVariant(int(charset)))));
    show(summary);
    session().record().clear();
    return openDialog(0, true);
}

void ClImportPreview::show(const ImportSummary& summary)
{
    const int refused = int(summary.refused.size());
    // Only the table is capped; the summary text still gives the full number of refused lines.
    const int rows = std::min(refused, maxRefusedShown);
    refusedTable->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const RefusedLine& r = summary.refused[size_t(row)];
        const QString cells[] = {QString::number(r.number), r.reason, r.text.left(500)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so show() can
            // run again after each read.
            refusedTable->setItem(row, c, item);
        }
    }
    QString text = QStringLiteral("„%1“: %2 neu, %3 geändert, %4 abgelehnt.")
                       .arg(fileName_).arg(summary.added).arg(summary.changed).arg(refused);
    if (refused > rows) text += QStringLiteral(" Die ersten %1 abgelehnten Zeilen stehen unten.").arg(rows);
    else if (refused > 0) text += QStringLiteral(" Abgelehnte Zeilen werden nicht importiert.");
    if (summary.added + summary.changed == 0) text += QStringLiteral(" Es gibt nichts zu importieren.");
    summaryTxt->setText(text);
    // Refused lines don't count: with 0 new, 0 changed and 4 refused the reasons can be read, but
    // the import button stays disabled.
    anything_ = summary.added + summary.changed > 0;
    okButton()->setEnabled(anything_);
    showDefault();
}

void ClImportPreview::chooseCharset()
{
    const auto chosen = ImportCharset(charsetPopup->currentData().toInt());
    if (chosen == charset_ || !reread_) return;
    std::optional<ImportSummary> s = reread_(chosen);
    if (!s) {  // stopped: the plan read before stays
        charsetPopup->setCurrentIndex(std::max(0, charsetPopup->findData(QVariant(int(charset_)))));
        return;
    }
    // Changed only after a complete read, so charset_ matches the summary shown even when a read
    // was stopped.
    charset_ = chosen;
    show(*s);
}

void ClImportPreview::showDefault()
{
    // Return and Escape store nothing: importing is a click of its own.
    okButton()->setDefault(false);
    // An auto-default button would become the default again as soon as it got the focus.
    okButton()->setAutoDefault(false);
    cancelButton()->setDefault(true);
}

void ClImportPreview::showDialog(const DialogButtons& buttons, bool modal)
{
    // The base goes first, so that a default button it may set is overridden afterwards.
    ClDialog::showDialog(buttons, modal);
    showDefault();
}

void ClImportPreview::ok()
{
    // The disabled button only stops clicks; this also stops a call of ok() from elsewhere.
    if (!anything_) return;
    ClDialog::ok();
}

// Answers true when step reports the end and false when the user cancels. At least one slice runs,
// and slices done before a cancel are not undone here.
bool runImportSlices(QWidget* parent, const QString& title, bool cancellable, const std::function<bool(int)>& step,
                     const std::function<std::pair<double, QString>()>& progress)
{
    QProgressDialog dlg(title, cancellable ? QStringLiteral("Abbrechen") : QString(), 0, 1024, parent);
    dlg.setObjectName(QStringLiteral("importProgress"));
    dlg.setWindowTitle(title);
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setMinimumDuration(300);
    // Otherwise the window would reset and hide on reaching 1024, though step may still have work
    // left.
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    // Slices of 25 ms keep the window answering well within a tenth of a second.
    QElapsedTimer shown;
    shown.start();
    while (true) {
        const bool done = step(25);
        const auto [value, text] = progress();
        dlg.setValue(int(std::clamp(value, 0.0, 1024.0)));
        if (!text.isEmpty()) dlg.setLabelText(title + QLatin1Char('\n') + text);
        if (done) return true;
        uiState().timebarActive = true;  // the program's tick waits meanwhile
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        uiState().timebarActive = false;
        // Closing the window also counts as cancelled in QProgressDialog, even without a cancel
        // button, hence the test of cancellable.
        if (cancellable && dlg.wasCanceled()) return false;
    }
}
