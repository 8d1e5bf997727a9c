// The account page: the person and their name field, the computers signed in to the account, the language,
// the recording and reminder preferences, signing out and deleting the account, and the one confirmation
// alert that follows the state's `confirmation`. It shows `AccountFeature.State` and sends its actions.
#pragma once

#include "Account/AccountFeature.hpp"

#include <feature/date.hpp>
#include <feature/qt/view_binding.hpp>
#include <feature/store.hpp>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QVBoxLayout;
class StyledButton;

// What the page reads from outside: the locale of its texts and the clock for "last used".
struct AccountViewEnvironment {
    feature::Locale locale = feature::Locale::current();
    std::function<feature::Date()> now = [] { return feature::Date::now(); };
};

class AccountView : public QWidget {
  public:
    using Store = feature::ViewStore<AccountFeature::State, AccountFeature::Action>;
    using Environment = AccountViewEnvironment;

    // The six languages, each shown in its own language: (code, name).
    static const std::vector<std::pair<std::string, QString>>& languages();
    // 06:00 through 22:00 every half hour.
    static const std::vector<DateComponents>& noticeTimes();
    // The notice time's clock text in the locale ("jmm"), on a GMT calendar so it never shifts.
    static QString noticeTimeLabel(const DateComponents& time, const feature::Locale& locale);
    // A computer row's second line: its model with "in use now", or when it was last used.
    static QString computerDetail(const ComputerSession& computer, feature::Date now, const feature::Locale& locale);

    explicit AccountView(Store store, Environment environment = {}, QWidget* parent = nullptr);

    // The confirmation alert while one is shown.
    QMessageBox* alert() const { return alert_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render(feature::qt::Reader<AccountFeature::State>& read);
    void renderComputers(const AccountFeature::State& state);
    void renderAlert(const AccountFeature::State& state);
    void send(AccountFeature::Action action) const { store_.send(std::move(action)); }

    Store store_;
    Environment environment_;
    QLabel* title_;
    QLabel* email_;
    QLineEdit* name_;
    QWidget* computers_;
    QVBoxLayout* computerRows_;
    QComboBox* language_;
    QCheckBox* showsMarker_;
    QCheckBox* alertsOnCall_;
    QCheckBox* opensAtLogin_;
    QComboBox* noticeTime_;
    QCheckBox* suggestionNotices_;
    StyledButton* signOut_;
    StyledButton* delete_;
    QLabel* error_;
    std::vector<StyledButton*> disconnects_;
    // The computers the rows show: made again only when they change, so a render for another part of the
    // page (a typed name, a switch) leaves them, and the keyboard on a row's button, as they are.
    std::optional<feature::IdentifiedArray<ComputerSession>> computersShown_;
    QPointer<QMessageBox> alert_;
    std::optional<AccountFeature::Confirmation> alertShows_;
    bool closingAlert_ = false;
};
