// The notice that someone else saved another version of the notes while the user was writing: the
// neutral banner with the editor's name (or "Someone else") and a dismiss control. The meeting page and the
// recording page show it above their notes.
#pragma once

#include "Design/Banner.hpp"
// moc cannot read the feature library's concepts; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include "Meetings/MeetingFeature.hpp"
#endif

#include <functional>

class ConflictBanner : public Banner {
    Q_OBJECT
  public:
    ConflictBanner(const MeetingFeature::Conflict& conflict, std::function<void()> dismiss,
                   QWidget* parent = nullptr);

    static QString message(const MeetingFeature::Conflict& conflict);
};
