#pragma once
// Two small DER readers for elliptic-curve key material. Both read only inside the given
// bytes and fail quietly (empty result or false) on anything malformed.
#include "crypto/bytes.h"

namespace tessaline::crypto {

// The element that follows the OBJECT IDENTIFIER with content oid (e.g. 2A 86 48 CE 3D 02 01):
// the whole element (tag, length, content) when it is a SEQUENCE or SET, otherwise its
// content. Only SEQUENCE and SET are entered; empty when there is no such element.
Bytes GetASN1ObjectData(ByteView buffer, ByteView oid);

struct ECParameters {
    Bytes Order; // the field prime as its DER INTEGER content (a leading 00 kept)
    Bytes GX, GY, A, B;
};

// Explicit prime-field ECParameters (SEC 1). True only for exactly that shape; on false
// all five outputs are empty.
bool DecodeECParameters(ByteView buffer, ECParameters& out);

} // namespace tessaline::crypto
