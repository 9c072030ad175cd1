#pragma once
// The routine tables of the cryptographic functions scripts call, one per concern.
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib::cryptofn {

std::span<const HostRoutine> paddingRoutines();  // parity, appending and removing paddings
std::span<const HostRoutine> digestRoutines();   // SHA-1 ... RIPEMD-160
std::span<const HostRoutine> macRoutines();      // DES, triple-DES and AES MACs and CMACs
std::span<const HostRoutine> checksumRoutines(); // XOR8, SUM8 and the CRCs
std::span<const HostRoutine> cipherRoutines();   // DES, triple DES and AES in their modes
std::span<const HostRoutine> rsaRoutines();      // CalcRSA, GenerateRSAKeyPair
std::span<const HostRoutine> ecRoutines();       // EC points, ASN.1 object data, EC parameters

} // namespace tessaline::hostlib::cryptofn
