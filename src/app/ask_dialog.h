// SPDX-License-Identifier: GPL-3.0-or-later
// A question with one line of answer, whose answer completes from a list as it is typed:
// node names for Jump to node, this node's menu entries and cross-references, index
// entries. After "(" the list becomes the manuals on the Info path, and after "(manual)"
// that manual's node names. Tab completes as far as the choices agree; a Tab that can add
// nothing shows the choices, Up and Down move in them and Enter takes one.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;

namespace quillet {

// The node names of a manual named in a question ("coreutils" for "(coreutils)").
using NodeLister = std::function<QStringList(const QString& manual)>;

class AskDialog : public QDialog {
    Q_OBJECT
  public:
    AskDialog(QWidget* parent, const QString& prompt, QStringList choices, QStringList manuals = {},
              NodeLister nodesOf = {});

    QLineEdit* Edit() const { return txtAnswer; }
    QCompleter* Completer() const { return completer_; }
    // The choices the completer offers for the text typed so far, in list order.
    QStringList Offered() const;
    // The answer as typed, or the one choice it stands for: a text that is no choice
    // but begins (without regard to case) exactly one of them, or the popup's current row.
    QString Answer() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Retarget(const QString& text);
    const QStringList& Current() const;
    void CompleteByTab();
    void ShowChoices(bool up);
    QLabel* lblPrompt = nullptr;
    QLineEdit* txtAnswer = nullptr;
    QCompleter* completer_ = nullptr;
    QStringListModel* model_ = nullptr;
    QStringList choices_;
    QStringList manuals_;  // "(name)" each
    NodeLister nodesOf_;
    enum class Listing { Choices, Manuals, ManualNodes } listing_ = Listing::Choices;
    QString nodesManual_;      // whose node names `manualNodes_` holds ("" for none yet)
    QStringList manualNodes_;  // "(manual)node" each
};

// Shows the dialog and answers what the reader chose ("" when cancelled). A test may
// put its own hand in place of the modal loop.
using AskHand = std::function<bool(AskDialog&)>;
// `answer` is the answer offered, selected so that typing replaces it.
QString Ask(QWidget* parent, const QString& prompt, const QStringList& choices,
            const QStringList& manuals, const AskHand& hand, const QString& answer = QString(),
            const NodeLister& nodesOf = {});

}  // namespace quillet
