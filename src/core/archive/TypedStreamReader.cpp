/*
 * Turns the bytes of a typed stream, the platform's older archive form, into a Value. Control runs
 * from the signature check to one root object, whose class name picks how its contents are read;
 * containers, dictionaries and rich text recurse into further objects. Two tables grow in reading
 * order, one of strings and one of objects, classes and C strings, and later parts of the stream
 * refer back to them by position, so each part must be read in order and entered when it is met.
 * The first failure is kept as a text, unwinds the nested calls and makes the result a null Value.
 */
#include "core/archive/TypedStreamReader.h"

#include "core/archive/ArchiveClasses.h"
#include "core/archive/DictBuilder.h"

#include <cstring>
#include <limits>

namespace {

// Head bytes are read as signed. Those from -128 to -111 are reserved for tags; other values stand
// for themselves as small integers, and in a reference -110 means entry 0.
constexpr int tagInt2 = -127, tagInt4 = -126, tagFloat = -125, tagNew = -124, tagNil = -123,
              tagEnd = -122, firstTag = -128, lastTag = -111, firstRef = -110;
// Bounds the recursion of readClass: at most 32 newly described classes may follow one another
// before a nil or a reference ends the chain.
constexpr int maxClassChain = 32;

// Good for one run: the tables and the error are not cleared, so a second stream needs a new
// Reader.
class Reader {
public:
    Value run(const QByteArray& data, QString* error)
    {
        data_ = data;
        // Points into the buffer that data_ keeps alive, so data_ must not be changed while
        // reading.
        b_ = reinterpret_cast<const uint8_t*>(data_.constData());
        n_ = data_.size();
        Value v = readAll();
        if (!error_.isEmpty()) {
            if (error) *error = error_;
            return Value();
        }
        // A null root is a valid result, so a caller tells it from a failure by the error text
        // being empty.
        if (error) error->clear();
        return v;
    }

private:
    // The three kinds share one numbering in entries_, so a reference must be checked for the kind
    // expected at its place.
    enum EntryKind : uint8_t { ObjectEntry, ClassEntry, CStringEntry };
    struct Entry {
        EntryKind kind;
        // Stays false while an object's contents are being read, which is how a reference back
        // into an unfinished object is noticed.
        bool done = false;
        QByteArray name;  // class name or C string
        Value value;
    };

    bool fail(const char* why)
    {
        // Keeps the first reason; failures reported while the calls unwind don't replace it.
        if (error_.isEmpty()) error_ = QString::fromUtf8(why);
        return false;
    }
    bool truncated() { return fail("Altes Archiv beschädigt: Daten enden vorzeitig"); }
    // Readers that return a Value signal failure through this alone, since a null Value may also
    // be a proper nil.
    bool ok() const { return error_.isEmpty(); }
    qsizetype left() const { return n_ - pos_; }

    bool head(int& h)
    {
        if (pos_ >= n_) return truncated();
        h = int8_t(b_[pos_++]);
        return true;
    }
    // Does no bounds check: callers compare left() with n first. The bytes 2C 01 give 300 in a
    // little-endian stream, 01 2C in a big-endian one.
    uint64_t raw(int n)
    {
        uint64_t v = 0;
        if (little_)
            for (int i = n - 1; i >= 0; --i) v = v << 8 | b_[pos_ + i];
        else
            for (int i = 0; i < n; ++i) v = v << 8 | b_[pos_ + i];
        pos_ += n;
        return v;
    }
    // Takes a head byte that is already read, because callers first test it for nil, new or float
    // tags.
    bool integer(int h, bool isSigned, int64_t& v)
    {
        if (h < firstTag || h > lastTag) {
            // One byte holds the whole number: C8 is -56 when signed and 200 when unsigned.
            // Unsigned 128 to 145 would collide with the tags and need the two-byte form.
            v = isSigned ? h : (h & 0xFF);
            return true;
        }
        int size = h == tagInt2 ? 2 : h == tagInt4 ? 4 : 0;
        if (!size) return fail("Altes Archiv beschädigt: Zahl erwartet");
        if (left() < size) return truncated();
        uint64_t u = raw(size);
        // The cast to the narrow type extends the sign: two bytes FF FE in a big-endian stream
        // become -2, not 65534.
        if (isSigned)
            v = size == 2 ? int64_t(int16_t(u)) : int64_t(int32_t(u));
        else
            v = int64_t(u);
        return true;
    }
    bool readInteger(bool isSigned, int64_t& v)
    {
        int h;
        return head(h) && integer(h, isSigned, v);
    }
    bool floating(bool isDouble, double& v)
    {
        int h;
        if (!head(h)) return false;
        // Without the float tag the number is in integer form, so the single byte 01 reads as 1.0.
        if (h != tagFloat) {
            int64_t i;
            if (!integer(h, true, i)) return false;
            v = double(i);
            return true;
        }
        int size = isDouble ? 8 : 4;
        if (left() < size) return truncated();
        uint64_t bits = raw(size);
        if (isDouble) {
            memcpy(&v, &bits, 8);
        } else {
            uint32_t b32 = uint32_t(bits);
            float f;
            memcpy(&f, &b32, 4);
            v = f;
        }
        return true;
    }
    // Length-prefixed bytes; nil is refused where a text is needed.
    bool unshared(int h, QByteArray& out)
    {
        if (h == tagNil) return fail("Altes Archiv beschädigt: Text fehlt");
        int64_t len;
        if (!integer(h, false, len)) return false;
        if (len < 0 || len > left()) return truncated();
        out = data_.mid(pos_, qsizetype(len));
        pos_ += qsizetype(len);
        return true;
    }
    // A string is spelled out once behind the new tag and joins strings_; later uses give its
    // position. A reference adds no entry, or the following positions would shift.
    bool shared(int h, QByteArray& out)
    {
        if (h == tagNil) return fail("Altes Archiv beschädigt: Text fehlt");
        if (h == tagNew) {
            int h2;
            if (!head(h2) || !unshared(h2, out)) return false;
            strings_.push_back(out);
            return true;
        }
        int64_t ref;
        if (!integer(h, true, ref)) return false;
        // Undoes the offset of references: byte 92 is -110 and means string 0. String 300 is
        // stored as 190, which no longer fits a signed byte and so takes the two-byte form.
        ref -= firstRef;
        if (ref < 0 || uint64_t(ref) >= strings_.size()) return fail("Altes Archiv beschädigt: Textverweis ungültig");
        out = strings_[size_t(ref)];
        return true;
    }
    // Type encodings are shared strings too: the first "@" takes three bytes, 84 01 40, and a
    // repeat can take a single one.
    bool expectType(const char* encoding)
    {
        int h;
        QByteArray t;
        if (!head(h) || !shared(h, t)) return false;
        return t == encoding || fail("Altes Archiv: unerwarteter Inhalt");
    }
    bool entryRef(int h, int64_t& index)
    {
        if (!integer(h, true, index)) return false;
        index -= firstRef;
        if (index < 0 || uint64_t(index) >= entries_.size()) return fail("Altes Archiv beschädigt: Objektverweis ungültig");
        return true;
    }

    // The class of a new object: its name is what counts; the chain is checked for shape only.
    bool readClass(int h, int64_t& index, int chain)
    {
        if (chain > maxClassChain) return fail("Altes Archiv beschädigt: Klassenkette zu lang");
        if (h == tagNil) {
            // Nil ends the chain of superclasses. For the object's own class, object() treats this
            // -1 as an error.
            index = -1;
            return true;
        }
        if (h != tagNew) {
            if (!entryRef(h, index)) return false;
            return entries_[size_t(index)].kind == ClassEntry || fail("Altes Archiv beschädigt: Klasse erwartet");
        }
        QByteArray name;
        int64_t version;
        int h2;
        if (!head(h2) || !shared(h2, name) || !readInteger(true, version)) return false;
        index = int64_t(entries_.size());
        // Entered before the superclass is read, since the stream numbers a class ahead of its
        // parents.
        entries_.push_back({ClassEntry, true, name, Value()});
        int64_t super;
        return head(h2) && readClass(h2, super, chain + 1);
    }

    Value object(int depth)
    {
        int h;
        if (!head(h)) return Value();
        if (h == tagNil) return Value();
        if (h != tagNew) {
            int64_t index;
            if (!entryRef(h, index)) return Value();
            const Entry& e = entries_[size_t(index)];
            if (e.kind != ObjectEntry) {
                fail("Altes Archiv beschädigt: Objekt erwartet");
                return Value();
            }
            if (!e.done) {
                // The value isn't complete yet, so handing it out would give the outer object a
                // hole where it contains itself.
                fail("Altes Archiv: zyklische Verweise");
                return Value();
            }
            return e.value;
        }
        if (depth >= maxArchiveDepth) {
            fail("Altes Archiv: zu tief verschachtelt");
            return Value();
        }
        // Kept as an index, not a reference, because nested reads append to entries_ and may move
        // its elements.
        size_t self = entries_.size();
        // The object takes its number before its class and contents do; entering it later would
        // shift the references that follow.
        entries_.push_back({ObjectEntry, false, QByteArray(), Value()});
        int64_t cls;
        int h2;
        if (!head(h2) || !readClass(h2, cls, 0)) return Value();
        if (cls < 0) {
            fail("Altes Archiv beschädigt: Objekt ohne Klasse");
            return Value();
        }
        // A copy, since contents() may grow entries_ and leave a reference into it dangling.
        const QByteArray name = entries_[size_t(cls)].name;
        ArchiveClass c = archiveClassNamed(std::string_view(name.constData(), size_t(name.size())));
        // Has to consume exactly what the class stored, because the end tag is expected right
        // after it.
        Value v = contents(c, name, depth);
        if (!ok()) return Value();
        if (!head(h2)) return Value();
        if (h2 != tagEnd) {
            fail("Altes Archiv beschädigt: Objektende fehlt");
            return Value();
        }
        entries_[self].done = true;
        entries_[self].value = v;
        return v;
    }

    Value typedObject(int depth)
    {
        if (!expectType("@")) return Value();
        return object(depth);
    }

    // Refuses a count the remaining bytes can't hold, given the least bytes one entry needs. An
    // array item needs 2, a type and an object; a dictionary entry needs two such pairs. With 10
    // bytes left, at most 2 dictionary entries pass. Returns -1 on failure.
    int64_t count(int64_t perEntry)
    {
        int64_t n;
        if (!expectType("i") || !readInteger(true, n)) return -1;
        if (n < 0 || n > left() / perEntry) {
            fail("Altes Archiv beschädigt: ungültige Anzahl");
            return -1;
        }
        return n;
    }

    Value contents(ArchiveClass c, const QByteArray& name, int depth)
    {
        switch (c) {
        case ArchiveClass::String:
        case ArchiveClass::MutableString: {
            QByteArray utf8;
            int h;
            if (!expectType("+") || !head(h) || !unshared(h, utf8)) return Value();
            return Value(QString::fromUtf8(utf8));
        }
        case ArchiveClass::Number: return number();
        case ArchiveClass::Array:
        case ArchiveClass::MutableArray: {
            int64_t n = count(2);
            if (n < 0) return Value();
            Array a;
            // Reserves room for at most 65536 items up front; a longer list grows as its items are
            // really read.
            a.reserve(int(std::min<int64_t>(n, 1 << 16)));
            for (int64_t i = 0; i < n && ok(); ++i) a.append(typedObject(depth + 1));
            return ok() ? Value(a) : Value();
        }
        case ArchiveClass::Dictionary:
        case ArchiveClass::MutableDictionary: {
            int64_t n = count(4);
            if (n < 0) return Value();
            std::vector<DictEntry> entries;
            entries.reserve(size_t(std::min<int64_t>(n, 1 << 16)));
            for (int64_t i = 0; i < n && ok(); ++i) {
                Value k = typedObject(depth + 1);
                if (!ok()) break;
                // A nil key is refused here as well, not just one of another kind.
                if (!k.isText()) {
                    fail("Altes Archiv: Schlüssel ist kein Text");
                    break;
                }
                std::optional<Key> key = Key::fromOutside(k.toText());
                if (!key) {
                    fail("Altes Archiv: zu viele verschiedene Schlüssel");
                    break;
                }
                Value v = typedObject(depth + 1);
                if (ok()) entries.push_back(DictEntry{*key, std::move(v)});
            }
            return ok() ? Value(dictFromEntries(std::move(entries))) : Value();
        }
        case ArchiveClass::Data:
        case ArchiveClass::MutableData: {
            int64_t n = count(1);
            if (n < 0) return Value();
            // The length is repeated in the type encoding: 5 bytes are announced as "[5c]", and a
            // mismatch fails.
            QByteArray enc = "[" + QByteArray::number(n) + "c]";
            if (!expectType(enc.constData())) return Value();
            // Checked again because the encoding read since count() has used up some of the bytes
            // counted there.
            if (left() < n) {
                truncated();
                return Value();
            }
            QByteArray bytes = data_.mid(pos_, qsizetype(n));
            pos_ += qsizetype(n);
            return Value(bytes);
        }
        case ArchiveClass::Date: {
            double secs;
            if (!expectType("d") || !floating(true, secs)) return Value();
            return Value(Date{secs});
        }
        case ArchiveClass::Color: return color();
        // A null object has no contents and gives the same null Value as nil; the end tag is still
        // checked by object().
        case ArchiveClass::Null: return Value();
        case ArchiveClass::AttributedString:
        case ArchiveClass::MutableAttributedString: return richText(depth);
        default: break;
        }
        // Written directly because fail() takes fixed text; no earlier reason is lost, since
        // contents() is entered without an error.
        error_ = QStringLiteral("Altes Archiv: unbekannte Klasse \"%1\"").arg(QString::fromLatin1(name.left(80)));
        return Value();
    }

    // The kind of number comes twice, first as a C string value and then as the encoding of the
    // number itself. An int 5 is thus "*", "i", "i", 05.
    Value number()
    {
        if (!expectType("*")) return Value();
        int h;
        QByteArray type;
        if (!head(h)) return Value();
        if (h == tagNew) {
            int h2;
            if (!head(h2) || !shared(h2, type)) return Value();
            // C strings count in entries_ as well as in strings_. Leaving this out would shift
            // later object references.
            entries_.push_back({CStringEntry, true, type, Value()});
        } else {
            int64_t index;
            if (!entryRef(h, index)) return Value();
            if (entries_[size_t(index)].kind != CStringEntry) {
                fail("Altes Archiv beschädigt: Typangabe erwartet");
                return Value();
            }
            type = entries_[size_t(index)].name;
        }
        if (type.size() != 1 || !expectType(type.constData())) {
            if (ok()) fail("Altes Archiv: unbekannte Zahlenart");
            return Value();
        }
        const char t = type[0];
        if (t == 'c' || t == 'C') {
            if (left() < 1) {
                truncated();
                return Value();
            }
            // Characters are stored as raw bytes without tags, so byte 84 is the number -124 here,
            // not the new tag.
            int v = t == 'c' ? int(int8_t(b_[pos_])) : int(b_[pos_]);
            ++pos_;
            // Flags were archived as signed chars.
            if (t == 'c' && (v == 0 || v == 1)) return Value(v == 1);
            return Value::int32(v);
        }
        if (t == 'f' || t == 'd') {
            double d;
            if (!floating(t == 'd', d)) return Value();
            return Value(d);
        }
        bool isSigned = t == 's' || t == 'i' || t == 'l' || t == 'q';
        if (!isSigned && t != 'S' && t != 'I' && t != 'L' && t != 'Q') {
            fail("Altes Archiv: unbekannte Zahlenart");
            return Value();
        }
        int64_t v;
        if (!readInteger(isSigned, v)) return Value();
        // The 64-bit kinds stay 64-bit even for small values, so a 'q' of 5 is an int64. Other
        // kinds widen only when needed: an 'I' of 3000000000 exceeds the 32-bit range and becomes
        // an int64.
        if (t != 'q' && t != 'Q' && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return Value::int32(int32_t(v));
        return Value::int64(v);
    }

    Value color()
    {
        if (!expectType("c")) return Value();
        if (left() < 1) {
            truncated();
            return Value();
        }
        int kind = b_[pos_++];
        double v[4] = {0, 0, 0, 1};
        if (kind == 1 || kind == 2) {
            if (!expectType("ffff")) return Value();
            for (int i = 0; i < 4; ++i)
                if (!floating(false, v[i])) return Value();
            return Value(Color{float(v[0]), float(v[1]), float(v[2]), float(v[3])});
        }
        if (kind == 3 || kind == 4) {
            if (!expectType("ff") || !floating(false, v[0]) || !floating(false, v[1])) return Value();
            // These kinds carry two numbers: the first fills three components, the second the
            // fourth. So 0.5 and 1 become 0.5, 0.5, 0.5, 1.
            return Value(Color{float(v[0]), float(v[0]), float(v[0]), float(v[1])});
        }
        fail("Altes Archiv: Farbraum wird nicht unterstützt");
        return Value();
    }

    Value richText(int depth)
    {
        Value text = typedObject(depth + 1);
        if (!ok()) return Value();
        if (!text.isText()) {
            fail("Altes Archiv beschädigt: formatierter Text ohne Text");
            return Value();
        }
        RichText out;
        RichTextNode* node = out.node();
        node->text = text.toText();
        const int64_t length = node->text.size();
        // Attribute dictionaries in order of first use; runs name them by position, counted from
        // 1.
        std::vector<Dict> distinct;
        int64_t covered = 0;
        // Runs must cover the text exactly. A text of length 5 with runs of 3 and 2 ends at 5,
        // while a second run of 3 would fail. An empty text has no runs.
        while (covered < length) {
            int64_t index, len;
            if (!expectType("iI") || !readInteger(true, index) || !readInteger(false, len)) return Value();
            if (len <= 0 || len > length - covered) {
                fail("Altes Archiv beschädigt: ungültige Textattribute");
                return Value();
            }
            // The next unused number announces a new dictionary, which follows at once. With two
            // known, 3 brings a new one, 1 or 2 reuses one, and 0 or 4 fails.
            if (index == int64_t(distinct.size()) + 1) {
                Value attrs = typedObject(depth + 1);
                if (!ok()) return Value();
                if (!attrs.isDict()) {
                    fail("Altes Archiv beschädigt: ungültige Textattribute");
                    return Value();
                }
                distinct.push_back(attrs.toDict());
            } else if (index < 1 || index > int64_t(distinct.size())) {
                fail("Altes Archiv beschädigt: ungültige Textattribute");
                return Value();
            }
            node->runs.push_back({int(len), distinct[size_t(index - 1)]});
            covered += len;
        }
        return Value(out);
    }

    Value readAll()
    {
        if (!isTypedStream(data_)) {
            fail("Altes Archiv: Kennung fehlt");
            return Value();
        }
        // The spelling of the signature tells the byte order: "streamtyped" is little-endian,
        // "typedstream" big-endian. It must be settled before raw() reads a multi-byte number.
        little_ = data_.mid(2, 11) == "streamtyped";
        pos_ = 13;
        int64_t systemVersion;
        // Read to move past it; the value isn't used.
        if (!readInteger(false, systemVersion)) return Value();
        // Reads one root object; bytes after it are not looked at.
        return typedObject(0);
    }

    QByteArray data_;
    const uint8_t* b_ = nullptr;
    qsizetype n_ = 0, pos_ = 0;
    bool little_ = true;
    // Strings in order of first appearance, the targets of shared().
    std::vector<QByteArray> strings_;
    // Targets of entryRef(), never removed or reordered during a run, so positions stay valid.
    std::vector<Entry> entries_;
    QString error_;
};

} // namespace

bool isTypedStream(const QByteArray& data)
{
    // The size test comes first because the two bytes are indexed directly. The second must be 11,
    // the length of the signature after it.
    if (data.size() < 13 || data[0] != 4 || data[1] != 11) return false;
    QByteArray sig = data.mid(2, 11);
    return sig == "streamtyped" || sig == "typedstream";
}

Value readTypedStream(const QByteArray& data, QString* error)
{
    Reader r;
    return r.run(data, error);
}
