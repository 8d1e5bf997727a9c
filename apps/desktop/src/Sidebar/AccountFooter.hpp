// The foot of the sidebar while an account is held: the person's avatar and name as one button that opens
// the account menu above it (the name and e-mail, "Account", "Computer permissions", "Sign out"). It draws
// its slice of the root's state (the account, whether its session ended, whether the menu is open) and hands
// the menu's four gestures to the root.
#pragma once

#include "Sidebar/SidebarModel.hpp"
#include "Sync/AccountModels.hpp"

#include <feature/store.hpp>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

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
    struct Root {
        std::function<std::optional<AccountFooterSlice>()> data;
        std::function<feature::Observation(std::function<void()> changed)> observe;
        std::function<void()> toggleMenu;
        std::function<void()> account;
        std::function<void()> permissions;
        std::function<void()> signOut;
    };
    explicit AccountFooter(Root root, QWidget* parent = nullptr);

    // The open menu's window while the root holds it open.
    QWidget* menu() const { return menu_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void openMenu(const Person& person);
    void closeMenu();
    void showName();

    Root root_;
    QWidget* body_;
    QAbstractButton* button_;
    AccountAvatar* avatar_;
    QLabel* name_;
    QString fullName_;
    bool open_ = false;
    QPointer<QWidget> menu_;
    bool closing_ = false;
};
