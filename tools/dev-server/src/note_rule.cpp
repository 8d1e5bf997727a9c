#include "note_rule.hpp"

#include <array>
#include <cctype>
#include <string_view>

namespace dev_server {
namespace {

constexpr std::size_t kLinesPerSpeaker = 3;
constexpr std::size_t kTitleWords = 8;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '.' ||
                             text.back() == '!' || text.back() == ','))
        text.remove_suffix(1);
    return std::string(text);
}

std::string capitalized(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string first_words(std::string_view text, std::size_t count) {
    std::string out;
    std::size_t words = 0;
    std::size_t i = 0;
    while (i < text.size() && words < count) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (start == i) break;
        if (!out.empty()) out += ' ';
        out.append(text.substr(start, i - start));
        ++words;
    }
    return trimmed(out);
}

}  // namespace

std::optional<std::string> task_of(const std::string& line) {
    // Openings that ask for something to be done; the task is what follows.
    static constexpr std::array<std::string_view, 12> kOpenings{
        "remind me to ", "remember to ", "don't forget to ", "todo ", "to do: ", "action item: ",
        "we need to ",   "i need to ",   "i will ",          "i'll ", "let's ",  "please ",
    };
    const std::string text = trimmed(line);
    const std::string folded = lower(text);
    for (std::string_view opening : kOpenings) {
        std::size_t at = folded.find(opening);
        // At the start, or after the end of an earlier sentence.
        if (at == std::string::npos) continue;
        if (at != 0 && !(at >= 2 && (folded[at - 2] == '.' || folded[at - 2] == ',') && folded[at - 1] == ' '))
            continue;
        std::string task = trimmed(std::string_view(text).substr(at + opening.size()));
        if (task.empty()) continue;
        return capitalized(std::move(task));
    }
    return std::nullopt;
}

std::optional<DerivedNote> derive_note(const std::vector<protocol::Transcript>& lines) {
    std::vector<const protocol::Transcript*> said;
    for (const protocol::Transcript& line : lines)
        if (line.committed && !trimmed(line.text).empty()) said.push_back(&line);
    if (said.empty()) return std::nullopt;

    DerivedNote note;
    note.title = capitalized(first_words(said.front()->text, kTitleWords));
    note.body = std::string(kStandInNotice) + "\n";
    for (protocol::Channel channel : {protocol::Channel::Mic, protocol::Channel::System}) {
        std::vector<std::string> first;
        for (const protocol::Transcript* line : said) {
            if (line->channel != channel) continue;
            first.push_back(trimmed(line->text));
            if (first.size() == kLinesPerSpeaker) break;
        }
        if (first.empty()) continue;
        note.body += std::string("\n## ") + (channel == protocol::Channel::Mic ? "You" : "Others") + "\n\n";
        for (const std::string& text : first) note.body += "- " + text + "\n";
    }
    for (const protocol::Transcript* line : said)
        if (auto task = task_of(line->text)) note.tasks.push_back(std::move(*task));
    if (!note.tasks.empty()) {
        note.body += "\n## Tasks\n\n";
        for (const std::string& task : note.tasks) note.body += "- " + task + "\n";
    }
    return note;
}

}  // namespace dev_server
