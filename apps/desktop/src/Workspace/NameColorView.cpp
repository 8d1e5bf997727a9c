#include "Workspace/NameColorView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/NameFieldBinding.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"

#include <feature/qt/view_binding.hpp>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

class SwatchPicker::Swatch : public QAbstractButton {
  public:
    Swatch(const NameColorFeature::PaletteEntry& entry, QWidget* parent)
        : QAbstractButton(parent), hex_(entry.hex) {
        setFixedSize(34, 34);
        setCheckable(true);  // the chosen swatch reports itself selected
        setCursor(Qt::PointingHandCursor);
        // A click picks without taking the keyboard from the name field; Tab still reaches it.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QString::fromStdString(Texts::localized(entry.name)));
    }
    std::uint32_t hex() const { return hex_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = Theme::colorFromRGB(hex_);
        QPainterPath square;
        square.addRoundedRect(QRectF(3, 3, 28, 28), 8, 8);
        painter.fillPath(square, color);
        if (isChecked()) {
            painter.setPen(QPen(color, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(1, 1, 32, 32), 10, 10);
        }
    }
    // Clicks only choose; the ring follows the state passed back.
    void nextCheckState() override {}

  private:
    std::uint32_t hex_;
};

SwatchPicker::SwatchPicker(std::function<void(std::uint32_t)> pick, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const auto& entry : NameColorFeature::palette()) {
        auto* swatch = new Swatch(entry, this);
        connect(swatch, &QAbstractButton::clicked, this, [pick, hex = entry.hex] { pick(hex); });
        layout->addWidget(swatch);
        swatches_.push_back(swatch);
    }
    layout->addStretch(1);
}

void SwatchPicker::setSelected(std::uint32_t color) {
    for (auto* swatch : swatches_) swatch->setChecked(swatch->hex() == color);
}

std::optional<std::uint32_t> SwatchPicker::ringed() const {
    for (auto* swatch : swatches_) {
        if (swatch->isChecked()) return swatch->hex();
    }
    return std::nullopt;
}

NameColorView::NameColorView(const NameColorFeature::State& state, Send send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    using Feature = NameColorFeature;
    setFixedWidth(380);
    const auto texts = Feature::texts(state.kind);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    title_ = new ThemeLabel(QString::fromStdString(texts.title), Theme::titleFont(), Theme::ink);
    // A longer translation wraps within the sheet.
    title_->setBreaksLongWords(true);
    hint_ = new ThemeLabel(QString::fromStdString(texts.hint), Theme::systemFont(13), Theme::mutedInk);
    hint_->setWordWrap(true);
    header->addWidget(title_);
    header->addWidget(hint_);
    layout->addLayout(header);

    layout->addWidget(ThemeLabel::eyebrow(
        QString::fromStdString(Texts::localized("Name and color")).toUpper(), Theme::mutedInk));

    field_ = new QLineEdit;
    field_->setPlaceholderText(QString::fromStdString(texts.placeholder));
    field_->setFont(Theme::systemFont(14));
    field_->setFixedHeight(36);
    field_->setTextMargins(10, 0, 10, 0);
    field_->setFrame(false);
    ThemeBinding::styleSheet(field_, [] {
        return QStringLiteral(
                   "QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; "
                   "color: %3; }")
            .arg(Theme::wash.color().name(), Theme::hairline.color().name(), Theme::ink.color().name());
    });
    Accessibility::apply(field_, AccessibilityID::nameField, QString::fromStdString(texts.placeholder));
    bindNameField(field_, this, [this](NameBinding binding) { send_(std::move(binding)); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { send_(Feature::SubmitTapped{}); });
    layout->addWidget(field_);
    TypingFocus::whenShown(field_);

    swatches_ = new SwatchPicker([this](std::uint32_t color) { send_(Feature::ColorPicked{color}); });
    layout->addWidget(swatches_);

    error_ = new ThemeLabel(QString(), Theme::systemFont(12), Theme::danger);
    error_->setWordWrap(true);
    layout->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new StyledButton(QString::fromStdString(Texts::localized("Cancel")),
                                    ButtonStyle::quietStyle(Theme::ink));
    connect(cancel, &QAbstractButton::clicked, this, [this] { send_(Feature::CancelTapped{}); });
    submit_ = new StyledButton(QString::fromStdString(texts.submit), ButtonStyle::filledStyle(),
                               AccessibilityID::nameSubmit);
    connect(submit_, &QAbstractButton::clicked, this, [this] { send_(Feature::SubmitTapped{}); });
    buttons->addWidget(cancel);
    buttons->addWidget(submit_);
    layout->addLayout(buttons);

    render(state);
}

NameColorView* NameColorView::bound(const Store& store) {
    const NameColorFeature::State* state = store.state();
    if (!state) return nullptr;
    auto* view = new NameColorView(
        *state, [store](NameColorFeature::Action action) { store.send(std::move(action)); });
    feature::qt::bind(view, store, [view](feature::qt::Reader<NameColorFeature::State>& read) {
        view->render(read.all());
    });
    return view;
}

void NameColorView::render(const NameColorFeature::State& state) {
    const QString name = QString::fromStdString(state.name);
    if (field_->text() != name) field_->setText(name);
    swatches_->setSelected(state.color);
    error_->setVisible(state.error.has_value());
    error_->setText(state.error ? QString::fromStdString(*state.error) : QString());
    submit_->setEnabled(NameColorFeature::canSubmit(state));
}

void NameColorView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        send_(NameColorFeature::CancelTapped{});
        return;
    }
    QWidget::keyPressEvent(event);
}

void NameColorView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::surface.color());
}
