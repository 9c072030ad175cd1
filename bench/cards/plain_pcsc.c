#include "plain_pcsc.h"

#include <stddef.h>
#include <winscard.h>

long plain_pcsc_exchanges(const char* reader, const unsigned char* command, unsigned long length, int count) {
    SCARDCONTEXT context;
    SCARDHANDLE card;
    DWORD protocol;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, NULL, NULL, &context) != SCARD_S_SUCCESS) return -1;
    if (SCardConnect(context, reader, SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol) !=
        SCARD_S_SUCCESS) {
        SCardReleaseContext(context);
        return -1;
    }
    SCardBeginTransaction(card);
    const SCARD_IO_REQUEST* pci = protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
    long ok = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char response[264];
        DWORD received = sizeof response;
        if (SCardTransmit(card, pci, command, length, NULL, response, &received) == SCARD_S_SUCCESS && received >= 2 &&
            response[received - 2] == 0x90 && response[received - 1] == 0x00)
            ++ok;
    }
    SCardEndTransaction(card, SCARD_LEAVE_CARD);
    SCardDisconnect(card, SCARD_LEAVE_CARD);
    SCardReleaseContext(context);
    return ok;
}
