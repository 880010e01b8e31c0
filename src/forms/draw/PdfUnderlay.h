#pragma once
// Only what C++17 knows: this interface is built in a C++17 file.
#include <QByteArray>
#include <QString>
#include <optional>

// The PDF with page 1 of `firstPage` under its first page and page 1 of
// `followingPages` under every other (an empty path: none there).
std::optional<QByteArray> underlayPdfPages(const QByteArray& pdf, const QString& firstPage, const QString& followingPages,
                                           QString* errorText = nullptr);
