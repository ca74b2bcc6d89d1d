// The Details page: the file's name, its last modification and its preamble.
#pragma once

#include <QWidget>
#include <string>

#include "app/layout.h"

class QLabel;
class QPlainTextEdit;

namespace quillet {

class DetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit DetailsPage(QWidget* parent);
    void Place(const MainLayout& layout);
    void ShowFileDetails(const QString& path, const QString& modified);
    void ShowPreamble(const QString& text);
    void SetDescFont(const QString& family, int points);

private:
    MainLayout layout_;
    QLabel* lblFileName = nullptr;
    QLabel* lblLastCaption = nullptr;
    QLabel* lblLast = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
};

}  // namespace quillet
