#include "Workspace/TeamView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/FolderCard.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageColumn.hpp"
#include "Design/PageHeader.hpp"
#include "Design/PlainText.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Workspace/TeamMenuButton.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kCardWidth = 198;
constexpr int kCardGap = 13;

constexpr int kDisc = 24;
constexpr int kDiscOverlap = 6;

// A member's disc with a ring of the page colour, so overlapping discs stay apart.
class Disc : public QWidget {
  public:
    Disc(const Member& member, QWidget* parent)
        : QWidget(parent), initials_(QString::fromStdString(member.initials())), color_(member.color) {
        setFixedSize(kDisc, kDisc);
        setToolTip(PlainText::toolTip(QString::fromStdString(member.name)));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(1, 1, 22, 22);
        painter.setPen(QPen(Theme::page.color(), 2));
        painter.setBrush(Theme::colorFromRGB(color_));
        painter.drawEllipse(circle);
        painter.setPen(Qt::white);
        painter.setFont(Theme::systemFont(9, QFont::DemiBold));
        painter.drawText(circle, Qt::AlignCenter, initials_);
    }

  private:
    QString initials_;
    std::uint32_t color_;
};

// A folder card as a plain button.
class CardButton : public QAbstractButton {
  public:
    CardButton(const Folder& folder, int count, QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::TabFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* card = new FolderCard(QString::fromStdString(folder.name), folder.color, count, this);
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(card);
        setFixedSize(kCardWidth, card->sizeHint().height());
    }

  protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

// The team's people as a row of discs, each over the one before it by six points. Placed by hand: a box
// layout takes a negative spacing for the style's own.
class DiscRow : public QWidget {
  public:
    explicit DiscRow(QWidget* parent) : QWidget(parent) {
        setFixedSize(0, kDisc);
        Accessibility::apply(this, AccessibilityID::folderPeople, QString());
    }

    void render(const std::vector<Member>& members) {
        if (members == shown_) return;
        shown_ = members;
        for (QWidget* disc : discs_) {
            disc->hide();
            disc->deleteLater();
        }
        discs_.clear();
        QStringList names;
        int x = 0;
        for (const Member& member : members) {
            auto* disc = new Disc(member, this);
            disc->move(x, 0);
            disc->show();
            discs_.push_back(disc);
            x += kDisc - kDiscOverlap;
            names << QString::fromStdString(member.name);
        }
        // Later discs are drawn over earlier ones, as the children's order stacks them.
        setFixedSize(members.empty() ? 0 : x + kDiscOverlap, kDisc);
        Accessibility::apply(this, AccessibilityID::folderPeople, names.join(QStringLiteral(", ")));
    }

  private:
    std::vector<Member> shown_;
    std::vector<QWidget*> discs_;
};

QString TeamView::countsLine(const Team& team, std::int64_t notes, bool peopleLoaded) {
    const int n = static_cast<int>(notes);
    if (team.isPersonal) return Texts::tr("Personal · %n notes", nullptr, n);
    if (peopleLoaded) {
        //: %1 is the count of people ("2 people", "1 person"); the plural form is of the notes.
        return Texts::tr("Team · %1 · %n notes", nullptr, n)
            .arg(Texts::tr("%n people", nullptr, static_cast<int>(team.members.size())));
    }
    return Texts::tr("Team · %n notes", nullptr, n);
}

TeamView::TeamView(TeamPageActions actions, MeetingSections::Environment environment,
                   std::shared_ptr<MenuPresenter> presenter, QWidget* parent)
    : QWidget(parent), openFolder_(std::move(actions.openFolder)) {
    setObjectName(QStringLiteral("TeamView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The screen as one container; the root names the page itself by its slot.
    auto* screen = new QWidget(this);
    outer->addWidget(screen);
    Accessibility::apply(screen, AccessibilityID::teamScreen);
    auto* page = new QVBoxLayout(screen);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new PageBar(screen);
    people_ = new DiscRow(bar);
    bar->addTrailing(people_);
    menu_ = new TeamMenuButton(std::move(actions.toggleMenu), std::move(actions.dismissMenu),
                               std::move(presenter), bar);
    Accessibility::apply(menu_, AccessibilityID::teamScreenMenu, QString::fromStdString(Texts::localized("More")));
    bar->addTrailing(menu_);
    newNote_ = new NewNoteControl(std::move(actions.newNote), false, bar);
    bar->addTrailing(newNote_);
    page->addWidget(bar);

    QWidget* column = addPageColumn(page, screen, {32, 16, 32, 0}, 640);
    auto* document = new QVBoxLayout(column);
    document->setContentsMargins(0, 0, 0, 0);
    document->setSpacing(12);
    auto* top = new QWidget(column);
    auto* stack = new QVBoxLayout(top);
    stack->setContentsMargins(0, 0, 0, 28);
    stack->setSpacing(26);
    header_ = new PageHeader({}, {}, top);
    stack->addWidget(header_);
    folders_ = new QWidget(top);
    auto* folderStack = new QVBoxLayout(folders_);
    folderStack->setContentsMargins(10, 0, 10, 0);
    folderStack->setSpacing(10);
    folderStack->addWidget(ThemeLabel::eyebrow(QString::fromStdString(Texts::localized("Folders")),
                                               Theme::inkSecondary, folders_));
    auto* gridHolder = new QWidget(folders_);
    grid_ = new QGridLayout(gridHolder);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(kCardGap);
    grid_->setVerticalSpacing(kCardGap);
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The columns follow the width the holder is given.
    gridHolder->installEventFilter(this);
    folderStack->addWidget(gridHolder);
    stack->addWidget(folders_);
    folders_->hide();  // until the team has a folder
    document->addWidget(top);
    sections_ = new MeetingSections(std::move(actions.meetings), std::move(environment), column);
    document->addWidget(sections_);
    document->addStretch();
}

void TeamView::render(const TeamPageModel& model) {
    people_->render(model.team.members);
    header_->titleLabel()->setText(QString::fromStdString(model.team.name));
    header_->eyebrowLabel()->setText(
        countsLine(model.team, static_cast<std::int64_t>(model.meetings.size()), model.peopleLoaded));
    menu_->render(model.menuOpen, model.menuItems);
    newNote_->button()->render({}, model.newNoteEnabled);
    // The cards are made again only when what they show changed, not on every hover of a row.
    if (model.folders != shownCards_) {
        shownCards_ = model.folders;
        for (QWidget* card : cards_) card->deleteLater();
        cards_.clear();
        for (const auto& [folder, count] : model.folders) {
            auto* card = new CardButton(folder, count, grid_->parentWidget());
            Accessibility::apply(card, QStringLiteral("teamFolderCard.") + Accessibility::uuidText(folder.id),
                                 QString::fromStdString(folder.name));
            connect(card, &QAbstractButton::clicked, this, [this, id = folder.id] { openFolder_(id); });
            cards_.push_back(card);
        }
        folders_->setVisible(!cards_.empty());
        columns_ = 0;
        placeCards();
    }
    sections_->render(model.rows, model.meetings, {true, false});
}

bool TeamView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == grid_->parentWidget()) placeCards();
    return QWidget::eventFilter(watched, event);
}

// As many 198-point columns as fit, 13 points apart.
void TeamView::placeCards() {
    const int width = std::max(grid_->parentWidget()->width(), kCardWidth);
    const int columns = std::max(1, (width + kCardGap) / (kCardWidth + kCardGap));
    if (columns == columns_) return;
    columns_ = columns;
    for (QWidget* card : cards_) grid_->removeWidget(card);
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        grid_->addWidget(cards_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
}
