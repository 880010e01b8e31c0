// Built as C++17: the qpdf headers of Debian 12 do not compile as C++20 with clang.
#include "forms/draw/PdfUnderlay.h"

#include <QFile>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <stdexcept>
#include <vector>

// Imports each letterhead page as a reusable form object, then puts a call to it in front of the
// content of each page concerned. Every failure ends as an exception caught here, giving no bytes
// and a message, so the caller never gets a half-changed PDF.
std::optional<QByteArray> underlayPdfPages(const QByteArray& pdf, const QString& firstPage, const QString& followingPages,
                                           QString* errorText)
{
    // The letterhead being read, empty otherwise; the handler picks its message by it.
    QString current;
    try {
        QPDF out;
        out.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so `pdf` must stay unchanged until the
        // writer is done.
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
            // The copied form may still fetch its stream data from the source document while
            // writing, so the sources must live until then.
            sources.push_back(std::move(src));
            return form;
        };
        QPDFObjectHandle first, following;
        if (!firstPage.isEmpty()) first = formOf(firstPage);
        // The same path for both reuses the first form, so the letterhead is stored once in the
        // output.
        if (!followingPages.isEmpty()) following = followingPages == firstPage && first.isInitialized() ? first : formOf(followingPages);
        current.clear();
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(out).getAllPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle form = i == 0 ? first : following;
            // An uninitialized handle means no letterhead for this page, which stays as it was.
            if (!form.isInitialized()) continue;
            QPDFPageObjectHelper& page = pages[i];
            // With `true` a shared or inherited dictionary is first copied to this page, so the
            // new entry does not appear on others.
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
            // Finds a name the page's resources do not use yet, so no picture or font of the form
            // is replaced.
            const std::string name = resources.getUniqueResourceName("/TavoBg", suffix);
            xobjects.replaceKey(name, form);
            // Fits the form into the page's trim box, allowed to shrink as well as to grow.
            const std::string place =
                page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle(), true, true, true);
            // Prepended, so it is painted first and the rows lie over it. The q and Q keep its
            // graphics state from reaching them.
            page.addPageContents(QPDFObjectHandle::newStream(&out, "q\n" + place + "\nQ\n"), true);
        }
        QPDFWriter writer(out);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        // Copies the bytes, since the buffer ends with this block.
        return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    } catch (const std::exception& e) {
        if (errorText)
            *errorText = current.isEmpty()
                ? QStringLiteral("Das Briefpapier konnte nicht unterlegt werden (%1)").arg(QString::fromLocal8Bit(e.what()))
                : QStringLiteral("Briefpapier \"%1\" kann nicht gelesen werden (%2)")
                      .arg(current, QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
}
