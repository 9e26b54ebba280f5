// The parts of ddsctl's help that each system words its own way: its ports' names, how a
// setting is given, where the port-line library comes from, what interrupts a command and where
// the rest is told.
#pragma once

#ifdef _WIN32

#define DDSCTL_HELP_DEVICE_EXAMPLE "COM7, \\\\.\\COM10"
#define DDSCTL_HELP_MANUAL "README.txt"
#define DDSCTL_HELP_PORT_SETTING                                                                  \
    "  TIRVO_COM1 to TIRVO_COM4   what stands behind COM1 to COM4 (unset: the first four serial\n" \
    "                             ports Windows has, in the order of their numbers):\n"            \
    "    COM7, \\\\.\\COM10          a Windows port by its name\n"                                    \
    "    COM7,lines=both          DTR and RTS set together through the port's state, for a\n"    \
    "                             driver that loses a change of RTS alone (selftest tells)\n"
#define DDSCTL_HELP_LIBRARY_SETTING                                                               \
    "  set TIRVO_COM1=COM7 gives a setting to this command prompt, setx TIRVO_COM1 COM7 to the\n"  \
    "  ones started later. TIRVO.dll is loaded from the program's own folder.\n"
#define DDSCTL_HELP_INTERRUPTIONS                                                                 \
    "130 interrupted by Ctrl-C or Ctrl-Break, 129 by closing the console window, logging off or\n" \
    "shutting down. README.txt beside the program tells the rest.\n"

#else

#define DDSCTL_HELP_DEVICE_EXAMPLE "/dev/ttyUSB0"
#define DDSCTL_HELP_MANUAL "ddsctl(1)"
#define DDSCTL_HELP_PORT_SETTING                                                                  \
    "  TIRVO_COM1 to TIRVO_COM4   what stands behind COM1 to COM4 (unset: the machine's serial\n" \
    "                             ports in order):\n"                                              \
    "    /dev/ttyUSB0             a serial device by its path\n"                                   \
    "    /dev/ttyUSB0,lines=both  DTR and RTS set together, in one request, for a driver that\n"  \
    "                             loses a change of RTS alone (selftest tells)\n"
#define DDSCTL_HELP_LIBRARY_SETTING \
    "  LD_LIBRARY_PATH            a folder whose libTIRVO.so is used in place of the program's own\n"
#define DDSCTL_HELP_INTERRUPTIONS \
    "129, 130 and 143 interrupted by SIGHUP, SIGINT and SIGTERM. See ddsctl(1).\n"

#endif
