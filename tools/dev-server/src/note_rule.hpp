// The development server's stand-in for the AI note: a title, a note and suggested reminders derived from
// a closed transcript by a fixed rule, with no model behind it. The note says so in its first line.
#pragma once

#include "audio_messages.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dev_server {

struct DerivedNote {
    std::string title;
    std::string body;                // Markdown
    std::vector<std::string> tasks;  // one suggested reminder each
};

// The first line of every note this rule writes.
inline constexpr const char* kStandInNotice =
    "*Written by the local development server from the transcript by a fixed rule, not by an AI model.*";

// The rule: the title is the first words of the first line; the note lists the first lines of each speaker
// (the microphone is "You", the computer's sound "Others") and the tasks; a line that reads as a task (it
// asks to remember, to do or to follow up something) becomes a task. None without a committed line.
std::optional<DerivedNote> derive_note(const std::vector<protocol::Transcript>& lines);

// The task a line asks for, as a reminder's title; none when it reads as no task.
std::optional<std::string> task_of(const std::string& line);

}  // namespace dev_server
