// The foot of the sidebar while an account is held: the person's avatar and name as one button that opens
// the account menu above it (the name and e-mail, "Account", "Computer permissions", "Sign out"). It reads
// the root's account, account status and menu flag and sends the root's four menu actions.
#pragma once

#include "Sync/AccountModels.hpp"
#include "App/AppFeature.hpp"

#include <feature/store.hpp>

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

// The person's initials on a circle of their colour; with `showsSessionEnded`, an amber mark ringed in the
// sidebar's colour 2 points past the lower-right corner. Hidden from accessibility.
class AccountAvatar : public QWidget {
  public:
    AccountAvatar(Person person, qreal size, bool showsSessionEnded, QWidget* parent = nullptr);
    void setPerson(const Person& person, bool showsSessionEnded);
    bool showsSessionEnded() const { return showsSessionEnded_; }
    QString initials() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Person person_;
    qreal size_;
    bool showsSessionEnded_;
};

// The menu's contents: the person's two lines, a divider and the three entries.
class AccountMenu : public QWidget {
  public:
    AccountMenu(const Person& person, std::function<void()> account, std::function<void()> permissions,
                std::function<void()> signOut, QWidget* parent = nullptr);
};

class AccountFooter : public QWidget {
  public:
    using Store = feature::ViewStore<AppFeature::State, AppFeature::Action>;
    explicit AccountFooter(Store store, QWidget* parent = nullptr);

    // The open menu's window while the root holds it open.
    QWidget* menu() const { return menu_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render(const AppFeature::State& state);
    void openMenu(const Person& person);
    void closeMenu();
    void showName();

    Store store_;
    QWidget* body_;
    QAbstractButton* button_;
    AccountAvatar* avatar_;
    QLabel* name_;
    QString fullName_;
    bool open_ = false;
    QPointer<QWidget> menu_;
    bool closing_ = false;
};
