// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/library_filters.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStringListModel>
#include <QToolButton>
#include <algorithm>

#include "library/library.h"
#include "library/query_filters.h"
#include "library/search_query.h"
#include "platform/qt/menu_button.h"

namespace quillet {

namespace {

QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Bytes(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QString Joined(const std::vector<std::string>& parts) {
    QString out;
    for (const std::string& p : parts) out += (out.isEmpty() ? "" : ",") + Utf8(p);
    return out;
}

int IndexOf(const QStringList& words, const QString& word) {
    for (int i = 0; i < words.size(); ++i)
        if (words[i].compare(word, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The manual list's box: as wide as its longest choice where the row has room, narrower
// in a narrow window, where its minimum width would push the Kind button off the page.
class ChoiceBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    void SetPreferredWidth(int width) {
        preferred_ = width;
        updateGeometry();
    }
    QSize sizeHint() const override {
        return QLineEdit::sizeHint().expandedTo(QSize(preferred_, 0));
    }

  private:
    int preferred_ = 0;
};

}  // namespace

LibraryFilters::LibraryFilters(QWidget* parent) : QWidget(parent) {
    // Where: a box whose completion is the list, typed to narrow it.
    lblLibraryManual = new QLabel(tr("&Manual:"), this);
    txtLibraryManual = new ChoiceBox(this);
    txtLibraryManual->setObjectName("txtLibraryManual");
    txtLibraryManual->setAccessibleName(tr("Filter by manual"));
    txtLibraryManual->installEventFilter(this);
    lblLibraryManual->setBuddy(txtLibraryManual);
    manualModel_ = new QStringListModel(this);
    manualCompleter_ = new QCompleter(manualModel_, this);
    manualCompleter_->setCompletionMode(QCompleter::PopupCompletion);
    manualCompleter_->setFilterMode(Qt::MatchContains);
    manualCompleter_->setCaseSensitivity(Qt::CaseInsensitive);
    manualCompleter_->setMaxVisibleItems(16);
    txtLibraryManual->setCompleter(manualCompleter_);
    // Each way of choosing gives the same query: a second one changes nothing.
    connect(manualCompleter_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& text) { ChooseManual(text); });
    connect(txtLibraryManual, &QLineEdit::returnPressed, this,
            [this] { ChooseManual(txtLibraryManual->text()); });
    // Left without Enter, the box shows the query's filter again.
    connect(txtLibraryManual, &QLineEdit::editingFinished, this, [this] { ShowQuery(query_); });

    // What: a button with the kinds as a menu, opened at the kind chosen.
    lblLibraryKind = new QLabel(tr("&Kind:"), this);
    cmdLibraryKind = new MenuButton(this);
    cmdLibraryKind->setObjectName("cmdLibraryKind");
    cmdLibraryKind->setAccessibleName(tr("Filter by kind"));
    cmdLibraryKind->setFocusPolicy(Qt::StrongFocus);
    lblLibraryKind->setBuddy(cmdLibraryKind);
    mnuLibraryKind = new QMenu(cmdLibraryKind);
    mnuLibraryKind->setObjectName("mnuLibraryKind");
    kindGroup_ = new QActionGroup(this);
    kindGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<QString, QString> kinds[] = {
        {tr("All kinds"), QString()},    {tr("Index entries"), "kind:index"},
        {tr("Node names"), "kind:node"}, {tr("Text"), "kind:text"},
        {tr("Man pages"), "kind:man"},
    };
    for (const auto& [name, word] : kinds) {
        QAction* a = mnuLibraryKind->addAction(name);
        a->setData(word);
        a->setCheckable(true);
        kindGroup_->addAction(a);
    }
    cmdLibraryKind->setMenu(mnuLibraryKind);
    connect(mnuLibraryKind, &QMenu::aboutToShow, this, [this] {
        if (QAction* a = kindGroup_->checkedAction()) mnuLibraryKind->setActiveAction(a);
    });
    connect(mnuLibraryKind, &QMenu::triggered, this,
            [this](QAction* a) { Choose(kKindWords, a->data().toString()); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblLibraryManual);
    row->addWidget(txtLibraryManual);
    row->addSpacing(6);
    row->addWidget(lblLibraryKind);
    row->addWidget(cmdLibraryKind);
    SetContents(LibraryContents());
    ShowQuery(QString());
}

void LibraryFilters::SetContents(const LibraryContents& contents) {
    if (!manualNames_.isEmpty() && contents.manuals == contents_.manuals &&
        contents.sections == contents_.sections)
        return;
    contents_ = contents;
    manualNames_ = QStringList{tr("All manuals")};
    manualWords_ = QStringList{QString()};
    for (const std::string& m : contents.manuals) {
        manualNames_ << Utf8(m);
        manualWords_ << "manual:" + Utf8(m);
    }
    if (!contents.sections.empty()) {
        manualNames_ << tr("Man pages");
        manualWords_ << "kind:man";
    }
    for (const std::string& s : contents.sections) {
        manualNames_ << tr("Man pages, section %1").arg(Utf8(s));
        manualWords_ << "section:" + Utf8(s);
    }
    manualModel_->setStringList(manualNames_);
    // What is being typed in the box stays.
    if (!(txtLibraryManual->hasFocus() && txtLibraryManual->isModified())) ShowQuery(query_);
    // As wide as the longest choice where there is room, within reason.
    int wide = 0;
    for (const QString& n : manualNames_)
        wide = std::max(wide, txtLibraryManual->fontMetrics().horizontalAdvance(n));
    static_cast<ChoiceBox*>(txtLibraryManual)->SetPreferredWidth(std::clamp(wide + 16, 120, 240));
}

void LibraryFilters::ShowQuery(const QString& query) {
    query_ = query;
    const SearchQuery q = ParseQuery(Bytes(query));
    std::vector<HitKind> kinds = q.kinds;
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());

    // Where: the manuals named, else the sections, else man pages as a group.
    manPagesShown_ = false;
    QString word, shown;
    if (!q.manuals.empty()) {
        word = "manual:" + Joined(q.manuals);
        shown = Joined(q.manuals);
    } else if (!q.sections.empty()) {
        word = "section:" + Joined(q.sections);
        shown = tr("Man pages, section %1").arg(Joined(q.sections));
    } else if (kinds == std::vector<HitKind>{HitKind::Man}) {
        word = "kind:man";
        shown = tr("Man pages");
        manPagesShown_ = true;
    }
    const int where = IndexOf(manualWords_, word);
    txtLibraryManual->setText(where >= 0 ? manualNames_[where] : shown);
    txtLibraryManual->setModified(false);

    // What: one kind, all of them, or the several typed (no item of the menu).
    QStringList names;
    for (QAction* a : kindGroup_->actions()) {
        const QString w = a->data().toString();
        const bool asked =
            kinds.empty() ? w.isEmpty() : std::any_of(kinds.begin(), kinds.end(), [&](HitKind k) {
                return w == QString("kind:") + KindName(k);
            });
        if (asked) names << a->text();
        a->setChecked(asked && kinds.size() <= 1);
    }
    cmdLibraryKind->setText(names.join(tr(", ")));
    cmdLibraryKind->setAccessibleDescription(cmdLibraryKind->text());
}

bool LibraryFilters::eventFilter(QObject* watched, QEvent* event) {
    // Down in the box lists every choice, to be taken by Up, Down and Enter.
    if (watched == txtLibraryManual && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_F4) && !manualCompleter_->popup()->isVisible()) {
            manualCompleter_->setCompletionPrefix(QString());
            manualCompleter_->complete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryFilters::ChooseManual(const QString& text) {
    const QString typed = text.trimmed();
    // The choice typed, else the first one the list narrows to: starting with what is
    // typed, else holding it ("All manuals" is no name to narrow to).
    auto narrowed = [&](bool start) {
        for (int i = 1; i < manualNames_.size(); ++i) {
            const QString& name = manualNames_[i];
            if (start ? name.startsWith(typed, Qt::CaseInsensitive)
                      : name.contains(typed, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    };
    int item = IndexOf(manualNames_, typed);
    if (item < 0 && !typed.isEmpty()) item = narrowed(true);
    if (item < 0 && !typed.isEmpty()) item = narrowed(false);
    QString word;
    if (item >= 0) {
        word = manualWords_[item];
    } else if (!typed.isEmpty()) {
        // A name the list does not hold, a man page's ("ls(1)") say: a filter all the same.
        word = "manual:" + QString(typed).remove(QRegularExpression("\\s"));
    }
    unsigned drop = kManualWords | kSectionWords;
    // Man pages as a group are the kind:man word: another choice here replaces it.
    if (manPagesShown_ || word == "kind:man") drop |= kKindWords;
    Choose(drop, word);
}

void LibraryFilters::Choose(unsigned drop, const QString& word) {
    const QString next = Utf8(WithFilterWords(Bytes(query_), drop, Bytes(word)));
    if (next == query_) {
        ShowQuery(query_);
        return;
    }
    emit chosen(next);
}

}  // namespace quillet
