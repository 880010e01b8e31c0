#pragma once
#include "core/files/HfsCodes.h"
#include "core/files/IoResult.h"
#include "core/values/RichText.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The files of the text editor: RTF, plain text, and password-protected texts
// (the RTF encrypted with a key made from the password: DES for what this
// program writes, Blowfish in texts of older versions, which are only read).
// A protected file carries the type code 'TPYD' ('TPYR' the older ones) where
// the file system keeps type codes, but a file that lost it (sent by mail,
// copied to another disk) is recognised by its content all the same.

constexpr uint32_t typeProtectedText = fourCharCode("TPYD");
constexpr uint32_t typeOldProtectedText = fourCharCode("TPYR");
constexpr uint32_t typeRtf = fourCharCode("RTF ");

// The largest file the editor opens.
constexpr qsizetype maxEditorFileBytes = 32 * 1024 * 1024;

enum class EditorCipher { Des, Blowfish };

// What a file holds.
enum class EditorFileKind {
    Rtf,
    PlainText,
    Protected,  // with the cipher its type code names, or (none) to be found by trying
    Other,      // a picture, a PDF or other binary data: not opened
};
struct EditorFileType {
    EditorFileKind kind = EditorFileKind::Other;
    std::optional<EditorCipher> cipher;
};
// By the file's type code, then by its content.
EditorFileType editorFileType(const QByteArray& data, uint32_t typeCode);

// A protected text: the RTF encrypted with the password's key and the
// installation's IV text; and back, which gives none for a wrong password
// (the padding or the RTF inside does not fit) or damaged data.
QByteArray protectText(const QByteArray& rtf, const QString& password, EditorCipher cipher = EditorCipher::Des);
std::optional<QByteArray> unprotectText(const QByteArray& data, const QString& password, EditorCipher cipher);

// An opened file.
struct EditorDocument {
    RichText text;
    bool isProtected = false;
    QString password;  // of a protected file
};

// Asks for the password of a protected file; none: the file is not opened.
using EditorPasswordQuestion = std::function<std::optional<QString>()>;

// Reads a file for the editor. A file that is missing, too large, neither RTF
// nor text, damaged, or protected by another password gives no document and
// its message; one whose password was not given gives none and a quiet failure.
IoValue<std::optional<EditorDocument>> readEditorFile(const QString& path, const EditorPasswordQuestion& askPassword);

// Writes the text as RTF (with a password protected by DES) through a
// temporary file and a rename, then gives the file its codes ('TPYD' or
// 'RTF ', creator 'Tavo'). A failed write leaves the previous file as it was.
IoResult writeEditorFile(const QString& path, const RichText& text, const std::optional<QString>& password);
