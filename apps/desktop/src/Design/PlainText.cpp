#include "Design/PlainText.hpp"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace PlainText {

QString toolTip(const QString& text) {
    if (text.isEmpty()) return {};
    // A tip is a few lines: a text from a server of any length gives its start.
    constexpr qsizetype kLongest = 1000;
    if (text.size() > kLongest) {
        qsizetype cut = kLongest;
        if (text.at(cut - 1).isHighSurrogate()) --cut;
        return Qt::convertFromPlainText(text.left(cut) + QChar(0x2026), Qt::WhiteSpaceNormal);
    }
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString withoutMnemonics(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

void setMessage(QMessageBox& box, const QString& text, const QString& informative) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informative);
    // The box makes its informative label on first use, with automatic format and external links on.
    QLabel* main = labelShowing(box, text);
    if (QLabel* label = labelShowing(box, informative, main)) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    // A plain main text is not wrapped by the box; long names wrap as the informative text does.
    if (main) {
        main->setWordWrap(true);
        main->setOpenExternalLinks(false);
    }
}

QLabel* labelShowing(const QMessageBox& box, const QString& shown, const QLabel* besides) {
    if (shown.isEmpty()) return nullptr;
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label != besides && label->text() == shown) return label;
    return nullptr;
}

}  // namespace PlainText
