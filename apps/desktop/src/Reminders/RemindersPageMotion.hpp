// The reminders page's transitions: the list column's keyed parts (rows, done rows, the composer slot) that
// grow in, fade in, change height, fly to a new place when the order changes, and leave with a shrink (or a
// move out at the top edge) and fade that outlives the page's re-renders; the cross-fade when the column's
// content is replaced (another list, the open reminder's page); the scroll that brings the selected row into
// view; the fade of a single widget (the "Saved" mark); and the undo toast coming up from the page's bottom
// edge, changing and going down again, its pictures standing in for it while it moves.
//
// The page rebuilds its column at every render; the parts' places are kept here by key, so a part that stays
// keeps its place widget and a part that went on leaving keeps leaving in the next column.
#pragma once

#include "Design/Motion.hpp"

#include <QEasingCurve>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>

class QBoxLayout;
class QGraphicsOpacityEffect;
class QScrollArea;
class QVariantAnimation;
class QWidget;

class RemindersPageMotion : public QObject {
  public:
    using Timing = Motion::Timing;
    // The list column's one animation, also the selection's scroll and the page's fades.
    static Timing column(bool reduced);
    // A change of the shown list.
    static Timing listChange(bool reduced);

    // How a part takes a new content in `place`.
    struct Arrival {
        bool fades = true;         // a part new to the column fades in (else it only grows in)
        bool fadesAgain = false;   // an existing part fades in again (the composer replacing its row)
        bool heightMoves = false;  // a changed content's new height is reached smoothly
        bool fromTop = false;      // a new part moves in from its top edge (unless motion is reduced)
        bool fromLeading = false;  // a new part slides in from the leading edge (unless motion is reduced)
        int delay = 0;             // milliseconds before a new part starts to come
    };
    // How a part that goes leaves: shrinking where it stood, moving out at its top edge, moving 40 to the
    // right, sliding out at the leading edge, or only fading. All fade, and the space closes; reduced motion
    // keeps only the fade.
    enum class Exit { shrinks, toTop, toRight, toLeading, fades };
    struct Leave {
        Leave(Exit exit = Exit::shrinks, int delay = 0) : exit(exit), delay(delay) {}
        Exit exit;
        int delay;  // milliseconds before it starts to go
    };
    // The name of the widget that shows a leaving part: "leaving." and the part's key.
    static QString leavingName(const QString& key);

    // `stage` is the widget that holds every column, over which moved parts fly.
    RemindersPageMotion(std::function<bool()> reduced, QWidget* stage, QObject* parent = nullptr);
    ~RemindersPageMotion() override;

    // Starts a column: `keys` are its keyed parts, top to bottom. A part shown before and not among them
    // leaves with the removal transition when `animated` and its key is not in `leaveAtOnce`, otherwise at
    // once. Without `animated` everything takes its final place at once. `exits` says how the parts of those
    // keys leave; the others shrink.
    void beginColumn(const std::vector<QString>& keys, const std::set<QString>& leaveAtOnce, bool animated,
                     const std::map<QString, Leave>& exits = {});
    // How the parts not listed in a column's `exits` leave.
    void setDefaultExit(Exit exit) { defaultExit_ = exit; }
    // The part's place holding `content`, to add to the column's layout.
    QWidget* place(const QString& key, QWidget* content, Arrival arrival);
    // Adds the leaving parts that stood right after the part `key` ("" for the top of the column).
    void leavingAfter(const QString& key, QBoxLayout* column);
    // Ends the column: leaving parts whose neighbours are all gone go to its end; places not used go.
    void endColumn(QBoxLayout* column);
    // Ends every part's motion and forgets every place (the column shows something else).
    void reset();

    // The part's place, if it has one in the current column.
    QWidget* placeOf(const QString& key) const;

    // Cross-fades from `before` (a picture of `viewport` taken before its content changed) to `content`,
    // which fades in from transparent.
    void crossFade(QWidget* viewport, QWidget* content, const QPixmap& before, Timing timing);
    // Scrolls `area` with the least movement that shows `target`, measured live as the layout settles.
    void scrollTo(QScrollArea* area, QWidget* target);
    // Shows or hides `widget` through an opacity fade; a shown widget ends with no effect on it, a hidden
    // one calls `hidden` once it is hidden.
    void fade(QWidget* widget, bool shown, std::function<void()> hidden = {});
    // Shows or hides `widget` at once, ending its fade.
    static void setShown(QWidget* widget, bool shown);
    // Whether `widget` is still fading out.
    static bool isFadingOut(const QWidget* widget);

    // The toast `toast`, hidden at its resting place in the page, comes: `picture` rises from below the
    // page's bottom edge while it fades in, and the toast shows where it ends.
    void toastComes(QWidget* toast, QPixmap picture);
    // The toast `before` is replaced by `after` at the same place: a toast at rest shows `after` at once
    // under its old picture, which fades out; a coming one goes on coming with the new picture.
    void toastReplaced(QWidget* before, QWidget* after, QPixmap beforePicture, QPixmap afterPicture);
    // The toast goes: its picture sinks below the bottom edge while it fades out, taking no clicks, and
    // `gone` is called once it is gone. The caller deletes the toast.
    void toastGoes(QWidget* toast, QPixmap picture, std::function<void()> gone);
    // Ends the toast's motion where it was going.
    void endToast();
    // The names of the toast's pictures while it comes, changes and goes.
    static const QString toastComingName, toastChangingName, toastGoingName;

    // Whether any transition is still running.
    bool isMoving() const;
    bool reduced() const { return reduced_(); }

  private:
    struct Leaving {
        QPointer<QWidget> view;
        QString anchor;  // the key of the part it stood after; "" for the top
        bool placed = false;
    };
    void leave(const QString& key, QWidget* place, const QString& anchor, Leave exit);
    void endCrossFade();

    void flyMoved(const std::vector<QString>& keys);

    std::function<bool()> reduced_;
    QPointer<QWidget> stage_;
    std::map<QString, QPointer<QWidget>> places_;
    std::map<QString, Leaving> leaving_;
    std::vector<QString> placedOrder_;  // keys of parts and leaving parts as the last column stood
    std::vector<QString> placing_;
    std::set<QString> current_;
    bool animated_ = false;
    QPointer<QWidget> crossPicture_;
    QPointer<QWidget> crossContent_;
    QPointer<QVariantAnimation> crossAnimation_;
    QPointer<QVariantAnimation> scroll_;
    std::vector<QPointer<QWidget>> faded_;
    std::map<QString, Leave> exits_;
    Exit defaultExit_ = Exit::shrinks;
    QPointer<QWidget> toastComing_;                 // the picture of a toast still coming
    std::vector<QPointer<QWidget>> toastPictures_;  // every toast picture still moving
};
