// The alerts of the root view: the sign-out confirmation, the end notice, the stop confirmation of a short
// recording and the two delete confirmations. Each is driven by one field of the root state; the view shows
// it, sends the confirming action on its confirming button and the cancelling action when the alert goes
// away otherwise, the latter only while the field still asks for the alert.
#pragma once

#include "App/RootViewStore.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

// One alert as the state asks for it: its texts, its buttons and their actions.
struct RootAlert {
    enum class Kind { signOut, stopRecording, endNotice, deleteFolder, deleteNote };
    Kind kind = Kind::signOut;
    QString title;
    QString message;
    QString confirm;  // empty when the alert has only its cancelling button
    bool destructive = false;
    QString confirmID;  // the confirming button's objectName, when it has one
    QString cancel;
    std::optional<AppFeature::Action> confirmed;
    AppFeature::Action cancelled;
};

// The alert of this kind that the state asks for now; none while its field does not ask.
std::optional<RootAlert> rootAlert(RootAlert::Kind kind, const AppFeature::State& state);
// "It's only been N minutes. …" with the plural form of the current locale ("1 minute").
QString stopRecordingMessage(std::int64_t minutes);

// The English singulars of the application's counted texts ("1 note"), for the source language that has no
// translation file of its own; the source texts are the plurals.
class EnglishNumerus : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
};

// The five message boxes, window-modal on the root view's window, opened with `open()`.
class RootAlerts : public QObject {
  public:
    static constexpr std::size_t kinds = 5;

    RootAlerts(QWidget* host, RootViewStore store);
    ~RootAlerts() override;
    // Opens the alerts the state asks for and closes the others; reads every field an alert reads.
    void render(const AppFeature::State& state);
    // The box of this kind while it is on screen.
    QMessageBox* shown(RootAlert::Kind kind) const;

    // A box showing the alert; its confirming button calls `confirm` before the box closes.
    static QMessageBox* makeBox(const RootAlert& alert, QWidget* parent,
                                std::function<void(const AppFeature::Action&)> confirm);

  private:
    QMessageBox* box(const RootAlert& alert);
    void closed(RootAlert::Kind kind);

    QWidget* host_;
    RootViewStore store_;
    std::array<QPointer<QMessageBox>, kinds> boxes_;
};
