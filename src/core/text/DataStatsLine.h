#pragma once
#include <QString>
#include <cstdint>

// Record counts and data-file sizes of the four main modules.
struct DataStats {
    int64_t persons = 0, articles = 0, documents = 0, bookings = 0;
    int64_t personBytes = 0, articleBytes = 0, documentBytes = 0, bookingBytes = 0;
};

// "Pers=%ld (%.1f MB), Artkl=…, Fakt=…, Buch=…" with sizes in MB of 1,000,000 bytes.
QString dataStatsLine(const DataStats& s);
