#pragma once
#include <QString>
#include <cstdint>

// A record's identity within its list, stored under "Link": a signed 64-bit
// number of which the low 32 bits are used. Bits 0-23 count within the list,
// bits 24-31 are the station that created the record ("ClientServer": 0 a
// machine alone, 1 the server, 2 and up the clients). Link 0 names no record.
using Link = int64_t;

constexpr int64_t linkCounterMask = 0xFFFFFF;
constexpr int linkStationShift = 24;
// Above this counter every new Link comes with a warning.
constexpr int64_t linkWarnCounter = 0xFF0000;
// The last counter a list can give out; one more would carry into the station byte.
constexpr int64_t linkLastCounter = 0xFFFFFF;

constexpr int64_t linkCounter(Link link) { return link & linkCounterMask; }
constexpr int64_t linkStation(Link link) { return (link >> linkStationShift) & 0xFF; }
constexpr Link makeLink(int64_t station, int64_t counter)
{
    return ((station & 0xFF) << linkStationShift) | (counter & linkCounterMask);
}

// "%lX": upper-case hexadecimal, as lists and messages show a Link.
QString linkText(Link link);

// This machine's station number (the setting "ClientServer", 0 when missing).
int64_t ownStation();
