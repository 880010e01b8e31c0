#pragma once
// A letterhead PDF made in the test, and reading PDFs back with poppler.
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>
#include <poppler-qt6.h>

// An A4 PDF with the text at the top and a grey bar at the bottom.
inline void writeLetterhead(const QString& path, const QString& text)
{
    QPdfWriter w(path);
    w.setResolution(72);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(18);
    p.setFont(f);
    p.drawText(QPointF(300, 40), text);
    p.fillRect(QRectF(0, 800, 595, 20), QColor(200, 200, 200));
}

inline std::unique_ptr<Poppler::Document> readPdf(const QString& path) { return Poppler::Document::load(path); }

inline QString pageText(const Poppler::Document& doc, int page)
{
    std::unique_ptr<Poppler::Page> p = doc.page(page);
    return p ? p->text(QRectF()) : QString();
}
