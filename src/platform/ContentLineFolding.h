#pragma once
#include <QByteArray>

// A content line of a calendar or contact file cut for writing: parts of at
// most 75 octets, each continued on the next line after a blank, never inside
// a UTF-8 character; ends with CR LF.
QByteArray foldContentLine(const QByteArray& utf8);
