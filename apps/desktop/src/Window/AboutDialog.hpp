// Help › About: the product, this build's version, and the licences of the fonts and libraries it ships
// with or links.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    struct Credit {
        QString name;
        QString licence;
    };

    explicit AboutDialog(QWidget* parent = nullptr);

    // The bundled fonts, then the libraries, each with its licence.
    static const std::vector<Credit>& fonts();
    static const std::vector<Credit>& libraries();
};
