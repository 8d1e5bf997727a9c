// pelmoset-gallery --out DIR [--verify]: saves a picture of every design component, in the light and the dark
// appearance, as DIR/<area>/<entry>.<state>.<light|dark>.png, offscreen. With --verify it reads every picture
// back and fails when one is empty or a single flat colour.
#include "Design/Banner.hpp"
#include "Design/Canhoto.hpp"
#include "Design/DestructiveBlock.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/FolderCard.hpp"
#include "Design/Fonts.hpp"
#include "Design/Icons.hpp"
#include "Design/Lockup.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/PageHeader.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/Picotado.hpp"
#include "Design/ReminderCard.hpp"
#include "Design/SleepingTovikSticker.hpp"
#include "Design/StyledButton.hpp"
#include "Design/SuggestionStar.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TornEdge.hpp"
#include "Updates/UpdateBanner.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The page behind every component, in the appearance's page colour (or a given one), with room around it.
class Stage : public QWidget {
  public:
    explicit Stage(QWidget* content, std::optional<Theme::ThemeColor> backdrop = std::nullopt)
        : backdrop_(backdrop.value_or(Theme::page)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(content);
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), backdrop_.color()); }

  private:
    Theme::ThemeColor backdrop_;
};

// A shape filled in a colour, with its outline's name below it.
class ShapeView : public QWidget {
  public:
    ShapeView(std::function<QPainterPath(const QRectF&)> path, QSizeF size, Theme::ThemeColor color,
              bool stroke = false)
        : path_(std::move(path)), size_(size), color_(color), stroke_(stroke) {
        setFixedSize(size.toSize());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = path_(QRectF(QPointF(0, 0), size_));
        if (stroke_)
            painter.strokePath(shape, QPen(color_.color(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            painter.fillPath(shape, color_.color());
    }

  private:
    std::function<QPainterPath(const QRectF&)> path_;
    QSizeF size_;
    Theme::ThemeColor color_;
    bool stroke_;
};

// Every icon of the set with its name, in ink.
class IconSheet : public QWidget {
  public:
    IconSheet() {
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(10);
        const QStringList names = Icons::names();
        for (int i = 0; i < names.size(); ++i) {
            auto* cell = new QWidget;
            auto* row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(new IconGlyph(names[i]));
            row->addWidget(new ThemeLabel(names[i], Theme::systemFont(11), Theme::inkSecondary));
            row->addStretch(1);
            grid->addWidget(cell, i / 4, i % 4);
        }
    }

  private:
    class IconGlyph : public QWidget {
      public:
        explicit IconGlyph(QString name) : name_(std::move(name)) { setFixedSize(24, 24); }

      protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            Icons::paint(painter, QRectF(rect()), name_, Theme::ink.color());
        }

      private:
        QString name_;
    };
};

QWidget* row(std::initializer_list<QWidget*> children, int spacing = 12) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return holder;
}

QWidget* column(std::initializer_list<QWidget*> children, int width, int spacing = 12) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child);
    holder->setFixedWidth(width);
    return holder;
}

StyledButton* button(const QString& title, const ButtonStyle& style, bool pressed, bool enabled) {
    auto* made = new StyledButton(title, style);
    made->setDown(pressed);
    made->setEnabled(enabled);
    return made;
}

struct Entry {
    Entry(QString area, QString name, QString state, std::function<QWidget*()> make,
          std::optional<Theme::ThemeColor> backdrop = std::nullopt)
        : area(std::move(area)),
          name(std::move(name)),
          state(std::move(state)),
          make(std::move(make)),
          backdrop(backdrop) {}

    QString area;
    QString name;
    QString state;
    std::function<QWidget*()> make;
    std::optional<Theme::ThemeColor> backdrop;
};

std::vector<Entry> entries() {
    std::vector<Entry> all;
    const QString longText = QStringLiteral(
        "No connection to pelmoset. Recording continues and the note is sent later, once the connection is "
        "back.");

    for (const auto& [state, pressed, enabled] :
         {std::tuple{QStringLiteral("rest"), false, true}, std::tuple{QStringLiteral("pressed"), true, true},
          std::tuple{QStringLiteral("disabled"), false, false}}) {
        all.push_back(
            {QStringLiteral("Design"), "buttons", state, [pressed = pressed, enabled = enabled] {
                 return row({button(QStringLiteral("Continue"), ButtonStyle::filledStyle(), pressed, enabled),
                             button(QStringLiteral("Cancel"), ButtonStyle::outlinedStyle(), pressed, enabled),
                             button(QStringLiteral("Not now"), ButtonStyle::quietStyle(Theme::accent),
                                    pressed, enabled),
                             button(QStringLiteral("Delete note"), ButtonStyle::destructiveStyle(), pressed,
                                    enabled)});
             }});
    }
    const std::pair<QString, Banner::Tone> tones[] = {{QStringLiteral("info"), Banner::Tone::info},
                                                      {QStringLiteral("attention"), Banner::Tone::attention},
                                                      {QStringLiteral("neutral"), Banner::Tone::neutral}};
    for (const auto& [state, tone] : tones) {
        all.push_back(
            {QStringLiteral("Design"), "banner", state, [tone = tone] {
                 return column(
                     {new Banner(tone, QStringLiteral("exclamationmark.icloud"),
                                 QStringLiteral("Plain banner")),
                      new Banner(tone, QStringLiteral("mic.slash"), QStringLiteral("The microphone is off."),
                                 Banner::Action{QStringLiteral("Open Settings"),
                                                AccessibilityID::captureBannerOpenMicSettings,
                                                {}},
                                 Banner::Dismiss{AccessibilityID::noteConflictDismiss, {}})},
                     520);
             }});
    }
    all.push_back(
        {QStringLiteral("Design"), "banner", "long", [longText] {
             return column(
                 {new Banner(
                     Banner::Tone::info, QStringLiteral("exclamationmark.icloud"), longText,
                     Banner::Action{QStringLiteral("Try again"), AccessibilityID::remoteBannerUpdate, {}},
                     Banner::Dismiss{AccessibilityID::noteConflictDismiss, {}})},
                 320);
         }});
    all.push_back({QStringLiteral("Design"), "moreMenu", "rest", [] {
                       auto* title = new ThemeLabel(QStringLiteral("Weekly sync"),
                                                    Theme::systemFont(13, QFont::Medium), Theme::ink);
                       return row({title, new MoreMenu});
                   }});
    all.push_back({QStringLiteral("Design"), "destructiveBlock", "rest", [] {
                       return column(
                           {new DestructiveBlock(QStringLiteral("Deleting your account removes your notes, "
                                                                "recordings and reminders from every device. "
                                                                "This cannot be undone."),
                                                 new StyledButton(QStringLiteral("Delete account"),
                                                                  ButtonStyle::filledStyle()))},
                           360);
                   }});
    all.push_back({QStringLiteral("Design"), "pageHeader", "rest", [] {
                       return column(
                           {new PageHeader(QStringLiteral("Tuesday, 16 December"), QStringLiteral("Notes"))},
                           480);
                   }});
    all.push_back({QStringLiteral("Design"), "pageHeader", "long", [] {
                       return column(
                           {new PageHeader(QStringLiteral("Design review"),
                                           QStringLiteral("A long title that wraps onto a second line"))},
                           360);
                   }});
    all.push_back(
        {QStringLiteral("Design"), "documentColumn", "rest", [] {
             auto* page = new DocumentColumn;
             page->addWidget(new PageHeader(QStringLiteral("Reminders"), QStringLiteral("Your reminders")));
             page->addWidget(new Banner(Banner::Tone::neutral, QStringLiteral("clock"),
                                        QStringLiteral("Three reminders are due today.")));
             page->addWidget(
                 row({new StyledButton(QStringLiteral("New reminder"), ButtonStyle::filledStyle())}));
             page->setFixedSize(900, 260);
             return page;
         }});
    all.push_back({QStringLiteral("Design"), "shapes", "rest", [] {
                       return row({new ShapeView(
                                       [](const QRectF& r) {
                                           return Canhoto{46, 7, 10}.path(r);
                                       },
                                       QSizeF(206, 110), Theme::accent),
                                   new ShapeView(
                                       [](const QRectF& r) {
                                           return Picotado{7, 10, 2}.path(r);
                                       },
                                       QSizeF(198, 84), Theme::success),
                                   new ShapeView([](const QRectF& r) { return SuggestionStar{}.path(r); },
                                                 QSizeF(32, 32), Theme::accent, true)},
                                  20);
                   }});
    all.push_back({QStringLiteral("Design"), "tornEdge", "rest",
                   [] {
                       return new ShapeView([](const QRectF& r) { return TornEdge{}.path(r); },
                                            QSizeF(640, 40), Theme::sidebar);
                   },
                   Theme::accentTint});
    all.push_back(
        {QStringLiteral("Design"), "reminderCard", "rest", [] {
             return row(
                 {new ReminderCard(QStringLiteral("Send the deck"), QStringLiteral("Tomorrow · 09:00"),
                                   0x2F3E9E, ReminderCard::Mark::circle, {}),
                  new ReminderCard(QStringLiteral("Book the venue"), QStringLiteral("From Weekly sync"),
                                   0xD9A400, ReminderCard::Mark::sparkle, {}),
                  new ReminderCard(QStringLiteral("A very long reminder title that cannot fit"),
                                   QStringLiteral("A caption that is far too long too"), 0xB3361C,
                                   ReminderCard::Mark::circle, {})});
         }});
    all.push_back(
        {QStringLiteral("Design"), "folderCard", "rest", [] {
             return row({new FolderCard(QStringLiteral("Design"), 0x2F3E9E, 1),
                         new FolderCard(QStringLiteral("Customer calls"), 0xD9A400, 12),
                         new FolderCard(QStringLiteral("A folder with a very long name"), 0x1E7A47, 12345)});
         }});
    all.push_back({QStringLiteral("Design"), "mark", "rest", [] {
                       auto* small = new PelmosetMark;
                       small->setFixedSize(24, 24);
                       auto* large = new PelmosetMark;
                       large->setFixedSize(128, 128);
                       auto* wide = new PelmosetMark;
                       wide->setFixedSize(100, 60);
                       return row({small, large, wide}, 24);
                   }});
    all.push_back({QStringLiteral("Design"), "lockup", "rest", [] { return new Lockup; }, Theme::brand});
    all.push_back({QStringLiteral("Design"), "sleepingSticker", "rest",
                   [] { return new SleepingTovikSticker; }, Theme::sidebar});
    all.push_back({QStringLiteral("Design"), "icons", "sheet", [] { return new IconSheet; }});
    all.push_back({QStringLiteral("Updates"), "updateBanner", "rest",
                   [] { return column({new UpdateBanner(QStringLiteral("2.2"), {})}, 640); }});
    return all;
}

bool verify(const QString& file) {
    const QImage image(file);
    if (image.isNull() || image.width() == 0 || image.height() == 0) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption check(QStringLiteral("verify"),
                                   QStringLiteral("Fail on an empty or flat picture."));
    parser.addOption(out);
    parser.addOption(check);
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "pelmoset-gallery: --out DIR is required\n");
        return 2;
    }
    Fonts::registerBundled();
    const QDir root(parser.value(out));
    int failures = 0;
    int saved = 0;
    for (const Entry& entry : entries()) {
        for (const auto& [scheme, word] :
             {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
            Appearance::setOverride(scheme);
            Stage stage(entry.make(), entry.backdrop);
            stage.adjustSize();
            // Wrapping text asks for its height at the width it got.
            if (stage.hasHeightForWidth())
                stage.resize(stage.width(), std::max(stage.height(), stage.heightForWidth(stage.width())));
            stage.show();
            QCoreApplication::processEvents();
            const QString file =
                root.filePath(QStringLiteral("%1/%2.%3.%4.png")
                                  .arg(entry.area, entry.name, entry.state, QString::fromLatin1(word)));
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (!stage.grab().save(file)) {
                std::fprintf(stderr, "pelmoset-gallery: could not save %s\n", qPrintable(file));
                ++failures;
                continue;
            }
            ++saved;
            if (parser.isSet(check) && !verify(file)) {
                std::fprintf(stderr, "pelmoset-gallery: %s is empty\n", qPrintable(file));
                ++failures;
            }
        }
    }
    Appearance::setOverride(std::nullopt);
    std::printf("%d pictures saved in %s\n", saved, qPrintable(root.absolutePath()));
    return failures == 0 ? 0 : 1;
}
