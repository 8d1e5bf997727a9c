#include "Design/DuePickerView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Icons.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/ReminderPaint.hpp"
#include "Shared/DueTexts.hpp"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

namespace C = ReminderColors;
using Pick = DuePicker::Pick;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    ThemeBinding::color(line, QPalette::Window, Theme::hairline);
    return line;
}

std::string withoutFullStops(std::string text) {
    std::erase(text, '.');
    return text;
}

const char* shortcutTitle(DueShortcut shortcut) {
    switch (shortcut) {
        case DueShortcut::today:
            return QT_TRANSLATE_NOOP("Pelmoset", "Today");
        case DueShortcut::tomorrow:
            return QT_TRANSLATE_NOOP("Pelmoset", "Tomorrow");
        case DueShortcut::nextWeek:
            return QT_TRANSLATE_NOOP("Pelmoset", "Next week");
    }
    return "";
}

const char* shortcutIcon(DueShortcut shortcut) {
    switch (shortcut) {
        case DueShortcut::today:
            return "calendar";
        case DueShortcut::tomorrow:
            return "arrow.right";
        case DueShortcut::nextWeek:
            return "arrow.right.to.line";
    }
    return "";
}

}  // namespace

DuePickerView::DuePickerView(Inputs inputs, PickFn pick, Environment environment, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      pick_(std::move(pick)),
      environment_(std::move(environment)) {
    setFixedWidth(272);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    timeField_ = new QLineEdit;
    timeField_->setPlaceholderText(qs(Texts::localized("No time")));
    timeField_->setFont(Theme::systemFont(13));
    timeField_->setFixedSize(140, 26);
    timeField_->setFrame(false);
    timeField_->setTextMargins(8, 0, 8, 0);
    Accessibility::apply(timeField_, AccessibilityID::reminderTime, qs(Texts::localized("Time")));
    connect(timeField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { pick_(Pick{Pick::TimeTyped{text.toStdString()}}); });
    connect(timeField_, &QLineEdit::returnPressed, this, [this] { pick_(Pick{Pick::TimeSubmitted{}}); });
    rebuild();
}

void DuePickerView::render(const Inputs& inputs) {
    const auto& calendar = environment_.calendar;
    const feature::Date now = environment_.now ? environment_.now() : feature::Date::now();
    // The same choices on the same day draw the same picker: the field keeps its text, caret and selection.
    if (inputs == inputs_ && builtDay_ == DateComponents::dayOf(now, calendar)) return;
    inputs_ = inputs;
    rebuild();
}

void DuePickerView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), C::field.color());
}

void DuePickerView::rebuild() {
    const auto& calendar = environment_.calendar;
    const auto& locale = environment_.locale;
    const feature::Date now = environment_.now ? environment_.now() : feature::Date::now();
    const DateComponents today = DateComponents::dayOf(now, calendar);
    builtDay_ = today;
    const auto& due = inputs_.dueDate;

    const bool typing = timeField_->hasFocus();
    const int cursor = timeField_->cursorPosition();
    const int selectionStart = timeField_->selectionStart();
    const int selectionEnd = timeField_->selectionEnd();
    // The previous content goes once the current event is over: a click may have led here.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (timeField_->parentWidget() && timeField_->parentWidget() != this &&
                widget->isAncestorOf(timeField_)) {
                timeField_->setParent(this);
            }
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    // Shortcuts.
    auto* shortcuts = new QWidget;
    auto* shortcutRows = new QVBoxLayout(shortcuts);
    shortcutRows->setContentsMargins(6, 6, 6, 6);
    shortcutRows->setSpacing(2);
    for (DueShortcut shortcut : DueShortcuts::all) {
        const DateComponents day = DueShortcuts::day(shortcut, now, calendar);
        const bool selected = due == day;
        std::string dayText;
        if (const auto start = day.startOfDay(calendar)) {
            dayText = withoutFullStops(DueTexts::format(
                *start, shortcut == DueShortcut::nextWeek ? "MMMEd" : "EEE", calendar, locale));
        }
        const QString title = qs(Texts::localized(shortcutTitle(shortcut)));
        auto* row = new PaintedButton(QSize(260, 28), [selected, title,
                                                       icon = QString::fromLatin1(shortcutIcon(shortcut)),
                                                       dayText = qs(dayText)](QPainter& p,
                                                                              const PaintedButton& b) {
            const QRectF r = b.rect();
            if (selected) {
                QPainterPath back;
                back.addRoundedRect(r, 6, 6);
                p.fillPath(back, C::accentWash.color());
            }
            const QColor ink = selected ? Theme::accentInk.color() : Theme::ink.color();
            Icons::paint(p, QRectF(8, (r.height() - 12) / 2, 16, 12), icon, ink);
            p.setPen(ink);
            p.setFont(Theme::systemFont(13, QFont::Medium));
            p.drawText(QRectF(34, 0, r.width() - 42, r.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
            p.setPen(Theme::inkSecondary.color());
            p.setFont(Theme::systemFont(12));
            p.drawText(QRectF(34, 0, r.width() - 42, r.height()), Qt::AlignVCenter | Qt::AlignRight, dayText);
        });
        row->setFixedHeight(28);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Accessibility::apply(
            row, QStringLiteral("duePickerShortcut.") + QString::fromLatin1(feature::name(shortcut).data()),
            title);
        connect(row, &QAbstractButton::clicked, this, [this, day] { pick_(Pick{Pick::Day{day}}); });
        shortcutRows->addWidget(row);
    }
    layout_->addWidget(shortcuts);
    layout_->addWidget(divider());

    // The month.
    const DateComponents month = inputs_.shownMonth.value_or(
        DateComponents{today.year, today.month, std::nullopt, std::nullopt, std::nullopt});
    auto* monthSection = new QWidget;
    auto* monthRows = new QVBoxLayout(monthSection);
    monthRows->setContentsMargins(14, 12, 14, 10);
    monthRows->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 4);
    std::string monthTitle;
    if (month.year && month.month) {
        if (const auto first = DateComponents::ymd(*month.year, *month.month, 1).startOfDay(calendar))
            monthTitle = DueTexts::format(*first, "MMMMy", calendar, locale);
    }
    auto* title = ThemeLabel::eyebrow(qs(monthTitle).toUpper(), Theme::inkSecondary);
    header->addWidget(title);
    header->addStretch(1);
    for (const auto& [by, icon, label, key] :
         {std::tuple{-1, "chevron.left", QT_TRANSLATE_NOOP("Pelmoset", "Previous month"),
                     "duePickerPreviousMonth"},
          std::tuple{1, "chevron.right", QT_TRANSLATE_NOOP("Pelmoset", "Next month"),
                     "duePickerNextMonth"}}) {
        auto* step = new PaintedButton(
            QSize(20, 20), [icon = QString::fromLatin1(icon)](QPainter& p, const PaintedButton& b) {
                Icons::paint(p, QRectF(b.rect()).adjusted(5, 5, -5, -5), icon, Theme::inkSecondary.color());
            });
        step->setFixedSize(20, 20);
        Accessibility::apply(step, QString::fromLatin1(key), qs(Texts::localized(label)));
        connect(step, &QAbstractButton::clicked, this,
                [this, by = by] { pick_(Pick{Pick::MonthStepped{by}}); });
        header->addWidget(step);
    }
    monthRows->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    const auto symbols = DuePicker::weekdaySymbols(calendar, locale);
    for (int i = 0; i < 7; ++i) {
        auto* symbol = new ThemeLabel(qs(symbols[static_cast<std::size_t>(i)]),
                                      Theme::systemFont(11, QFont::Medium), Theme::inkSecondary);
        symbol->setAlignment(Qt::AlignCenter);
        grid->addWidget(symbol, 0, i);
    }
    const auto todayStart = today.startOfDay(calendar);
    const auto weeks = DuePicker::weeks(month, calendar);
    for (std::size_t w = 0; w < weeks.size(); ++w) {
        for (std::size_t d = 0; d < 7; ++d) {
            const int number = weeks[w][d];
            if (number == 0) {
                auto* blank = new QWidget;
                blank->setMinimumHeight(28);
                grid->addWidget(blank, static_cast<int>(w) + 1, static_cast<int>(d));
                continue;
            }
            const DateComponents day{month.year, month.month, number, std::nullopt, std::nullopt};
            const bool selected = due == day;
            const bool isToday = today == day;
            const auto dayStart = day.startOfDay(calendar);
            const bool past = dayStart && todayStart && *dayStart < *todayStart;
            auto* cell = new PaintedButton(
                QSize(34, 28), [number, selected, isToday, past](QPainter& p, const PaintedButton& b) {
                    const QRectF r = b.rect();
                    const QRectF circle(r.center().x() - 14, r.center().y() - 14, 28, 28);
                    QColor ink = Theme::ink.color();
                    if (selected) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(C::accentSolid.color());
                        p.drawEllipse(circle);
                        ink = Qt::white;
                    } else if (isToday) {
                        ink = Theme::accent.color();
                    } else if (past) {
                        ink = Theme::inkFaint.color();
                    }
                    p.setOpacity(1);
                    p.setPen(ink);
                    p.setFont(Theme::systemFont(13, selected || isToday ? QFont::DemiBold : QFont::Normal));
                    p.drawText(circle, Qt::AlignCenter, QString::number(number));
                });
            cell->setMinimumHeight(28);
            cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            cell->setEnabled(!past || selected);
            Accessibility::apply(cell, QStringLiteral("duePickerDay.%1").arg(number),
                                 QString::number(number));
            connect(cell, &QAbstractButton::clicked, this, [this, day] { pick_(Pick{Pick::Day{day}}); });
            grid->addWidget(cell, static_cast<int>(w) + 1, static_cast<int>(d));
        }
    }
    monthRows->addLayout(grid);
    layout_->addWidget(monthSection);
    layout_->addWidget(divider());

    // The time.
    auto* timeSection = new QWidget;
    auto* timeRows = new QVBoxLayout(timeSection);
    timeRows->setContentsMargins(14, 12, 14, 12);
    timeRows->setSpacing(8);
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(10);
    auto* clock = new PaintedButton(QSize(16, 16), [](QPainter& p, const PaintedButton& b) {
        Icons::paint(p, QRectF(b.rect()).adjusted(2, 2, -2, -2), QStringLiteral("clock"), Theme::ink.color());
    });
    clock->setAttribute(Qt::WA_TransparentForMouseEvents);
    clock->setFocusPolicy(Qt::NoFocus);
    timeRow->addWidget(clock);
    timeRow->addWidget(
        //: The due time of a reminder.
        new ThemeLabel(qs(Texts::localized("Time")), Theme::systemFont(13, QFont::Medium), Theme::ink));
    timeRow->addStretch(1);
    const QString text = qs(inputs_.timeText);
    if (timeField_->text() != text) timeField_->setText(text);
    ThemeBinding::styleSheet(timeField_, [] {
        return QStringLiteral(
                   "QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; "
                   "color: %3; }")
            .arg(C::well.color().name(), Theme::hairline.color().name(), Theme::ink.color().name());
    });
    timeRow->addWidget(timeField_);
    timeField_->show();
    timeRows->addLayout(timeRow);

    auto* presets = new QHBoxLayout;
    presets->setContentsMargins(26, 0, 0, 0);
    presets->setSpacing(6);
    for (const auto& preset : DuePicker::timePresets()) {
        const bool chosen = inputs_.dueTime == preset;
        const QString label = qs(DuePicker::timeText(preset));
        auto* button =
            new PaintedButton(QSize(TextWidth::of(Theme::systemFont(12), label) + 16, 22),
                              [chosen, label](QPainter& p, const PaintedButton& b) {
                                  QPainterPath capsule;
                                  capsule.addRoundedRect(QRectF(b.rect()), 11, 11);
                                  p.fillPath(capsule, chosen ? C::accentWash.color() : C::wash.color());
                                  p.setPen(chosen ? Theme::accentInk.color() : Theme::ink.color());
                                  p.setFont(Theme::systemFont(12));
                                  p.drawText(b.rect(), Qt::AlignCenter, label);
                              });
        button->setFixedSize(button->sizeHint());
        Accessibility::apply(button, QStringLiteral("duePickerPreset.%1").arg(preset.hour.value_or(0)),
                             label);
        connect(button, &QAbstractButton::clicked, this,
                [this, preset] { pick_(Pick{Pick::TimePreset{preset}}); });
        presets->addWidget(button);
    }
    presets->addStretch(1);
    timeRows->addLayout(presets);
    timeSection->setEnabled(due.has_value());
    if (!due) {
        auto* dim = new ShownOpacityEffect(timeSection);
        dim->setOpacity(0.4);
        timeSection->setGraphicsEffect(dim);
    }
    layout_->addWidget(timeSection);

    if (due) {
        layout_->addWidget(divider());
        auto* remove = new PaintedButton(QSize(272, 36), [label = qs(Texts::localized("Remove the date"))](
                                                             QPainter& p, const PaintedButton& b) {
            p.setPen(Theme::inkSecondary.color());
            p.setFont(Theme::systemFont(12, QFont::Medium));
            p.drawText(QRectF(b.rect()).adjusted(14, 0, -14, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        });
        Accessibility::apply(remove, QStringLiteral("duePickerRemoveDate"),
                             qs(Texts::localized("Remove the date")));
        connect(remove, &QAbstractButton::clicked, this, [this] { pick_(Pick{Pick::Day{std::nullopt}}); });
        layout_->addWidget(remove);
    }
    // Parts added to a shown picker would show only at the loop's next turn: the field being typed into
    // must stand shown now to keep the keyboard and its caret.
    for (int i = 0; i < layout_->count(); ++i)
        if (QWidget* part = layout_->itemAt(i)->widget()) part->show();
    if (typing) {
        timeField_->setFocus();
        if (selectionStart < 0 || selectionEnd > timeField_->text().size()) {
            timeField_->setCursorPosition(cursor);
        } else if (cursor == selectionStart) {
            timeField_->setSelection(selectionEnd, selectionStart - selectionEnd);
        } else {
            timeField_->setSelection(selectionStart, selectionEnd - selectionStart);
        }
    }
    adjustSize();
}
