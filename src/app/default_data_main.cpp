// Writes the installation's default files, which a new data folder receives:
// the four data files (no "FileId", no master password; the documents with
// the form layout of every kind) and a company logo.
#include "articles/module/ArticleModule.h"
#include "articles/module/InstallArticles.h"
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/file/InstallBookkeeping.h"
#include "contacts/module/InstallContacts.h"
#include "contacts/module/PersonModule.h"
#include "core/app/InitGlobals.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/modules/TableModule.h"
#include "core/tables/RecordLists.h"
#include "documents/module/FakturModule.h"
#include "documents/module/InstallDocuments.h"
#include "forms/formats/DefaultLayouts.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

namespace {
// A page of A4 with the logo's place at the top right: it lies under the
// first page of every document as it is, the rest of the page left free.
bool writeLogo(const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(720);  // a tenth of a point
    pdf.setTitle(QStringLiteral("Firmen-Logo"));
    QPainter p(&pdf);
    if (!p.isActive()) return false;
    const double mm = 720 / 25.4;
    const QRectF r(134 * mm, 8 * mm, 60 * mm, 25 * mm);
    p.setPen(QPen(QColor(40, 70, 120), 0.6 * mm));
    p.drawRoundedRect(r.adjusted(0, 2.5 * mm, 0, -2.5 * mm), 2.5 * mm, 2.5 * mm);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(6 * mm));
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Ihr Firmen-Logo"));
    return p.end();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // No one to ask while building: the default prompter writes messages to the
    // error output and declines every question.
    initGlobals();
    QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder);

    clearRecordLists();
    ModuleSet modules;
    addDataFileModules(modules);
    installContacts(modules);
    installArticles(modules);
    installDocuments(modules);
    installBookkeeping(modules);
    for (const DataFileDescriptor& file : dataFiles()) {
        auto* m = static_cast<TableModule*>(modules.module(file.moduleName));
        m->setUp();
        // The persons come with their salutations, payment methods and groups.
        if (auto* persons = dynamic_cast<PersonModule*>(m)) persons->setUpDefaults();
        // The articles with their units.
        if (auto* articles = dynamic_cast<ArticleModule*>(m)) articles->setUpDefaults();
        // The documents come with their kinds, additional states and delivery times,
        // and the form layout every kind prints with.
        if (auto* docs = dynamic_cast<FakturModule*>(m)) {
            docs->setUpDefaults();
            Array layouts = docs->docs().formularFormatArray();
            if (layouts.isEmpty()) layouts.append(Value(defaultFormLayout()));
        }
        // A new company's bookkeeping starts with the default chart of accounts.
        if (auto* books = dynamic_cast<BuchModule*>(m)) books->books().konten().createDefaultKonten();
        IoResult written = m->writeDefaultFile(folder + file.fileName);
        if (!written.ok()) {
            for (const QString& text : written.texts() + written.logLines())
                std::fprintf(stderr, "%s\n", qPrintable(text));
            return 1;
        }
    }
    return writeLogo(folder + QStringLiteral("Firmen_Logo.pdf")) ? 0 : 1;
}
