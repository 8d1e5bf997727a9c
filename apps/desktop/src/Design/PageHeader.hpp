// The two-line heading of full pages: a small upper-case eyebrow over a large serif title that wraps.
#pragma once

#include <QWidget>

class ThemeLabel;

class PageHeader : public QWidget {
    Q_OBJECT
  public:
    PageHeader(const QString& eyebrow, const QString& title, QWidget* parent = nullptr);

    ThemeLabel* eyebrowLabel() const { return eyebrow_; }
    ThemeLabel* titleLabel() const { return title_; }

  private:
    ThemeLabel* eyebrow_;
    ThemeLabel* title_;
};
