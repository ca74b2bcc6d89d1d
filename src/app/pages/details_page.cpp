// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/details_page.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

#include "app/place.h"
#include "platform/qt/focus_frame.h"
#include "platform/qt/plain_text.h"

namespace quillet {

namespace {
// Shows a file's path, modification date and preamble, and puts off the measuring and text layout
// while the page is behind another. With showing_ false, Place, ShowFileDetails and ShowPreamble
// record the work due in placePending_ and preamblePending_. SetShowing(true) then has
// ApplyPending catch up once, with the latest layout and text.
QLabel* BoldLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    ShowPlain(l);  // the file's name is shown as it is
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}  // namespace

DetailsPage::DetailsPage(QWidget* parent) : QWidget(parent) {
    lblFileName = BoldLabel(this, tr("No file loaded"));
    lblFileName->setObjectName("lblFileName");
    lblLastCaption = BoldLabel(this, tr("Last modified:"));
    lblLast = new QLabel("-", this);
    ShowPlain(lblLast);
    lblLast->setObjectName("lblLast");
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setAccessibleName(tr("Preamble"));
    ShowFocusFrame(txtDesc);
    txtDesc->setReadOnly(true);
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines stay as the preamble breaks them; a long one scrolls sideways.
    txtDesc->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont descFont("Courier New");
    descFont.setPointSizeF(8.25);
    descFont.setStyleHint(QFont::TypeWriter);
    txtDesc->setFont(descFont);
}

void DetailsPage::Place(const MainLayout& l) {
    // Kept even while hidden, since ApplyPending and ShowFileDetails place from it later.
    layout_ = l;
    if (!showing_) {
        placePending_ = true;
        return;
    }
    placePending_ = false;
    PlaceLabel(lblFileName, l.lblFileName);
    PlaceLabel(lblLastCaption, l.lblLastCaption);
    quillet::Place(lblLast, l.lblLast);
    // The bold caption may be wider in the font the platform substitutes than the
    // design allows: the date then starts a little after it rather than over it.
    int captionEnd = lblLastCaption->x() + lblLastCaption->sizeHint().width() +
                     lblLast->fontMetrics().averageCharWidth();
    // With the caption at x 100, 90 wide, and a character width of 7, captionEnd is 197: a date
    // designed at 180 moves to 197, one at 210 stays.
    if (lblLast->x() < captionEnd) {
        lblLast->move(captionEnd, lblLast->y());
    }
    lblLast->resize(std::max(lblLast->width(), lblLast->sizeHint().width()), lblLast->height());
    quillet::Place(txtDesc, l.txtDesc);
}

void DetailsPage::ShowFileDetails(const QString& path, const QString& modified) {
    lblFileName->setText(path);
    lblLast->setText(modified);
    // The labels already hold their new text; only the measuring waits, and ApplyPending runs a
    // full Place for it.
    if (!showing_) {
        placePending_ = true;
        return;
    }
    PlaceLabel(lblFileName, layout_.lblFileName);
    lblLast->resize(std::max(lblLast->width(), lblLast->sizeHint().width()), lblLast->height());
}

void DetailsPage::ShowPreamble(const QString& text) {
    if (!showing_) {
        // A later call replaces the text held, so of several files opened behind, only the last
        // preamble is laid out.
        preamble_ = text;
        preamblePending_ = true;
        return;
    }
    preamblePending_ = false;
    preamble_.clear();
    txtDesc->setPlainText(text);
}

void DetailsPage::SetShowing(bool showing) {
    // Set before ApplyPending, as Place would otherwise find the page hidden and just mark itself
    // pending again.
    showing_ = showing;
    if (showing_) ApplyPending();
}

void DetailsPage::ApplyPending() {
    if (placePending_) Place(layout_);
    if (preamblePending_) {
        preamblePending_ = false;
        txtDesc->setPlainText(preamble_);
        preamble_.clear();
    }
}

void DetailsPage::SetDescFont(const QString& family, int points) {
    QFont f = txtDesc->font();
    f.setFamily(family);
    // Zero or less keeps the present size, which is 8.25 points until one is set.
    if (points > 0) f.setPointSize(points);
    txtDesc->setFont(f);
}

}  // namespace quillet
