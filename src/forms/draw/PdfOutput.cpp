#include "forms/draw/PdfOutput.h"

#include "core/files/AtomicWrite.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "forms/draw/PagePainter.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

QByteArray formPdf(const FormRows& rows, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(g.progName);
        if (!title.isEmpty()) writer.setTitle(title);
        writer.setPageSize(QPageSize(QSizeF(rows.geometry.pageWidth(), rows.geometry.pageHeight()), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&writer);
        const double dpi = 72.0;  // the writer's resolution: units are points
        const int pages = std::max(rows.pageCount(), 1);
        for (int p = 0; p < pages; ++p) {
            if (p) writer.newPage();
            drawFormPage(painter, rows, p, QPointF(0, 0), dpi);
        }
    }
    return buffer.data();
}

std::optional<QByteArray> underlayPdfPages(const QByteArray& pdf, const QString& firstPage, const QString& followingPages,
                                           QString* errorText)
{
    QString current;
    try {
        QPDF out;
        out.setSuppressWarnings(true);
        out.processMemoryFile("Formular", pdf.constData(), size_t(pdf.size()));
        // Each letterhead once: page 1 of its file as a form XObject of the output.
        std::vector<std::unique_ptr<QPDF>> sources;
        auto formOf = [&](const QString& path) -> QPDFObjectHandle {
            current = path;
            if (!QFile::exists(path)) throw std::runtime_error("Datei fehlt");
            auto src = std::make_unique<QPDF>();
            src->setSuppressWarnings(true);
            src->processFile(QFile::encodeName(path).constData());
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*src).getAllPages();
            if (pages.empty()) throw std::runtime_error("keine Seite");
            QPDFObjectHandle form = out.copyForeignObject(pages.front().getFormXObjectForPage());
            sources.push_back(std::move(src));
            return form;
        };
        QPDFObjectHandle first, following;
        if (!firstPage.isEmpty()) first = formOf(firstPage);
        if (!followingPages.isEmpty()) following = followingPages == firstPage && first.isInitialized() ? first : formOf(followingPages);
        current.clear();
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(out).getAllPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle form = i == 0 ? first : following;
            if (!form.isInitialized()) continue;
            QPDFPageObjectHelper& page = pages[i];
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            QPDFObjectHandle xobjects = resources.getKey("/XObject");
            if (!xobjects.isDictionary()) {
                xobjects = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
            }
            int suffix = 0;
            const std::string name = resources.getUniqueResourceName("/TavoBg", suffix);
            xobjects.replaceKey(name, form);
            const std::string place =
                page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle(), true, true, true);
            page.addPageContents(QPDFObjectHandle::newStream(&out, "q\n" + place + "\nQ\n"), true);
        }
        QPDFWriter writer(out);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    } catch (const std::exception& e) {
        if (errorText)
            *errorText = current.isEmpty()
                ? fmt(QStringLiteral("Das Briefpapier konnte nicht unterlegt werden (%@)"), QString::fromLocal8Bit(e.what()))
                : fmt(QStringLiteral("Briefpapier \"%@\" kann nicht gelesen werden (%@)"), current,
                      QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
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
