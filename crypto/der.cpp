/*
 * Walks DER bytes through one bounds-checked header reader on which both public functions rest.
 * GetASN1ObjectData scans forward for an identifier at whatever depth it meets it, while
 * DecodeECParameters demands a fixed sequence of elements, each confined to its parent. Elements
 * are only offsets into the caller's buffer; bytes are copied when a result is built.
 */
#include "crypto/der.h"

#include <algorithm>
#include <optional>

namespace tessaline::crypto {
namespace {

// Positions count from the start of the whole buffer, not of the parent, so end() can be passed on
// directly as the next sibling's pos.
struct Element {
    uint8_t tag;
    size_t start;   // position of the tag
    size_t content; // position of the first content byte
    size_t length;  // content length
    size_t end() const { return content + length; }
};

// Reads the header at pos. The length is short form (below 80) or 81 .. 84 followed by one
// to four big-endian bytes; 80 (indefinite, not DER) and longer length fields are refused.
// The element must lie completely inside the first `limit` bytes of buf.
std::optional<Element> readElement(ByteView buf, size_t pos, size_t limit) {
    // The pos test comes before the subtraction, which would otherwise wrap; a tag and one length
    // byte must remain.
    if (limit > buf.size() || pos >= limit || limit - pos < 2) return std::nullopt;
    Element e{buf[pos], pos, pos + 2, buf[pos + 1]};
    if (e.length & 0x80) {
        const size_t count = e.length & 0x7F;
        if (count == 0 || count > 4 || limit - pos - 2 < count) return std::nullopt;
        // For 30 82 01 00, count is 2, len becomes 256 and the content starts at pos + 4.
        uint64_t len = 0;
        for (size_t i = 0; i < count; ++i)
            len = (len << 8) | buf[pos + 2 + i];
        e.length = size_t(len);
        e.content = pos + 2 + count;
    }
    // Compared as a remaining count, so no sum can wrap around.
    if (e.length > limit - e.content) return std::nullopt;
    return e;
}

Bytes contentOf(ByteView buf, const Element& e) {
    return Bytes(buf.begin() + long(e.content), buf.begin() + long(e.end()));
}

bool sameBytes(ByteView buf, const Element& e, ByteView want) {
    return e.length == want.size() && std::equal(want.begin(), want.end(), buf.begin() + long(e.content));
}

constexpr uint8_t kPrimeField[] = {0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x01, 0x01};

} // namespace

Bytes GetASN1ObjectData(ByteView buffer, ByteView oid) {
    // Keeps the unsigned subtraction below from wrapping. With a 7-byte oid and a 20-byte buffer,
    // stop is 7, so only tags at offsets 0 to 6 are examined.
    if (buffer.size() < oid.size() + 6) return {};
    const size_t stop = buffer.size() - oid.size() - 6;
    size_t pos = 0;
    // No stack of parents is needed, because the end of a last child is also where the parent's
    // next sibling starts. Each step moves pos past at least a header, so the loop ends.
    while (pos < stop) {
        const auto e = readElement(buffer, pos, buffer.size());
        if (!e) return {};
        if (e->tag == 0x30 || e->tag == 0x31) {
            pos = e->content; // descend into SEQUENCE and SET
            continue;
        }
        if (e->tag == 0x06 && sameBytes(buffer, *e, oid)) {
            const auto next = readElement(buffer, e->end(), buffer.size());
            if (!next) return {};
            if (next->tag == 0x30 || next->tag == 0x31)
                return Bytes(buffer.begin() + long(next->start), buffer.begin() + long(next->end()));
            return contentOf(buffer, *next);
        }
        pos = e->end();
    }
    return {};
}

bool DecodeECParameters(ByteView buffer, ECParameters& out) {
    // Results gather in r and reach out only after the last check, so a failure midway leaves out
    // empty.
    out = {};
    ECParameters r;
    if (buffer.size() <= 3) return false;
    const auto outer = readElement(buffer, 0, buffer.size());
    if (!outer || outer->tag != 0x30 || outer->end() != buffer.size()) return false;
    const size_t limit = outer->end();

    const auto version = readElement(buffer, outer->content, limit);
    if (!version || version->tag != 0x02) return false;

    const auto fieldId = readElement(buffer, version->end(), limit);
    if (!fieldId || fieldId->tag != 0x30) return false;
    const auto fieldType = readElement(buffer, fieldId->content, fieldId->end());
    if (!fieldType || fieldType->tag != 0x06 || !sameBytes(buffer, *fieldType, kPrimeField)) return false;
    const auto prime = readElement(buffer, fieldType->end(), fieldId->end());
    if (!prime || prime->tag != 0x02) return false;
    r.Order = contentOf(buffer, *prime);

    const auto curve = readElement(buffer, fieldId->end(), limit);
    if (!curve || curve->tag != 0x30) return false;
    const auto a = readElement(buffer, curve->content, curve->end());
    if (!a || a->tag != 0x04) return false;
    const auto b = readElement(buffer, a->end(), curve->end());
    if (!b || b->tag != 0x04) return false;
    r.A = contentOf(buffer, *a);
    r.B = contentOf(buffer, *b);

    // Starting from curve->end() skips whatever follows b inside the curve, such as the optional
    // seed.
    const auto base = readElement(buffer, curve->end(), limit);
    // An uncompressed point is 04, X, Y, so its length is odd: 65 bytes give h = 32. The parity
    // test also refuses an empty string before its first byte is read.
    if (!base || base->tag != 0x04 || base->length % 2 == 0 || buffer[base->content] != 0x04) return false;
    const size_t h = (base->length - 1) / 2;
    r.GX.assign(buffer.begin() + long(base->content + 1), buffer.begin() + long(base->content + 1 + h));
    r.GY.assign(buffer.begin() + long(base->content + 1 + h), buffer.begin() + long(base->end()));

    // The group order must be present, but its value is not returned; elements after it are not
    // examined.
    const auto order = readElement(buffer, base->end(), limit);
    if (!order || order->tag != 0x02) return false;

    out = std::move(r);
    return true;
}

} // namespace tessaline::crypto
