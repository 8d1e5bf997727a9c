// Step 1 of onboarding: the avatar the typed name gives, the name field, the failure text and Continue
// (a spinner and "Saving…" while the save runs), over a note about the personal team. It renders the name
// step's state and sends its actions.
#pragma once

#include "Permissions/NameFeature.hpp"

#include <QWidget>

#include <functional>

class QLineEdit;
class QLabel;
class StyledButton;
class ThemeLabel;
class Spinner;

// The person's initials in white on a circle of their colour; empty for a blank name.
class NameAvatar : public QWidget {
  public:
    explicit NameAvatar(QWidget* parent = nullptr);
    void show(const std::string& name, std::uint32_t color);
    const QString& initials() const { return initials_; }
    QColor fill() const { return fill_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString initials_;
    QColor fill_;
};

class NameView : public QWidget {
  public:
    using Send = std::function<void(NameFeature::Action)>;

    NameView(const NameFeature::State& state, Send send, QWidget* parent = nullptr);

    void render(const NameFeature::State& state);

  private:
    Send send_;
    NameAvatar* avatar_;
    QLineEdit* field_;
    ThemeLabel* error_;
    StyledButton* continue_;
    QWidget* saving_;
};
