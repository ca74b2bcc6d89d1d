// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pages/library_page.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/pages/library_filters.h"
#include "app/pages/library_preview.h"
#include "app/pages/library_status_text.h"
#include "app/pages/library_watch.h"
#include "core/index_entries.h"
#include "core/info_path.h"
#include "core/node_jump.h"
#include "lib/string_helpers.h"
#include "library/result_text.h"
#include "man/installed_pages.h"
#include "man/page_language.h"
#include "platform/qt/focus_frame.h"
#include "platform/qt/plain_text.h"
#include "platform/qt/rich_text_view.h"

namespace quillet {

namespace {

enum Column { kTitleColumn, kKindColumn, kSnippetColumn };

// How often the counts are taken again while an update runs.
constexpr qint64 kCountsEveryMs = 2000;

QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Draws a column's text as the HTML it holds (the snippets, with their hits in bold),
// wrapped at the column's width: a snippet is read whole, never cut at its edge.
class MarkupDelegate : public QStyledItemDelegate {
  public:
    explicit MarkupDelegate(QTreeWidget* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QTextDocument doc;
        Lay(doc, opt, list_->columnWidth(index.column()) - 8);
        QSize base = QStyledItemDelegate::sizeHint(option, index);
        return QSize(base.width(),
                     std::max(base.height(), static_cast<int>(doc.size().height()) + 4));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        QTextDocument doc;
        Lay(doc, opt, r.width());
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        painter->translate(r.left(), r.top() + (r.height() - doc.size().height()) / 2);
        painter->setClipRect(QRect(0, 0, r.width(), r.height()));
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette = opt.palette;
        if (opt.state & QStyle::State_Selected) {
            ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        }
        doc.documentLayout()->draw(painter, ctx);
        painter->restore();
    }

  private:
    static void Lay(QTextDocument& doc, const QStyleOptionViewItem& opt, int width) {
        doc.setDocumentMargin(0);
        doc.setDefaultFont(opt.font);
        doc.setHtml(opt.text);
        doc.setTextWidth(std::max(width, 40));
    }
    QTreeWidget* list_;
};

// The manual's main file as the loader names it: without the ".gz" it finds by itself.
std::string LoaderName(const std::string& path) {
    std::string name = StripPath(path);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0)
        name.resize(name.size() - 3);
    return name;
}

// Where a result opens: a man page's by its file (the page that was indexed), a node of a
// manual in the manual's folder, which becomes the current directory as the Open command
// makes it.
NodeRef ResultRef(const SearchHit& hit, DocumentState& d) {
    if (hit.kind == HitKind::Man)
        return NodeRef::InFile(hit.file.empty() ? "man:" + hit.manual : hit.file, "");
    NodeRef ref = NodeRef::InFile(hit.manual, hit.node);
    if (!hit.file.empty()) {
        d.CurDir = GetPath(hit.file);
        ref.file = LoaderName(hit.file);
    }
    return ref;
}

// The line of the view that `offset` is on, as LineOffset counts them (from 0).
int32_t LineAt(const std::string& text, size_t offset) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
    return static_cast<int32_t>(std::count(text.begin(), end, '\n'));
}

// The line of the page shown where a man page's result lies: the page is formatted for
// the view, not at the index's width, so the hit is found again as the first line of its
// section holding the hit's first marked word, else the section's heading; 0 when the
// page has no such section (the page's own first line is its header, never a section).
int32_t PageLine(const DocumentState& d, const SearchHit& hit) {
    const std::string& text = d.NodeText;
    for (size_t i = 0; i < d.Parts.size(); ++i) {
        const DocumentPart& part = d.Parts[i];
        if (part.level != 1 || part.title != hit.node) continue;
        size_t end = text.size();
        for (size_t k = i + 1; k < d.Parts.size(); ++k) {
            if (d.Parts[k].level == 1) {
                end = static_cast<size_t>(d.Parts[k].offset);
                break;
            }
        }
        const size_t start = static_cast<size_t>(part.offset);
        if (hit.line > 1 && !hit.ranges.empty() && hit.ranges[0].second <= hit.snippet.size()) {
            const std::string word =
                hit.snippet.substr(hit.ranges[0].first, hit.ranges[0].second - hit.ranges[0].first);
            const size_t at = word.empty() ? std::string::npos : text.find(word, start);
            if (at != std::string::npos && at < end) return LineAt(text, at);
        }
        return LineAt(text, start);
    }
    return 0;
}

}  // namespace

LibraryPage::LibraryPage(QWidget* parent, PageHost& host, RichTextView& view, std::string dbFile)
    : QWidget(parent),
      host_(host),
      view_(&view),
      dbFile_(dbFile.empty() ? DefaultLibraryFile() : std::move(dbFile)) {
    label1 = new QLabel(tr("Search all manuals:"), this);
    txtLibrary = new QLineEdit(this);
    txtLibrary->setObjectName("txtLibrary");
    txtLibrary->setAccessibleName(tr("Search all manuals"));
    txtLibrary->setClearButtonEnabled(true);
    txtLibrary->installEventFilter(this);
    label1->setBuddy(txtLibrary);
    connect(txtLibrary, &QLineEdit::textChanged, this, [this] { txtLibrary_Change(); });
    // Beside the box, the filters it holds as lists to choose from; a choice narrows the
    // results at once.
    filters_ = new LibraryFilters(this);
    connect(txtLibrary, &QLineEdit::textChanged, filters_, &LibraryFilters::ShowQuery);
    connect(filters_, &LibraryFilters::chosen, this, [this](const QString& query) {
        txtLibrary->setText(query);
        RunSearch();
    });

    lstLibrary = new QTreeWidget(this);
    lstLibrary->setObjectName("lstLibrary");
    lstLibrary->setAccessibleName(tr("Results"));
    ShowFocusFrame(lstLibrary);
    lstLibrary->setRootIsDecorated(false);
    // Rows as tall as their wrapped snippets.
    lstLibrary->setUniformRowHeights(false);
    lstLibrary->setWordWrap(true);
    lstLibrary->setAllColumnsShowFocus(true);
    lstLibrary->setHeaderLabels({tr("Found in"), tr("Kind"), tr("Line")});
    lstLibrary->header()->setStretchLastSection(true);
    lstLibrary->setColumnWidth(kTitleColumn, 220);
    lstLibrary->setColumnWidth(kKindColumn, 80);
    lstLibrary->setItemDelegateForColumn(kSnippetColumn, new MarkupDelegate(lstLibrary));
    lstLibrary->installEventFilter(this);
    // A narrower or wider snippet column wraps its snippets again.
    connect(lstLibrary->header(), &QHeaderView::sectionResized, lstLibrary,
            [this] { lstLibrary->doItemsLayout(); });
    connect(lstLibrary, &QTreeWidget::currentItemChanged, this,
            [this] { ShowPreview(lstLibrary->indexOfTopLevelItem(lstLibrary->currentItem())); });
    connect(lstLibrary, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenResult(lstLibrary->indexOfTopLevelItem(item)); });

    prgLibrary = new QProgressBar(this);
    prgLibrary->setObjectName("prgLibrary");
    prgLibrary->setVisible(false);
    lblLibraryStatus = new QLabel(this);
    lblLibraryStatus->setObjectName("lblLibraryStatus");
    ShowPlain(lblLibraryStatus);  // names the index file and the system's reasons
    // A failure's message, path and reason, is read whole in a narrow window too.
    lblLibraryStatus->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window places the page at the size of its frame; the rows fit themselves to
    // it rather than widen the page past the window's edge.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(label1);
    searchRow_ = new QHBoxLayout();
    searchRow_->addWidget(txtLibrary, 1);
    searchRow_->addWidget(filters_);
    layout->addLayout(searchRow_);
    // Tab goes from the box to the filters, then to the results.
    setTabOrder(txtLibrary, filters_->Manuals());
    setTabOrder(filters_->Manuals(), filters_->Kinds());
    setTabOrder(filters_->Kinds(), lstLibrary);
    preview_ = new LibraryPreview(this);
    preview_->setAccessibleName(tr("Preview"));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("splLibrary");
    split->addWidget(lstLibrary);
    split->addWidget(preview_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    auto* status = new QHBoxLayout();
    status->addWidget(lblLibraryStatus, 1);
    status->addWidget(prgLibrary);
    layout->addLayout(status);

    debounce_.setSingleShot(true);
    debounce_.setInterval(kTypingPauseMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { RunSearch(); });
    SetView(view);

    watch_ = new LibraryWatch(this);
    connect(watch_, &LibraryWatch::changed, this, [this] { OnFoldersChanged(); });

    lstLibrary->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstLibrary, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        int row = lstLibrary->indexOfTopLevelItem(lstLibrary->itemAt(at));
        if (row < 0 || !onOpenInNewTab) return;
        auto* menu = new QMenu(this);
        menu->setObjectName("mnuLibraryResult");
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(tr("Open in New Tab"), this, [this, row] { onOpenInNewTab(row); });
        menu->popup(lstLibrary->viewport()->mapToGlobal(at));
    });
}

void LibraryPage::SetView(RichTextView& view) {
    if (view_ && view_ != &view) {
        ClearMark();
        view_->removeEventFilter(this);
        if (viewport_) viewport_->removeEventFilter(this);
    }
    view_ = &view;
    viewport_ = view.viewport();
    view.installEventFilter(this);
    viewport_->installEventFilter(this);
}

LibraryPage::~LibraryPage() {
    // The update stops after the manual in hand; its last reports to this page are dropped.
    if (library_) library_->Cancel();
    searcher_.reset();
    library_.reset();
}

Library& LibraryPage::Index() {
    if (!library_) {
        library_ = std::make_unique<Library>(dbFile_, InfoPathFolders());
        library_->SetManFolders(ManPathFolders(), ReaderPageLanguages().folders);
        // What an earlier update indexed can be chosen at once.
        filters_->SetContents(library_->Contents());
        // Answers come on the searching thread; the page takes them on its own.
        searcher_ = std::make_unique<SearchWorker>(*library_, [this](SearchAnswer a) {
            QMetaObject::invokeMethod(
                this, [this, a = std::move(a)]() mutable { OnAnswer(std::move(a)); },
                Qt::QueuedConnection);
        });
    }
    return *library_;
}

bool LibraryPage::Indexing() const { return library_ && (library_->Updating() || finishPending_); }

void LibraryPage::StartIndexing() {
    Library& lib = Index();
    if (lib.Updating()) return;
    progress_ = UpdateProgress();
    // The counts the last update left are shown while this one starts: an update that
    // finds little to do (a manual removed while the page is shown) is not counted here.
    if (countsCurrent_) countedAt_.start();
    countsCurrent_ = false;
    prgLibrary->setVisible(true);
    prgLibrary->setRange(0, 0);  // busy until the manuals are counted
    finishPending_ = true;
    // The reports come from the update's thread; the page handles them on its own. What
    // the page shows at the end is read there too, so the window never waits on the index.
    lib.StartUpdate(
        [this](const UpdateProgress& p) {
            QMetaObject::invokeMethod(
                this, [this, p] { OnProgress(p); }, Qt::QueuedConnection);
        },
        [this, &lib](const UpdateReport& r) {
            QMetaObject::invokeMethod(
                this,
                [this, r, counts = lib.Counts(), contents = lib.Contents()] {
                    OnFinished(r, counts, contents);
                },
                Qt::QueuedConnection);
        });
    ShowStatus();
}

void LibraryPage::OnProgress(const UpdateProgress& p) {
    progress_ = p;
    // Busy while another Quillet's update goes first: this one's share is not known yet.
    prgLibrary->setRange(0, p.waiting ? 0 : std::max(p.total, 1));
    prgLibrary->setValue(p.done);
    ShowStatus();
    // What is indexed so far is searchable: a search shown is brought up to date now and then.
    if (!txtLibrary->text().trimmed().isEmpty() && !debounce_.isActive() &&
        sinceSearch_.isValid() && sinceSearch_.elapsed() > 500) {
        RunSearch();
    }
}

void LibraryPage::OnFinished(const UpdateReport& r, const LibraryCounts& counts,
                             const LibraryContents& contents) {
    if (library_ && library_->Updating()) return;  // a newer update has started since
    finishPending_ = false;
    prgLibrary->setVisible(false);
    lastError_ = r.error;
    lastAccess_ = r.access;
    counts_ = counts;
    countedAt_.start();
    countsCurrent_ = true;
    filters_->SetContents(contents);
    ShowStatus();
    if (!txtLibrary->text().trimmed().isEmpty() && !debounce_.isActive()) RunSearch();
    emit indexingFinished();
    // What changed while this update ran may have come after it looked.
    if (updateAgain_ && watch_->Watching()) OnFoldersChanged();
}

void LibraryPage::OnFoldersChanged() {
    updateAgain_ = Indexing();
    if (!updateAgain_) StartIndexing();
}

void LibraryPage::ShowStatus() {
    if (!lastError_.empty()) {
        // An index refused is said in the window's language; a database failure in the
        // system's own words.
        const QString db = QString::fromStdString(dbFile_);
        const QString why = lastAccess_ == IndexAccess::Refused
                                ? LibraryStatusText::Access(lastAccess_, db)
                                : Utf8(lastError_);
        lblLibraryStatus->setText(tr("The library cannot be kept in %1: %2").arg(db, why));
        return;
    }
    bool updating = Indexing();
    if (!library_) {
        counts_ = LibraryCounts();
    } else if (updating ? !countedAt_.isValid() ||
                              (isVisible() && countedAt_.elapsed() >= kCountsEveryMs)
                        : !countsCurrent_) {
        counts_ = library_->Counts();
        countedAt_.start();
        countsCurrent_ = !updating;
    }
    QString status = LibraryStatusText::Status(StatusParts(counts_, updating, progress_));
    // An index that is searched but not written says so first.
    if (library_ && library_->Access() != IndexAccess::Writable)
        status = tr("%1. %2").arg(
            LibraryStatusText::Access(library_->Access(), QString::fromStdString(dbFile_)), status);
    lblLibraryStatus->setText(status);
}

void LibraryPage::SetShowing(bool showing) {
    if (!showing) return;
    FocusSearch();
}

void LibraryPage::FocusSearch() {
    txtLibrary->setFocus(Qt::ShortcutFocusReason);
    txtLibrary->selectAll();
    // Manuals may have changed since the index was last looked at.
    if (!Indexing() && Index().Stale()) {
        StartIndexing();
    } else {
        ShowStatus();
    }
}

void LibraryPage::txtLibrary_Change() { debounce_.start(); }

void LibraryPage::RunSearch() {
    debounce_.stop();
    sinceSearch_.start();
    Index();
    QByteArray typed = txtLibrary->text().toUtf8();
    // Searched on the worker's thread: typing goes on meanwhile, and a newer query
    // supersedes this one.
    pendingQuery_ = std::string(typed.constData(), static_cast<size_t>(typed.size()));
    searcher_->Submit(pendingQuery_, 50);
}

void LibraryPage::OnAnswer(SearchAnswer answer) {
    if (!searcher_ || answer.ticket != searcher_->Latest()) return;
    answered_ = answer.ticket;
    if (answer.stale && !Indexing()) StartIndexing();
    // The row in hand stays current when it is still found.
    std::pair<std::string, std::string> current;
    int row = lstLibrary->indexOfTopLevelItem(lstLibrary->currentItem());
    if (row >= 0 && static_cast<size_t>(row) < results_.size())
        current = {results_[row].manual, results_[row].node};
    // The same query again (an update changed the index): a result in hand that is gone,
    // its manual removed, gives its row to the one now there.
    const bool again = row >= 0 && query_ == pendingQuery_;
    query_ = pendingQuery_;
    results_ = std::move(answer.hits);

    lstLibrary->clear();
    QList<QTreeWidgetItem*> items;
    int keep = again ? std::min(row, static_cast<int>(results_.size()) - 1) : 0;
    keep = std::max(keep, 0);
    for (size_t i = 0; i < results_.size(); ++i) {
        const SearchHit& h = results_[i];
        auto* item = new QTreeWidgetItem();
        item->setText(kTitleColumn, Utf8(ResultTitle(h)));
        item->setText(kKindColumn, LibraryStatusText::Kind(h.kind));
        item->setText(kSnippetColumn, Utf8(SnippetMarkup(h)));
        // A screen reader is given the result in plain words: where, what kind, the line.
        const QString snippet = Utf8(SnippetText(h));
        item->setData(kSnippetColumn, Qt::AccessibleTextRole, snippet);
        item->setData(
            kTitleColumn, Qt::AccessibleTextRole,
            tr("%1, %2: %3").arg(item->text(kTitleColumn), item->text(kKindColumn), snippet));
        item->setToolTip(kTitleColumn, PlainToolTip(item->text(kTitleColumn)));
        items.push_back(item);
        if (h.manual == current.first && h.node == current.second) keep = static_cast<int>(i);
    }
    lstLibrary->addTopLevelItems(items);
    if (!items.isEmpty()) lstLibrary->setCurrentItem(items[keep]);
    ShowPreview(items.isEmpty() ? -1 : keep);
    ShowStatus();
    emit searched();
    if (openWhenAnswered_) {
        openWhenAnswered_ = false;
        OpenResult(std::max(lstLibrary->indexOfTopLevelItem(lstLibrary->currentItem()), 0));
    }
}

bool LibraryPage::OpenResultIn(int row, Engine& e, RichTextView& view, int32_t& top) {
    if (row < 0 || static_cast<size_t>(row) >= results_.size()) return false;
    const SearchHit hit = results_[static_cast<size_t>(row)];
    DocumentState& d = *e.doc;
    if (!GoToNode(e, ResultRef(hit, d), true)) return false;
    top = -1;
    const int32_t line = hit.kind == HitKind::Man ? PageLine(d, hit) : hit.line;
    if (line > 0) {
        view.SetSelStart(LineOffset(d.NodeText, line));
        top = LineOffset(d.NodeText, std::max(line - 1, 1));
    }
    return true;
}

void LibraryPage::OpenResult(int row) {
    if (row < 0 || static_cast<size_t>(row) >= results_.size()) return;
    const SearchHit hit = results_[static_cast<size_t>(row)];
    Engine& e = host_.engine();
    DocumentState& d = *e.doc;
    const bool page = hit.kind == HitKind::Man;
    const bool went = GoToNode(e, ResultRef(hit, d), true);
    host_.ShowDoc();
    // Shown when the history's newest entry now names the node.
    bool shown = page ? went && d.Sourced
                      : d.HistPos > 0 && d.History[static_cast<size_t>(d.HistPos)] ==
                                             NodeRef::InFile(d.DocumentFile(), hit.node);
    view_->SetFocus();
    const int32_t line = page ? PageLine(d, hit) : hit.line;
    if (shown && line > 0) PlaceAtLine(line);
    if (shown) {
        const ByteRanges words = MarkQueryWords();
        // The hit's first word is selected, as a search's match is: F3 and Shift+F3 go
        // on to the next and previous of them from there, none on its line skipped.
        if (line > 0) {
            const size_t at = static_cast<size_t>(LineOffset(d.NodeText, line));
            const size_t end = d.NodeText.find('\n', at);
            for (const auto& [s, e] : words) {
                if (s < at) continue;
                if (s < end) {
                    view_->SetSelStart(static_cast<int32_t>(s));
                    view_->SetSelLength(static_cast<int32_t>(e - s));
                }
                break;
            }
        }
    }
    emit resultOpened(QString::fromStdString(query_));
}

void LibraryPage::ShowPreview(int row) {
    if (row < 0 || static_cast<size_t>(row) >= results_.size() || !library_) {
        preview_->Show(ResultPreview());
        return;
    }
    preview_->Show(library_->Preview(results_[static_cast<size_t>(row)], query_));
}

ByteRanges LibraryPage::MarkQueryWords() {
    // The node's text has one position of the view per byte.
    const std::string& text = host_.engine().doc->NodeText;
    QList<QTextEdit::ExtraSelection> marks = view_->extraSelections();
    int last = view_->document()->characterCount() - 1;
    ByteRanges words = QueryWordsIn(text, query_);
    for (const auto& [s, e] : words) {
        if (static_cast<int>(e) > last) break;
        QTextEdit::ExtraSelection word;
        word.cursor = QTextCursor(view_->document());
        word.cursor.setPosition(static_cast<int>(s));
        word.cursor.setPosition(static_cast<int>(e), QTextCursor::KeepAnchor);
        word.format.setBackground(view_->Colors().wordMark);
        marks.push_back(word);
    }
    view_->setExtraSelections(marks);
    marked_ = !marks.isEmpty();
    return words;
}

void LibraryPage::PlaceAtLine(int32_t line) {
    const std::string& text = host_.engine().doc->NodeText;
    int32_t at = LineOffset(text, line);
    int32_t above = LineOffset(text, std::max(line - 1, 1));
    view_->Flush();
    // The line above first at the top of the view, then the caret on the line itself.
    QScrollBar* bar = view_->verticalScrollBar();
    QTextCursor c(view_->document());
    c.setPosition(std::min(above, static_cast<int32_t>(view_->document()->characterCount() - 1)));
    bar->setValue(bar->value() + view_->cursorRect(c).top());
    view_->SetSelStart(at);
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(view_->document());
    mark.cursor.setPosition(view_->textCursor().position());
    mark.format.setBackground(view_->Colors().lineMark);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    view_->setExtraSelections({mark});
    marked_ = true;
}

void LibraryPage::ClearMark() {
    if (!marked_) return;
    marked_ = false;
    view_->setExtraSelections({});
}

void LibraryPage::ArrangeSearchRow() {
    const int oneRow =
        txtLibrary->sizeHint().width() + searchRow_->spacing() + filters_->sizeHint().width();
    const auto direction = width() >= oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (searchRow_->direction() != direction) searchRow_->setDirection(direction);
}

void LibraryPage::resizeEvent(QResizeEvent* event) {
    ArrangeSearchRow();
    QWidget::resizeEvent(event);
}

bool LibraryPage::event(QEvent* event) {
    // The filters' captions changed their width (a kind chosen, the manuals read).
    if (event->type() == QEvent::LayoutRequest) ArrangeSearchRow();
    // The folders are watched only while the page is shown; what changed while it was
    // hidden is found when it is shown again (the index is checked then).
    if (event->type() == QEvent::Show) watch_->Start(InfoPathFolders(), ManPathFolders());
    if (event->type() == QEvent::Hide) {
        watch_->Stop();
        updateAgain_ = false;
    }
    return QWidget::event(event);
}

bool LibraryPage::eventFilter(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    // Pointers compared only: the view may be going away while its events still come.
    if (watched == view_ || watched == viewport_) {
        // A modifier alone (the start of Shift+F3) keeps the marks; F3 itself is the
        // window's command and never reaches the view.
        const bool modifier =
            type == QEvent::KeyPress && RichTextView::ModifierKey(*static_cast<QKeyEvent*>(event));
        if ((type == QEvent::KeyPress && !modifier) || type == QEvent::MouseButtonPress)
            ClearMark();
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == txtLibrary && enter) {
            if (debounce_.isActive()) RunSearch();
            // The results of what is typed are opened once they come.
            if (searcher_ && answered_ != searcher_->Latest()) {
                openWhenAnswered_ = true;
                return true;
            }
            OpenResult(std::max(lstLibrary->indexOfTopLevelItem(lstLibrary->currentItem()), 0));
            return true;
        }
        if (watched == lstLibrary && enter) {
            OpenResult(lstLibrary->indexOfTopLevelItem(lstLibrary->currentItem()));
            return true;
        }
        if (watched == txtLibrary && (key == Qt::Key_Down || key == Qt::Key_PageDown) &&
            lstLibrary->topLevelItemCount()) {
            lstLibrary->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillet
