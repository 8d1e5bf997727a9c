#include "Account/AccountView.hpp"

#include "Account/AccountTexts.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/AlertBox.hpp"
#include "Design/BackButton.hpp"
#include "Design/BackKeys.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/DestructiveBlock.hpp"
#include "Design/Hairline.hpp"
#include "Design/IconView.hpp"
#include "Design/KeptKeyboard.hpp"
#include "Design/NameFieldBinding.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageColumn.hpp"
#include "Design/PageField.hpp"
#include "Design/Retire.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Switch.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Shared/DueTexts.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Feature = AccountFeature;
using Confirmation = Feature::Confirmation;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

ThemeLabel* sectionTitle(const QString& text, QWidget* parent) {
    return ThemeLabel::eyebrow(text, Theme::inkSecondary, parent);
}

ThemeLabel* hint(const QString& text, QWidget* parent) {
    auto* label = new ThemeLabel(text, Theme::systemFont(12), Theme::inkSecondary, parent);
    label->setWordWrap(true);
    return label;
}

QWidget* section(QWidget* parent, int spacing, QVBoxLayout*& layout) {
    auto* box = new QWidget(parent);
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

// A row with its text taking the free width and the switch after it; the switch's own label repeats the text.
QCheckBox* switchRow(QVBoxLayout* into, const QString& text, AccessibilityID id) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new ThemeLabel(text, Theme::systemFont(14), Theme::ink, row), 1);
    auto* toggle = new Switch(row);
    toggle->setFocusPolicy(Qt::TabFocus);
    Accessibility::apply(toggle, id, text);
    layout->addWidget(toggle);
    into->addWidget(row);
    return toggle;
}

// The one title whose key is not its English text.
QString recordingTitle() {
    //: The title of the account page's recording section. Not English text: the English interface shows
    //: "Recording".
    const QString text = Texts::tr("account.recording.title");
    return text == QLatin1String("account.recording.title") ? QStringLiteral("Recording") : text;
}

}  // namespace

const std::vector<std::pair<std::string, QString>>& AccountView::languages() {
    static const std::vector<std::pair<std::string, QString>> list = {
        {"en", QStringLiteral("English")},
        {"pt-BR", QStringLiteral("Português (Brasil)")},
        {"es", QStringLiteral("Español")},
        {"zh-Hans", QStringLiteral("中文（简体）")},
        {"fr", QStringLiteral("Français")},
        {"de", QStringLiteral("Deutsch")},
    };
    return list;
}

const std::vector<DateComponents>& AccountView::noticeTimes() {
    static const std::vector<DateComponents> times = [] {
        std::vector<DateComponents> made;
        for (int minutes = 360; minutes <= 1320; minutes += 30) made.push_back(DateComponents::hm(minutes / 60, minutes % 60));
        return made;
    }();
    return times;
}

QString AccountView::noticeTimeLabel(const DateComponents& time, const feature::Locale& locale) {
    feature::Calendar::Options options;
    options.locale = locale.identifier;
    options.timeZone = "GMT";
    const feature::Calendar gmt(options);
    const feature::Date date{946684800.0 + time.hour.value_or(0) * 3600.0 + time.minute.value_or(0) * 60.0};
    return qs(DueTexts::format(date, "jmm", gmt, locale));
}

QString AccountView::computerDetail(const ComputerSession& computer, feature::Date now,
                                    const feature::Locale& locale) {
    QString detail =
        computer.isCurrent
            ? qs(Texts::fill("%@ · in use now", {computer.model}))
            : qs(Texts::fill("%@ · used %@", {computer.model, AccountTexts::relativeTimeText(
                                                                  computer.lastSeenAt, now, locale)}));
    // Without a model the line is the rest alone, not a separator with nothing before it.
    if (qs(computer.model).trimmed().isEmpty()) {
        detail = detail.trimmed();
        if (detail.startsWith(QChar(0x00B7))) detail = detail.mid(1).trimmed();
    }
    return detail;
}

AccountView::AccountView(Store store, Environment environment, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), environment_(std::move(environment)) {
    Accessibility::apply(this, AccessibilityID::accountScreen);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new PageBar(this);
    BackButton* back = bar->addBack([this] { send(Feature::BackTapped{}); });
    back->setAccessibleName(Texts::tr("Back"));
    back->setObjectName(QStringLiteral("accountBack"));
    BackKeys::install(this, Qt::WindowShortcut, [this] { send(Feature::BackTapped{}); });
    page->addWidget(bar);

    QWidget* column = addPageColumn(page, this, {32, 28, 32, 32}, 640);
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(28);

    QVBoxLayout* l = nullptr;
    sections->addWidget(section(column, 6, l));
    l->addWidget(sectionTitle(Texts::tr("Account"), column));
    title_ = new ThemeLabel({}, Theme::titleFont(), Theme::ink, column);
    title_->setWordWrap(true);
    l->addWidget(title_);
    email_ = new ThemeLabel({}, Theme::systemFont(13), Theme::inkSecondary, column);
    l->addWidget(email_);

    sections->addWidget(section(column, 10, l));
    l->addWidget(sectionTitle(Texts::tr("Name"), column));
    name_ = new PageField(column);
    name_->setPlaceholderText(Texts::tr("Your name"));
    Accessibility::apply(name_, AccessibilityID::accountNameField, Texts::tr("Your name"));
    bindNameField(name_, this, [this](NameBinding binding) { send(std::move(binding)); });
    connect(name_, &QLineEdit::editingFinished, this, [this] { send(Feature::NameSubmitted{}); });
    l->addWidget(name_);

    sections->addWidget(section(column, 4, l));
    l->addWidget(sectionTitle(Texts::tr("Connected devices"), column));
    computers_ = new QWidget(column);
    computerRows_ = new QVBoxLayout(computers_);
    computerRows_->setContentsMargins(0, 0, 0, 0);
    computerRows_->setSpacing(0);
    l->addWidget(computers_);

    sections->addWidget(section(column, 10, l));
    l->addWidget(sectionTitle(Texts::tr("Language"), column));
    language_ = new QComboBox(column);
    language_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    language_->setFocusPolicy(Qt::TabFocus);
    Accessibility::apply(language_, AccessibilityID::accountLanguage, Texts::tr("Language"));
    language_->addItem(Texts::tr("Same as the system"), QString());
    language_->insertSeparator(1);
    for (const auto& [code, shown] : languages()) language_->addItem(shown, qs(code));
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const QString code = language_->itemData(index).toString();
        send(Feature::LanguageSelected{code.isEmpty() ? std::nullopt : std::optional(code.toStdString())});
    });
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(language_);
    languageRow->addStretch();
    l->addLayout(languageRow);
    l->addWidget(hint(Texts::tr("The new language shows up when you open pelmoset again."), column));

    sections->addWidget(section(column, 10, l));
    l->addWidget(sectionTitle(recordingTitle(), column));
    showsMarker_ = switchRow(l, Texts::tr("Show the marker when pelmoset is in the background"),
                             AccessibilityID::accountShowsMarker);
    connect(showsMarker_, &QCheckBox::clicked, this, [this](bool on) { send(Feature::ShowsMarkerToggled{on}); });
    alertsOnCall_ = switchRow(l, Texts::tr("Alert me when a call starts"), AccessibilityID::accountAlertsOnCall);
    connect(alertsOnCall_, &QCheckBox::clicked, this, [this](bool on) { send(Feature::AlertsOnCallToggled{on}); });
    opensAtLogin_ = switchRow(l, Texts::tr("Open at login"), AccessibilityID::accountOpensAtLogin);
    connect(opensAtLogin_, &QCheckBox::clicked, this, [this](bool on) { send(Feature::OpensAtLoginToggled{on}); });

    sections->addWidget(section(column, 10, l));
    l->addWidget(sectionTitle(Texts::tr("Reminders"), column));
    auto* noticeRow = new QHBoxLayout;
    noticeRow->setSpacing(12);
    const QString noticeText = Texts::tr("Remind me of reminders without a time at");
    noticeRow->addWidget(new ThemeLabel(noticeText, Theme::systemFont(14), Theme::ink, column), 1);
    noticeTime_ = new QComboBox(column);
    noticeTime_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    noticeTime_->setFocusPolicy(Qt::TabFocus);
    Accessibility::apply(noticeTime_, AccessibilityID::accountNoticeTime, noticeText);
    for (const DateComponents& time : noticeTimes()) noticeTime_->addItem(noticeTimeLabel(time, environment_.locale));
    connect(noticeTime_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(noticeTimes().size()))
            send(Feature::NoticeTimeSelected{noticeTimes()[static_cast<std::size_t>(index)]});
    });
    noticeRow->addWidget(noticeTime_);
    l->addLayout(noticeRow);
    suggestionNotices_ = switchRow(l, Texts::tr("Notify me when a meeting's suggestions arrive"),
                                   AccessibilityID::accountSuggestionNotices);
    connect(suggestionNotices_, &QCheckBox::clicked, this,
            [this](bool on) { send(Feature::SuggestionNoticesToggled{on}); });
    l->addWidget(hint(Texts::tr("A reminder with a time rings at that time. Suggestions notify once per meeting, only when "
                         "there are some."),
                      column));

    sections->addWidget(section(column, 28, l));
    QVBoxLayout* signOutGroup = nullptr;
    l->addWidget(section(column, 10, signOutGroup));
    signOut_ = new StyledButton(Texts::tr("Sign out of the account"), ButtonStyle::outlinedStyle(),
                                AccessibilityID::accountSignOut, column);
    connect(signOut_, &StyledButton::clicked, this, [this] { send(Feature::SignOutTapped{}); });
    auto* signOutRow = new QHBoxLayout;
    signOutRow->addWidget(signOut_);
    signOutRow->addStretch();
    signOutGroup->addLayout(signOutRow);
    error_ = new ThemeLabel({}, Theme::systemFont(12), Theme::danger, column);
    error_->setWordWrap(true);
    error_->setObjectName(QStringLiteral("accountError"));
    signOutGroup->addWidget(error_);
    delete_ = new StyledButton(Texts::tr("Delete account"), ButtonStyle::destructiveStyle(), AccessibilityID::accountDelete);
    connect(delete_, &StyledButton::clicked, this, [this] { send(Feature::DeleteTapped{}); });
    l->addWidget(new DestructiveBlock(
        Texts::tr("Deletes your Personal team and its notes. Notes in teams with other people stay in those teams."), delete_,
        column));
    sections->addStretch();

    feature::qt::bind(this, store_, [this](feature::qt::Reader<Feature::State>& read) { render(read); });
}

void AccountView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    send(Feature::OnAppear{});
}

void AccountView::render(feature::qt::Reader<Feature::State>& read) {
    const Feature::State& state = *store_.state();
    const Person& person = read(&Feature::State::person);
    title_->setText(qs(person.name));
    email_->setText(qs(person.email));
    if (const QString name = qs(read(&Feature::State::name)); name_->text() != name) name_->setText(name);
    const auto& computers = read(&Feature::State::computers);
    const bool working = read(&Feature::State::isWorking);
    if (computersShown_ != computers) {
        computersShown_ = computers;
        renderComputers(state);
    }
    for (StyledButton* button : disconnects_) button->setEnabled(!working);
    signOut_->setEnabled(!working);
    delete_->setEnabled(!working);

    const auto& language = read(&Feature::State::language);
    const int languageIndex = language ? language_->findData(qs(*language)) : 0;
    language_->setCurrentIndex(languageIndex);
    const auto set = [](QCheckBox* box, bool on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    };
    set(showsMarker_, read(&Feature::State::showsMarker));
    set(alertsOnCall_, read(&Feature::State::alertsOnCall));
    set(opensAtLogin_, read(&Feature::State::opensAtLogin));
    set(suggestionNotices_, read(&Feature::State::suggestionNotices));
    const DateComponents& notice = read(&Feature::State::noticeTime);
    const auto& times = noticeTimes();
    const auto at = std::find(times.begin(), times.end(), DateComponents::hm(notice.hour.value_or(-1), notice.minute.value_or(-1)));
    noticeTime_->setCurrentIndex(at == times.end() ? -1 : static_cast<int>(at - times.begin()));

    const auto& error = read(&Feature::State::error);
    error_->setVisible(error.has_value());
    error_->setText(error ? qs(*error) : QString());
    read(&Feature::State::confirmation);
    renderAlert(state);
}

void AccountView::renderComputers(const Feature::State& state) {
    // A row's button may be the one being clicked; the keyboard on one stays among the computers.
    KeptKeyboard keyboard(computerRows_, signOut_);
    Design::retireItems(computerRows_);
    disconnects_.clear();
    for (const ComputerSession& computer : state.computers) {
        auto* row = new QWidget(computers_);
        Accessibility::apply(row, QStringLiteral("accountComputerRow.") + qs(computer.id));
        row->setFixedHeight(52);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 1);
        layout->setSpacing(12);
        auto* icon = new IconView(QStringLiteral("laptopcomputer"), Theme::inkSecondary, QSize(24, 24), row);
        icon->setGlyphSize(16);
        layout->addWidget(icon);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(1);
        lines->addWidget(new ThemeLabel(computer.isCurrent ? Texts::tr("This computer") : qs(computer.name),
                                        Theme::systemFont(14, QFont::Medium), Theme::ink, row));
        lines->addWidget(new ThemeLabel(computerDetail(computer, environment_.now(), environment_.locale),
                                        Theme::systemFont(12), Theme::inkSecondary, row));
        layout->addLayout(lines);
        layout->addStretch();
        if (!computer.isCurrent) {
            auto* disconnect = new StyledButton(Texts::tr("Disconnect"), ButtonStyle::quietStyle(Theme::accent), row);
            Accessibility::apply(disconnect, QStringLiteral("accountDisconnect.") + qs(computer.id), Texts::tr("Disconnect"));
            connect(disconnect, &StyledButton::clicked, this,
                    [this, id = computer.id] { send(Feature::DisconnectTapped{id}); });
            layout->addWidget(disconnect);
            disconnects_.push_back(disconnect);
        }
        auto* rule = new Hairline(computers_);
        computerRows_->addWidget(row);
        computerRows_->addWidget(rule);
    }
}

void AccountView::renderAlert(const Feature::State& state) {
    if (alert_ && (!state.confirmation || alertShows_ != state.confirmation)) {
        closingAlert_ = true;
        alert_->done(QMessageBox::Cancel);
        closingAlert_ = false;
        alert_->deleteLater();
        alert_ = nullptr;
        alertShows_.reset();
    }
    if (!state.confirmation || alert_) return;
    const Confirmation& confirmation = *state.confirmation;
    auto* box = new AlertBox(this);
    box->setObjectName(QStringLiteral("accountAlert"));
    std::optional<Feature::Action> confirm;
    QString confirmTitle;
    bool destructive = false;
    if (const auto* disconnect = std::get_if<Confirmation::Disconnect>(&confirmation.value)) {
        const ComputerSession* computer = state.computers.find(disconnect->sessionID);
        box->setText(qs(Texts::fill("Disconnect %@?", {computer ? computer->name : std::string()})));
        box->setInformativeText(Texts::tr("It leaves your account. If it's recording, the recording stops."));
        confirm = Feature::DisconnectConfirmed{};
        confirmTitle = Texts::tr("Disconnect");
    } else if (const auto* remove = std::get_if<Confirmation::Delete>(&confirmation.value)) {
        box->setText(Texts::tr("Delete your account?"));
        QStringList lines;
        for (const auto& line : remove->sentences) lines << qs(line);
        box->setInformativeText(lines.join(QLatin1Char('\n')));
        confirm = Feature::DeleteConfirmed{};
        confirmTitle = Texts::tr("Delete account");
        destructive = true;
    } else if (const auto* blocked = std::get_if<Confirmation::Blocked>(&confirmation.value)) {
        box->setText(Texts::tr("Hand over your teams first"));
        box->setInformativeText(qs(AccountTexts::onlyOwnerMessage(blocked->teams, environment_.locale)));
    } else {
        box->setText(Texts::tr("Sign out of your account?"));
        box->setInformativeText(Texts::tr("Your notes stay on this computer and sync when you sign in again."));
        confirm = Feature::SignOutConfirmed{};
        confirmTitle = Texts::tr("Sign out");
    }
    box->setTexts(box->text(), box->informativeText());
    QAbstractButton* yes = nullptr;
    if (confirm) {
        yes = box->addConfirm(confirmTitle, destructive);
        yes->setObjectName(QStringLiteral("accountAlertConfirm"));
    }
    box->addCancel(confirm ? Texts::tr("Cancel") : Texts::tr("OK"))
        ->setObjectName(QStringLiteral("accountAlertCancel"));
    connect(box, &QMessageBox::finished, this, [this, box, yes, confirm] {
        if (closingAlert_ || alert_ != box) return;
        // The confirming button sends its action first; the reducer then clears the confirmation.
        if (yes && box->clickedButton() == yes) send(*confirm);
        if (alert_ == box) {
            alert_ = nullptr;
            alertShows_.reset();
            box->deleteLater();
        }
        // Closed while the state still asks: dismissed (a refused confirmation included).
        if (const Feature::State* now = store_.state(); now && now->confirmation) send(Feature::ConfirmationDismissed{});
    });
    alert_ = box;
    alertShows_ = confirmation;
    box->open();
}
