// Draws one word of a line recording (a VCD of DTR, RTS and TXD) as an SVG picture: the three
// lines, the bit that each rise of TXD clocks in, and the word with its meaning.
//
//   word_picture RECORDING.vcd INDEX > picture.svg     (INDEX 0 is the first word)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tirvo/chip/synthesizer.h"
#include "tools/vcd_reader.h"

namespace {

struct Frame {
    std::int64_t begin = 0, end = 0;  // DTR rise and fall, in the recording's microseconds
};

std::vector<Frame> Frames(const vcd::Dump &dump) {
    std::vector<Frame> frames;
    for (const vcd::Change &change : dump.changes) {
        if (change.signal != "DTR") continue;
        if (change.level == 1) frames.push_back({change.time, change.time});
        if (change.level == 0 && !frames.empty()) frames.back().end = change.time;
    }
    return frames;
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string Escape(const std::string &text) {
    std::string escaped;
    for (const char c : text) escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return escaped;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::cerr << "usage: word_picture RECORDING.vcd INDEX > picture.svg\n";
        return 2;
    }
    const vcd::Dump dump = vcd::Read(argv[1]);
    const std::vector<Frame> frames = Frames(dump);
    const std::size_t index = std::strtoul(argv[2], nullptr, 10);
    if (!dump.faults.empty() || index >= frames.size()) {
        std::cerr << "word_picture: " << argv[1] << " has no word " << index << "\n";
        return 1;
    }
    const Frame frame = frames[index];

    // The picture spans the frame and a little on either side.
    const std::int64_t margin = (frame.end - frame.begin) / 20;
    // ... but no further than halfway to the words before and after it.
    std::int64_t from = frame.begin - margin, to = frame.end + margin;
    if (index > 0) from = std::max(from, (frames[index - 1].end + frame.begin) / 2);
    if (index + 1 < frames.size()) to = std::min(to, (frame.end + frames[index + 1].begin) / 2);
    const double left = 60, width = 1100, row = 70, high = 30, top = 90;
    auto x = [&](std::int64_t time) { return left + width * static_cast<double>(time - from) / static_cast<double>(to - from); };

    std::map<std::string, int> level = dump.initial;
    std::map<std::string, std::vector<std::pair<std::int64_t, int>>> steps;  // per line: (time, level)
    for (const char *name : {"DTR", "RTS", "TXD"}) steps[name].push_back({from, 0});
    std::vector<std::pair<std::int64_t, int>> bits;  // time of each rise of TXD in the frame, bit
    for (const vcd::Change &change : dump.changes) {
        if (change.time <= from) {
            level[change.signal] = change.level;
            steps[change.signal] = {{from, change.level}};
            continue;
        }
        if (change.time >= to) break;
        if (change.signal == "TXD" && change.level == 1 && level["DTR"] == 1) bits.push_back({change.time, 1 - level["RTS"]});
        level[change.signal] = change.level;
        steps[change.signal].push_back({change.time, change.level});
    }
    std::uint16_t word = 0;
    for (const auto &bit : bits) word = static_cast<std::uint16_t>(word << 1 | bit.second);
    const std::string meaning = chip::Synthesizer().Take(word).meaning;

    const double picture_height = top + 3 * row + 60;
    std::cout << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << left + width + 40 << "\" height=\""
              << picture_height << "\" font-family=\"sans-serif\" font-size=\"14\">\n"
              << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
              << "<text x=\"" << left << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">" << Hex(word) << "  "
              << Escape(meaning) << "</text>\n"
              << "<text x=\"" << left << "\" y=\"52\">each rise of TXD while DTR is 1 clocks in one bit, the complement "
                 "of RTS; the SPI decoder reads "
              << Hex(static_cast<std::uint16_t>(~word)) << ", the complement of the word</text>\n";
    const char *colours[] = {"#1f5fbf", "#bf3f1f", "#2f8f2f"};
    int line_number = 0;
    for (const char *name : {"DTR", "RTS", "TXD"}) {
        const double base = top + row * line_number + high + 10;
        const auto &line_steps = steps[name];
        auto y = [&](int line_level) { return std::to_string(base - high * line_level); };
        std::string path = "M" + std::to_string(x(line_steps[0].first)) + " " + y(line_steps[0].second);
        for (std::size_t i = 1; i < line_steps.size(); ++i) {
            path += " H" + std::to_string(x(line_steps[i].first)) + " V" + y(line_steps[i].second);
        }
        path += " H" + std::to_string(x(to));
        std::cout << "<text x=\"8\" y=\"" << base - 8 << "\" font-weight=\"bold\">" << name << "</text>\n"
                  << "<path d=\"" << path << "\" fill=\"none\" stroke=\"" << colours[line_number]
                  << "\" stroke-width=\"2\"/>\n";
        ++line_number;
    }
    const double bit_y = top + 3 * row + 20;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const double bit_x = x(bits[i].first);
        std::cout << "<line x1=\"" << bit_x << "\" y1=\"" << top << "\" x2=\"" << bit_x << "\" y2=\"" << bit_y - 14
                  << "\" stroke=\"#999\" stroke-dasharray=\"3,3\"/>\n"
                  << "<text x=\"" << bit_x << "\" y=\"" << bit_y << "\" text-anchor=\"middle\" font-weight=\"bold\">"
                  << bits[i].second << "</text>\n";
    }
    char span[64];
    std::snprintf(span, sizeof span, "%.1f ms from DTR rising to DTR falling",
                  static_cast<double>(frame.end - frame.begin) / 1000.0);
    std::cout << "<text x=\"" << left << "\" y=\"" << bit_y + 26 << "\" fill=\"#555\">bits 15 to 0; " << span
              << "</text>\n</svg>\n";
    return 0;
}
