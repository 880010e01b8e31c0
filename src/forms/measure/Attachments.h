#pragma once
#include "core/values/Values.h"

#include <QImage>
#include <QSizeF>
#include <optional>

// Pictures and bar codes inside laid-out texts: the attachment character with
// a description of what it shows and its size in points.
enum class AttachmentKind { Image, Code128, QrCode };

struct AttachmentInfo {
    AttachmentKind kind = AttachmentKind::Image;
    QSizeF size;        // points
    QByteArray data;    // PNG of a picture; the encoded text of a bar code
};

// One attachment character with its attributes (and the other attributes given).
RichText attachmentText(const AttachmentInfo& info, const Dict& otherAttributes = Dict());
std::optional<AttachmentInfo> attachmentOf(const Dict& attributes);
// The attachment scaled, for zoomed runs.
Value scaledAttachment(const Value& attachment, double factor);
// The picture of an attachment, decoded once.
QImage attachmentImage(const QByteArray& png);
