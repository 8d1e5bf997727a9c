// The name-and-colour sheet: the kind's title and hint, the name field, the palette's swatches, the failure
// text, and Cancel beside the submit button. It renders the feature's state and sends its actions.
#pragma once

#include "Shared/NameColorFeature.hpp"

#include <feature/store.hpp>

#include <QAbstractButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class StyledButton;
class ThemeLabel;

// One square per palette colour; the chosen one carries a ring of its own colour.
class SwatchPicker : public QWidget {
    Q_OBJECT
  public:
    explicit SwatchPicker(std::function<void(std::uint32_t)> pick, QWidget* parent = nullptr);

    void setSelected(std::uint32_t color);
    // The colour whose swatch shows the ring, or none.
    std::optional<std::uint32_t> ringed() const;

  private:
    class Swatch;
    std::vector<Swatch*> swatches_;
};

class NameColorView : public QWidget {
    Q_OBJECT
  public:
    using Send = std::function<void(NameColorFeature::Action)>;

    using Store = feature::ViewStore<NameColorFeature::State, NameColorFeature::Action>;

    NameColorView(const NameColorFeature::State& state, Send send, QWidget* parent = nullptr);
    // The sheet bound to its store: it renders whenever the sheet's state changes, in place, so the name
    // field keeps the focus and its caret. Null while the store holds no state.
    static NameColorView* bound(const Store& store);

    void render(const NameColorFeature::State& state);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Send send_;
    ThemeLabel* title_;
    ThemeLabel* hint_;
    QLineEdit* field_;
    SwatchPicker* swatches_;
    ThemeLabel* error_;
    StyledButton* submit_;
};
