// While alive, every text looked up under the application's context comes back as "‹text›", so a view that
// shows a bare text has bypassed the application's tables.
#pragma once

#include <QCoreApplication>
#include <QTranslator>

class MarkingTranslator : public QTranslator {
  public:
    MarkingTranslator() { QCoreApplication::installTranslator(this); }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
        if (QByteArray(context) != "Pelmoset") return {};
        return QStringLiteral("‹%1›").arg(QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }

    static QString marked(const char* source) { return QStringLiteral("‹%1›").arg(QString::fromUtf8(source)); }
};
