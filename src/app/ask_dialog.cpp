// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ask_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "platform/qt/plain_text.h"

namespace quillet {

namespace {
// The longest beginning all the texts share, compared without regard to case.
QString CommonPrefix(const QStringList& texts) {
    if (texts.isEmpty()) return QString();
    QString common = texts.front();
    for (const QString& c : texts) {
        int n = 0;
        while (n < common.size() && n < c.size() && common[n].toLower() == c[n].toLower()) ++n;
        common.truncate(n);
    }
    return common;
}
}  // namespace

AskDialog::AskDialog(QWidget* parent, const QString& prompt, QStringList choices,
                     QStringList manuals, NodeLister nodesOf)
    : QDialog(parent),
      choices_(std::move(choices)),
      manuals_(std::move(manuals)),
      nodesOf_(std::move(nodesOf)) {
    setObjectName("frmAsk");
    setWindowTitle("Quillet");
    auto* layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(prompt, this);
    ShowPlain(lblPrompt);
    txtAnswer = new QLineEdit(this);
    txtAnswer->setObjectName("txtAnswer");
    lblPrompt->setBuddy(txtAnswer);
    layout->addWidget(lblPrompt);
    layout->addWidget(txtAnswer);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    model_ = new QStringListModel(choices_, this);
    completer_ = new QCompleter(model_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setFilterMode(Qt::MatchStartsWith);
    completer_->setMaxVisibleItems(12);
    txtAnswer->setCompleter(completer_);
    txtAnswer->installEventFilter(this);
    // The completer hands the keys its list gets straight to the field's own handler,
    // past the field's filters; Tab must complete there too, never leave the field.
    completer_->popup()->installEventFilter(this);
    connect(txtAnswer, &QLineEdit::textEdited, this, [this](const QString& t) { Retarget(t); });
    // One Enter answers, also while the list is open (the popup hands the key on).
    connect(txtAnswer, &QLineEdit::returnPressed, this, &QDialog::accept);
    resize(std::max(420, sizeHint().width()), sizeHint().height());
}

void AskDialog::Retarget(const QString& text) {
    // "(" begins a manual's name until its ")" is typed; after it come that manual's nodes.
    Listing listing = Listing::Choices;
    QString manual;
    if (!manuals_.isEmpty() && text.startsWith('(')) {
        int close = text.indexOf(')');
        if (close < 0) {
            listing = Listing::Manuals;
        } else if (nodesOf_) {
            listing = Listing::ManualNodes;
            manual = text.mid(1, close - 1).trimmed();
        }
    }
    bool refill = listing != listing_;
    if (listing == Listing::ManualNodes && manual.compare(nodesManual_, Qt::CaseInsensitive) != 0) {
        nodesManual_ = manual;
        manualNodes_.clear();
        for (const QString& n : nodesOf_(manual)) manualNodes_ << "(" + manual + ")" + n;
        refill = true;
    }
    if (!refill) return;
    listing_ = listing;
    model_->setStringList(Current());
    completer_->setCompletionPrefix(text);
    if (!text.isEmpty()) completer_->complete();
}

const QStringList& AskDialog::Current() const {
    switch (listing_) {
        case Listing::Manuals:
            return manuals_;
        case Listing::ManualNodes:
            return manualNodes_;
        default:
            return choices_;
    }
}

QStringList AskDialog::Offered() const {
    QStringList out;
    const QString t = txtAnswer->text();
    for (const QString& c : Current()) {
        if (c.startsWith(t, Qt::CaseInsensitive)) out << c;
    }
    return out;
}

QString AskDialog::Answer() const {
    QString t = txtAnswer->text();
    if (t.isEmpty()) return t;
    const QStringList& all = Current();
    if (all.contains(t)) return t;
    QAbstractItemView* popup = completer_->popup();
    if (popup && popup->isVisible() && popup->currentIndex().isValid()) {
        return popup->currentIndex().data().toString();
    }
    QStringList offered = Offered();
    for (const QString& c : offered) {
        if (c.compare(t, Qt::CaseInsensitive) == 0) return c;
    }
    if (offered.size() == 1) return offered.front();
    // As far as the choices agree; when that is a choice itself it is the answer
    // ("sort inv" is "sort invocation" beside "sort invocation-Footnote-1").
    QString common = CommonPrefix(offered);
    for (const QString& c : offered) {
        if (c.size() == common.size()) return c;
    }
    return t;
}

void AskDialog::CompleteByTab() {
    QStringList offered = Offered();
    if (offered.isEmpty()) return;
    QString common = offered.size() == 1 ? offered.front() : CommonPrefix(offered);
    QAbstractItemView* popup = completer_->popup();
    if (common.size() > txtAnswer->text().size()) {
        // As far as the choices agree, as in a shell.
        txtAnswer->setText(common);
        Retarget(common);
        completer_->setCompletionPrefix(common);
        if (popup->isVisible()) completer_->complete();
        return;
    }
    // Nothing to add: the choices are shown, and a further Tab moves down them.
    if (popup->isVisible()) {
        int row = popup->currentIndex().isValid() ? popup->currentIndex().row() + 1 : 0;
        popup->setCurrentIndex(completer_->completionModel()->index(
            row % std::max(1, completer_->completionCount()), 0));
        return;
    }
    ShowChoices(false);
}

void AskDialog::ShowChoices(bool up) {
    completer_->setCompletionPrefix(txtAnswer->text());
    if (completer_->completionCount() == 0) return;
    completer_->complete();
    QAbstractItemView* popup = completer_->popup();
    popup->setCurrentIndex(
        completer_->completionModel()->index(up ? completer_->completionCount() - 1 : 0, 0));
}

bool AskDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress ||
        (watched != txtAnswer && watched != completer_->popup()))
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Tab && !(k->modifiers() & ~Qt::KeypadModifier)) {
        CompleteByTab();
        return true;
    }
    // Up and Down open the list from the field; in the list they move as usual.
    if (watched == txtAnswer && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) &&
        !completer_->popup()->isVisible()) {
        ShowChoices(k->key() == Qt::Key_Up);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// While a question is open, what the reader types at the window behind it goes into the
// answer, and clicks there do nothing. The window is not blocked the way a modal
// dialog blocks it: a window manager hands the focus to a new window some time after
// it shows, and keys typed meanwhile ("gsort inv" typed at once) would be lost.
class TypeAhead : public QObject {
  public:
    TypeAhead(QWidget* behind, AskDialog& d) : behind_(behind), d_(d) {
        qApp->installEventFilter(this);
    }
    ~TypeAhead() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !behind_ || w->window() != behind_) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* k = static_cast<QKeyEvent*>(event);
                QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
                               static_cast<ushort>(k->count()));
                QApplication::sendEvent(d_.Edit(), &copy);
                return true;
            }
            case QEvent::ShortcutOverride:
                event->accept();  // no window command runs while the question is open
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            default:
                return false;
        }
    }

  private:
    QPointer<QWidget> behind_;
    AskDialog& d_;
};

}  // namespace

QString Ask(QWidget* parent, const QString& prompt, const QStringList& choices,
            const QStringList& manuals, const AskHand& hand, const QString& answer,
            const NodeLister& nodesOf) {
    AskDialog d(parent, prompt, choices, manuals, nodesOf);
    d.Edit()->setText(answer);
    d.Edit()->selectAll();
    bool ok = false;
    if (hand) {
        ok = hand(d);
    } else {
        TypeAhead typing(parent ? parent->window() : nullptr, d);
        QEventLoop loop;
        QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
        d.setModal(false);
        d.show();
        d.activateWindow();
        d.Edit()->setFocus();
        loop.exec();
        ok = d.result() == QDialog::Accepted;
    }
    return ok ? d.Answer() : QString();
}

}  // namespace quillet
