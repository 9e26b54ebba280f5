// The parts of ddsctl's help that each system words its own way: its ports' names, how a
// setting is given, where the port-line library comes from, what interrupts a command and where
// the rest is told; what one system alone has (FTDI bit-bang, the DNS-SD announcement) is left out
// of the other's. Every line of the help is at most 79 columns wide, as a console of 80 shows it.
#pragma once

#ifdef _WIN32

#define DDSCTL_USAGE_NO_ANNOUNCE ""
#define DDSCTL_HELP_DEVICE_EXAMPLE "COM7"
#define DDSCTL_HELP_MANUAL "README.txt"
#define DDSCTL_HELP_PORT_SETTING                                                        \
    "  TIRVO_COM1 to TIRVO_COM4   what stands behind COM1 to COM4 (unset: Windows'\n"   \
    "                             own COM1 to COM4, and for each it has not, a port\n"  \
    "                             above COM4 in turn, COM5 before COM12):\n"            \
    "    COM7, \\\\.\\COM10          a Windows port by its name\n"                        \
    "    COM7,lines=both          DTR and RTS set together through the port's state,\n" \
    "                             for a driver that loses a change of RTS alone\n"      \
    "                             (selftest tells)\n"
#define DDSCTL_HELP_ANNOUNCEMENT ""
#define DDSCTL_HELP_CALIBRATE_OUTPUT \
    "                       counter reads; prints the setx command that keeps it;\n" \
    "                       opens no port\n"
#define DDSCTL_HELP_BIT_BANG ""
#define DDSCTL_HELP_LIBRARY_SETTING                                                     \
    "  set TIRVO_COM1=COM7 gives a setting to this command prompt,\n"                 \
    "  setx TIRVO_COM1 COM7 to those started later. TIRVO.dll is loaded from the\n"  \
    "  program's own folder.\n"
#define DDSCTL_HELP_INTERRUPTIONS                                                       \
    "130 interrupted by Ctrl-C or Ctrl-Break,\n"                                      \
    "129 by closing the console window, logging off or shutting down. README.txt\n"  \
    "beside the program tells the rest.\n"

#else

#define DDSCTL_USAGE_NO_ANNOUNCE "\n              [--no-announce]"
#define DDSCTL_HELP_DEVICE_EXAMPLE "/dev/ttyUSB0"
#define DDSCTL_HELP_MANUAL "ddsctl(1)"
#define DDSCTL_HELP_PORT_SETTING                                                        \
    "  TIRVO_COM1 to TIRVO_COM4   what stands behind COM1 to COM4 (unset: the\n"        \
    "                             machine's serial ports in order):\n"                  \
    "    /dev/ttyUSB0             a serial device by its path\n"                        \
    "    /dev/ttyUSB0,lines=both  DTR and RTS set together, in one request, for a\n"    \
    "                             driver that loses a change of RTS alone (selftest\n"  \
    "                             tells)\n"
#define DDSCTL_HELP_LIBRARY_SETTING                                                     \
    "  LD_LIBRARY_PATH            a folder whose libTIRVO.so is used in place of the\n" \
    "                             program's own\n"
#define DDSCTL_HELP_ANNOUNCEMENT                                                        \
    "    --no-announce      not announced on the network; otherwise a server on an\n"   \
    "                       address other than loopback is announced by DNS-SD\n"      \
    "                       (_scpi-raw._tcp) while an Avahi daemon runs\n"
#define DDSCTL_HELP_CALIBRATE_OUTPUT \
    "                       counter reads; prints it as a DDS_CLOCK= line; opens\n" \
    "                       no port\n"
#define DDSCTL_HELP_BIT_BANG                                                            \
    "    ftdi, ftdi:SERIAL, ftdi:BUS:DEVICE\n"                                          \
    "                             an FTDI adapter in bit-bang mode: a whole\n"     \
    "                             frequency load in one USB write\n"
#define DDSCTL_HELP_INTERRUPTIONS \
    "129, 130 and 143 interrupted by SIGHUP, SIGINT and SIGTERM.\nSee ddsctl(1).\n"

#endif
