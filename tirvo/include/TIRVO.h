/* The port-line library: direct control of the output lines of one serial port.
 *
 * Level 1 is the line's positive voltage, 0 its negative one. A port is named "COM1:" to "COM4:";
 * OPENCOM gives 1 when the port is open and 0 when it could not be opened, with the reason on
 * standard error. Every other operation is harmless when no port is open. DELAY counts in
 * milliseconds and never returns early. */
#ifndef TIRVO_H
#define TIRVO_H

#include <stdint.h>

#if defined(_WIN32)
#define TIRVO_API __declspec(dllexport)
#else
#define TIRVO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

TIRVO_API int16_t OPENCOM(const char *name);
TIRVO_API void CLOSECOM(void);
TIRVO_API void DTR(int16_t level);
TIRVO_API void RTS(int16_t level);
TIRVO_API void TXD(int16_t level);
TIRVO_API void DELAY(double duration);

#ifdef __cplusplus
}
#endif

#endif
