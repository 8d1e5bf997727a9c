// The page of one note: the header with back and the more menu, the document block (date line, title,
// placement chips, conflict banner, error lines, tabs), the scrolled pane of the chosen tab (the AI note,
// the user's notes, the transcript), the floating action bar and the delete and unfile confirmations.
// Everything it shows comes from the meeting's store and everything the user does goes there as actions;
// the panes keep their editors across tab switches.
#pragma once

// moc cannot read the feature library's concepts; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include "Meetings/MeetingFeature.hpp"

#include <feature/date.hpp>
#include <feature/store.hpp>
#endif

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class NoteTitleField;
class QScrollArea;
class QVBoxLayout;
class MarkdownEditor;
class MarginEditor;
class FolderChip;
class MarkdownNote;
class PageStack;
class NoteActionBarView;
class TranscriptListView;
class EdgeSlot;

using MeetingViewStore = feature::ViewStore<MeetingFeature::State, MeetingFeature::Action>;

class MeetingNotesView : public QWidget {
    Q_OBJECT

  public:
    // Formats the date line and the divider times.
    struct Environment {
        feature::Locale locale = feature::Locale::current();
        feature::Calendar calendar = feature::Calendar::current();
        std::function<feature::Date()> now = [] { return feature::Date::now(); };
        // The desktop's reduce-motion setting, read at each motion; the appearance's when unset.
        std::function<bool()> reducesMotion;
    };

    explicit MeetingNotesView(MeetingViewStore store, QWidget* parent = nullptr);
    MeetingNotesView(MeetingViewStore store, Environment environment, QWidget* parent = nullptr);
    ~MeetingNotesView() override;

    // The status line of a transcript without lines, for the fetch's outcome.
    static std::optional<QString> transcriptStatus(
        const std::optional<MeetingFeature::TranscriptFetch>& fetch);
    static QString deleteProblemMessage(MeetingFeature::DeleteProblem problem);
    static QString deleteExplanation(bool sharedWithTeam);

    // The open confirmations, for tests and pictures.
    QMessageBox* deleteConfirmation() const { return deleteAlert_; }
    QMessageBox* unfileConfirmation() const { return unfileAlert_; }
    QScrollArea* scrollArea() const { return scroll_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void build();
    void bindHeader();
    void bindDocument();
    void bindPanes();
    // The keyboard into the pane of `tab`, shown now.
    void keyboardToPane(MeetingFeature::Tab tab);
    void bindTranscript();
    void bindActionBar();
    void bindAlerts();
    void placeActionBar();
    void moveActionBar(bool shown);
    void disappear();
    // Whether the page's motions take their reduced form; whether they run at all (not before it shows).
    bool reducesMotion() const;
    bool animates() const;
    void showSlot(class EdgeSlot* slot, bool shown);
    void scrollToFocusedLine();
    const MeetingFeature::State& state() const;

    MeetingViewStore store_;
    Environment environment_;
    bool appeared_ = false;

    QWidget* header_ = nullptr;
    QAbstractButton* moreButton_ = nullptr;
    QWidget* chips_ = nullptr;
    QLabel* eyebrow_ = nullptr;
    NoteTitleField* title_ = nullptr;
    FolderChip* folderChip_ = nullptr;
    QWidget* aiTitle_ = nullptr;
    QLabel* editedBy_ = nullptr;
    EdgeSlot* conflictSlot_ = nullptr;
    std::optional<MeetingFeature::Conflict> shownConflict_;  // the banner's conflict
    EdgeSlot* resumeSlot_ = nullptr;
    EdgeSlot* deleteSlot_ = nullptr;
    EdgeSlot* cutShortSlot_ = nullptr;
    QLabel* deleteError_ = nullptr;
    std::array<QAbstractButton*, 3> tabs_{};
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* scrollContent_ = nullptr;
    PageStack* panes_ = nullptr;

    // The Note tab.
    EdgeSlot* suggestions_ = nullptr;
    std::function<void(std::int64_t)> setSuggestionCount_;
    PageStack* aiPane_ = nullptr;
    MarkdownNote* writingNote_ = nullptr;
    MarkdownEditor* enhancedEditor_ = nullptr;
    QAbstractButton* retry_ = nullptr;
    QLabel* retryProblem_ = nullptr;
    MarginEditor* failedEdit_ = nullptr;
    MarkdownEditor* failedEditor_ = nullptr;
    // My notes.
    MarkdownEditor* notesEditor_ = nullptr;
    // The transcript.
    QLabel* transcriptStatus_ = nullptr;
    TranscriptListView* transcript_ = nullptr;
    QLabel* focusLabel_ = nullptr;
    std::optional<QUuid> scrolledTo_;

    NoteActionBarView* actionBar_ = nullptr;
    class QVariantAnimation* barMotion_ = nullptr;
    qreal barProgress_ = 0;  // 0 gone below the bottom edge (or transparent), 1 in place
    bool barMoves_ = true;
    bool barShown_ = false;
    QPointer<QMessageBox> deleteAlert_;
    QPointer<QMessageBox> unfileAlert_;
};
