/*
 * Turns the window's document into what leaves the program: paper, PDF, mail, XML files, clipboard
 * text and previews. Commands that issue the document run through outputFaktur, which calls back
 * with an index and a title so that the actual output happens inside the issuing. Previews, plain
 * text and the XML order read the document directly. Each command first finds the document again,
 * and those that issue it look it up once more afterwards before refreshing the window.
 * connectOutputActions ties the menu and toolbar actions to these commands.
 */
#include "documents/widgets/ClFormular.h"

#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/ui/FilePanels.h"
#include "documents/functions/FaktTitle.h"
#include "documents/output/FaktMail.h"
#include "documents/output/FaktOutput.h"
#include "documents/output/PaymentQr.h"
#include "documents/output/XmlBestellung.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/ShowResult.h"
#include "framework/widgets/ClEditor.h"
#include "documents/store/Documents.h"
#include "documents/totals/FaktLayout.h"
#include "documents/xrechnung/XRechnung.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/ClGraphic.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {
// A title can hold a slash, which would be read as a folder in a path: "A 12/3" becomes "A
// 12-3.pdf".
QString pdfFileName(const QString& title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QStringLiteral(".pdf");
}

// Prints the pages through the preview window's print panel; false when it was cancelled or failed.
bool printDocument(Documents& docs, int index, const QString& title)
{
    FormRows rows;
    if (layoutFaktur(docs, index, rows, false) < 0) return false;
    ClGraphic graphic;
    // The preference is worded negatively and the argument positively, hence the negation: without
    // a stored value it counts as false and setData receives true.
    graphic.setData(rows, title, !prefBool(KEY("NoPrintLogo"), false));
    return graphic.printView(true);
}

bool saveDocumentPdf(Documents& docs, int index, const QString& title)
{
    const QString path = saveFilePanel(KEY("LastPDFDirectory"), QStringLiteral("Als PDF sichern"), pdfFileName(title),
                                       QStringLiteral("pdf"), QString());
    // An empty path means the panel was cancelled; that counts as no output but needs no message,
    // unlike a failed write.
    if (path.isEmpty()) return false;
    QString why;
    if (writeFaktPdf(docs, index, path, &why)) return true;
    // Both values go into one arg call, which replaces the place markers in a single pass; with
    // two chained calls a "%2" inside the path would be taken for the second marker.
    errBox(QStringLiteral("Das PDF konnte nicht gesichert werden.|%1|%2").arg(path, why));
    return false;
}
} // namespace

// Returns -1 when the document is gone, otherwise the result of outputFaktur. The callback's bool
// tells outputFaktur whether the output took place, so a cancelled panel must come back as false.
int ClFormular::outputDocument(int mode)
{
    const int i = documentOrClose();
    if (i < 0) return -1;
    const OutputMode m = OutputMode(mode);
    const int result = outputFaktur(documents(), i, m, 0, [m](int at, const QString& title) {
        Documents& docs = documents();
        // Both mail modes leave here, before the copy step below, and hand the whole job to their
        // own functions. The index used is the one passed to the callback, not the one found
        // before the call.
        if (m == OutputMode::mailPdf) return mailFakturPdf(docs, at, title);
        if (m == OutputMode::mailText) return mailFakturText(docs, at, title);
        // The copy in the PDF folder comes first: without it nothing goes out.
        if (!writeFaktPdfCopy(docs, at)) return false;
        switch (m) {
        case OutputMode::print: return printDocument(docs, at, title);
        case OutputMode::savePdf: return saveDocumentPdf(docs, at, title);
        case OutputMode::issueOnly: return true;
        // A number without a case of its own counts as an output that did not happen.
        default: return false;
        }
    });
    // An output may have taken the goods out of stock.
    if (result == 0) redrawArticleList();
    // Looked up again, since the document can be gone after the output. The refresh runs whatever
    // the result was, because the kind or the info line may differ even then.
    if (fPos() >= 0) {
        kindChanged();
        showInfoline();
    }
    return result;
}

int ClFormular::saveXRechnungDocument()
{
    const int i = documentOrClose();
    if (i < 0) return -1;
    // The e-invoice names the invoice number: it goes out as the output that gives it.
    const int result = outputFaktur(documents(), i, OutputMode::issueOnly, 0, [](int at, const QString&) {
        Documents& docs = documents();
        if (!writeFaktPdfCopy(docs, at)) return false;
        const QString path = saveFilePanel(KEY("LastPDFDirectory"), QStringLiteral("Als XML (XRechnung) sichern"),
                                           QStringLiteral("XRechnung.xml"), QStringLiteral("xml"), QString());
        // A cancelled panel stops before saveXRechnung is called, and any result other than
        // Written also counts as not output.
        return !path.isEmpty() && saveXRechnung(docs, at, path) == XRechnungSaved::Written;
    });
    if (fPos() >= 0) {
        kindChanged();
        showInfoline();
    }
    return result;
}

void ClFormular::showPreview()
{
    const int i = documentOrClose();
    if (i < 0) return;
    Documents& docs = documents();
    FormRows rows;
    // Lays out the document directly instead of through outputFaktur, so looking at the pages does
    // not go through the issuing step. A failed layout opens no window.
    if (layoutFaktur(docs, i, rows, false) < 0) return;
    openGraphicWindow(rows, faktTitle(docs, i, docs.record(i)->fStatus), true)->showWindow(true);
}

void ClFormular::xRechnungVorschau()
{
    const int i = documentOrClose();
    if (i < 0) return;
    // The leading :: is needed: without it the name would resolve to this member function, which
    // takes no arguments, instead of the free function.
    const std::optional<QString> xml = ::xRechnungVorschau(documents(), i);
    if (!xml) return;
    openEditorWithString(RichText(*xml), QStringLiteral("Vorschau XRechnung.xml"), nullptr);
}

void ClFormular::copyText()
{
    const int i = documentOrClose();
    if (i < 0) return;
    const QString text = faktPlainText(documents(), i, false);
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(text);
}

void ClFormular::kelvXMLBestellung()
{
    const int i = documentOrClose();
    if (i < 0) return;
    // The XML is built before the panel asks for a path, so a document that yields none never asks
    // for a file name, and the index is not used after the panel has been open.
    const std::optional<QByteArray> xml = xmlBestellung(documents(), i);
    if (!xml) return;
    const QString path = saveFilePanel(KEY("LastPDFDirectory"), QStringLiteral("Als XML-Bestellung sichern"),
                                       QStringLiteral("Bestellung.xml"), QStringLiteral("xml"), QString());
    if (path.isEmpty()) return;
    (void)showResult(writeFileAtomically(path, *xml, false));
}

void ClFormular::sepaQRCode()
{
    const int i = documentOrClose();
    if (i < 0) return;
    // The issuing comes first so that the payment text is made from the issued document. A
    // negative result stops here and leaves the clipboard as it was.
    if (outputDocument(int(OutputMode::issueOnly)) < 0) return;
    // The index from before the issuing may no longer be right, so the document is found again by
    // its Link.
    const int at = fPos();
    if (at < 0) return;
    const std::optional<QString> text = sepaQRText(documents(), at);
    if (!text) return;
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(*text);
}

// Works on the same menu as connectCommands and matches by the full title, so "Vorschau" does not
// catch "Vorschau XRechnung". The action menu and both toolbar actions must have been created
// before.
void ClFormular::connectOutputActions()
{
    struct Command {
        const char* title;
        const char* name;
        int mode;  // -1: the preview, -2: the e-invoice, below: the other commands
    };
    // These numbers share one int with the OutputMode values and must differ from all of them,
    // because the switch below passes everything it does not know to outputDocument as a mode.
    enum : int { preview = -1, eInvoice = -2, eInvoicePreview = -3, textCopy = -4, xmlOrder = -5, qrCode = -6 };
    static const Command commands[] = {
        {"Drucken …", "printFaktur", int(OutputMode::print)},
        {"Als PDF sichern …", "savePdfFaktur", int(OutputMode::savePdf)},
        {"E-Mail mit PDF …", "mailPdfFaktur", int(OutputMode::mailPdf)},
        {"E-Mail-Text …", "mailTextFaktur", int(OutputMode::mailText)},
        {"Nur fakturieren", "issueOnlyFaktur", int(OutputMode::issueOnly)},
        {"Als XML (XRechnung) sichern …", "saveXRechnungFaktur", eInvoice},
        {"Vorschau", "previewFaktur", preview},
        {"Vorschau XRechnung", "xRechnungVorschau", eInvoicePreview},
        {"Text kopieren", "copyText", textCopy},
        {"XML-Bestellung …", "kelvXMLBestellung", xmlOrder},
        {"SEPA-QR-Code kopieren", "sepaQRCode", qrCode},
    };
    for (QAction* a : actionMenu->actions())
        for (const Command& c : commands)
            if (a->text() == QString::fromUtf8(c.title)) {
                a->setObjectName(QString::fromLatin1(c.name));
                a->setEnabled(true);
                const int mode = c.mode;
                connect(a, &QAction::triggered, this, [this, mode] {
                    switch (mode) {
                    case preview: showPreview(); break;
                    case eInvoice: saveXRechnungDocument(); break;
                    case eInvoicePreview: xRechnungVorschau(); break;
                    case textCopy: copyText(); break;
                    case xmlOrder: kelvXMLBestellung(); break;
                    case qrCode: sepaQRCode(); break;
                    default: outputDocument(mode);
                    }
                });
            }
    printAction->setEnabled(true);
    printAction->setToolTip(QStringLiteral("Formular drucken"));
    connect(printAction, &QAction::triggered, this, [this] { outputDocument(int(OutputMode::print)); });
    mailAction->setEnabled(true);
    connect(mailAction, &QAction::triggered, this, [this] { outputDocument(int(OutputMode::mailPdf)); });
}
