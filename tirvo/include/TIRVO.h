/* The port-line library: direct control of the output lines of one serial port.
 *
 * Level 1 is the line's positive voltage, 0 its negative one. A port is named "COM1:" to "COM4:":
 * the machine's serial ports in a fixed order (built-in ports first, then USB adapters by the
 * socket they are plugged into), or what the environment variable TIRVO_COMn names. OPENCOM gives
 * 1 when the port is open and 0 when it could not be opened; it takes the port, sets DTR and RTS
 * to 0 and checks that the break, which drives TXD, can be set and cleared. Every other operation
 * is harmless when no port is open. DELAY counts in milliseconds and never returns early.
 *
 * LASTERROR gives the text of the library's last failure: why the last OPENCOM failed, a warning
 * about the port it opened (an adapter that only emulates the break, which makes every change of
 * TXD slow), or why a line call on the open port failed (an adapter pulled out); each is also
 * written on standard error. Like dlerror, a text is given once: a second call gives "" until
 * something new goes wrong, and each OPENCOM starts afresh. The text stays valid until the next
 * call of LASTERROR. LASTERROR came after the other six; a program should treat it as optional.
 *
 * CTS, DSR and DCD read the port's input lines: 1 at the line's positive voltage, 0 at its negative
 * one, -1 when no port is open or the open one cannot read them (LASTERROR says why). RXBREAK gives
 * 1 when a break has come in on RXD since its last call, 0 when none has, -1 as the others; its
 * first call on an opening starts watching and gives 0. With a loopback plug on the port (TXD to
 * RXD, RTS to CTS, DTR to DSR and DCD) they read the outputs back. These four came after LASTERROR
 * too, and are optional as it is.
 *
 * The library serves one thread at a time: its calls must not overlap. A program that calls it
 * from several threads holds a lock around each call. No operation throws. */
#ifndef TIRVO_H
#define TIRVO_H

#include <stdint.h>

#if defined(_WIN32)
#define TIRVO_API __declspec(dllexport)
#else
#define TIRVO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define TIRVO_NOEXCEPT noexcept
extern "C" {
#else
#define TIRVO_NOEXCEPT
#endif

TIRVO_API int16_t OPENCOM(const char *name) TIRVO_NOEXCEPT;
TIRVO_API void CLOSECOM(void) TIRVO_NOEXCEPT;
TIRVO_API void DTR(int16_t level) TIRVO_NOEXCEPT;
TIRVO_API void RTS(int16_t level) TIRVO_NOEXCEPT;
TIRVO_API void TXD(int16_t level) TIRVO_NOEXCEPT;
TIRVO_API void DELAY(double duration) TIRVO_NOEXCEPT;
TIRVO_API const char *LASTERROR(void) TIRVO_NOEXCEPT;
TIRVO_API int16_t CTS(void) TIRVO_NOEXCEPT;
TIRVO_API int16_t DSR(void) TIRVO_NOEXCEPT;
TIRVO_API int16_t DCD(void) TIRVO_NOEXCEPT;
TIRVO_API int16_t RXBREAK(void) TIRVO_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
