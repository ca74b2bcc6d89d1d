// SPDX-License-Identifier: GPL-3.0-or-later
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

    // The pages lie on one another: this one measures its labels and lays out the
    // preamble when it is in front, not for every file opened while it is behind.
    void SetShowing(bool showing);

  private:
    void ApplyPending();
    MainLayout layout_;
    bool showing_ = false;
    bool placePending_ = false;
    bool preamblePending_ = false;
    QString preamble_;
    QLabel* lblFileName = nullptr;
    QLabel* lblLastCaption = nullptr;
    QLabel* lblLast = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
};

}  // namespace quillet
