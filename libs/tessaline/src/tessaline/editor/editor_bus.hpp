// The process-wide bus between a host and its editors: requests and announcements by name, with a user-info
// map. Editors subscribe to the names their configuration sets; a name left unset is neither observed nor
// posted.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tessaline {

struct EditorNotification {
    QString name;
    const void* object = nullptr;  // the sender, when it names itself (an editor's buffer); else none
    QVariantMap userInfo;
};

class EditorBus : public QObject {
    Q_OBJECT
  public:
    static EditorBus& shared();

    void post(const QString& name, const QVariantMap& userInfo = {}, const void* object = nullptr);
    // Calls `handler` for every notification of `name` while `context` lives (or until disconnected).
    QMetaObject::Connection subscribe(const QString& name, QObject* context,
                                      std::function<void(const EditorNotification&)> handler);

  signals:
    void posted(const tessaline::EditorNotification& notification);
};

// The names of one editor's bus, each optional.
struct EditorBusNames {
    std::optional<QString> applyBoldRequest, applyItalicRequest, applyHeadingRequest, applyHighlightRequest,
        applyStrikethroughRequest, applyInlineCodeRequest, applyBlockquoteRequest, applyUnorderedListRequest,
        applyOrderedListRequest, applyLinkRequest, applyCodeBlockRequest, applyHorizontalRuleRequest,
        applyImageRequest, selectionBoldDidChange, selectionItalicDidChange, selectionHighlightDidChange,
        findScrollToRange, findClearHighlights, findQuery, findResults, replaceCurrent, replaceAll;
};

}  // namespace tessaline
