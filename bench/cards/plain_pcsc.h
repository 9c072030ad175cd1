#pragma once
// The reference for the card benchmark: the same exchanges made by a plain C program
// calling pcsc-lite directly.
#ifdef __cplusplus
extern "C" {
#endif

// Connects to `reader` (shared, T=0 or T=1, with a transaction like the script's
// connection), sends `command` `count` times and disconnects. The number of exchanges
// answered with 90 00, or -1 when the connection failed.
long plain_pcsc_exchanges(const char* reader, const unsigned char* command, unsigned long length, int count);

#ifdef __cplusplus
}
#endif
