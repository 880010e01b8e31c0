#pragma once
#include "core/state/Sizes.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// The keyed archive of a value: the binary property list the platform's keyed
// archiver writes, readable by common property-list tools.
//
// Numbers keep their kind: a 32-bit integer of 0 or more is stored in at most
// 4 bytes, a negative one in the 16-byte form, and a 64-bit integer always in 8
// bytes; the reader maps them back by that width. Containers shared within the
// value are stored once. A cycle or nesting deeper than maxArchiveDepth fails.
// Dictionary entries are written in the text order of their keys, so the same
// data always give the same bytes, whatever order they were built in.
//
// Forms, as the platform's archiver writes them: texts, data, numbers and
// flags as plain property-list objects; NSMutableDictionary ("NS.keys",
// "NS.objects"), NSMutableArray ("NS.objects"), NSDate ("NS.time"),
// NSMutableIndexSet ("NSRangeCount", then "NSLocation"/"NSLength" for one range
// or "NSRangeData" with location and length of each range as unsigned LEB128),
// NSColor ("NSColorSpace" 1, "NSRGB" "r g b[ a]" with a closing zero byte),
// NSMutableAttributedString ("NSString", "NSAttributes" as one dictionary, or
// for several runs an NSArray of them with "NSAttributeInfo" holding length
// and list index of each run as LEB128), NSNull for a null inside a container.
QByteArray writeKeyedArchive(const Value& root, QString* error = nullptr);

struct KeyedArchivePlanSizes {
    uint64_t readyStep = uint64_t(1) << 20;
    // Measuring: a list of at least twice itemsPerThread items is measured by
    // several threads, which take its items itemsPerRun at a time.
    uint64_t itemsPerThread = 4096;
    uint64_t itemsPerRun = 256;
    int maxThreads = 8;
};

// The same archive in two steps: measured first, its bytes written later
// straight into a buffer of the measured size, which another thread may
// follow as they are made. A long list is measured on several threads; what
// they count adds up to what one walk counts.
class KeyedArchivePlan {
public:
    KeyedArchivePlan();
    ~KeyedArchivePlan();
    // The archive's length, or -1 and the reason when it cannot be written.
    int64_t measure(const Value& root, QString* error = nullptr);
    // Writes the archive of root into out (measure()'s length). ready(n) hears
    // after about every readyStep bytes (Sizes<KeyedArchivePlanSizes>), and at
    // the end, that the first n bytes are final. False when root no longer
    // gives the archive that was measured.
    bool write(const Value& root, char* out, const std::function<void(int64_t)>& ready, QString* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The exact length writeKeyedArchive would produce, found by the same walk
// without building the bytes; -1 when it would fail.
int64_t measureKeyedArchive(const Value& root, QString* error = nullptr);

// Makes what the writer finds on first use (the keys of rich-text attributes
// among them): a forked copy of the program that writes an archive must never
// wait for a lock another thread held at the fork.
void prepareKeyedArchiveWriter();
