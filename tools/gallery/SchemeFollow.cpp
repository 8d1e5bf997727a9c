#include "SchemeFollow.hpp"

#include "Design/Appearance.hpp"

#include <tessaline/view/markdown_text_view.hpp>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace gallery {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A session bus of this run's own with the portal stand-in on it: switching its scheme reaches no other
// process. Both programs are stopped by their process handles.
class PortalBus {
  public:
    ~PortalBus() {
        if (connected_) QDBusConnection::disconnectFromBus(QStringLiteral("gallery-portal"));
        for (QProcess* p : {&portal_, &daemon_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    bool start(const QString& templatePath) {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) return false;
        const QString address = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
        if (address.isEmpty()) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        portal_.setProcessEnvironment(env);
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        portal_.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                               templatePath});
        if (!portal_.waitForStarted(5000)) return false;
        bus_ = QDBusConnection::connectToBus(address, QStringLiteral("gallery-portal"));
        connected_ = true;
        if (!bus_.isConnected()) return false;
        QElapsedTimer waited;
        waited.start();
        while (!bus_.interface()->isServiceRegistered(kPortal)) {
            if (waited.elapsed() > 10000 || portal_.state() == QProcess::NotRunning) return false;
            QThread::msleep(20);
        }
        return true;
    }

    QDBusConnection& bus() { return bus_; }

    bool setScheme(ColorScheme scheme) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetSetting"));
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
             << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme == ColorScheme::dark ? 1u : 2u)));
        return bus_.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

  private:
    QProcess daemon_;
    QProcess portal_;
    QDBusConnection bus_{QString()};
    bool connected_ = false;
};

// Counts what a turn of the event loop delivered that moves or reshapes widgets: while a turn still has
// any, the layouts have not settled (a column passes a new height up one level per turn).
class GeometryWatch : public QObject {
  public:
    GeometryWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~GeometryWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int take() { return std::exchange(count_, 0); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::LayoutRequest:
            case QEvent::Resize:
            case QEvent::Move:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Polish:
            case QEvent::PolishRequest:
            case QEvent::StyleChange:
            case QEvent::FontChange:
            case QEvent::ContentsRectChange:
                if (watched->isWidgetType()) ++count_;
                break;
            default:
                break;
        }
        return false;
    }

  private:
    int count_ = 0;
};

// Turns of the event loop until one moves nothing and no editor has paragraphs left to lay out; then the
// editors' spelling is checked at once, as its idle pass would after a quarter of a second, so that a stage
// made now and one made a while ago show the same marks. The limit only stops a view that never settles
// (which the comparison then reports).
void settle(QWidget& stage) {
    constexpr int kMostTurns = 200;
    GeometryWatch watch;
    // Asked again each turn: a view that renders again may replace its editors.
    const auto editors = [&stage] { return stage.findChildren<tessaline::MarkdownTextView*>(); };
    for (int turn = 0; turn < kMostTurns; ++turn) {
        QCoreApplication::processEvents();
        const auto shown = editors();
        const bool laying = std::any_of(shown.begin(), shown.end(), [](tessaline::MarkdownTextView* editor) {
            return editor->textLayout().hasPending();
        });
        if (watch.take() == 0 && !laying) break;
    }
    for (tessaline::MarkdownTextView* editor : editors()) editor->checkSpellingNow();
    QCoreApplication::processEvents();
}

// The portal's change, as the application hears it: its SettingChanged reaches the appearance.
bool switchTo(PortalBus& portal, const Appearance& appearance, ColorScheme scheme) {
    if (!portal.setScheme(scheme)) return false;
    QElapsedTimer waited;
    waited.start();
    while (appearance.scheme() != scheme || Appearance::current() != scheme) {
        if (waited.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QImage picture(QWidget& stage) {
    settle(stage);
    return stage.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool differ(QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
           std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2;
}

// Pixels whose colour differs by more than a rounding step, outside `moving`.
int differences(const QImage& a, const QImage& b, const QImage& moving = QImage()) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((moving.isNull() || qAlpha(moving.pixel(x, y)) == 0) && differ(a.pixel(x, y), b.pixel(x, y)))
                ++count;
    return count;
}

// What changes on its own between pictures made at different moments (a spinner turning), a pixel around it
// too: not the scheme's to explain.
QImage movingPixels(const std::vector<QImage>& pictures) {
    const QImage& first = pictures.front();
    QImage moving(first.size(), QImage::Format_ARGB32);
    moving.fill(Qt::transparent);
    for (const QImage& other : pictures) {
        if (other.size() != first.size()) continue;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x) {
                if (!differ(first.pixel(x, y), other.pixel(x, y))) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (moving.rect().contains(x + dx, y + dy))
                            moving.setPixel(x + dx, y + dy, qRgba(0, 0, 0, 255));
            }
    }
    return moving;
}

const char* word(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? "dark" : "light";
}

}  // namespace

int followScheme(const std::vector<StagedPicture>& pictures, const QDir& out) {
    const QString templatePath = qEnvironmentVariable("PELMOSET_PORTAL_TEMPLATE");
    if (templatePath.isEmpty()) return -1;
    PortalBus portal;
    if (!portal.start(templatePath)) {
        std::fprintf(stderr, "pelmoset-gallery: the portal stand-in did not start\n");
        return -1;
    }
    Appearance::setOverride(std::nullopt);
    Appearance appearance(portal.bus());
    Appearance::install(&appearance);
    int failed = 0;
    const auto fail = [] {
        std::fprintf(stderr, "pelmoset-gallery: the portal's change did not arrive\n");
        return 1;
    };
    for (const StagedPicture& staged : pictures) {
        QImage fresh[2];
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            if (!switchTo(portal, appearance, scheme)) return failed + fail();
            std::unique_ptr<QWidget> made = staged.make();
            fresh[static_cast<int>(scheme)] = picture(*made);
        }
        // Made in the light scheme, then to dark and back.
        if (!switchTo(portal, appearance, ColorScheme::light)) return failed + fail();
        std::unique_ptr<QWidget> stage = staged.make();
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            if (!switchTo(portal, appearance, scheme)) return failed + fail();
            QImage& expected = fresh[static_cast<int>(scheme)];
            QImage live = picture(*stage);
            int off = differences(live, expected);
            // A clock shown in both (a recording's running time) may have ticked in between: the fresh
            // picture is made again beside the live one, with the live stage hidden as it was then. What
            // moves by itself between pictures of either (a spinner) is left out.
            std::vector<QImage> made{expected};
            std::vector<QImage> shown{live};
            for (int attempt = 0; off != 0 && attempt < 3; ++attempt) {
                QThread::msleep(120);
                stage->hide();
                {
                    std::unique_ptr<QWidget> again = staged.make();
                    expected = picture(*again);
                }
                made.push_back(expected);
                stage->show();
                live = picture(*stage);
                shown.push_back(live);
                off = differences(live, expected);
            }
            if (off != 0) {
                QImage moving = movingPixels(made);
                const QImage alsoMoving = movingPixels(shown);
                QPainter(&moving).drawImage(0, 0, alsoMoving);
                off = differences(live, expected, moving);
            }
            if (off == 0) continue;
            ++failed;
            const QString base =
                out.filePath(QStringLiteral("%1.to-%2").arg(staged.name, QString::fromLatin1(word(scheme))));
            QDir().mkpath(QFileInfo(base).absolutePath());
            live.save(base + QStringLiteral(".live.png"));
            expected.save(base + QStringLiteral(".fresh.png"));
            std::fprintf(
                stderr,
                "pelmoset-gallery: %s switched to %s differs from one made in it: %d pixels (%s.*.png)\n",
                qPrintable(staged.name), word(scheme), off, qPrintable(base));
        }
    }
    std::printf("%zu pictures switched both ways, %d did not follow\n", pictures.size(), failed);
    return failed;
}

}  // namespace gallery
