#include "synth/register_words.h"

namespace synth {

std::array<CommandWord, 4> RegisterLoadWords(int frequency_register, const TuningBytes &bytes) {
    const std::uint32_t base = FrequencyRegisterBase(frequency_register);
    return {FrequencyWord(Command::kDeferFrequency8, base + 0, bytes.byte0),
            FrequencyWord(Command::kWriteFrequency16, base + 1, bytes.byte1),
            FrequencyWord(Command::kDeferFrequency8, base + 2, bytes.byte2),
            FrequencyWord(Command::kWriteFrequency16, base + 3, bytes.byte3)};
}

}  // namespace synth
