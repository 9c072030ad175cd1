#pragma once
// Buffers made from nothing: filled with one value, a counting sequence or random bytes.
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

// FillBuffer (Step 0), FillBufferInc (1), FillBufferDec (-1): Len bytes (none when Len < 0),
// byte i = (Value + Step * i) mod 256.
template <int Step> void fillBuffer(HostArgs& a);

// Len random bytes from the operating system's generator: buffers like these become keys
// and challenges.
void randomBuffer(HostArgs& a);

// A uniformly drawn number below the unsigned big-endian number in Buffer, in minimal
// form (at least one byte); 00 when the bound is 0 or the buffer empty.
void randomBufferMax(HostArgs& a);

} // namespace tessaline::hostlib
