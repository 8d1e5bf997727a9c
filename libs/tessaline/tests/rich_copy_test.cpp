// Rich copy: the flavours in order and what each holds.
#include "support.hpp"

#include "tessaline/rich_copy.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

TEST(RichCopy, WritesTheFlavoursInOrder) {
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), "stale");
    writeRichCopy(QStringLiteral("See [[Name]]\n\n- [x] done\n\n---"),
                  QStringLiteral("See [[Name|id]]\n\n- [x] done\n\n---"), mime, {}, {}, {});
    EXPECT_EQ(mime.formats(),
              (QStringList{QStringLiteral("text/plain"), QStringLiteral("dev.tessaline.raw-markdown"),
                           QStringLiteral("text/html")}));
    EXPECT_EQ(mime.data(QStringLiteral("text/plain")), "See [[Name]]\n\n- [x] done\n\n---");
    EXPECT_EQ(mime.data(kRawMarkdownMimeType), "See [[Name|id]]\n\n- [x] done\n\n---");
    EXPECT_EQ(
        QString::fromUtf8(mime.data(QStringLiteral("text/html"))),
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p>See Name\n</p>\n<ul>\n<li><input "
                       "type=\"checkbox\" checked disabled> done</li>\n</ul>\n<hr></body></html>"));
}

TEST(RichCopy, RawMarkdownDefaultsToTheText) {
    QMimeData mime;
    writeRichCopy(QStringLiteral("*é*"), std::nullopt, mime, {}, {}, {});
    EXPECT_EQ(mime.data(kRawMarkdownMimeType), mime.data(QStringLiteral("text/plain")));
    EXPECT_TRUE(mime.data(QStringLiteral("text/html")).contains("<em>\xc3\xa9</em>"));
}

}  // namespace
}  // namespace tessaline
