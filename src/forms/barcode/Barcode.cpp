/*
 * Lets zint encode the data and unpacks its bit rows into one byte per module, so that drawing
 * needs no zint types. cachedBarcode keeps the results in one static table per kind.
 */
#include "forms/barcode/Barcode.h"

#include <QHash>
#include <memory>
#include <zint.h>

namespace {
struct SymbolCloser {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

std::optional<BarcodeSymbol> encodeBarcode(BarcodeKind kind, const QByteArray& data, QString* errorText)
{
    if (data.isEmpty() && kind == BarcodeKind::QrCode) {
        if (errorText) *errorText = QStringLiteral("Kein Text für den QR-Code");
        return std::nullopt;
    }
    std::unique_ptr<zint_symbol, SymbolCloser> s(ZBarcode_Create());
    if (!s) return std::nullopt;
    s->symbology = kind == BarcodeKind::Code128 ? BARCODE_CODE128 : BARCODE_QRCODE;
    s->input_mode = kind == BarcodeKind::Code128 ? DATA_MODE : UNICODE_MODE;
    const int err = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Codes below ZINT_ERROR are warnings; the symbol is usable then.
    if (err >= ZINT_ERROR) {
        if (errorText) *errorText = QString::fromLatin1(s->errtxt);
        return std::nullopt;
    }
    BarcodeSymbol out;
    out.width = s->width;
    out.rows = s->rows;
    // The limits keep the loop below within 144 bytes per row and 200 rows.
    if (out.width <= 0 || out.rows <= 0 || out.width > 144 * 8 || out.rows > 200) return std::nullopt;
    out.modules.resize(size_t(out.width) * size_t(out.rows));
    // Modules are packed lowest bit first: column 10 is bit 2 of byte 1.
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.width; ++c)
            out.modules[size_t(r) * size_t(out.width) + size_t(c)] = (s->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return out;
}

const BarcodeSymbol* cachedBarcode(BarcodeKind kind, const QByteArray& data)
{
    static QHash<QByteArray, std::shared_ptr<BarcodeSymbol>> cache[2];
    auto& c = cache[kind == BarcodeKind::Code128 ? 0 : 1];
    if (auto it = c.constFind(data); it != c.constEnd()) return it->get();
    std::optional<BarcodeSymbol> s = encodeBarcode(kind, data);
    // Clearing frees the symbols, so earlier returned pointers must not be kept across calls.
    // Failures are stored as null and not tried again.
    if (c.size() > 256) c.clear();
    auto p = s ? std::make_shared<BarcodeSymbol>(std::move(*s)) : std::shared_ptr<BarcodeSymbol>();
    c.insert(data, p);
    return p.get();
}
