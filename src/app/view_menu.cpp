// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu: how the document view draws nodes, for every open document.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/display_settings.h"
#include "app/main_window.h"
#include "app/pages/document_page.h"
#include "core/node_reader.h"
#include "platform/qt/rich_text_view.h"

namespace quillet {

void MainWindow::BuildViewMenu() {
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName("mnuView");
    QAction* reflow = AddAction(view, Command::Reflow, tr("&Reflow Paragraphs"));
    reflow->setCheckable(true);
    reflow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    connect(reflow, &QAction::triggered, this, [this](bool on) {
        DisplayOptions d = display_;
        d.reflow = on;
        SetDisplay(d);
    });
    QAction* references = AddAction(view, Command::HideReferences, tr("&Hide Reference Markup"));
    references->setCheckable(true);
    connect(references, &QAction::triggered, this, [this](bool on) {
        DisplayOptions d = display_;
        d.hideReferences = on;
        SetDisplay(d);
    });

    BuildThemeMenu(view);
    view->addSeparator();
    zoom_ = new Zoom(this);
    QAction* in = AddAction(view, Command::ZoomIn, tr("Zoom &In"));
    // Ctrl++ however the layout reports it: with Shift kept or taken, or as the unshifted
    // Ctrl+= of most layouts.
    in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
                      QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(in, &QAction::triggered, zoom_, &Zoom::In);
    QAction* out = AddAction(view, Command::ZoomOut, tr("Zoom &Out"));
    out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(out, &QAction::triggered, zoom_, &Zoom::Out);
    QAction* normal = AddAction(view, Command::ZoomNormal, tr("&Normal Size"));
    normal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(normal, &QAction::triggered, zoom_, &Zoom::Reset);
    connect(zoom_, &Zoom::changed, this, [this](int percent) {
        ApplyZoom(percent);
        StoreZoom(settings_, percent);
    });
    ApplyZoom(zoom_->Percent());
}

void MainWindow::ApplyZoom(int percent) {
    for (auto& t : tabs_) t->Document().View().SetZoom(percent);
    actions_[CommandIndex(Command::ZoomIn)]->setEnabled(zoom_->CanZoomIn());
    actions_[CommandIndex(Command::ZoomOut)]->setEnabled(zoom_->CanZoomOut());
    actions_[CommandIndex(Command::ZoomNormal)]->setEnabled(percent != Zoom::kNormal);
}

void MainWindow::SetDisplay(const DisplayOptions& options, bool store) {
    bool changed = options != display_;
    display_ = options;
    actions_[CommandIndex(Command::Reflow)]->setChecked(options.reflow);
    actions_[CommandIndex(Command::HideReferences)]->setChecked(options.hideReferences);
    if (store) StoreDisplayOptions(settings_, options);
    if (!changed) return;
    for (auto& t : tabs_) {
        Engine& e = t->engine();
        e.display = options;
        // Only a node of the engine is drawn again (not a plain text file shown).
        if (e.doc->NodeText.empty() || &t->Document().View().Text() != &e.doc->NodeText) continue;
        // The same node, drawn anew, from the line that was at the top.
        RichTextView& v = t->Document().View();
        int32_t top = v.TopOffset();
        int32_t caret = v.SelStart();
        ShowNodeAgain(e);
        v.SetSelStart(caret);
        v.ScrollToTop(top);
    }
}

}  // namespace quillet
