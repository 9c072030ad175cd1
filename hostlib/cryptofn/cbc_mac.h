#pragma once
// CBC-MAC chaining and CMAC live with the primitives (the card emulator computes DESFire
// CMACs too); the MAC routines use them under their own namespace.
#include "crypto/cbc_mac.h"

namespace tessaline::hostlib::cryptofn {

using crypto::cbcMacBlocks;
using crypto::cmac;
using crypto::cmacDouble;

} // namespace tessaline::hostlib::cryptofn
