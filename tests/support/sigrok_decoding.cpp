#include "tests/support/sigrok_decoding.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testsupport {

SigrokDecoding DecodeWithSigrok(const std::string &vcd_path) {
    const std::string command = std::string(SIGROK_CLI) + " -I vcd -i '" + vcd_path +
                                "' -P spi:clk=TXD:mosi=RTS:cs=DTR:cs_polarity=active-high:wordsize=16:"
                                "bitorder=msb-first -A spi=mosi-data 2>&1";
    SigrokDecoding decoding;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return decoding;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) decoding.output += buffer;
    const int status = pclose(pipe);
    decoding.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    // Lines such as "spi-1: CF91".
    std::istringstream lines(decoding.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (line.rfind("spi-", 0) != 0 || colon == std::string::npos) continue;
        decoding.words.push_back(static_cast<std::uint16_t>(std::strtoul(line.c_str() + colon + 2, nullptr, 16)));
    }
    return decoding;
}

}  // namespace testsupport
