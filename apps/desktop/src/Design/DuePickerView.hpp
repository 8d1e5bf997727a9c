// The due picker: three day shortcuts, the shown month's calendar, the time field with four presets, and
// "Remove the date" while a day is set. It keeps nothing: its owner passes the due day and time, the month
// and the field's text, and receives every choice as a DuePicker::Pick.
#pragma once

#include "Shared/DuePicker.hpp"

#include <feature/date.hpp>

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QVBoxLayout;
class QWidget;

class DuePickerView : public QWidget {
  public:
    struct Inputs {
        std::optional<DateComponents> dueDate;
        std::optional<DateComponents> dueTime;
        std::optional<DateComponents> shownMonth;  // none: the current month
        std::string timeText;
        bool operator==(const Inputs&) const = default;
    };
    struct Environment {
        feature::Calendar calendar;
        feature::Locale locale;
        std::function<feature::Date()> now;
    };
    using PickFn = std::function<void(DuePicker::Pick)>;

    DuePickerView(Inputs inputs, PickFn pick, Environment environment, QWidget* parent = nullptr);

    void render(const Inputs& inputs);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();

    Inputs inputs_;
    PickFn pick_;
    Environment environment_;
    QVBoxLayout* layout_;
    QLineEdit* timeField_ = nullptr;
    std::optional<DateComponents> builtDay_;  // the day the shortcuts and calendar were drawn for
};
