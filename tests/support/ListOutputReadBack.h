#pragma once
// Reads a list output back as other programs do: a PDF through poppler, a
// CSV file through Python's csv module.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <poppler-qt6.h>
#include <memory>
#include <vector>

// The text of every page of the PDF, pages joined by "\f"; empty when it cannot be read.
inline QString pdfText(const QString& path, int* pages = nullptr)
{
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    if (!pdf || pdf->isLocked()) return QString();
    if (pages) *pages = pdf->numPages();
    QStringList texts;
    for (int i = 0; i < pdf->numPages(); ++i)
        if (std::unique_ptr<Poppler::Page> page = pdf->page(i)) texts << page->text(QRectF());
    return texts.join(QLatin1Char('\f'));
}

// The rows of a ";"-separated file in Python's encoding (e.g. "utf-8-sig",
// "cp1252", "mac_roman"); an empty list when python3 failed.
inline std::vector<QStringList> csvRows(const QString& path, const QString& encoding, const QString& delimiter = ";")
{
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    print(json.dumps([r for r in csv.reader(f, delimiter=sys.argv[3])]))\n");
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path, encoding, delimiter});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    std::vector<QStringList> rows;
    for (const auto& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const auto& f : row.toArray()) fields << f.toString();
        rows.push_back(fields);
    }
    return rows;
}
