#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Bar codes drawn from their modules, made by zint (never from a font).
enum class BarcodeKind { Code128, QrCode };

struct BarcodeSymbol {
    int width = 0, rows = 0;        // modules
    std::vector<uint8_t> modules;   // rows * width, 1 = dark
    bool dark(int row, int col) const { return modules[size_t(row) * size_t(width) + size_t(col)] != 0; }
};

// Code 128 of bytes 32-126; a QR code of a UTF-8 text. Nil (with errorText)
// when the data cannot be encoded.
std::optional<BarcodeSymbol> encodeBarcode(BarcodeKind kind, const QByteArray& data, QString* errorText = nullptr);
// The same, made once per data and kept for drawing.
const BarcodeSymbol* cachedBarcode(BarcodeKind kind, const QByteArray& data);
