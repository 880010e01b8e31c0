#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"

#include <QImage>
#include <QString>
#include <cstdint>

// Pictures of persons (kind 1) and articles (any other kind): in the record
// under "Image", or with the company setting "PicsOnDisk" as TIFF files in
// "Personenbilder" and "Artikelbilder" of the data folder ("PicOnDisk" YES).

// The file of a record's picture; the folder is made when create is set (when
// that fails, failure receives the message).
QString picturePath(int kind, int64_t link, int64_t addressIndex, bool create, const QString& extension,
                    IoResult* failure = nullptr);

// The record's picture, or a null image. A picture loaded from its file is
// also kept in the record, scaled to "PicPixel", under "Image".
QImage recordImage(Dict& record, int kind, int64_t link, int64_t addressIndex);

// With "PicsOnDisk" on: writes the picture as TIFF (a null image deletes it);
// a failure is a red line in the message window. Without it nothing happens;
// callers then keep the picture in the record.
void saveRecordImage(Dict& record, const QImage& image, int kind, int64_t link, int64_t addressIndex);

// Deletes the picture file of a record with "PicOnDisk" and clears the flag.
void deleteRecordImage(Dict& record, int kind, int64_t link, int64_t addressIndex);

// The encoded form of a picture as records keep it under "Image" (PNG).
QByteArray imageData(const QImage& image);

// Replaces the record's "Image" by one plain bitmap of the same picture, in the
// form imageData writes. Answers whether the record changed; a picture that
// cannot be read is left as it is.
bool optimizeRecordImage(Dict& record);
