// The window's content while no one is signed in: the brand band with the lockup over a torn paper edge,
// then the heading and the block of the sign-in phase (the browser button, the waiting box, the progress
// line or the confirmation of a link's code). It shows the sign-in state and sends its five tap actions. In a
// short window (the main window's smallest, 860 by 560) the band gives up height before the form scrolls.
#pragma once

#include "Account/SignInFeature.hpp"

#include <feature/store.hpp>

#include <QEasingCurve>
#include <QWidget>

class QLabel;
class QSpacerItem;
class PageStack;
class StyledButton;
class ThemeLabel;

class SignInView : public QWidget {
  public:
    using Store = feature::ViewStore<SignInFeature::State, SignInFeature::Action>;

    // `reduceMotion`: the system's setting; phase and error changes then fade quickly instead of easing.
    explicit SignInView(Store store, bool reduceMotion = false, QWidget* parent = nullptr);

    // How a change of phase or error moves: 0.15 s ease-in-out with reduced motion, else 0.3 s settling
    // without overshoot (a critically damped spring).
    struct Motion {
        int milliseconds;
        QEasingCurve::Type curve;
    };
    static Motion motion(bool reduceMotion);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render(const SignInFeature::State& state, bool animated);
    void fadeIn(QWidget* widget);
    void fitBand();

    Store store_;
    bool reduceMotion_;
    bool rendered_ = false;
    int shownBlock_ = -1;
    bool shownError_ = false;
    QWidget* band_;
    QWidget* form_;
    QWidget* column_;
    QSpacerItem* above_;
    PageStack* headings_;
    ThemeLabel* confirmTitle_;
    ThemeLabel* confirmSubtitle_;
    PageStack* blocks_;
    QWidget* errorBox_;
    QLabel* errorText_;
    StyledButton* browser_;
    QWidget* providerLine_;
    QWidget* finishing_;
    StyledButton* finishingCancel_;
};
