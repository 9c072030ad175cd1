#pragma once
// Which instruction-set extensions the processor and the operating system offer, read
// once with CPUID (and XGETBV for the 512-bit register state).
namespace tessaline::crypto::cpu {

bool hasAesNi();      // AES-NI with SSE4.1
bool hasVaesAvx512(); // VAES on 512-bit registers, enabled by the operating system
bool hasShaNi();      // SHA extensions with SSE4.1

} // namespace tessaline::crypto::cpu
