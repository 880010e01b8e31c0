#pragma once
#include "forms/rows/FormRows.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Saves the pages of a layout as PDF, one page per sheet at the size it was
// laid out for, without margins. With backgrounds the letterheads of the rows
// lie under the pages as vectors. The file is replaced only when the whole new
// one was made; false with errorText when it could not be.
bool saveFormPdf(const FormRows& rows, const QString& path, bool withBackgrounds, QString* errorText = nullptr);
// The PDF of the pages, without letterheads.
QByteArray formPdf(const FormRows& rows, const QString& title = QString());
