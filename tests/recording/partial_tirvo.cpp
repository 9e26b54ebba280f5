// A port-line library that lacks DELAY and CLOSECOM, for the tests of a missing operation.
#include <stdint.h>

#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED int16_t OPENCOM(const char *) { return 1; }
EXPORTED void DTR(int16_t) {}
EXPORTED void RTS(int16_t) {}
EXPORTED void TXD(int16_t) {}
