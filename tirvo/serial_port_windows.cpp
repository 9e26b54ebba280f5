// The serial port on Windows, through its communications API: EscapeCommFunction sets DTR and RTS
// and the break, which drives TXD; with lines=both the port's state (SetCommState with its DTR
// and RTS controls) sets DTR and RTS, both in one request. Every line change is one such call on
// the open port. The inputs are read with GetCommModemStatus, a received break with
// ClearCommError.
#include <windows.h>

#include <optional>
#include <utility>

#include "tirvo/break_timing.h"
#include "platform/ports/port_name.h"
#include "platform/ports/port_setting.h"
#include "tirvo/serial_port.h"
#include "platform/windows_text.h"
#include "tirvo/line_failure.h"

namespace tirvo {

namespace {

// "COM7", "com7:" and "\\.\COM7" all name \\.\COM7, the form that reaches COM10 and above too.
std::string DevicePath(std::string name) {
    name = platform::WithoutColon(std::move(name));
    if (name.rfind("\\\\", 0) == 0) return name;
    return "\\\\.\\" + name;
}

std::string Reason(const std::string &port, DWORD error) {
    std::string text = port + ": " + platform::ErrorText(error);
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        text += " (another program is using the port)";
    } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        text += " (Windows has no such port; " + platform::FoundPorts(platform::ListSerialPorts("/")) + ")";
    }
    return text;
}

// An open port. It owns the handle from the moment it is opened, and gives back the settings and
// timeouts the opening found when it goes, however the opening ends.
class WindowsSerialPort final : public LinePort {
public:
    WindowsSerialPort(HANDLE handle, std::string port, platform::LineRequests requests)
        : handle_(handle), port_(std::move(port)), requests_(requests) {}
    ~WindowsSerialPort() override {
        if (settings_changed_) {
            SetCommTimeouts(handle_, &previous_timeouts_);
            SetCommState(handle_, &previous_);
        }
        CloseHandle(handle_);
    }
    WindowsSerialPort(const WindowsSerialPort &) = delete;
    WindowsSerialPort &operator=(const WindowsSerialPort &) = delete;

    void SetDtr(bool high) override {
        if (requests_ == platform::LineRequests::kBoth) {
            DCB state = state_;
            state.fDtrControl = high ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
            SetState("DTR", state);
            return;
        }
        Check("DTR", EscapeCommFunction(handle_, high ? SETDTR : CLRDTR));
    }
    void SetRts(bool high) override {
        if (requests_ == platform::LineRequests::kBoth) {
            DCB state = state_;
            state.fRtsControl = high ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
            SetState("RTS", state);
            return;
        }
        Check("RTS", EscapeCommFunction(handle_, high ? SETRTS : CLRRTS));
    }
    // Break holds the transmit line at space, its positive voltage; idle is mark, its negative.
    void SetTxd(bool high) override { Check("TXD", EscapeCommFunction(handle_, high ? SETBREAK : CLRBREAK)); }

    InputLevels ReadInputs() override {
        DWORD status = 0;
        Check("the input lines", GetCommModemStatus(handle_, &status), "reading");
        return {(status & MS_CTS_ON) != 0, (status & MS_DSR_ON) != 0, (status & MS_RLSD_ON) != 0};
    }

    // The port's errors since the last call, a break among them; the first call only clears them.
    // A break also comes in as a NUL byte, which some drivers give without CE_BREAK: while the
    // port sends nothing, whatever it receives came from a break on RXD, and is read away.
    bool TakeReceivedBreak() override {
        DWORD errors = 0;
        COMSTAT status {};
        Check("the received break", ClearCommError(handle_, &errors, &status), "reading");
        bool received = false;
        while (status.cbInQue > 0) {
            char bytes[64];
            DWORD got = 0;
            Check("the received break", ReadFile(handle_, bytes, sizeof bytes, &got, nullptr), "reading");
            if (got == 0) break;
            received = true;
            status.cbInQue = status.cbInQue > got ? status.cbInQue - got : 0;
        }
        const bool came = watching_breaks_ && ((errors & CE_BREAK) != 0 || received);
        watching_breaks_ = true;
        return came;
    }

    // Keeps the port's settings, then leaves DTR and RTS to the program alone, with no handshake
    // and no flow control, and reads that never wait; gives why it cannot, or nothing.
    std::optional<std::string> Take() {
        previous_.DCBlength = sizeof previous_;
        if (!GetCommState(handle_, &previous_)) return port_ + ": not a serial port (" + platform::ErrorText(GetLastError()) + ")";
        if (!GetCommTimeouts(handle_, &previous_timeouts_)) return Reason(port_, GetLastError());
        DCB settings = previous_;
        settings.fDtrControl = DTR_CONTROL_DISABLE;
        settings.fRtsControl = RTS_CONTROL_DISABLE;
        settings.fOutxCtsFlow = FALSE;
        settings.fOutxDsrFlow = FALSE;
        settings.fDsrSensitivity = FALSE;
        settings.fOutX = FALSE;
        settings.fInX = FALSE;
        settings.fAbortOnError = FALSE;
        COMMTIMEOUTS timeouts {};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        settings_changed_ = true;
        if (!SetCommState(handle_, &settings)) return Reason(port_, GetLastError());
        state_ = settings;  // DTR and RTS low, as the opening leaves them
        if (!SetCommTimeouts(handle_, &timeouts)) return Reason(port_, GetLastError());
        return std::nullopt;
    }

    // The opening's check that the adapter can drive the module, as on every system: DTR and RTS
    // low, so the module sees no frame, then the break set and cleared once. Gives why the adapter
    // cannot, or nothing; `times` gets how long each change took. A port whose modem lines cannot
    // be set could never frame a word nor carry its bits.
    std::optional<std::string> CheckLines(OpeningLineTimes &times) {
        Nanoseconds start = MonotonicNow();
        if (!EscapeCommFunction(handle_, CLRDTR) || !EscapeCommFunction(handle_, CLRRTS)) {
            return port_ + ": the adapter cannot set DTR and RTS, which frame each word and carry its bits to the module: " +
                   platform::ErrorText(GetLastError());
        }
        times.modem_lines = MonotonicNow() - start;
        for (const auto &[function, time] :
             {std::pair{SETBREAK, &times.break_set}, std::pair{CLRBREAK, &times.break_clear}}) {
            start = MonotonicNow();
            if (!EscapeCommFunction(handle_, function)) {
                return port_ + ": the adapter cannot send a break, which drives TXD, the module's clock: " +
                       platform::ErrorText(GetLastError());
            }
            *time = MonotonicNow() - start;
        }
        return std::nullopt;
    }

private:
    // The port's state with both lines, kept as set only once it has been: a failed setting
    // leaves the lines as the port last took them.
    void SetState(const char *line, DCB &state) {
        Check(line, SetCommState(handle_, &state));
        state_ = state;
    }

    // A port that stops answering (an adapter pulled out) fails every call from then on with the
    // same error: one kind of failure, which the library tells once; the port's button opens it
    // afresh once it is back.
    void Check(const char *line, BOOL succeeded, const char *doing = "setting") {
        if (succeeded) return;
        const DWORD error = GetLastError();
        const bool gone = error == ERROR_BAD_COMMAND || error == ERROR_DEVICE_REMOVED ||
                          error == ERROR_GEN_FAILURE || error == ERROR_DEV_NOT_EXIST ||
                          error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED;
        // A reading that fails for a reason of its own is told apart from the settings.
        const std::string kind = gone || std::string(doing) == "setting" ? "" : std::string(doing) + " ";
        throw LineFailure(port_ + ": " + kind + "error " + std::to_string(error),
                          port_ + ": " + doing + " " + line + " failed: " + platform::ErrorText(error) +
                              (gone ? " (the device is gone)" : ""));
    }

    HANDLE handle_;
    std::string port_;
    platform::LineRequests requests_;
    DCB state_ {};  // as last set: with lines=both, DTR and RTS by their controls
    bool watching_breaks_ = false;
    DCB previous_ {};
    COMMTIMEOUTS previous_timeouts_ {};
    bool settings_changed_ = false;
};

}  // namespace

OpenResult OpenSerialPort(const std::string &name, platform::LineRequests requests) {
    const std::string port = platform::WithoutColon(name);
    // No sharing: the port is the program's alone while it is open, as Windows gives serial ports.
    const HANDLE handle = CreateFileW(platform::Wide(DevicePath(port)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(Reason(port, GetLastError()));
    std::unique_ptr<WindowsSerialPort> opened;
    try {
        opened.reset(new WindowsSerialPort(handle, port, requests));
    } catch (...) {
        CloseHandle(handle);
        throw;
    }
    if (std::optional<std::string> failure = opened->Take()) return Failed(std::move(*failure));
    OpeningLineTimes times;
    if (std::optional<std::string> failure = opened->CheckLines(times)) return Failed(std::move(*failure));
    if (BreakIsEmulated(times)) return Opened(std::move(opened), port + ": " + EmulatedBreakNotice(times));
    return Opened(std::move(opened));
}

}  // namespace tirvo
