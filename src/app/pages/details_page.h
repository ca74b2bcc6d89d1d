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

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The page is behind the Document page at start: its labels are measured and its
    // preamble laid out when it is first shown, not for every file opened unseen.
    void ApplyPending();
    MainLayout layout_;
    bool placePending_ = false;
    bool preamblePending_ = false;
    QString preamble_;
    QLabel* lblFileName = nullptr;
    QLabel* lblLastCaption = nullptr;
    QLabel* lblLast = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
};

}  // namespace quillet
