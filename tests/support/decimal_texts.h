// Random texts of decimal numbers for the property tests of the number readers, the same for the
// same seed: signs, up to 1000 digits, points, exponents (short, long and far out), and numbers
// close to the values where a reader's answer changes, on either side of them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

class DecimalTexts {
public:
    // `edges`: decimal texts of the values a reader's range turns at ("25000", "1e-3"); texts are
    // made near them, and near the ends of the doubles' range, as often as at random.
    DecimalTexts(std::uint32_t seed, std::vector<std::string> edges);

    // A number, well formed more often than not; now and then a broken one ("1e", "1..2", "+-3").
    std::string Number();

    // One of the texts given, or a word from a short list of other words.
    std::string OneOf(const std::vector<std::string> &choices);
    bool Chance(double probability);

private:
    std::string Digits(std::size_t count);
    std::size_t Length();
    std::string Written(std::string digits, long power);  // the value digits x 10^power, in some form

    std::mt19937 random_;
    std::vector<std::string> edges_;
};

}  // namespace testsupport
