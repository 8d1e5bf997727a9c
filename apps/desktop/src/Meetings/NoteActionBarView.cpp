#include "Meetings/NoteActionBarView.hpp"

#include "Base/Texts.hpp"

#include "Design/BarButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"

#include <QHBoxLayout>

NoteActionBarView::NoteActionBarView(std::function<void()> resume, std::function<void()> copy,
                                     QWidget* parent)
    : FloatingBar(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    resume_ = new BarButton(Texts::tr("Continue recording"), BarButton::Style::plain,
                            BarButton::Glyph::recordDot, AccessibilityID::noteResume, this);
    rule_ = new QWidget(this);
    rule_->setFixedSize(1, 18);
    rule_->setAutoFillBackground(true);
    copy_ = new BarButton(Texts::tr("Copy"), BarButton::Style::plain, BarButton::Glyph::copy,
                          AccessibilityID::noteCopy, this);
    row_->addWidget(resume_);
    row_->addWidget(rule_, 0, Qt::AlignVCenter);
    row_->addWidget(copy_);
    connect(resume_, &QAbstractButton::clicked, this, [resume = std::move(resume)] { resume(); });
    connect(copy_, &QAbstractButton::clicked, this, [copy = std::move(copy)] { copy(); });
}

void NoteActionBarView::setInputs(NoteActionBar::Parts parts, bool isResuming, bool canCopy) {
    resume_->setVisible(parts.resume);
    resume_->setEnabled(!isResuming);
    resume_->setGlyph(isResuming ? BarButton::Glyph::spinner : BarButton::Glyph::recordDot);
    rule_->setVisible(parts.resume && parts.copy);
    ThemeBinding::color(rule_, QPalette::Window, Theme::rule);
    copy_->setVisible(parts.copy);
    copy_->setEnabled(canCopy);
    copy_->setToolTip(canCopy ? QString() : Texts::tr("You can copy the note once it's written."));
    // Painted dim rather than through an effect: the bar's own fade is the one effect over it.
    copy_->setDimmed(!canCopy);
    adjustSize();
    update();
}
