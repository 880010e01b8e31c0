/*
 * Loads a file into an EditorDocument and saves text as RTF, encrypted if a password is given.
 * editorFileType picks the kind from the type code, then from the content; readEditorFile follows
 * it, and a protected file, once decrypted, continues on the RTF path. protectText and
 * unprotectText must keep using the same key derivation and initialisation vector, or saved files
 * no longer open. Saving encrypts with DES only, so a Blowfish file changes cipher when it is
 * written again.
 */
#include "framework/editor/EditorFile.h"

#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/files/AtomicWrite.h"
#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/TextEncoding.h"

#include <QFile>
#include <QFileInfo>

namespace {
int cryptType(EditorCipher c) { return c == EditorCipher::Blowfish ? CRYPT_BLOWFISH : CRYPT_DES; }

// Formats that are plainly no text of ours, whatever their length.
bool hasForeignSignature(const QByteArray& d)
{
    for (const char* sig : {"%PDF", "\x89PNG", "PK\x03\x04", "\xFF\xD8\xFF", "GIF8", "II*", "MM\x00*", "\x7F" "ELF"})
        if (d.startsWith(QByteArray(sig))) return true;
    return false;
}

// Whether decoded bytes read as text: no zero character, and control
// characters other than tab, line and page breaks are rare.
bool readsAsText(const QString& s)
{
    qsizetype controls = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 0) return false;
        // Vertical tab (0x0B) and escape (0x1B) are not counted either.
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != 0x0B && u != 0x1B) ++controls;
    }
    // At most one control character in a hundred: a text of 100 characters may hold one, a text of
    // 99 none.
    return controls * 100 <= s.size();
}

IoResult refused(const QString& path, const QString& reason)
{
    return IoResult::failure(fmt(QStringLiteral("„%@“||kann nicht geöffnet werden:|%@"), displayPath(path), reason));
}
} // namespace

EditorFileType editorFileType(const QByteArray& data, uint32_t typeCode)
{
    // The type codes come first because they also name the cipher, which the bytes do not show.
    if (typeCode == typeProtectedText) return {EditorFileKind::Protected, EditorCipher::Des};
    if (typeCode == typeOldProtectedText) return {EditorFileKind::Protected, EditorCipher::Blowfish};
    if (looksLikeRtf(data)) return {EditorFileKind::Rtf, std::nullopt};
    if (hasForeignSignature(data)) return {};
    // Text is tried before the block rule below; otherwise a readable note of 16 bytes would count
    // as protected. When only the block rule applies, the cipher stays open and readEditorFile
    // tries both.
    if (const std::optional<QString> text = decodeDetected(data); text && readsAsText(*text))
        return {EditorFileKind::PlainText, std::nullopt};
    // Cipher text comes in whole blocks of 8 bytes.
    if (!data.isEmpty() && data.size() % 8 == 0) return {EditorFileKind::Protected, std::nullopt};
    return {};
}

QByteArray protectText(const QByteArray& rtf, const QString& password, EditorCipher cipher)
{
    QByteArray key = editorKey(password);
    CryptAllResult r = cryptAll(rtf, true, key, installationKeys().ivText(), cryptType(cipher));
    secureWipe(key);
    // An empty array stands for failure; writeEditorFile tests for it.
    return r.data.value_or(QByteArray());
}

std::optional<QByteArray> unprotectText(const QByteArray& data, const QString& password, EditorCipher cipher)
{
    QByteArray key = editorKey(password);
    // A wrong key shows in the padding, or else in what it gives: not the RTF this
    // editor encrypts. The caller says so in its own words.
    CryptAllResult r = cryptAll(data, false, key, installationKeys().ivText(), cryptType(cipher));
    secureWipe(key);
    if (!r.data) return std::nullopt;
    // This check also lets readEditorFile try one cipher after the other: a wrong one whose
    // padding happens to fit is still turned down here.
    if (!looksLikeRtf(*r.data)) {
        secureWipe(*r.data);
        return std::nullopt;
    }
    return r.data;
}

// The value is set only when the document was read; otherwise the result tells why not. The
// password is asked for at most once, and only for protected files.
IoValue<std::optional<EditorDocument>> readEditorFile(const QString& path, const EditorPasswordQuestion& askPassword)
{
    IoValue<std::optional<EditorDocument>> out;
    const QFileInfo info(path);
    if (!info.isFile()) {
        out.result = IoResult::failure(fmt(QStringLiteral("Datei \"%@\" ist nicht vorhanden"), path));
        return out;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (info.size() > maxEditorFileBytes) {
        out.result = refused(path, fmt(QStringLiteral("Die Datei ist größer als %ld MB."),
                                       int64_t(maxEditorFileBytes / (1024 * 1024))));
        return out;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.result = refused(path, file.errorString());
        return out;
    }
    QByteArray data = file.readAll();
    // A differing size alone is no failure: the file may have changed since its size was taken.
    // Only together with a read error is it refused.
    if (data.size() != info.size() && file.error() != QFileDevice::NoError) {
        out.result = refused(path, file.errorString());
        return out;
    }
    uint32_t creator = 0, type = 0;
    hfsCodes(path, creator, type);
    const EditorFileType kind = editorFileType(data, type);

    EditorDocument doc;
    switch (kind.kind) {
    case EditorFileKind::Other:
        out.result = refused(path, QStringLiteral("Sie ist weder ein RTF-Dokument noch ein Text."));
        return out;
    case EditorFileKind::PlainText: {
        QString why;
        const std::optional<QString> text = decodeDetected(data, &why);
        if (!text) {
            out.result = refused(path, why);
            return out;
        }
        doc.text = RichText(*text);
        out.value = std::move(doc);
        return out;
    }
    case EditorFileKind::Protected: {
        // A missing question function counts as a declined password.
        const std::optional<QString> password = askPassword ? askPassword() : std::nullopt;
        if (!password) {
            out.result = IoResult::failure(QString());  // no password: nothing is opened, nothing to say
            return out;
        }
        std::optional<QByteArray> rtf;
        if (kind.cipher) {
            rtf = unprotectText(data, *password, *kind.cipher);
        } else {
            // With the cipher unknown, the same password is tried with DES, then with Blowfish.
            // Only when both fail is the file refused.
            rtf = unprotectText(data, *password, EditorCipher::Des);
            if (!rtf) rtf = unprotectText(data, *password, EditorCipher::Blowfish);
        }
        if (!rtf) {
            out.result = refused(path, QStringLiteral("Das Passwort ist falsch, oder die Datei ist beschädigt."));
            return out;
        }
        // The decrypted RTF replaces the cipher text in `data`, which the RTF case below then
        // reads.
        data = std::move(*rtf);
        doc.isProtected = true;
        doc.password = *password;
        [[fallthrough]];
    }
    case EditorFileKind::Rtf: {
        QString why;
        std::optional<RichText> text = readRtf(data, &why);
        // Wiping comes before the error check, so decrypted bytes are cleared on the failing path
        // as well.
        if (doc.isProtected) secureWipe(data);
        if (!text) {
            out.result = refused(path, fmt(QStringLiteral("Das RTF-Dokument ist beschädigt (%@)."), why));
            return out;
        }
        doc.text = *text;
        out.value = std::move(doc);
        return out;
    }
    }
    return out;
}

// The output is RTF whatever was opened: a document read as plain text is not written back as
// plain text.
IoResult writeEditorFile(const QString& path, const RichText& text, const std::optional<QString>& password)
{
    QByteArray bytes = writeRtf(text);
    if (password) {
        // `bytes` is about to take the cipher text; the readable RTF stays in `plain` just long
        // enough to be encrypted and wiped.
        QByteArray plain = bytes;
        bytes = protectText(plain, *password, EditorCipher::Des);
        secureWipe(plain);
        // Leaving before the write keeps an existing file at this path untouched when encryption
        // fails.
        if (bytes.isEmpty()) return IoResult::failure(fmt(QStringLiteral("„%@“||kann nicht verschlüsselt werden."), displayPath(path)));
    }
    IoResult r = writeFileAtomically(path, bytes, false);
    // The codes are set only on a file that was written. editorFileType looks at the type code
    // first, so a protected file that carries it needs no guess at the cipher.
    if (r.ok()) setHfsCodes(path, creatorTavo, password ? typeProtectedText : typeRtf);
    return r;
}
