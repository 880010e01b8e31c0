#pragma once
#include <QString>
#include <cstdint>

// Classic four-character type and creator codes. They are kept as extended
// attributes where the file system has them; files are never recognised by them alone.
constexpr uint32_t fourCharCode(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8
        | uint32_t(uint8_t(s[3]));
}

constexpr uint32_t creatorTavo = fourCharCode("Tavo");
constexpr uint32_t typeText = fourCharCode("TEXT");
constexpr uint32_t creatorTextEdit = fourCharCode("ttxt");

// Best effort: false where the file system keeps no extended attributes. A zero code is not written.
bool setHfsCodes(const QString& path, uint32_t creator, uint32_t type);
// The codes of a file; 0 where none are kept.
void hfsCodes(const QString& path, uint32_t& creator, uint32_t& type);
