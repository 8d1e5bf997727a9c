// Names and titles that look like markup are drawn as written, in every view that shows one: labels,
// tooltips, message boxes and menu entries. Each view gets each text; what its widgets draw is read back as
// the platform would draw it (rich text through a text document, plain text as it stands).
#include "App/RootAlerts.hpp"
#include "Design/PageHeader.hpp"
#include "Design/PlainText.hpp"
#include "Design/ThemeLabel.hpp"
#include "MenuBar/NoticeStackView.hpp"
#include "MenuBar/NoticesFeatureRules.hpp"
#include "Reminders/ReminderRows.hpp"
#include "App/RootSidebar.hpp"
#include "Workspace/InvitationView.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTextDocument>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a label draws: markup taken as the platform takes it, else the text itself.
QString drawn(const QLabel& label) {
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// What a tooltip shows: the platform reads one that looks like markup as rich text.
QString drawnToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Whether one of the texts drawn under `root` holds the text as written. A label may cut a long text at its
// end with an ellipsis: then what it keeps must be the text's beginning, as written.
bool showsLiterally(const QWidget& root, const QString& text, QStringList* seen) {
    std::vector<QString> shown;
    if (const auto* label = qobject_cast<const QLabel*>(&root)) shown.push_back(drawn(*label));
    for (const QLabel* label : root.findChildren<QLabel*>()) shown.push_back(drawn(*label));
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty()) shown.push_back(drawnToolTip(widget->toolTip()));
    }
    if (!root.toolTip().isEmpty()) shown.push_back(drawnToolTip(root.toolTip()));
    for (const QAction* action : root.findChildren<QAction*>()) {
        // A menu entry shows "&&" as "&" and takes a single "&" as its mnemonic.
        QString entry = action->text();
        entry.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        entry.remove(QLatin1Char('&'));
        entry.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        shown.push_back(entry);
    }
    for (const QString& s : shown) {
        seen->push_back(s.left(80));
        if (s.contains(text)) return true;
        const QString kept = s.section(QChar(0x2026), 0, 0);
        if (text.size() > 1000 && s.contains(QChar(0x2026)) && kept.size() > 8) {
            for (qsizetype from = 0; from < kept.size(); ++from) {
                if (text.startsWith(kept.mid(from))) return true;
            }
        }
    }
    return false;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QUuid uuid(int n) {
    return QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A view that shows `text` as a name or title, kept alive by the holder it returns.
struct Shown {
    std::shared_ptr<void> holder;
    QWidget* root = nullptr;
};
using MakeView = std::function<Shown(const std::string& text)>;

template <typename W>
Shown own(std::unique_ptr<W> widget) {
    QWidget* root = widget.get();
    return {std::shared_ptr<void>(std::move(widget)), root};
}

// The invitation sheet over a fixed state.
struct InvitationSheet {
    std::shared_ptr<InvitationFeature::State> state;
    std::unique_ptr<InvitationView> view;
};

Shown invitationSheet(const std::string& inviter, const std::string& team) {
    Invitation invitation;
    invitation.id = uuid(1);
    invitation.team.name = team;
    invitation.inviterName = inviter;
    invitation.source = Invitation::Source::token("t");
    auto sheet = std::make_shared<InvitationSheet>();
    sheet->state = std::make_shared<InvitationFeature::State>(invitation, client_core::Session{"s", "d"});
    sheet->view = std::make_unique<InvitationView>(
        InvitationView::Store([s = sheet->state] { return s.get(); }, [](InvitationFeature::Action) {},
                              [](InvitationView::Store::Observer) { return feature::Observation{}; }),
        feature::Calendar(), feature::Locale{"en_US"});
    return {sheet, sheet->view.get()};
}

// The notices panel showing one notice, with the stopped meeting's title known.
struct NoticePanel {
    std::map<QUuid, NoticeMeeting> meetings;
    std::unique_ptr<NoticeStackView> view;
};

Shown noticePanel(BarNotice::Kind kind, std::map<QUuid, NoticeMeeting> meetings = {}) {
    auto panel = std::make_shared<NoticePanel>();
    panel->meetings = std::move(meetings);
    panel->view = std::make_unique<NoticeStackView>(
        [](NoticesFeature::Action) {}, [](const std::string&) {},
        [p = panel.get()](const QUuid& id) -> std::optional<NoticeMeeting> {
            auto it = p->meetings.find(id);
            return it == p->meetings.end() ? std::nullopt : std::optional(it->second);
        },
        feature::Calendar(), feature::Locale{"en_US"});
    NoticesFeature::State state;
    state.stack = NoticesFeature::Notices({BarNotice{Notices::noticeId(kind), kind}});
    panel->view->render(state);
    return {panel, panel->view.get()};
}

Reminder reminderTitled(const std::string& title) {
    Reminder reminder;
    reminder.id = uuid(7);
    reminder.teamID = uuid(8);
    reminder.title = title;
    return reminder;
}

std::vector<std::pair<std::string, MakeView>> views() {
    return {
        {"theme label",
         [](const std::string& t) {
             return own(std::make_unique<ThemeLabel>(qs(t), Theme::systemFont(13), Theme::ink));
         }},
        {"eyebrow (team group header)",
         [](const std::string& t) {
             return own(std::unique_ptr<QLabel>(ThemeLabel::eyebrow(qs(t), Theme::ink)));
         }},
        {"page header title",
         [](const std::string& t) {
             return own(std::make_unique<PageHeader>(QStringLiteral("TEAM"), qs(t)));
         }},
        {"reminder row title",
         [](const std::string& t) {
             ReminderRow::Inputs inputs;
             inputs.reminder = reminderTitled(t);
             return own(std::make_unique<ReminderRow>(
                 inputs, [](bool, bool) {}, [] {}, [] {}));
         }},
        {"reminder row team",
         [](const std::string& t) {
             ReminderRow::Inputs inputs;
             inputs.reminder = reminderTitled("Send the deck");
             inputs.team = Team{uuid(8), t, 0x2F3E9E, Role::member, {}, {}, false};
             return own(std::make_unique<ReminderRow>(
                 inputs, [](bool, bool) {}, [] {}, [] {}));
         }},
        {"reminder row urgency reason",
         [](const std::string& t) {
             ReminderRow::Inputs inputs;
             inputs.reminder = reminderTitled("Send the deck");
             inputs.reminder.urgency = Urgency::high;
             inputs.reminder.urgencyReason = t;
             return own(std::make_unique<ReminderRow>(
                 inputs, [](bool, bool) {}, [] {}, [] {}));
         }},
        {"move card name",
         [](const std::string& t) {
             ReminderRow::Inputs inputs;
             inputs.reminder = reminderTitled("Send the deck");
             inputs.moved = MovedLabel{"Moved to " + t, t, [] {}};
             return own(std::make_unique<ReminderRow>(
                 inputs, [](bool, bool) {}, [] {}, [] {}));
         }},
        {"done reminder title",
         [](const std::string& t) {
             return own(std::make_unique<DoneReminderRow>(reminderTitled(t), "Done", [] {}));
         }},
        {"notice reminder title",
         [](const std::string& t) {
             return noticePanel(BarNotice::Reminder{uuid(1), t, "", feature::Date{0}});
         }},
        {"notice call application",
         [](const std::string& t) {
             return noticePanel(BarNotice::CallStarted{t, 812});
         }},
        {"notice stopped meeting title",
         [](const std::string& t) {
             return noticePanel(BarNotice::Stopped{StopReason::callEnded, uuid(9)}, {{uuid(9), {t, 60}}});
         }},
        {"invitation sheet inviter", [](const std::string& t) { return invitationSheet(t, "Design"); }},
        {"invitation sheet team", [](const std::string& t) { return invitationSheet("Bia", t); }},
        {"account menu name",
         [](const std::string& t) {
             return own(std::make_unique<AccountMenu>(
                 Person{uuid(3), t, "ana@example.com", 0xC2553A}, [] {}, [] {}, [] {}));
         }},
        {"account menu address",
         [](const std::string& t) {
             return own(std::make_unique<AccountMenu>(
                 Person{uuid(3), "Ana", t, 0xC2553A}, [] {}, [] {}, [] {}));
         }},
        {"root alert (folder name)",
         [](const std::string& t) {
             RootAlert alert;
             alert.kind = RootAlert::Kind::deleteFolder;
             alert.title = QStringLiteral("Delete the %1 folder?").arg(qs(t));
             alert.message = qs(t);
             alert.cancel = QStringLiteral("Cancel");
             return own(std::unique_ptr<QMessageBox>(RootAlerts::makeBox(alert, nullptr, {})));
         }},
        {"message box text and informative text",
         [](const std::string& t) {
             auto box = std::make_unique<QMessageBox>();
             PlainText::setMessage(*box, QStringLiteral("Disconnect %1?").arg(qs(t)), qs(t));
             return own(std::move(box));
         }},
        {"menu entry",
         [](const std::string& t) {
             auto menu = std::make_unique<QMenu>();
             menu->addAction(PlainText::withoutMnemonics(qs(t)));
             return own(std::move(menu));
         }},
    };
}

}  // namespace

TEST(HostileText, EveryViewOfANameOrTitleDrawsItAsWritten) {
    const std::vector<std::string> texts = {
        "<b>x</b>",
        "<img src=\"file:///etc/hostname\">",
        "Tom &amp; Jerry",
        "R&D <a href=\"https://example.com\">click</a>",
        "Update <title> tags",
        std::string(9'990, 'w') + "<b>end</b>",
    };
    for (const auto& [name, make] : views()) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(name + ": " + text.substr(0, 40));
            Shown view = make(text);
            ASSERT_NE(view.root, nullptr);
            view.root->resize(480, 600);
            view.root->ensurePolished();
            QStringList seen;
            EXPECT_TRUE(showsLiterally(*view.root, qs(text), &seen))
                << seen.join(QStringLiteral(" | ")).toStdString();
            // Nothing under the view opens links of its own.
            for (const QLabel* label : view.root->findChildren<QLabel*>()) {
                if (label->text().contains(QStringLiteral("href"))) {
                    EXPECT_FALSE(label->openExternalLinks());
                }
            }
        }
    }
}

TEST(HostileText, TheHelpersKeepEmptyTextsEmptyAndOrdinaryTextsReadable) {
    EXPECT_TRUE(PlainText::toolTip({}).isEmpty());
    EXPECT_EQ(drawnToolTip(PlainText::toolTip(QStringLiteral("Ana Souza"))), QStringLiteral("Ana Souza"));
    EXPECT_EQ(PlainText::withoutMnemonics(QStringLiteral("R&D && Co")), QStringLiteral("R&&D &&&& Co"));
}
