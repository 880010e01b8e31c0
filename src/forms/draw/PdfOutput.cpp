/*
 * Paints the form pages into a PDF in memory, lays the letterheads under them in a second pass
 * over the finished bytes, and only then writes the file. A failed underlay therefore leaves the
 * target path untouched.
 */
#include "forms/draw/PdfOutput.h"

#include "core/files/AtomicWrite.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "forms/draw/PagePainter.h"
#include "forms/draw/PdfUnderlay.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

QByteArray formPdf(const FormRows& rows, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter before the writer; the PDF is complete only after that,
        // so the buffer is read outside it.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(g.progName);
        if (!title.isEmpty()) writer.setTitle(title);
        writer.setPageSize(QPageSize(QSizeF(rows.geometry.pageWidth(), rows.geometry.pageHeight()), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&writer);
        const double dpi = 72.0;  // the writer's resolution: units are points
        // A layout without pages still gives one blank page.
        const int pages = std::max(rows.pageCount(), 1);
        for (int p = 0; p < pages; ++p) {
            // The writer starts with a page open, so only later pages ask for a new one.
            if (p) writer.newPage();
            drawFormPage(painter, rows, p, QPointF(0, 0), dpi);
        }
    }
    return buffer.data();
}

bool saveFormPdf(const FormRows& rows, const QString& path, bool withBackgrounds, QString* errorText)
{
    QByteArray pdf = formPdf(rows);
    if (withBackgrounds && (!rows.backgroundFirst.isEmpty() || !rows.backgroundFollowing.isEmpty())) {
        std::optional<QByteArray> under = underlayPdfPages(pdf, rows.backgroundFirst, rows.backgroundFollowing, errorText);
        if (!under) return false;
        pdf = std::move(*under);
    }
    const IoResult written = writeFileAtomically(path, pdf, false);
    if (!written.ok() && errorText) *errorText = written.failureText();
    return written.ok();
}
