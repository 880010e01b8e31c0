/*
 * Stores a picture or bar code as a nested dictionary in the attributes of one attachment
 * character and reads it back. attachmentText and attachmentOf share the keys and kind names, so
 * both have to change together.
 */
#include "forms/measure/Attachments.h"

#include "core/richtext/TextAttributes.h"

#include <QHash>

namespace {
Key kKind() { return KEY("Kind"); }
Key kWidth() { return KEY("Width"); }
Key kHeight() { return KEY("Height"); }
Key kData() { return KEY("Data"); }

// attachmentOf compares with these names as literals; a kind missing in either place is read back
// as Image.
const char* kindName(AttachmentKind k)
{
    switch (k) {
    case AttachmentKind::Code128: return "Code128";
    case AttachmentKind::QrCode: return "QR";
    default: return "Image";
    }
}
} // namespace

RichText attachmentText(const AttachmentInfo& info, const Dict& otherAttributes)
{
    Dict a;
    a.set(kKind(), Value(kindName(info.kind)));
    a.set(kWidth(), Value(info.size.width()));
    a.set(kHeight(), Value(info.size.height()));
    a.set(kData(), Value(info.data));
    // The attachment goes into a copy, so the caller's dictionary can serve other runs.
    Dict attrs = otherAttributes.deepCopy();
    attrs.set(textattr::attachment(), Value(a));
    RichText t;
    t.append(QString(QChar(attachmentCharacter)), attrs);
    return t;
}

std::optional<AttachmentInfo> attachmentOf(const Dict& attributes)
{
    const Value* v = attributes.find(textattr::attachment());
    if (!v || !v->isDict()) return std::nullopt;
    const Dict a = v->toDict();
    AttachmentInfo info;
    const QString kind = a.value(kKind()).toText();
    info.kind = kind == QLatin1String("Code128") ? AttachmentKind::Code128
              : kind == QLatin1String("QR")      ? AttachmentKind::QrCode
                                                 : AttachmentKind::Image;
    info.size = QSizeF(a.value(kWidth()).toDouble(), a.value(kHeight()).toDouble());
    info.data = a.value(kData()).toData();
    return info;
}

Value scaledAttachment(const Value& attachment, double factor)
{
    if (!attachment.isDict()) return attachment;
    // Scaled on a copy, so the original keeps its size: 100 by 40 at factor 1.5 gives 150 by 60.
    Dict a = attachment.toDict().deepCopy();
    a.set(kWidth(), Value(a.value(kWidth()).toDouble() * factor));
    a.set(kHeight(), Value(a.value(kHeight()).toDouble() * factor));
    return Value(a);
}

QImage attachmentImage(const QByteArray& png)
{
    static QHash<QByteArray, QImage> cache;
    if (auto it = cache.constFind(png); it != cache.constEnd()) return *it;
    QImage img;
    // Data that cannot be decoded leaves a null image, which is cached too, so it is not decoded
    // again at each drawing.
    img.loadFromData(png);
    // Tested before the insertion, so at most 65 images are held.
    if (cache.size() > 64) cache.clear();
    cache.insert(png, img);
    return img;
}
