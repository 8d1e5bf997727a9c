#include "tessaline/view/paste_sources.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocumentFragment>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaline {

QString normalizePastedText(const QString& text) {
    static const QRegularExpression bullets(QStringLiteral("^([ \\t]*)[•‣◦·][ \\t]+"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression blankLines(QStringLiteral("\\n{3,}"));
    QString out = text;
    out.replace(bullets, QStringLiteral("\\1- "));
    out.replace(blankLines, QStringLiteral("\n\n"));
    return out.trimmed();
}

QString plainTextOfHtml(const QString& html) {
    const QString shown = QTextDocumentFragment::fromHtml(html).toPlainText();
    QString out;
    out.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c == QChar(0x00A0)) {
            out += u' ';
        } else if (c == QChar::ObjectReplacementCharacter) {
            // A blank on either side stays, once.
            const bool blankAfter =
                i + 1 < shown.size() && (shown[i + 1] == u' ' || shown[i + 1] == QChar(0x00A0));
            if (blankAfter && out.endsWith(u' ')) ++i;
        } else {
            out += c;
        }
    }
    return out;
}

int countTags(const QString& html, const QString& name, int limit) {
    int count = 0;
    const QString open = u'<' + name;
    for (qsizetype at = html.indexOf(open, 0, Qt::CaseInsensitive); at >= 0 && count < limit;
         at = html.indexOf(open, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + open.size();
        if (after >= html.size()) break;
        const QChar c = html[after];
        if (c == u'>' || c == u'/' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') ++count;
    }
    return count;
}

bool htmlHasStructure(const QString& html) {
    static const QStringList blocks{"ul", "ol", "li",    "h1",         "h2",  "h3", "h4",
                                    "h5", "h6", "table", "blockquote", "pre", "hr"};
    static const QStringList inlines{"strong", "em", "b", "i", "code", "mark", "del", "s", "a", "u"};
    for (const QString& tag : blocks)
        if (countTags(html, tag, 1) > 0) return true;
    if (countTags(html, QStringLiteral("p"), 2) < 2) return false;
    for (const QString& tag : inlines)
        if (countTags(html, tag, 1) > 0) return true;
    return false;
}

bool endsWithTableRow(const QString& text) {
    if (text.endsWith(u'\n')) return false;
    QString last = text.mid(text.lastIndexOf(u'\n') + 1);
    while (!last.isEmpty() && (last.front() == u' ' || last.front() == u'\t')) last.remove(0, 1);
    while (!last.isEmpty() && (last.back() == u' ' || last.back() == u'\t')) last.chop(1);
    return last.size() > 2 && last.startsWith(u'|') && last.endsWith(u'|');
}

std::optional<QString> textFileContents(const QList<QUrl>& urls) {
    static const QStringList extensions{"md", "markdown", "mdown", "mkd", "txt", "text"};
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!extensions.contains(QFileInfo(path).suffix().toLower())) continue;
        // Only a regular file: a FIFO or a device would block the window on open or read. Opening without
        // blocking and checking the opened file leaves no gap for a swap in between.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPastedFileBytes) {
            ::close(fd);
            continue;
        }
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            continue;
        }
        const QByteArray bytes = file.read(kMaxPastedFileBytes + 1);
        if (bytes.size() > kMaxPastedFileBytes) continue;  // it grew since
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError()) text = QString::fromLatin1(bytes);
        return text;
    }
    return std::nullopt;
}

}  // namespace tessaline
