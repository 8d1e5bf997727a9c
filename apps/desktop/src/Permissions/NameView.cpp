#include "Permissions/NameView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/NameFieldBinding.hpp"
#include "Design/Spinner.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Permissions/NameStep.hpp"
#include "Permissions/OnboardingParts.hpp"
#include "Sync/AccountModels.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The personal team's letter on its graphite square.
class PersonalBadge : public QWidget {
  public:
    explicit PersonalBadge(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(20, 20);
        letter_ = Texts::tr("Personal", "The name of the personal team").left(1).toUpper();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(square, Theme::colorFromRGB(0x5F6372));
        painter.setPen(Qt::white);
        painter.setFont(Theme::systemFont(11, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, letter_);
    }

  private:
    QString letter_;
};

}  // namespace

NameAvatar::NameAvatar(QWidget* parent) : QWidget(parent) {
    setFixedSize(56, 56);
    setAccessibleName(QString());
}

void NameAvatar::show(const std::string& name, std::uint32_t color) {
    initials_ = QString::fromStdString(Person::initials(NameStep::trimmed(name)));
    fill_ = Theme::colorFromRGB(color & 0xFFFFFF);
    update();
}

void NameAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(Qt::white);
    painter.setFont(Theme::systemFont(22, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, initials_);
}

NameView::NameView(const NameFeature::State& state, Send send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    using Feature = NameFeature;
    setObjectName(QStringLiteral("NameView"));
    QVBoxLayout* column = centredColumn(this, 340, 28);

    auto* header = new QVBoxLayout;
    header->setSpacing(10);
    avatar_ = new NameAvatar;
    header->addWidget(avatar_, 0, Qt::AlignHCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* step = ThemeLabel::eyebrow(Texts::tr("Step 1 of 2").toUpper(), Theme::inkSecondary);
    step->setAlignment(Qt::AlignCenter);
    titles->addWidget(step);
    auto* title = new ThemeLabel(Texts::tr("What's your name?"), Theme::titleFont(), Theme::ink);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    titles->addWidget(title);
    header->addLayout(titles);
    auto* tagline = new ThemeLabel(Texts::tr("It appears on your notes and to the people in your teams."),
                                   Theme::systemFont(14), Theme::inkSecondary);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);
    header->addWidget(tagline);
    column->addLayout(header);

    auto* form = new QVBoxLayout;
    form->setSpacing(12);
    field_ = new QLineEdit;
    field_->setPlaceholderText(Texts::tr("Your name"));
    field_->setFont(Theme::systemFont(14));
    field_->setFixedHeight(32);
    Accessibility::apply(field_, AccessibilityID::onboardingName, Texts::tr("Your name"));
    bindNameField(field_, this, [this](NameBinding binding) { send_(std::move(binding)); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { send_(Feature::ContinueTapped{}); });
    form->addWidget(field_);
    error_ = new ThemeLabel(QString(), Theme::systemFont(13), Theme::danger);
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addWidget(error_);
    continue_ = new StyledButton(Texts::tr("Continue"), ButtonStyle::filledStyle(),
                                 AccessibilityID::onboardingContinue);
    continue_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* inButton = new QHBoxLayout(continue_);
    inButton->setContentsMargins(12, 0, 12, 0);
    saving_ = new Spinner(14, Theme::white);
    inButton->addWidget(saving_, 0, Qt::AlignVCenter);
    inButton->addStretch(1);
    connect(continue_, &QAbstractButton::clicked, this, [this] { send_(Feature::ContinueTapped{}); });
    form->addWidget(continue_);
    column->addLayout(form);

    auto* note = new QHBoxLayout;
    note->setSpacing(8);
    note->addWidget(new PersonalBadge, 0, Qt::AlignVCenter);
    auto* noteText = new ThemeLabel(Texts::tr("We created your Personal team. Only you see what's in it."),
                                    Theme::systemFont(12), Theme::inkSecondary);
    noteText->setWordWrap(true);
    note->addWidget(noteText, 1);
    column->addLayout(note);

    render(state);
    TypingFocus::whenShown(field_);
}

void NameView::render(const NameFeature::State& state) {
    const QString name = QString::fromStdString(state.name);
    if (field_->text() != name) field_->setText(name);
    avatar_->show(state.name, state.color);
    error_->setVisible(state.error.has_value());
    error_->setText(state.error ? QString::fromStdString(*state.error) : QString());
    continue_->setText(state.isSaving ? Texts::tr("Saving…") : Texts::tr("Continue"));
    saving_->setVisible(state.isSaving);
    continue_->setEnabled(NameStep::canContinue(state));
}
