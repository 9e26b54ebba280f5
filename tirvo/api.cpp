// The library's six operations. It holds at most one open port; every line call acts on it and
// does nothing when none is open.
#include <cstdio>
#include <memory>
#include <string>

#include "TIRVO.h"
#include "open_port.h"
#include "pause.h"
#include "port_setting.h"

namespace {

// Destroyed when the program ends, so a port left open by a program that never calls CLOSECOM
// still gets its settings back.
std::unique_ptr<tirvo::LinePort> open_port;

void ReportFailure(const char *name, const std::string &reason) {
    std::string port = name == nullptr ? "(no name)" : name;
    if (!port.empty() && port.back() == ':') port.pop_back();
    std::fprintf(stderr, "TIRVO: cannot open %s: %s\n", port.c_str(), reason.c_str());
}

}  // namespace

extern "C" {

int16_t OPENCOM(const char *name) {
    open_port.reset();
    const tirvo::PortLookup lookup = tirvo::FindPortSetting(name, "/");
    if (!lookup.setting) {
        ReportFailure(name, lookup.failure);
        return 0;
    }
    tirvo::OpenResult result = tirvo::OpenPort(*lookup.setting);
    if (!result.port) {
        ReportFailure(name, result.failure);
        return 0;
    }
    open_port = std::move(result.port);
    return 1;
}

void CLOSECOM(void) { open_port.reset(); }

void DTR(int16_t level) {
    if (open_port) open_port->SetDtr(level != 0);
}

void RTS(int16_t level) {
    if (open_port) open_port->SetRts(level != 0);
}

void TXD(int16_t level) {
    if (open_port) open_port->SetTxd(level != 0);
}

void DELAY(double duration) { tirvo::PauseMilliseconds(duration); }

}  // extern "C"
