/*
 * Keeps the two codes as separate extended attributes of four bytes, highest byte first, so that
 * the stored form does not depend on the machine's byte order.
 */
#include "core/files/HfsCodes.h"

#include <QFile>
#include <sys/xattr.h>

namespace {
const char typeAttr[] = "user.tavolin.type";
const char creatorAttr[] = "user.tavolin.creator";

bool setCode(const QByteArray& path, const char* name, uint32_t code)
{
    // A zero code counts as success and leaves an attribute that is already there unchanged.
    if (!code) return true;
    const char v[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return ::setxattr(path.constData(), name, v, sizeof v, 0) == 0;
}

uint32_t code(const QByteArray& path, const char* name)
{
    unsigned char v[4];
    // A missing attribute or one of another length reads as 0.
    if (::getxattr(path.constData(), name, v, sizeof v) != sizeof v) return 0;
    return uint32_t(v[0]) << 24 | uint32_t(v[1]) << 16 | uint32_t(v[2]) << 8 | v[3];
}
} // namespace

bool setHfsCodes(const QString& path, uint32_t creator, uint32_t type)
{
    const QByteArray p = QFile::encodeName(path);
    // Both writes run before the results are combined, so a failed creator does not keep the type
    // from being written.
    const bool a = setCode(p, creatorAttr, creator);
    const bool b = setCode(p, typeAttr, type);
    return a && b;
}

void hfsCodes(const QString& path, uint32_t& creator, uint32_t& type)
{
    const QByteArray p = QFile::encodeName(path);
    creator = code(p, creatorAttr);
    type = code(p, typeAttr);
}
