// The floating bar under a meeting's panes: continue the recording, copy the shown note.
#pragma once

struct NoteActionBar {
    // Which of the bar's two buttons show.
    struct Parts {
        bool resume = false;
        bool copy = false;
        bool operator==(const Parts&) const = default;
    };
};
