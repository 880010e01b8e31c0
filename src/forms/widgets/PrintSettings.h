#pragma once
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <memory>

class QPainter;

class FormRows;
class QWidget;

// Print settings as the program keeps them: the shared ones of the page setup
// and those of the last print that ran, which the next print starts from.
struct PrintSettings {
    bool valid = false;
    QString printerName;
    QPageLayout layout;
    int copies = 1;
    QPrinter::DuplexMode duplex = QPrinter::DuplexAuto;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::OutputFormat outputFormat = QPrinter::NativeFormat;
    QString outputFileName;
};

PrintSettings printSettingsOf(const QPrinter& printer);
void applyPrintSettings(QPrinter& printer, const PrintSettings& s);
// The settings of the page setup (paper of g.paperWidth/g.paperHeight until one was made).
PrintSettings& sharedPrintSettings();
// The settings of the last print that ran.
PrintSettings& keptPrintSettings();
// What the next print starts from: the kept settings, or the shared ones the
// first time and after a page setup.
PrintSettings printSettingsForNextPrint();

// The page-setup panel on the shared settings; the paper size becomes
// g.paperWidth/g.paperHeight. False when cancelled.
bool runPageSetup(QWidget* parent);

// Prints every page of the rows, scaled to the printer's paper where it differs.
bool printFormRows(QPrinter& printer, const FormRows& rows, bool withBackgrounds);

// One print job over the layouts of several documents, page after page: a
// batch printed into a file is one file, not one file per document that
// overwrites the one before.
class FormPrintJob {
public:
    explicit FormPrintJob(QPrinter& printer);
    ~FormPrintJob();
    FormPrintJob(const FormPrintJob&) = delete;
    FormPrintJob& operator=(const FormPrintJob&) = delete;
    // The pages of one layout after those printed so far.
    bool add(const FormRows& rows, bool withBackgrounds);
    // Ends the job; false when a page or the end failed.
    bool finish();
    int pages() const { return pages_; }

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    int pages_ = 0;
    bool failed_ = false;
};
