// A library that is no CT-API library: it exports CT_init and nothing else.
#include <cstdint>

extern "C" int8_t CT_init(uint16_t, uint16_t) {
    return 0;
}
