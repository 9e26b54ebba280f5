#include "instrument/vxi11/links.h"

#include <algorithm>
#include <utility>

namespace instrument::vxi11 {

Links::Links(ScpiConnections &handler, std::function<std::optional<std::string>(std::string_view line)> direct,
             std::function<void()> end_sweep)
    : handler_(handler), direct_(std::move(direct)), end_sweep_(std::move(end_sweep)) {}

std::optional<std::int32_t> Links::Create(Owner owner) {
    // Those gone whose lines still run count too: each holds a connection of the commands.
    if (links_.size() >= kMostLinks) return std::nullopt;
    const std::int32_t number = next_++;
    links_[number].owner = owner;
    handler_.Connected(static_cast<net::TextHandler::Client>(number));
    return number;
}

bool Links::Exists(std::int32_t link) const {
    const auto found = links_.find(link);
    return found != links_.end() && !found->second.gone;
}

void Links::Destroy(std::int32_t number) {
    const auto found = links_.find(number);
    if (found == links_.end() || found->second.gone) return;
    if (locker_ == number) locker_ = 0;
    Link &link = found->second;
    link.gone = true;
    link.input.clear();
    link.answers.clear();
    link.unread = 0;
    LetGoIfOver(found);
}

void Links::LetGoIfOver(std::map<std::int32_t, Link>::iterator link) {
    if (!link->second.gone || link->second.running || !link->second.lines.empty()) return;
    handler_.Disconnected(static_cast<net::TextHandler::Client>(link->first));
    links_.erase(link);
}

void Links::DestroyOwnedBy(Owner owner) {
    std::vector<std::int32_t> owned;
    for (const auto &[number, link] : links_) {
        if (link.owner == owner) owned.push_back(number);
    }
    for (const std::int32_t number : owned) Destroy(number);
}

ErrorCode Links::Write(std::int32_t number, std::string_view data, bool end) {
    Link &link = links_.at(number);
    if (link.input.size() + data.size() > kMostMessageBytes) {
        link.input.clear();
        return kOutOfResources;
    }
    link.input.append(data);
    if (!end) return kNoError;
    // A message's lines end in LF, the last one perhaps not; a CR before an LF is taken off.
    std::string_view rest = link.input;
    while (!rest.empty()) {
        const std::size_t end_of_line = rest.find('\n');
        std::string_view line = rest.substr(0, end_of_line);
        rest = end_of_line == std::string_view::npos ? std::string_view() : rest.substr(end_of_line + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        link.lines.emplace_back(line);
    }
    link.input.clear();
    Advance(number, link);
    return kNoError;
}

bool Links::HasRoom(std::int32_t number) const {
    const Link &link = links_.at(number);
    return link.lines.size() < kMostWaitingLines && link.unread < kMostUnreadBytes;
}

void Links::Advance(std::int32_t number, Link &link) {
    const auto client = static_cast<net::TextHandler::Client>(number);
    while (!link.running && !link.lines.empty()) {
        const std::string line = std::move(link.lines.front());
        link.lines.pop_front();
        if (std::optional<std::string> answer = direct_ ? direct_(line) : std::nullopt) {
            Keep(link, *answer);
            continue;
        }
        net::TextHandler::Outcome outcome = handler_.Line(client, line);
        if (outcome.later) {
            link.running = true;
        } else if (outcome.answer) {
            Keep(link, *outcome.answer);
        }
    }
}

void Links::Keep(Link &link, std::string answer) {
    answer += '\n';
    link.unread += answer.size();
    link.answers.push_back(std::move(answer));
}

void Links::TakeFinished() {
    for (net::TextHandler::Finished &finished : handler_.TakeFinished()) {
        const auto found = links_.find(static_cast<std::int32_t>(finished.client));
        if (found == links_.end()) continue;
        Link &link = found->second;
        link.running = false;
        if (finished.answer && !link.drop_answer && !link.gone) Keep(link, *finished.answer);
        link.drop_answer = false;
        Advance(found->first, link);
        if (link.gone) {
            link.answers.clear();
            link.unread = 0;
        }
        LetGoIfOver(found);
    }
}

std::optional<Links::Read> Links::TakeRead(std::int32_t number, std::size_t most, std::optional<char> term_char) {
    Link &link = links_.at(number);
    if (link.answers.empty()) return std::nullopt;
    const std::string &answer = link.answers.front();
    std::size_t length = std::min(most, answer.size() - link.read_at);
    Read read;
    if (term_char) {
        const std::size_t at = answer.find(*term_char, link.read_at);
        if (at != std::string::npos && at - link.read_at < length) {
            length = at - link.read_at + 1;
            read.reason |= kReasonTermChar;
        }
    }
    read.data = answer.substr(link.read_at, length);
    link.read_at += length;
    link.unread -= length;
    if (link.read_at == answer.size()) {
        read.reason |= kReasonEnd;
        link.answers.pop_front();
        link.read_at = 0;
    } else if (read.reason == 0) {
        read.reason = kReasonRequestCount;
    }
    return read;
}

bool Links::NothingToCome(std::int32_t number) const {
    const Link &link = links_.at(number);
    return link.answers.empty() && !link.running && link.lines.empty();
}

ErrorCode Links::Lock(std::int32_t link) {
    if (LockedByAnother(link)) return kDeviceLockedByAnotherLink;
    locker_ = link;
    return kNoError;
}

ErrorCode Links::Unlock(std::int32_t link) {
    if (locker_ != link) return kNoLockHeldByThisLink;
    locker_ = 0;
    return kNoError;
}

void Links::Clear(std::int32_t number) {
    Link &link = links_.at(number);
    link.input.clear();
    link.lines.clear();
    link.answers.clear();
    link.read_at = 0;
    link.unread = 0;
    if (link.running) link.drop_answer = true;
    // At once, since a line of the link's may be waiting for the very sweep; and then in turn
    // with the port's work, as ABOR is, so that what the link asks next comes after the sweep's
    // last step.
    if (end_sweep_) end_sweep_();
    link.lines.emplace_back("ABOR;*CLS");
    Advance(number, link);
}

std::uint8_t Links::StatusByte(std::int32_t number) const {
    const Link &link = links_.at(number);
    std::uint8_t status = 0;
    if (!link.answers.empty()) status |= 0x10;
    if (handler_.QueuedErrors(static_cast<net::TextHandler::Client>(number)) != 0) status |= 0x04;
    return status;
}

}  // namespace instrument::vxi11
