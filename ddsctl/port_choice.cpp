#include "port_choice.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>

namespace ddsctl {

const char *const kPortForms =
    "COM1 to COM4, or what TIRVO_COM1 to TIRVO_COM4 take: a device such as /dev/ttyUSB0, sim, "
    "sim:FILE or vcd:FILE, each of these three also with @TIME for a line change's cost (sim@1ms)";

namespace {

constexpr const char *kSettingVariable = "TIRVO_COM1";

std::optional<std::string> NumberedPort(std::string text) {
    if (!text.empty() && text.back() == ':') text.pop_back();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    if (text.size() == 4 && text.compare(0, 3, "COM") == 0 && text[3] >= '1' && text[3] <= '4') return text;
    return std::nullopt;
}

bool IsVirtualPort(const std::string &text) {
    for (const std::string kind : {"sim", "vcd"}) {
        if (text.compare(0, kind.size(), kind) != 0) continue;
        if (text.size() == kind.size() || text[kind.size()] == '@' || text[kind.size()] == ':') return true;
    }
    return false;
}

bool IsDevicePath(const std::string &text) { return text.size() > 1 && (text[0] == '/' || text[0] == '.'); }

}  // namespace

std::optional<PortChoice> ChoosePort(const std::string &text) {
    if (const std::optional<std::string> numbered = NumberedPort(text)) return PortChoice{*numbered, *numbered, {}};
    if (IsVirtualPort(text) || IsDevicePath(text)) return PortChoice{text, "COM1", text};
    return std::nullopt;
}

void ApplyPortSetting(const std::optional<std::string> &setting) {
    if (setting) setenv(kSettingVariable, setting->c_str(), 1);
}

}  // namespace ddsctl
