// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/library_filters.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "library/library.h"
#include "library/query_filters.h"
#include "library/search_query.h"

namespace quillet {

namespace {

// An item's filter word: "manual:sed", "section:1", "kind:man"; "" for no filter.
constexpr int kWordRole = Qt::UserRole;
// The kind list's item for several kinds typed at once, shown while the query asks so.
const char* const kSeveralKinds = "*";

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

}  // namespace

LibraryFilters::LibraryFilters(QWidget* parent) : QWidget(parent) {
    lblLibraryManual = new QLabel(tr("&Manual:"), this);
    cboLibraryManual = new QComboBox(this);
    cboLibraryManual->setObjectName("cboLibraryManual");
    cboLibraryManual->setAccessibleName(tr("Filter by manual"));
    // Typed to narrow: the list shows the names holding what is typed.
    cboLibraryManual->setEditable(true);
    cboLibraryManual->setInsertPolicy(QComboBox::NoInsert);
    cboLibraryManual->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboLibraryManual->setMinimumContentsLength(16);
    QCompleter* names = cboLibraryManual->completer();
    names->setCompletionMode(QCompleter::PopupCompletion);
    names->setFilterMode(Qt::MatchContains);
    names->setCaseSensitivity(Qt::CaseInsensitive);
    lblLibraryManual->setBuddy(cboLibraryManual);

    lblLibraryKind = new QLabel(tr("&Kind:"), this);
    cboLibraryKind = new QComboBox(this);
    cboLibraryKind->setObjectName("cboLibraryKind");
    cboLibraryKind->setAccessibleName(tr("Filter by kind"));
    cboLibraryKind->addItem(tr("All kinds"), QString());
    cboLibraryKind->addItem(tr("Index entries"), QString("kind:index"));
    cboLibraryKind->addItem(tr("Node names"), QString("kind:node"));
    cboLibraryKind->addItem(tr("Text"), QString("kind:text"));
    cboLibraryKind->addItem(tr("Man pages"), QString("kind:man"));
    lblLibraryKind->setBuddy(cboLibraryKind);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblLibraryManual);
    row->addWidget(cboLibraryManual);
    row->addSpacing(6);
    row->addWidget(lblLibraryKind);
    row->addWidget(cboLibraryKind);

    // Each way of choosing gives the same query: a second one changes nothing.
    connect(cboLibraryManual, &QComboBox::activated, this,
            [this](int i) { ChooseManual(cboLibraryManual->itemText(i)); });
    connect(names, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& text) { ChooseManual(text); });
    QLineEdit* box = cboLibraryManual->lineEdit();
    connect(box, &QLineEdit::returnPressed, this, [this, box] { ChooseManual(box->text()); });
    // Left without Enter, the box shows the query's filter again.
    connect(box, &QLineEdit::editingFinished, this, [this] { ShowQuery(query_); });
    connect(cboLibraryKind, &QComboBox::activated, this, [this](int i) { ChooseKind(i); });
    SetContents(LibraryContents());
}

void LibraryFilters::SetContents(const LibraryContents& contents) {
    if (cboLibraryManual->count() > 0 && contents.manuals == contents_.manuals &&
        contents.sections == contents_.sections)
        return;
    contents_ = contents;
    QLineEdit* box = cboLibraryManual->lineEdit();
    const bool typing = box->hasFocus() && box->isModified();
    const QString typed = box->text();
    cboLibraryManual->clear();
    cboLibraryManual->addItem(tr("All manuals"), QString());
    for (const std::string& m : contents.manuals)
        cboLibraryManual->addItem(Utf8(m), "manual:" + Utf8(m));
    if (!contents.sections.empty()) cboLibraryManual->addItem(tr("Man pages"), QString("kind:man"));
    for (const std::string& s : contents.sections)
        cboLibraryManual->addItem(tr("Man pages, section %1").arg(Utf8(s)), "section:" + Utf8(s));
    ShowQuery(query_);
    if (typing) {
        box->setText(typed);
        box->setModified(true);
    }
}

int LibraryFilters::ItemOf(QComboBox* box, const QString& word) {
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i, kWordRole).toString().compare(word, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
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
    const int where = ItemOf(cboLibraryManual, word);
    cboLibraryManual->setCurrentIndex(where);
    if (where < 0) cboLibraryManual->setEditText(shown);
    cboLibraryManual->lineEdit()->setModified(false);

    // What: one kind, all of them, or the several typed.
    const int several = ItemOf(cboLibraryKind, kSeveralKinds);
    if (several >= 0) cboLibraryKind->removeItem(several);
    if (kinds.size() <= 1) {
        cboLibraryKind->setCurrentIndex(
            std::max(ItemOf(cboLibraryKind,
                            kinds.empty() ? QString() : QString("kind:") + KindName(kinds.front())),
                     0));
        return;
    }
    QStringList names;
    for (HitKind k : kinds)
        names << cboLibraryKind->itemText(ItemOf(cboLibraryKind, QString("kind:") + KindName(k)));
    cboLibraryKind->addItem(names.join(tr(", ")), QString(kSeveralKinds));
    cboLibraryKind->setCurrentIndex(cboLibraryKind->count() - 1);
}

void LibraryFilters::ChooseManual(const QString& text) {
    const QString typed = text.trimmed();
    QString word;
    // The name typed, else the first one the list narrows to: starting with what is
    // typed, else holding it ("All manuals" is no name to narrow to).
    auto narrowed = [&](bool start) {
        for (int i = 1; i < cboLibraryManual->count(); ++i) {
            const QString name = cboLibraryManual->itemText(i);
            if (start ? name.startsWith(typed, Qt::CaseInsensitive)
                      : name.contains(typed, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    };
    int item = cboLibraryManual->findText(typed, Qt::MatchFixedString);
    if (item < 0 && !typed.isEmpty()) item = narrowed(true);
    if (item < 0 && !typed.isEmpty()) item = narrowed(false);
    if (item >= 0) {
        word = cboLibraryManual->itemData(item, kWordRole).toString();
    } else if (!typed.isEmpty()) {
        // A name the list does not hold, a man page's ("ls(1)") say: a filter all the same.
        word = "manual:" + QString(typed).remove(QRegularExpression("\\s"));
    }
    unsigned drop = kManualWords | kSectionWords;
    // Man pages as a group are the kind:man word: another choice here replaces it.
    if (manPagesShown_ || word == "kind:man") drop |= kKindWords;
    Choose(drop, word);
}

void LibraryFilters::ChooseKind(int index) {
    const QString word = cboLibraryKind->itemData(index, kWordRole).toString();
    if (word == kSeveralKinds) return;  // as typed already
    Choose(kKindWords, word);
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
