// The gallery's catalogue, which the gallery draws and the pointer sweep drives: an entry per picture, the
// row and column holders, the stage a picture stands on, and the registration of a file's pictures (a static
// `gallery::PictureSet` calling its add function).
#pragma once

#include "App/RootViewStore.hpp"
#include "Design/Theme.hpp"
#include "Meetings/MeetingSections.hpp"

#include <feature/date.hpp>

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace gallery {

struct Entry {
    Entry(QString area, QString name, QString state, std::function<QWidget*()> make,
          std::optional<Theme::ThemeColor> backdrop = std::nullopt)
        : area(std::move(area)),
          name(std::move(name)),
          state(std::move(state)),
          make(std::move(make)),
          backdrop(backdrop) {}
    // A view over the root's state: `make` gives it `root()` held still; the sweep gives `over` a store
    // that reduces what the view sends.
    Entry(QString area, QString name, QString state, std::function<AppFeature::State()> root,
          std::function<QWidget*(const RootViewStore&)> over,
          std::optional<Theme::ThemeColor> backdrop = std::nullopt);

    QString area;
    QString name;
    QString state;
    std::function<QWidget*()> make;
    std::optional<Theme::ThemeColor> backdrop;
    std::function<AppFeature::State()> root;             // empty for a picture of no root state
    std::function<QWidget*(const RootViewStore&)> over;  // with `root`
};

// Every entry, in the gallery's order.
std::vector<Entry> catalogue();

// The page behind every picture, in the appearance's page colour (or a given one), with room around it.
class Stage : public QWidget {
  public:
    explicit Stage(QWidget* content, std::optional<Theme::ThemeColor> backdrop = std::nullopt);
    QWidget* content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QWidget* content_;
    Theme::ThemeColor backdrop_;
};

// A picture of windows of their own (an alert, an open menu, a panel): taken now and again after each change
// of the scheme, as those windows would be drawn.
QWidget* retaken(std::function<QPixmap()> take);
// The picture of such a window, for `retaken`. While the layout check runs (`checkWindows`), the window is
// checked as it is drawn, as a view on the stage is.
QPixmap grabbedWindow(QWidget& window);
// Has each window `grabbedWindow` takes from now on checked, its faults kept for `takeWindowFaults`; null
// stops it.
void checkWindows(bool english, QStringList* into);
// A picture of the sheet holding `content` as the root view opens it over an 860 by 560 window: the window
// dimmed, the card over it.
QWidget* sheetOverWindow(std::function<QWidget*()> content);

// Where a page stands in the main window: filling it, or in the room beside the sidebar.
enum class Place { window, content };
// The page at its picture's size. Besides that picture the gallery draws it at the window's least size
// (860×560) and at its largest (1920×1080), in the room its place leaves.
QWidget* placed(QWidget* page, QSize size, Place place);

// The sizes a picture is drawn at: its own (an empty name), then, for a placed page, "least" and "largest".
struct Size {
    QString name;
    std::optional<QSize> size;
};
std::vector<Size> sizesOf(const QWidget* content);

// Children side by side, or one above the other in a column of the given width.
QWidget* row(std::initializer_list<QWidget*> children, int spacing = 12);
QWidget* column(std::initializer_list<QWidget*> children, int width, int spacing = 12);

// The formats' locale of the pictures: en_US, or the chosen interface language on the same region ("de_US").
feature::Locale locale();
void setLocale(feature::Locale chosen);

// The home pictures' account: Ana with her personal team, Acme (folders Design and Launch) and Beta,
// notes over three days and open reminders; and the pages' clock (Monday 30 November 2026, 11:20 UTC),
// calendar and locale.
AppFeature::State workspace();
MeetingSections::Environment pageEnvironment();
// The same account with its people, teams, folders, lists and most note titles written in Hebrew and Arabic:
// data texts that start with a right-to-left letter in a left-to-right window.
AppFeature::State rightToLeftWorkspace();

// A store over a root state that only shows: what the view sends goes nowhere.
RootViewStore still(AppFeature::State state);

// A file's pictures join the gallery through one of these at namespace scope.
struct PictureSet {
    explicit PictureSet(void (*add)(std::vector<Entry>&));
};

}  // namespace gallery
